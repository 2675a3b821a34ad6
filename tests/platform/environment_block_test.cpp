// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/environment_block.h"

#include <gtest/gtest.h>

namespace tidora::platform::winepfx {
namespace {

// Tests that EnvironmentBlock looks up variable names without regard to case while keeping the
// spelling first set. It also checks that expansion replaces only complete %NAME% pairs whose name
// is set, leaving everything else as written.
TEST(EnvironmentBlock, ExpandsAsWindowsDoes) {
    EnvironmentBlock env;
    env.set("SystemRoot", "C:\\windows");
    env.set("USERPROFILE", "C:\\users\\anna");
    env.set("systemroot", "C:\\WINDOWS");  // same variable: replaced, keeps its first spelling

    // The lowercase set replaced the existing entry, so the block still holds two variables.
    EXPECT_EQ(env.variables().size(), 2u);
    EXPECT_EQ(env.variables()[0].first, "SystemRoot");
    struct Case {
        const char* text;
        const char* expanded;
    };
    // An unknown name is kept with its percent signs. A lone % stays as it is. In
    // "50%%USERPROFILE%", the "%%" pair is kept literally and scanning resumes after it, so
    // "USERPROFILE%" has no opening sign and is not expanded.
    const Case cases[] = {
        {"%SYSTEMROOT%\\system32", "C:\\WINDOWS\\system32"},
        {"%UserProfile%\\%SystemRoot%", "C:\\users\\anna\\C:\\WINDOWS"},
        {"%NOSUCH%\\x", "%NOSUCH%\\x"},
        {"%NOSUCH%%USERPROFILE%", "%NOSUCH%C:\\users\\anna"},
        {"100% sure", "100% sure"},
        {"%%", "%%"},
        {"50%%USERPROFILE%", "50%%USERPROFILE%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(env.expand(c.text), c.expanded) << c.text;
    }
}

}  // namespace
}  // namespace tidora::platform::winepfx
