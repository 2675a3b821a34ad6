// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/program_lookup.h"

#include <QStringList>

#include <optional>

#include "helpers/missing_file.h"
#include "helpers/path_vars.h"
#include "helpers/registry_access.h"
#include "helpers/system_facts.h"
#include "platform/pe_resources.h"

namespace tidora::helpers {
namespace {

constexpr int kCsidlWindows = 36;
constexpr int kCsidlSystem = 37;
const QString kAppPathsKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\");
const QString kDefaultPathExt = QStringLiteral(".COM;.EXE;.BAT;.CMD");

bool hasExtension(const QString& path) {
    return path.indexOf('.', FileNameStart(path)) >= 0;
}

QStringList splitList(const QString& text) {
    QStringList items;
    for (const QString& raw : text.split(';', Qt::SkipEmptyParts)) {
        const QString item = QString(raw).remove('"').trimmed();
        if (!item.isEmpty()) {
            items << item;
        }
    }
    return items;
}

// Where Windows looks for a program, read from the machine when first needed.
class Search {
public:
    explicit Search(platform::Machine& machine) : machine_(machine) {}

    // The file and, without an extension, the file with each PATHEXT extension.
    bool allMissing(const QString& file) {
        if (!IsMissingFile(machine_, file)) {
            return false;
        }
        if (hasExtension(file)) {
            return true;
        }
        for (const QString& ext : extensions()) {
            if (!IsMissingFile(machine_, file + ext)) {
                return false;
            }
        }
        return true;
    }

    // The files the App Paths keys of the user and of the machine name for a bare name.
    QStringList appPathsTargets(const QString& name) const {
        QStringList names{name};
        if (!hasExtension(name)) {
            names << name + ".exe";
        }
        QStringList targets;
        for (const auto root : {platform::RegRoot::CurrentUser, platform::RegRoot::LocalMachine}) {
            for (const QString& n : names) {
                const auto v = machine_.value(root, (kAppPathsKey + n).toStdString(), "");
                if (!v || !v->isString()) {
                    continue;
                }
                const QString target = ExpandPathVars(
                    machine_, QString::fromStdString(v->text()).remove('"').trimmed());
                if (!target.isEmpty()) {
                    targets << target;
                }
            }
        }
        return targets;
    }

    bool registeredInAppPaths(const QString& name) const {
        for (const QString& target : appPathsTargets(name)) {
            if (!IsMissingFile(machine_, target)) {
                return true;
            }
        }
        return false;
    }

    // The file itself or, without an extension, with the first extension of PATHEXT that names
    // a file, as the machine names the file a start opens; empty when none does.
    QString existingFile(const QString& file) {
        if (const QString found = programFile(file); !found.isEmpty()) {
            return found;
        }
        if (!hasExtension(file)) {
            for (const QString& ext : extensions()) {
                if (const QString found = programFile(file + ext); !found.isEmpty()) {
                    return found;
                }
            }
        }
        return {};
    }

    QString findBareName(const QString& name) {
        for (const QString& target : appPathsTargets(name)) {
            if (const QString found = programFile(target); !found.isEmpty()) {
                return found;
            }
        }
        for (const QString& folder : folders()) {
            const QString found =
                existingFile((folder.endsWith('\\') ? folder : folder + '\\') + name);
            if (!found.isEmpty()) {
                return found;
            }
        }
        return {};
    }

    bool bareNameMissing(const QString& name) {
        if (registeredInAppPaths(name)) {
            return false;
        }
        for (const QString& folder : folders()) {
            const QString dir = folder.endsWith('\\') ? folder : folder + '\\';
            if (!allMissing(dir + name)) {
                return false;
            }
        }
        return true;
    }

private:
    QString programFile(const QString& path) const {
        const auto found = machine_.programFile(path.toStdString());
        return found ? QString::fromStdString(*found) : QString();
    }

    const QStringList& extensions() {
        if (!extensions_) {
            const auto pathExt = machine_.environmentVariable("PATHEXT");
            extensions_.emplace();
            for (const QString& ext :
                 splitList(pathExt ? QString::fromStdString(*pathExt) : kDefaultPathExt)) {
                if (ext.startsWith('.')) {
                    *extensions_ << ext;
                }
            }
        }
        return *extensions_;
    }

    // The system folder, the Windows folder, then the folders of PATH.
    const QStringList& folders() {
        if (!folders_) {
            folders_.emplace();
            for (const int csidl : {kCsidlSystem, kCsidlWindows}) {
                const QString folder = GetSpecialFolder(machine_, csidl);
                if (!folder.isEmpty()) {
                    *folders_ << folder;
                }
            }
            if (const auto path = machine_.environmentVariable("PATH")) {
                *folders_ << splitList(QString::fromStdString(machine_.expandEnvironment(*path)));
            }
        }
        return *folders_;
    }

    platform::Machine& machine_;
    std::optional<QStringList> extensions_;
    std::optional<QStringList> folders_;
};

}  // namespace

bool IsProgramMissing(platform::Machine& machine, const QString& aProgram) {
    const QString program = aProgram.trimmed();
    if (program.isEmpty()) {
        return false;
    }
    QStringList candidates;
    for (qsizetype i = 1; i < program.size(); ++i) {
        if (program[i].isSpace() && !program[i - 1].isSpace()) {
            candidates << program.left(i);
        }
    }
    candidates << program;
    Search search(machine);
    for (const QString& candidate : candidates) {
        const bool missing = HasFolderPart(candidate) ? search.allMissing(candidate)
                                                      : search.bareNameMissing(candidate);
        if (!missing) {
            return false;
        }
    }
    return true;
}

QString FindProgramFile(platform::Machine& machine, const QString& aProgram) {
    const QString program = aProgram.trimmed();
    if (program.isEmpty()) {
        return {};
    }
    Search search(machine);
    return HasFolderPart(program) ? search.existingFile(program) : search.findBareName(program);
}

bool IsWindowsProgramFile(const platform::Machine& machine, const QString& aFile) {
    const qsizetype dot = aFile.lastIndexOf('.');
    const QString extension = dot >= FileNameStart(aFile) ? aFile.mid(dot) : QString();
    const std::string path = aFile.toStdString();
    if (extension.compare(".bat", Qt::CaseInsensitive) == 0 ||
        extension.compare(".cmd", Qt::CaseInsensitive) == 0) {
        return machine.fileBytes(path, 0, 0).has_value();  // a regular file
    }
    constexpr size_t kDosHeaderSize = 64;
    const auto dosHeader = machine.fileBytes(path, 0, kDosHeaderSize);
    const auto peAt = dosHeader ? platform::peHeaderOffset(*dosHeader) : std::nullopt;
    const auto signature = peAt ? machine.fileBytes(path, *peAt, 4) : std::nullopt;
    return signature && platform::isPeSignature(*signature);
}

}  // namespace tidora::helpers
