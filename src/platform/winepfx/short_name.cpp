// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/short_name.h"

#include <cstdint>
#include <initializer_list>

#include "platform/text_utf.h"

namespace tidora::platform::winepfx {
namespace {

constexpr std::u16string_view kNotInShortNames = u"*?<>|\"+=,;[] \u00e5";

// Every unit above ASCII is out, besides the listed ASCII characters.
bool isOutOfShortNames(char16_t c) {
    return c > 0x7f || kNotInShortNames.find(c) != std::u16string_view::npos;
}

// Lengths count UTF-16 units. "README.TXT" is legal (dot at 6, 10 - 6 = 4). "a.html" is not (6 - 1
// = 5), and "ab." is not either, since an empty extension fails the "> 1" test.
bool isLegal(std::u16string_view name) {
    if (name.size() > 12) {
        return false;
    }
    // A name starting with a dot is legal only as "." or "..".
    if (!name.empty() && name[0] == u'.') {
        return name == u"." || name == u"..";
    }
    size_t dot = std::u16string_view::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (isOutOfShortNames(c) || c == u':' || c == u'/' || c == u'\\') {
            return false;
        }
        if (c == u'.') {
            if (dot != std::u16string_view::npos) {
                return false;
            }
            dot = i;
        }
    }
    if (dot == std::u16string_view::npos) {
        return name.size() <= 8;
    }
    return dot <= 8 && name.size() - dot > 1 && name.size() - dot < 5;
}

// The lower-case letter upperChar turns into c; c when there is none.
char16_t lowerUnit(char16_t c) {
    // Tries the candidates in order and returns the first one, other than c itself, that upperChar
    // maps to c.
    const char32_t unit = c;
    for (const char32_t candidate : {unit + 32, unit + 80, unit + 1, 0xFFu}) {
        if (candidate != unit && upperChar(candidate) == unit) {
            return static_cast<char16_t>(candidate);
        }
    }
    return c;
}

// A short name holds the tilde and the dot only where it puts them itself.
char16_t shortNameChar(char16_t c) {
    return isOutOfShortNames(c) || c == u'~' || c == u'.' ? u'_' : c;
}

}  // namespace

bool isLegalShortName(std::string_view textName) {
    return isLegal(utf8ToUtf16(textName));
}

std::optional<std::string> wineShortName(std::string_view textName) {
    const std::u16string name = utf8ToUtf16(textName);
    // Empty names get nullopt, just as legal ones do.
    if (name.empty() || isLegal(name)) {
        return std::nullopt;
    }
    uint16_t hash = 0xbeef;
    const auto mix = [&hash](unsigned value) {
        hash = static_cast<uint16_t>((hash << 3) ^ (hash >> 5) ^ value);
    };
    // Mixes each pair of neighbouring lower-cased units as one value, with the later unit in the
    // high byte, then the last unit alone. For "ab" that is 'a' | 'b' << 8, then 'b'. Lower-casing
    // makes the hash ignore case.
    for (size_t i = 0; i + 1 < name.size(); ++i) {
        mix(lowerUnit(name[i]) ^ (unsigned{lowerUnit(name[i + 1])} << 8));
    }
    mix(lowerUnit(name.back()));

    // The extension starts at the last dot that is neither the first nor the last character.
    size_t extension = std::u16string::npos;
    // Starts at 1 and stops before the last unit. In "dot.exe." the dots are at 3 and 7, and only
    // 3 counts, so the extension is "exe".
    for (size_t i = 1; i + 1 < name.size(); ++i) {
        if (name[i] == u'.') {
            extension = i;
        }
    }
    std::u16string shortName;
    // Copies at most four characters and stops at the extension's dot. "Program Files" gives
    // "Prog".
    for (size_t i = 0; i < name.size() && i < extension && shortName.size() < 4; ++i) {
        shortName += shortNameChar(name[i]);
    }
    // shortName holds at most four characters here, so this always pads with "~": "ab" becomes
    // "ab~~~".
    shortName.resize(5, u'~');
    constexpr std::u16string_view kHashChars = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    // Takes three 5-bit groups of the 16-bit hash (bits 14..10, 9..5 and 4..0), each picking one
    // of 32 characters. The top bit is not used.
    for (const int shift : {10, 5, 0}) {
        shortName += kHashChars[(hash >> shift) & 0x1f];
    }
    if (extension != std::u16string::npos) {
        shortName += u'.';
        // Copies at most three characters of the extension.
        for (size_t i = extension + 1; i < name.size() && i <= extension + 3; ++i) {
            shortName += shortNameChar(name[i]);
        }
    }
    // Upper-cases the whole name at the end, so the copied characters come out in upper case.
    return upperCase(utf16ToUtf8(shortName));
}

}  // namespace tidora::platform::winepfx
