// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/clean_setup.h"

#include <gtest/gtest.h>

#include "frame/settings_store.h"

namespace tidora::app {
namespace {

// The user's regime as the settings keep it: optimal while none is stored, the 0 of older
// settings read as the user's own, and a number that is no regime kept as it is, so that its
// list selects nothing as before.
TEST(CleanSetup, TheUsersRegimeIsTheNumberTheSettingsHold) {
    using enum catalog::CleanRegime;
    frame::TwiniSettings ini;
    EXPECT_EQ(UserCleanRegime(ini), Optimal);
    struct Case {
        const char* stored;
        catalog::CleanRegime expected;
    };
    for (const Case& c : {Case{"0", User}, Case{"3", Full}, Case{"10", FullDetected},
                          Case{"7", static_cast<catalog::CleanRegime>(7)}}) {
        ASSERT_TRUE(ini.WriteString("USER", "CL_REGIME", c.stored));
        EXPECT_EQ(UserCleanRegime(ini), c.expected) << c.stored;
    }
}

}  // namespace
}  // namespace tidora::app
