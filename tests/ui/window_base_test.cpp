// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ui/base/caption_panel.h"
#include "ui/base/cleaner_window.h"
#include "ui/base/form_constraints.h"
#include "ui/base/frame_grip.h"
#include "ui_checks.h"

namespace tidora::ui {
namespace {

// The second and fourth arguments are the maxima; a maximum is taken only when it is at least its
// minimum, 0 leaves the previous one, and all zeros turn the limits off.
TEST(FormConstraints, SetdataTakesAMaximumOnlyAboveItsMinimum) {
    TFormConstraints c;
    c.Setdata(650, 1600, 600, 1400);
    EXPECT_EQ(c.MaxWidth, 1600);
    EXPECT_EQ(c.MaxHeight, 1400);
    EXPECT_TRUE(c.Enabled);
    c.Setdata(650, 500, 600, 0);
    EXPECT_EQ(c.MaxWidth, 1600) << "a maximum below its minimum is not taken";
    EXPECT_EQ(c.MaxHeight, 1400) << "0 keeps the previous maximum";
    c.Setdata(0, 0, 0, 0);
    EXPECT_FALSE(c.Enabled);
}

TEST(FormConstraints, BoundsKeepTheLimits) {
    TFormConstraints c;
    c.Setdata(650, 1600, 600, 1400);
    struct Case {
        QRect requested;
        bool maximized;
        QSize expected;
    };
    // Traced with limits 650–1600 by 600–1400: 300 wide rises to 650; 2000 by 2000 falls to 1600
    // by 1400; a tiny request falls back to the state's last size, 900 by 800.
    const Case cases[] = {
        {{0, 0, 300, 700}, false, {650, 700}},
        {{0, 0, 2000, 2000}, false, {1600, 1400}},
        {{0, 0, 2000, 2000}, true, {2000, 2000}},  // maximized ignores the maximum
        {{0, 0, 10, 10}, false, {900, 800}},       // below the frame: the last size
    };
    for (const Case& k : cases) {
        BoundsState state;
        state.lastWidth = 900;
        state.lastHeight = 800;
        state.maximized = k.maximized;
        EXPECT_EQ(ConstrainBounds(k.requested, c, state).size(), k.expected) << k.requested.width();
        EXPECT_EQ(state.lastWidth, k.expected.width());
    }
}

// The ratio is width over height, and the dragged edge picks the side that leads: from the right
// the width 500 gives a height of 500 / 2 = 250; from the bottom the height 100 gives a width of
// 100 × 2 = 200.
TEST(FormConstraints, AProportionalWindowKeepsItsRatio) {
    TFormConstraints c;
    BoundsState state;
    state.proportFlag = true;
    state.proportionXY = 2.0;
    c.ResizeRegime = kPanelRight;
    EXPECT_EQ(ConstrainBounds({0, 0, 500, 100}, c, state).size(), QSize(500, 250));
    c.ResizeRegime = kPanelBottom;
    EXPECT_EQ(ConstrainBounds({0, 0, 500, 100}, c, state).size(), QSize(200, 100));
}

// From 100,100 with size 800×600, moved by 30,20: bottom-right grows to 830×620, top-left moves to
// 130,120 and shrinks to 770×580, and top moves only y and the height.
TEST(FormConstraints, DraggingAnEdgeMovesOnlyThatEdge) {
    const QRect start(100, 100, 800, 600);
    EXPECT_EQ(DragFrameBounds(start, {30, 20}, kPanelBottomRight), QRect(100, 100, 830, 620));
    EXPECT_EQ(DragFrameBounds(start, {30, 20}, kPanelTopLeft), QRect(130, 120, 770, 580));
    EXPECT_EQ(DragFrameBounds(start, {30, 20}, kPanelTop), QRect(100, 120, 800, 580));
    // The limits widened a drag on the left edge: the right edge stays.
    EXPECT_EQ(KeepOppositeEdges(QRect(600, 100, 650, 600), start, kPanelLeft),
              QRect(250, 100, 650, 600));
}

// The event names the changing button (none for a move) apart from the buttons held, and goes
// straight to the widget, so no window system is needed.
void mouse(QWidget& target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
    const QPointF local = target.mapFromGlobal(global);
    QMouseEvent event(type, local, local, global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
}

// Presses the left button on the widget at a point, moves by delta and lets go.
void drag(QWidget& target, QPoint local, QPoint delta) {
    const QPoint from = target.mapToGlobal(local);
    mouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(target, QEvent::MouseMove, from + delta, Qt::LeftButton);
    mouse(target, QEvent::MouseButtonRelease, from + delta, Qt::NoButton);
}

// Throws std::logic_error when no grip serves that panel.
FrameGrip& grip(TCleanerRForm& window, int panel) {
    // The grips carry no meta-object of their own: they are told apart by their type.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (auto* g = dynamic_cast<FrameGrip*>(child); g && g->panel() == panel) {
            return *g;
        }
    }
    throw std::logic_error("no such grip");
}

// The offscreen platform has no window manager to move or resize windows: the drag arithmetic
// does it, as on a bare X server.
TEST(WindowBase, MovesAndResizesByOwnArithmeticWithoutAWindowManager) {
    TCleanerRForm window;
    window.Constraints().Setdata(400, 1600, 400, 1200);
    window.ApplyConstraints();
    window.setGeometry(100, 100, 700, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Caption dragged by 40,25 moves the window from 100,100 to 140,125 at the same size; the grip
    // then adds 50,30 to 750×530.
    drag(*window.captionPanel(), {60, 10}, {40, 25});
    EXPECT_EQ(window.geometry(), QRect(140, 125, 700, 500));
    drag(grip(window, kPanelBottomRight), {2, 2}, {50, 30});
    EXPECT_EQ(window.geometry(), QRect(140, 125, 750, 530));
    // Shrinking from the left below the minimum width stops at it, the right edge staying.
    drag(grip(window, kPanelLeft), {2, 20}, {600, 0});
    EXPECT_EQ(window.geometry(), QRect(490, 125, 400, 530));
}

TEST(WindowBase, MaximizeIgnoresTheMaximumAndRestoreBringsBackTheBounds) {
    TCleanerRForm window;
    // The 480×380 start lies inside 400–500 by 300–400, yet the maximized geometry below is the
    // whole available screen.
    window.Constraints().Setdata(400, 500, 300, 400);
    window.ApplyConstraints();
    window.setGeometry(50, 60, 480, 380);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CaptionPanel& caption = *window.captionPanel();
    EXPECT_TRUE(caption.btn_Maximize()->isVisible());
    EXPECT_FALSE(caption.btn_Restore()->isVisible());

    caption.btn_Maximize()->click();
    const QRect screen = window.screen()->availableGeometry();
    TIDORA_WAIT_EQ(window.geometry(), screen);
    EXPECT_TRUE(window.IsExpanded());
    EXPECT_FALSE(caption.btn_Maximize()->isVisible());
    EXPECT_TRUE(caption.btn_Restore()->isVisible());
    // Hiding the grips while maximized keeps the edges from resizing the window.
    EXPECT_FALSE(grip(window, kPanelRight).isVisible()) << "a maximized window is not resized";

    caption.btn_Restore()->click();
    // Restore gives back the exact rectangle set before maximizing.
    TIDORA_WAIT_EQ(window.geometry(), QRect(50, 60, 480, 380));
    EXPECT_FALSE(window.IsExpanded());
    EXPECT_TRUE(caption.btn_Maximize()->isVisible());
}

TEST(WindowBase, KeepsItsMinimumAndNamesItsButtons) {
    TCleanerRForm window;
    // No limits were set, yet 100×100 becomes 400×400, so the window starts with a minimum of its
    // own.
    window.resize(100, 100);
    EXPECT_EQ(window.size(), QSize(400, 400));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    window.show();
    EXPECT_EQ(testing::unnamedControls(window), QStringList());
}

}  // namespace
}  // namespace tidora::ui
