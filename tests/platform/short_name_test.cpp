// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/short_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tidora::platform::winepfx {
namespace {

// The short names Wine 8 showed for these names (`dir /x` in its cmd).
TEST(ShortName, IsTheOneWineGives) {
    struct Case {
        const char* name;
        const char* shortName;
    };
    const Case cases[] = {
        {"Program Files", "PROG~FBU"},
        {"Program Files (x86)", "PROG~5P2"},
        {"ProgramData", "PROG~BDQ"},
        {"dot.exe.", "DOT~~Y0M.EXE"},
        {"sp.exe ", "SP~~~Z5A.EXE"},
        {"dir.", "DIR_~ILE"},
        {"dd.", "DD_~~0E0"},
        {"dd..", "DD~~~MWK._"},
        {"ee ", "EE_~~WFM"},
        {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD0\xB0", "____~KHD"},
        {"\xC3\x84"
         "BCdefgh",
         "_BCD~OTS"},
        {"\xCE\xA9mega long", "_MEG~KYI"},
        {"\xC4\x80\xC4\x82 long", "___L~4QF"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(isLegalShortName(c.name)) << c.name;
        EXPECT_EQ(wineShortName(c.name), c.shortName) << c.name;
        EXPECT_TRUE(isLegalShortName(c.shortName)) << c.shortName;
    }
    for (const char* legal : {"x.exe", "SETUP.EXE", "a", "12345678.123", ".", ".."}) {
        EXPECT_TRUE(isLegalShortName(legal)) << legal;
        EXPECT_EQ(wineShortName(legal), std::nullopt) << legal;
    }
    for (const char* other : {"123456789", "a.b.c", "a.1234", ".x", "a b", "a+b", "\xC3\xA4"}) {
        EXPECT_FALSE(isLegalShortName(other)) << other;
    }
}

}  // namespace
}  // namespace tidora::platform::winepfx
