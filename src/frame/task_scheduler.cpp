// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/task_scheduler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>
#include <memory>

namespace tidora::frame {

namespace {

// The bare name, tried last, lets QLibrary add the platform's prefix and suffix and search the
// system's library path; the file name is what the candidate folders hold.
const QString kLibraryName = QStringLiteral("tidora-tasks");
const QString kLibraryFile = QStringLiteral("libtidora-tasks.so");

// The one handle for the process; every export lookup goes through it, so resetting or replacing
// it ends all use of the old library.
std::unique_ptr<QLibrary> gLibrary;

template <typename Fn>
Fn exported(const char* name) {
    // Resolves on every call rather than keeping pointers, so no function pointer outlives an
    // unload; null when no library is loaded or the symbol is absent.
    return gLibrary ? reinterpret_cast<Fn>(gLibrary->resolve(name)) : nullptr;
}

// Only a library that loaded replaces the handle; a failed load leaves gLibrary as it was, which
// is empty because LoadTaskScheduler frees it first.
bool loadFile(const QString& file) {
    auto library = std::make_unique<QLibrary>(file);
    if (!library->load()) {
        return false;
    }
    gLibrary = std::move(library);
    return true;
}

QStringList candidates() {
    // applicationDirPath needs a QCoreApplication; without one no candidate files are tried and
    // only the bare-name search is left.
    if (!QCoreApplication::instance()) {
        return {};
    }
    const QDir programDir(QCoreApplication::applicationDirPath());
    QStringList files{programDir.filePath(kLibraryFile)};
    // Each folder is taken relative to the program's folder and cleaned, and duplicates are
    // dropped, so a build folder that resolves to the same place as ../lib/tidora is tried once.
    for (const char* folder : {TIDORA_TASK_LIBRARY_DIR, "../lib/tidora"}) {
        const QString file =
            QDir::cleanPath(programDir.filePath(QLatin1String(folder)) + u'/' + kLibraryFile);
        if (!files.contains(file)) {
            files.append(file);
        }
    }
    return files;
}

}  // namespace

bool LoadTaskScheduler(const QString& file) {
    // Freeing first means a failed load leaves nothing loaded rather than the previous library.
    FreeTaskScheduler();
    if (!file.isEmpty()) {
        return loadFile(file);
    }
    for (const QString& candidate : candidates()) {
        // A candidate that does not exist is skipped without a load attempt; one that exists but
        // fails to load moves on to the next.
        if (QFileInfo::exists(candidate) && loadFile(candidate)) {
            return true;
        }
    }
    return loadFile(kLibraryName);
}

void FreeTaskScheduler() {
    if (gLibrary) {
        gLibrary->unload();
        gLibrary.reset();
    }
}

bool TaskSchedulerLoaded() {
    return gLibrary != nullptr;
}

bool we_GetTask(const QString& name, TeTaskItemRecord& record) {
    const auto fn = exported<we_GetTask_t>("we_GetTask");
    // Only the lowest byte of the int32 result decides, so a result of 0x100 counts as false and
    // 0x1 as true.
    return fn && (fn(reinterpret_cast<const char16_t*>(name.utf16()), &record) & 0xff) != 0;
}

bool we_SetTask(const TeTaskItemRecord& record) {
    const auto fn = exported<we_SetTask_t>("we_SetTask");
    return fn && (fn(&record) & 0xff) != 0;
}

bool we_SetTaskEnabled(const QString& name, bool enabled) {
    const auto fn = exported<we_SetTaskEnabled_t>("we_SetTaskEnabled");
    return fn && (fn(reinterpret_cast<const char16_t*>(name.utf16()), enabled ? 1 : 0) & 0xff) != 0;
}

bool we_Deletetask(const QString& name, int32_t flags) {
    const auto fn = exported<we_Deletetask_t>("we_Deletetask");
    return fn && (fn(reinterpret_cast<const char16_t*>(name.utf16()), flags) & 0xff) != 0;
}

bool we_GetNextRuns(const QString& name, int32_t capacity, std::vector<double>& starts) {
    const auto fn = exported<we_GetNextRuns_t>("we_GetNextRuns");
    // The buffer is sized to capacity and zero-filled before the call, so the library writes into
    // memory the program owns; a negative capacity gives an empty buffer.
    starts.assign(static_cast<size_t>(std::max(capacity, 0)), 0);
    int32_t count = 0;
    const bool done = fn && (fn(reinterpret_cast<const char16_t*>(name.utf16()), starts.data(),
                                capacity, &count) &
                             0xff) != 0;
    // The reported count is clamped to 0..capacity, so a library reporting 12 starts for a
    // capacity of 10 yields 10; on failure the vector ends empty.
    starts.resize(done ? static_cast<size_t>(std::clamp(count, 0, std::max(capacity, 0))) : 0);
    return done;
}

bool we_CheckInterval(int32_t intervalMinutes, int32_t& below, int32_t& above) {
    const auto fn = exported<we_CheckInterval_t>("we_CheckInterval");
    // Both outputs are zeroed first so they read 0 when the export is missing or leaves them
    // untouched.
    below = 0;
    above = 0;
    return fn && (fn(intervalMinutes, &below, &above) & 0xff) != 0;
}

QString TaskSchedulerError() {
    if (!gLibrary) {
        return QStringLiteral("the task library is not loaded");
    }
    const auto fn = exported<we_GetLastError_t>("we_GetLastError");
    // A missing export or a null pointer from it gives an empty string.
    return fn && fn() ? QString::fromUtf16(fn()) : QString();
}

}  // namespace tidora::frame
