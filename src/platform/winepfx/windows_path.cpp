// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/windows_path.h"

#include <algorithm>

namespace tidora::platform::winepfx {
namespace {

// Accepts both separators, since Windows paths may use "/" as well as "\".
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What Win32 refuses inside a name (the separators are split off before).
bool isForbiddenInName(char c) {
    // The cast makes bytes of 0x80 and above, as in UTF-8 names, compare as large values, so the
    // first test refuses only control characters 0x00 to 0x1F.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
           c == '|';
}

// Always returns nullopt, so each caller can return its result directly; the reason is written
// only when the caller asked for one.
std::optional<WindowsPath> fail(std::string* error, std::string_view path, std::string reason) {
    if (error) {
        *error = "\"" + std::string(path) + "\" is not a usable Windows path: " + std::move(reason);
    }
    return std::nullopt;
}

}  // namespace

std::optional<WindowsPath> parseWindowsPath(std::string_view path, std::string* error) {
    if (path.empty()) {
        return fail(error, path, "it is empty");
    }
    std::string_view rest = path;
    // Once "\\?\" is dropped, only "UNC" or "unc" followed by a separator or the end is refused;
    // "\\?\C:\a" goes on as "C:\a".
    if (rest.starts_with("\\\\?\\")) {
        rest.remove_prefix(4);
        if (rest.size() >= 3 && (rest.substr(0, 3) == "UNC" || rest.substr(0, 3) == "unc") &&
            (rest.size() == 3 || isSeparator(rest[3]))) {
            return fail(error, path, "network (UNC) paths are not supported");
        }
    } else if (rest.size() >= 2 && isSeparator(rest[0]) && isSeparator(rest[1])) {
        if (rest.size() >= 3 && (rest[2] == '.' || rest[2] == '?') &&
            (rest.size() == 3 || isSeparator(rest[3]))) {
            return fail(error, path, "device paths are not supported");
        }
        return fail(error, path, "network (UNC) paths are not supported");
    }
    if (!rest.empty() && isSeparator(rest[0])) {
        return fail(error, path, "it has no drive letter");
    }
    // "C:" alone passes here with its size of 2 and parses as the drive's root.
    if (rest.size() < 2 || rest[1] != ':') {
        return fail(error, path, "it is relative (no drive letter)");
    }
    if (!isAsciiLetter(rest[0])) {
        return fail(error, path, "the drive is not a letter");
    }
    if (rest.size() > 2 && !isSeparator(rest[2])) {
        return fail(error, path, "it is relative to the drive's current folder");
    }

    WindowsPath result;
    // Setting bit 0x20 lowers an ASCII capital, so 'C' (0x43) becomes 'c' (0x63); a lower-case
    // letter is unchanged.
    result.drive = static_cast<char>(rest[0] | 0x20);
    rest.remove_prefix(2);
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !isSeparator(rest[end])) {
            ++end;
        }
        const std::string_view name = rest.substr(0, end);
        // The separator after a name is consumed with it; the last name has none, so only its own
        // length is taken.
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        // Repeated separators give empty names, so "C:\\a//b" yields the same ["a", "b"] as
        // "C:\a\b".
        if (name.empty() || name == ".") {
            continue;
        }
        // ".." drops the previous name and is ignored at the root, so "C:\..\a\..\b" ends as
        // ["b"].
        if (name == "..") {
            if (!result.components.empty()) {
                result.components.pop_back();
            }
            continue;
        }
        for (const char c : name) {
            if (isForbiddenInName(c)) {
                return fail(error, path, "a name holds a character Windows does not allow");
            }
        }
        result.components.emplace_back(name);
    }
    return result;
}

std::string formatWindowsPath(const WindowsPath& path) {
    // Clearing bit 0x20 raises the stored lower-case drive, so 'c' becomes 'C'.
    std::string out(1, static_cast<char>(path.drive & ~0x20));
    out += ":\\";
    for (size_t i = 0; i < path.components.size(); ++i) {
        if (i > 0) {
            out += '\\';
        }
        out += path.components[i];
    }
    return out;
}

std::string collapseProgramPath(std::string_view path) {
    std::string text(path.starts_with("\\\\?\\") ? path.substr(4) : path);
    // Without a letter, a colon and a separator, the text comes back exactly as passed, "\\?\"
    // included.
    if (text.size() < 3 || !isAsciiLetter(text[0]) || text[1] != ':' || !isSeparator(text[2])) {
        return std::string(path);
    }
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    std::vector<std::string> names;
    size_t at = 3;
    // Every non-empty name sets this, so it ends true only when the last non-empty name had a
    // separator after it: "C:\a\" keeps its trailing "\", while "C:\a\." does not.
    bool separatorAtEnd = false;
    while (at < text.size()) {
        size_t end = text.find('\\', at);
        const bool last = end == std::string::npos;
        end = last ? text.size() : end;
        std::string name = text.substr(at, end - at);
        at = end + 1;
        if (name.empty()) {
            continue;
        }
        separatorAtEnd = !last;
        if (name == ".") {
            continue;
        }
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
            continue;
        }
        // Only folder names lose one trailing dot, so "C:\d..\x.exe" keeps "d." as its folder.
        if (!last && name.back() == '.') {
            name.pop_back();
        }
        names.push_back(std::move(name));
    }
    std::string out = text.substr(0, 3);
    for (size_t i = 0; i < names.size(); ++i) {
        out += names[i];
        if (i + 1 < names.size() || separatorAtEnd) {
            out += '\\';
        }
    }
    // Trailing dots and blanks are stripped only while no separator ends the text, and never into
    // the "C:\" root: "C:\a\x.exe. " becomes "C:\a\x.exe".
    while (out.size() > 3 && (out.back() == '.' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

std::optional<WindowsPath> parseProgramPath(std::string_view path) {
    const std::string text = collapseProgramPath(path);
    // The root alone ("C:\") and any trailing separator are refused here, and collapsing left no
    // repeated separators, so each name split below is non-empty.
    if (text.size() < 3 || text[1] != ':' || text[2] != '\\' || !isAsciiLetter(text[0]) ||
        text.back() == '\\') {
        return std::nullopt;
    }
    WindowsPath result;
    result.drive = static_cast<char>(text[0] | 0x20);
    for (size_t at = 3; at < text.size();) {
        // find gives npos for the last name, and min turns that into the text's end.
        const size_t end = std::min(text.find('\\', at), text.size());
        std::string name = text.substr(at, end - at);
        at = end + 1;
        // Collapsing applied every plain "." and ".."; such a name is left only when a folder like
        // "..." lost one dot, as "C:\a\...\b" becomes "C:\a\..\b".
        if (name == "." || name == "..") {
            return std::nullopt;
        }
        for (const char c : name) {
            if (isForbiddenInName(c)) {
                return std::nullopt;
            }
        }
        result.components.push_back(std::move(name));
    }
    return result;
}

}  // namespace tidora::platform::winepfx
