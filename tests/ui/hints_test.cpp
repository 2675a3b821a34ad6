// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ui/hints/hint_callout.h"
#include "ui/hints/hint_manager.h"
#include "ui_checks.h"

namespace tidora::ui {
namespace {

// With room to spare, a 60-wide text gives a 125 x 35 callout at the control's point. A 450-wide
// text is more than the 200 maximum, so the callout stops widening at 225 and grows to 74 high.
TEST(HintCallout, GrowsInHeightBeyondTheWidestHint) {
    const QSize window(800, 600);
    const CalloutPlacement small = PlaceCallout({10, 40}, 60, 12, 200, window, true, true);
    EXPECT_EQ(small.rect, QRect(10, 40, 125, 35));
    const CalloutPlacement wide = PlaceCallout({10, 40}, 450, 12, 200, window, true, true);
    EXPECT_EQ(wide.rect.size(), QSize(225, 74));
}

TEST(HintCallout, StaysInsideTheWindow) {
    const QSize window(400, 300);
    const CalloutPlacement right = PlaceCallout({350, 40}, 60, 12, 200, window, true, true);
    // The callout is pushed left until its right edge is 5 inside the window: 400 - 125 - 5 = 270.
    EXPECT_EQ(right.rect.left(), 400 - 125 - 5);
    // 350 - 270 - 5 = 75: the pointer moves within the callout by as much as the callout moved, so
    // it still ends over x = 350.
    EXPECT_EQ(right.pointerOffset, 350 - 270 - 5) << "the pointer still points at the control";
    const CalloutPlacement low = PlaceCallout({10, 290}, 60, 12, 200, window, true, true);
    // With no room below, the callout goes above the point with its pointer on its bottom edge:
    // top = 290 - 35 - 25 = 230.
    EXPECT_TRUE(low.pointerBottom);
    EXPECT_EQ(low.rect.top(), 290 - 35 - 25);
    // With both flags false the callout stays at the given point, though it then runs out of the
    // window.
    const CalloutPlacement free = PlaceCallout({350, 290}, 60, 12, 200, window, false, false);
    EXPECT_EQ(free.rect.topLeft(), QPoint(350, 290));
}

TEST(HintManager, ShowsAfterItsDelayAndHidesAfterItsTime) {
    QWidget window;
    window.resize(500, 300);
    auto* button = new QToolButton(&window);
    button->setGeometry(20, 20, 40, 40);
    auto* unhinted = new QPushButton(QStringLiteral("Кнопка"), &window);
    unhinted->setGeometry(100, 20, 80, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    TwHintManager hints;
    hints.SetMaxHintWidth(50);
    hints.SetMaxHintWidth(1500);
    // Both widths are refused, so the default of 200 is kept.
    EXPECT_EQ(hints.MaxHintWidth(), 200) << "widths outside 100..1200 are not taken";
    hints.SetAHint(button, QStringLiteral("Быстрая очистка (анализ)"));
    hints.SetAHint(unhinted, QString());
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Быстрая очистка (анализ)"))
        << "a button without text is named by its hint";
    // Short times keep the test quick: the hint shows 60 ms after entering and hides 150 ms later.
    hints.TimeBefore = 60;
    hints.TimeShow = 150;

    hints.HintMouseEnter(unhinted);
    // 120 ms is twice the delay, so a hint would have shown by now if there were one.
    QTest::qWait(120);
    EXPECT_FALSE(hints.CalloutVisible()) << "a control without hint text shows nothing";

    hints.HintMouseEnter(button);
    EXPECT_FALSE(hints.CalloutVisible());
    TIDORA_WAIT_UNTIL_FOR(hints.CalloutVisible(), 2000);
    EXPECT_EQ(hints.callout()->label()->text(), QStringLiteral("Быстрая очистка (анализ)"));
    // The top is 62, two below the bottom edge of the 40-high button placed at y = 20.
    EXPECT_EQ(hints.callout()->geometry().topLeft(), QPoint(20, 62));
    // No leave event is sent: the hint goes away by itself once its showing time ends.
    TIDORA_WAIT_UNTIL_FOR(!hints.CalloutVisible(), 2000);

    hints.HintMouseEnter(button);
    TIDORA_WAIT_UNTIL_FOR(hints.CalloutVisible(), 2000);
    hints.HintMouseLeave();
    EXPECT_FALSE(hints.CalloutVisible()) << "leaving the control hides the hint at once";
}

TEST(HintManager, DynamicTimeLengthensTheShowingByTheText) {
    TwHintManager hints;
    QWidget window;
    auto* button = new QToolButton(&window);
    hints.SetAHint(button, QStringLiteral("двадцать знаков 1234"));
    hints.HintMouseEnter(button);
    EXPECT_EQ(hints.ShowingTime(), 2000);
    hints.FDynamicTime = true;
    // The same twenty-character text now shows for 900 ms longer than the fixed time.
    EXPECT_EQ(hints.ShowingTime(), 2900);
}

}  // namespace
}  // namespace tidora::ui
