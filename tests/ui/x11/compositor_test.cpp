// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/x_display.h"
#include "ui/base/cleaner_window.h"
#include "ui/base/compositor_watch.h"
#include "ui/base/form_constraints.h"
#include "ui/dialogs/message_dialog.h"
#include "ui_checks.h"
#include "x_server.h"

namespace tidora::ui {
namespace {

constexpr int kMargin = TCleanerRForm::kBorderWidth;

// What the X server shows along the left edge of a window's outer bounds, at half their height:
// what lies behind the window (3 pixels out), the margin from the outside in, and the body (2
// pixels in).
struct LeftEdge {
    QRgb behind = 0;
    std::vector<QRgb> margin;
    QRgb body = 0;
};

LeftEdge leftEdge(const QRect& outer) {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
    const int y = outer.center().y();
    LeftEdge edge;
    edge.behind = screen.pixel(outer.left() - 3, y);
    for (int x = outer.left(); x < outer.left() + kMargin; ++x) {
        edge.margin.push_back(screen.pixel(x, y));
    }
    edge.body = screen.pixel(outer.left() + kMargin + 2, y);
    return edge;
}

// The window is its body alone, the margin left out of the outer bounds: the screen shows there
// what lies behind the window, no black frame.
bool bodyAlone(const TCleanerRForm& window, const QRect& outer) {
    if (window.geometry() != outer.adjusted(kMargin, kMargin, -kMargin, -kMargin)) {
        return false;
    }
    const LeftEdge edge = leftEdge(outer);
    return edge.body == TCleanerRForm::kBodyColor &&
           std::all_of(edge.margin.begin(), edge.margin.end(),
                       [&](QRgb pixel) { return pixel == edge.behind; });
}

// The window fills its outer bounds and its margin glows: what lies behind shows through, darkened
// from not at all at the outer edge to a shade next to the body, never to black.
bool glowing(const TCleanerRForm& window, const QRect& outer) {
    if (window.geometry() != outer) {
        return false;
    }
    const LeftEdge edge = leftEdge(outer);
    const int behind = qGray(edge.behind);
    const int nextToBody = qGray(edge.margin.back());
    return edge.body == TCleanerRForm::kBodyColor && edge.margin.front() == edge.behind &&
           nextToBody < behind && nextToBody > behind / 2;
}

class WindowBaseOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!MissingXServer().empty()) {
            GTEST_SKIP() << MissingXServer() << " (apt-get install xvfb xcompmgr); skipped";
        }
    }
};

// A bare X server shows a translucent pixel black. A window and a message dialog shown there go
// without their margin, their bodies where they would be; they glow once a compositing manager
// starts, and go without it again when it stops.
TEST_F(WindowBaseOnX11, GlowsOnlyWhileACompositingManagerRuns) {
    const CompositorWatch& compositor = CompositorWatch::instance();
    ASSERT_FALSE(compositor.composited());
    TCleanerRForm window;
    window.setCaption(QStringLiteral("Окно"));
    const QRect windowOuter(20, 40, 440, 420);
    window.setGeometry(windowOuter);
    // Centred on the screen, clear of the window.
    TMessageCRForm dialog(nullptr);
    dialog.SetCaptionText(QStringLiteral("Диалог"));
    dialog.SetText(QStringLiteral("Доступна новая версия программы."));
    const QSize dialogSize = dialog.size();
    window.show();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect dialogOuter = dialog.outerGeometry();
    ASSERT_EQ(dialogOuter.size(), dialogSize);
    ASSERT_FALSE(dialogOuter.intersects(windowOuter.adjusted(-10, -10, 10, 10)));
    TIDORA_WAIT_UNTIL(bodyAlone(window, windowOuter) && bodyAlone(dialog, dialogOuter));

    tidora::testing::DisplayClient xcompmgr(qEnvironmentVariable("DISPLAY").toStdString(),
                                            {"xcompmgr"});
    TIDORA_WAIT_UNTIL(compositor.composited());
    TIDORA_WAIT_UNTIL(glowing(window, windowOuter) && glowing(dialog, dialogOuter));

    xcompmgr.stop();
    TIDORA_WAIT_UNTIL(!compositor.composited());
    TIDORA_WAIT_UNTIL(bodyAlone(window, windowOuter) && bodyAlone(dialog, dialogOuter));
}

// Without its margin a window keeps to the bounds arithmetic of its outer bounds: dragged by the
// caption or an edge, held by its limits, maximized and restored, its body goes where the outer
// bounds say.
TEST_F(WindowBaseOnX11, WithoutACompositingManagerTheBodyFollowsTheOuterBounds) {
    TIDORA_WAIT_UNTIL(!CompositorWatch::instance().composited());
    TCleanerRForm window;
    window.Constraints().Setdata(400, 600, 400, 600);
    window.ApplyConstraints();
    window.SetBoundsRect(QRect(40, 60, 480, 420));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.geometry(), QRect(48, 68, 464, 404));

    const auto drag = [&window](int panel, QPoint by) {
        const QPoint start = window.geometry().center();
        window.beginFrameDrag(panel, start);
        window.continueFrameDrag(start + by);
        window.endFrameDrag();
    };
    const struct {
        int panel;
        QPoint by;
        QRect outer;
    } cases[] = {
        {0, {30, 20}, {70, 80, 480, 420}},
        {kPanelRight, {50, 0}, {70, 80, 530, 420}},
        {kPanelLeft, {200, 0}, {200, 80, 400, 420}},    // the minimum width holds
        {kPanelBottom, {0, 300}, {200, 80, 400, 600}},  // and the maximum height
    };
    for (const auto& c : cases) {
        drag(c.panel, c.by);
        EXPECT_EQ(window.outerGeometry(), c.outer) << "panel " << c.panel;
        EXPECT_EQ(window.geometry(), c.outer.adjusted(kMargin, kMargin, -kMargin, -kMargin))
            << "panel " << c.panel;
    }

    window.Expand(true);
    EXPECT_EQ(window.geometry(), window.screen()->availableGeometry());
    window.Expand(false);
    EXPECT_EQ(window.geometry(), QRect(208, 88, 384, 584));
    TIDORA_WAIT_UNTIL(bodyAlone(window, QRect(200, 80, 400, 600)));
}

}  // namespace
}  // namespace tidora::ui
