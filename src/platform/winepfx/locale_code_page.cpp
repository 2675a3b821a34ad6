// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/locale_code_page.h"

#include <cstdlib>

namespace tidora::platform::winepfx {

// Empty variables are skipped like unset ones, so a set but empty LC_ALL falls through to
// LC_CTYPE; "C" is returned when none has a value.
std::string hostLocaleName() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) {
            return value;
        }
    }
    return "C";
}

int ansiCodePageOfLocale(std::string_view locale) {
    // The text before the first '_', '.' or '@', or the whole name when there is none:
    // "ru_RU.UTF-8" gives "ru", "C" gives "C".
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    // The two characters after the first '_': "zh_TW.UTF-8" gives "TW"; "zh" gives an empty
    // region.
    const std::string_view region = locale.find('_') == std::string_view::npos
                                        ? std::string_view()
                                        : locale.substr(locale.find('_') + 1, 2);
    struct Entry {
        std::string_view language;
        int codePage;
    };
    static constexpr Entry kLanguages[] = {
        {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"sr", 1251}, {"mk", 1251},
        {"kk", 1251}, {"ky", 1251}, {"tt", 1251}, {"mn", 1251}, {"pl", 1250}, {"cs", 1250},
        {"sk", 1250}, {"hu", 1250}, {"ro", 1250}, {"hr", 1250}, {"sl", 1250}, {"bs", 1250},
        {"sq", 1250}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"he", 1255}, {"ar", 1256},
        {"fa", 1256}, {"ur", 1256}, {"lt", 1257}, {"lv", 1257}, {"et", 1257}, {"vi", 1258},
        {"th", 874},  {"ja", 932},  {"ko", 949},
    };
    if (language == "zh") {
        // Only TW, HK and MO choose 950; zh_CN, zh_SG and a bare "zh" all get 936.
        return region == "TW" || region == "HK" || region == "MO" ? 950 : 936;
    }
    for (const Entry& entry : kLanguages) {
        // Languages are compared case-sensitively, so "RU_RU" finds no entry and gets 1252.
        if (entry.language == language) {
            return entry.codePage;
        }
    }
    return 1252;
}

}  // namespace tidora::platform::winepfx
