// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/other_clean_item.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "fixtures/prefix_builder.h"

namespace tidora::engine {
namespace {

// Checks the clipboard item through analysis and cleaning. Analysis reports one record of type 3,
// emits a Processed operation and empties nothing. Cleaning reports a second record and empties
// the clipboard exactly once, even when the clipboard object refuses to open, and still ends in
// CleaningFinished. An item built with a null clipboard pointer also runs both phases to
// CleaningFinished, and names itself with the same group and id text.
TEST(OtherItem, ClipboardIsEmptiedOnlyWhenCleaningAndOnlyThroughTheWindow) {
    testing::EngineFixture f;
    ::tidora::testing::PrefixBuilder b(f.tmp / "prefix");
    b.fresh();
    const auto machine = b.openMachine();
    testing::CountingClipboard clipboard;
    TOtherCleanItem item(*machine, &clipboard, 1, 1, 12, "ClipBoard");
    f.attach(item);
    int reported = 0;
    item.DoGroup_ChangeDataEvent = [&](TbaseCleanItem*, const helpers::TwCleanRecord* r) {
        EXPECT_EQ(r->RecType, 3);
        ++reported;
    };
    EXPECT_FALSE(item.EvaluateCount(0));
    ASSERT_TRUE(item.AnalysisRun(0));
    EXPECT_EQ(item.StateID(), catalog::ItemState::AnalysisFinished);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(clipboard.emptied, 0);
    EXPECT_TRUE(f.sawOperation(CleanOperation::Processed));  // the reverse code while analysing

    clipboard.opens = false;  // held by another program: the item still ends cleaned
    ASSERT_TRUE(item.Run(0));
    EXPECT_EQ(clipboard.emptied, 1);
    EXPECT_EQ(item.StateID(), catalog::ItemState::CleaningFinished);
    EXPECT_EQ(reported, 2);

    TOtherCleanItem headless(*machine, nullptr, 1, 1, 12, "ClipBoard");
    f.attach(headless);
    EXPECT_TRUE(headless.AnalysisRun(0));
    EXPECT_TRUE(headless.Run(0));
    EXPECT_EQ(headless.StateID(), catalog::ItemState::CleaningFinished);
    EXPECT_EQ(headless.GetNameStr(), "1:12(ClipBoard)[3]");
}

}  // namespace
}  // namespace tidora::engine
