// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidora::platform::winepfx {

// An absolute local Windows path: a drive and the names below its root, "." and ".." applied.
struct WindowsPath {
    char drive = 'c';  // lower-case letter
    std::vector<std::string> components;

    bool operator==(const WindowsPath&) const = default;
};

// Accepts "C:\a\b", "c:/a/b", "C:\", "C:" and "\\?\C:\a", with either separator and repeated
// separators; ".." above the root stays at the root. Relative, drive-relative ("C:a"), UNC and
// device paths, and names with characters Windows does not allow, give nullopt and a reason in
// *error (when given).
std::optional<WindowsPath> parseWindowsPath(std::string_view path, std::string* error);

// "C:\a\b"; the root is "C:\".
std::string formatWindowsPath(const WindowsPath& path);

// A program's path as Wine reads it when it starts the program, once: "\\?\" dropped, "/" read
// as "\", repeated separators as one, "." and ".." names applied (".." stays at the root), one
// trailing dot taken off each folder name and every trailing dot and blank off the last name.
// Wine reads the path so again wherever it passes it on (the path the program is told it has, a
// start that goes through another process): one that comes out unchanged names the same file
// every time. A path without a drive comes back as given.
std::string collapseProgramPath(std::string_view path);

// The path whose file Wine opens for a program path, collapsed once as above; nullopt when Wine
// opens none: no drive, a "." or ".." name left over ("a\...\b" loses one dot), a trailing
// separator, or a character Windows does not allow in a name.
std::optional<WindowsPath> parseProgramPath(std::string_view path);

}  // namespace tidora::platform::winepfx
