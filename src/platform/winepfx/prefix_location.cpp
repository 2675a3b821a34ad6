// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/prefix_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace tidora::platform::winepfx {
namespace {

// Calls getcwd with 256 bytes and doubles the buffer while getcwd reports ERANGE (buffer too
// small): 256, 512, 1024 and so on. Any other error gives nullopt.
std::optional<std::string> currentFolder() {
    std::string buffer(256, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) {
            return std::nullopt;
        }
        buffer.resize(buffer.size() * 2);
    }
    // getcwd writes a NUL-terminated path, so cutting at the first NUL drops the unused tail of
    // the buffer.
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace

std::string absolutePrefixDir(const std::string& dir) {
    std::string_view rest = dir;
    std::string path;
    if (!dir.starts_with('/')) {
        const std::optional<std::string> current = currentFolder();
        if (!current) {
            return dir;
        }
        path = *current;
    }
    // Example: with current folder "/home/u", the dir "pfx/./a//" gives "/home/u/pfx/a". A dir of
    // "/" or "//" leaves path empty, which is returned as "/".
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (name.empty() || name == ".") {
            continue;
        }
        // This check keeps a current folder of "/" from producing "//x".
        if (!path.ends_with('/')) {
            path += '/';
        }
        path += name;
    }
    return path.empty() ? "/" : path;
}

std::string choosePrefixDir(const std::optional<std::string>& commandLinePrefix) {
    // An empty --prefix or WINEPREFIX counts as absent. Without a usable HOME the password
    // database's home is taken, and with none of that the result is "/.wine".
    if (commandLinePrefix && !commandLinePrefix->empty()) {
        return absolutePrefixDir(*commandLinePrefix);
    }
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) {
        return absolutePrefixDir(prefix);
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : "";
    }
    return absolutePrefixDir(std::string(home) + "/.wine");
}

}  // namespace tidora::platform::winepfx
