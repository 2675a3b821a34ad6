// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/host_file.h"

#include <QFile>
#include <system_error>

namespace tidora::stores {

// Maps QString paths to std::filesystem paths through QFile::encodeName. It also tests for
// anything at a path without following links.
std::filesystem::path hostPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool pathExists(const QString& path) {
    std::error_code error;
    // symlink_status inspects the link itself, so a dangling link counts; with the error code, a
    // failed lookup gives false and does not throw.
    return std::filesystem::exists(std::filesystem::symlink_status(hostPath(path), error));
}

}  // namespace tidora::stores
