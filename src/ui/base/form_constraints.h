// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>

namespace tidora::ui {

// Size and position limits of a window (0 = no limit) and the frame panel being dragged.
struct TFormConstraints {
    int MaxHeight = 0;
    int MaxLeft = 0;
    int MaxWidth = 0;
    int MaxTop = 0;
    int MinHeight = 0;
    int MinLeft = 0;
    int MinWidth = 0;
    int MinTop = 0;
    bool Enabled = false;
    int ResizeRegime = 0;  // the frame panel's tag, 1..8, while it is dragged

    // The minimums as given; a maximum only when it is not 0 and not below its minimum.
    void Setdata(int aMinWidth, int aMaxWidth, int aMinHeight, int amaxHeight);
};

// What the bounds arithmetic keeps from one change to the next.
struct BoundsState {
    int lastWidth = 0;
    int lastHeight = 0;
    bool maximized = false;
    int borderWidth = 8;
    bool proportFlag = false;
    double proportionXY = 1;
};

// The bounds a window takes for the requested ones, remembered as its last size.
QRect ConstrainBounds(const QRect& requested, const TFormConstraints& c, BoundsState& state);

// The frame panels by their tags, as a drag on them changes the window.
enum FramePanel {
    kPanelTopLeft = 1,
    kPanelTop = 2,
    kPanelTopRight = 3,
    kPanelLeft = 4,
    kPanelRight = 5,
    kPanelBottomLeft = 6,
    kPanelBottom = 7,
    kPanelBottomRight = 8,
};

// The bounds after the mouse moved by delta since a drag on the panel started at start: the
// dragged edges follow the mouse, the others stay.
QRect DragFrameBounds(const QRect& start, QPoint delta, int panel);

// After the bounds arithmetic changed the width or height of a drag on the left or top edge, the
// opposite edge stays where the drag started.
QRect KeepOppositeEdges(const QRect& constrained, const QRect& start, int panel);

}  // namespace tidora::ui
