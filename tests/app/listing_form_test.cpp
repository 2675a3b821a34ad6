// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/listing_form.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tidora::app {
namespace {

using namespace std::string_literals;

// Each word comes whole, ended by a NUL, whatever it holds; a record with a word holding a NUL,
// which no command line can carry back, is left out whole.
TEST(ListingForm, NamesEndInANulAndAWordWithANulIsLeftOut) {
    std::ostringstream out;
    writeNames(out, {{"off", "new\nline"},
                     {"on", QStringLiteral("half") + QChar(u'\0') + QStringLiteral("half")},
                     {"tab\there ` $(x)"},
                     {QStringLiteral("Временные")},
                     {""}});
    EXPECT_EQ(out.str(), "off\0new\nline\0tab\there ` $(x)\0Временные\0\0"s);
}

}  // namespace
}  // namespace tidora::app
