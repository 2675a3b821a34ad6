// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/prefix_location.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/temp_dir.h"

namespace tidora::platform::winepfx {
namespace {

// Sets an environment variable (unsets it for nullopt) and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedVariable() { set(old_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

// Wine refuses a WINEPREFIX that is not absolute, so the prefix is made absolute where it comes
// from: the command line, WINEPREFIX, HOME.
TEST(PrefixLocation, ThePrefixIsAnAbsolutePathWhereverItComesFrom) {
    const testing::TempDir tmp;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());
    const std::string here = std::filesystem::current_path();
    struct Case {
        std::optional<std::string> commandLine;
        std::optional<std::string> winePrefix;
        std::optional<std::string> home;
        std::string chosen;
    };
    const Case cases[] = {
        {"w4", "/elsewhere", "/home/anna", here + "/w4"},
        {"./games//w4/", std::nullopt, "/home/anna", here + "/games/w4"},
        // ".." stays: a link before it decides where it leads.
        {"../w4", std::nullopt, "/home/anna", here + "/../w4"},
        {"/srv/w4/", "w5", "/home/anna", "/srv/w4"},
        {std::nullopt, "w5", "/home/anna", here + "/w5"},
        {std::nullopt, "/srv//./w5", "/home/anna", "/srv/w5"},
        {std::nullopt, std::nullopt, "anna", here + "/anna/.wine"},
        {std::nullopt, std::nullopt, "/home/anna/", "/home/anna/.wine"},
        {"/", std::nullopt, "/home/anna", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const ScopedVariable winePrefix("WINEPREFIX", c.winePrefix);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(choosePrefixDir(c.commandLine), c.chosen);
    }
    std::filesystem::current_path("/");
    EXPECT_EQ(absolutePrefixDir("w4"), "/w4");
    std::filesystem::current_path(before);
}

}  // namespace
}  // namespace tidora::platform::winepfx
