// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>

#include <cerrno>

#include "platform/host_files.h"
#include "platform/winepfx/hive.h"
#include "platform/winepfx/unix_tree.h"

namespace tidora::platform::winepfx {
namespace {

constexpr const char* kBackupSuffix = ".tidora-backup";
// Far above any real hive (a fresh system.reg is under 2 MB), and what parse() accepts.
constexpr size_t kMaxHiveBytes = size_t{2} << 30;

std::optional<std::string> readHive(const std::string& path, std::string& error) {
    auto file = readSmallFile(AT_FDCWD, path, kMaxHiveBytes, &error);
    if (!file) {
        error = "cannot read " + path + ": " + error;
        return std::nullopt;
    }
    return std::move(file->text);
}

}  // namespace

std::optional<Hive> Hive::load(const std::string& unixPath, std::string* error) {
    std::string message;
    auto text = readHive(unixPath, message);
    if (!text) {
        if (error != nullptr) {
            *error = message;
        }
        return std::nullopt;
    }
    auto hive = parse(std::move(*text), &message);
    if (!hive && error != nullptr) {
        *error = unixPath + ": " + message;
    }
    return hive;
}

OpResult Hive::save(const std::string& unixPath) {
    std::string error;
    // The hive keeps its owner and mode (a new one gets the prefix folder's): a run as root must
    // leave a user's registry readable to that user's Wine.
    const std::optional<FileOwnership> ownership = ownershipFor(unixPath, &error);
    if (!ownership) {
        return OpResult::failure("cannot write " + unixPath + ": " + error);
    }
    std::optional<ReplacementFile> replacement =
        ReplacementFile::create(unixPath, *ownership, &error);
    if (!replacement) {
        return OpResult::failure(error);
    }
    if (OpResult written = replacement->write(serialize()); !written) {
        return written;
    }
    // The copy of the hive as Tidora first found it is written once and then left alone: a
    // later cleaning must not replace it with a hive an earlier one changed already.
    struct stat st {};
    const std::string backup = unixPath + kBackupSuffix;
    if (::lstat(backup.c_str(), &st) != 0 && errno == ENOENT &&
        ::lstat(unixPath.c_str(), &st) == 0) {
        const auto previous = readHive(unixPath, error);
        if (!previous) {
            return OpResult::failure(error);
        }
        if (OpResult backedUp = replaceFileContents(backup, *previous, ownership); !backedUp) {
            return backedUp;
        }
    }
    return replacement->commit();
}

}  // namespace tidora::platform::winepfx
