// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/form_constraints.h"

#include <algorithm>
#include <cmath>

namespace tidora::ui {

namespace {

bool movesLeftEdge(int panel) {
    return panel == kPanelTopLeft || panel == kPanelLeft || panel == kPanelBottomLeft;
}

bool movesTopEdge(int panel) {
    return panel == kPanelTopLeft || panel == kPanelTop || panel == kPanelTopRight;
}

bool movesRightEdge(int panel) {
    return panel == kPanelTopRight || panel == kPanelRight || panel == kPanelBottomRight;
}

bool movesBottomEdge(int panel) {
    return panel == kPanelBottomLeft || panel == kPanelBottom || panel == kPanelBottomRight;
}

}  // namespace

// A maximum of 0, or one below the new minimum, leaves the previous maximum in place. For example,
// Setdata(400, 300, 400, 0) keeps both earlier maxima. The constraints count as enabled when
// either minimum is positive.
void TFormConstraints::Setdata(int aMinWidth, int aMaxWidth, int aMinHeight, int amaxHeight) {
    MinWidth = aMinWidth;
    MinHeight = aMinHeight;
    if (aMaxWidth != 0 && aMaxWidth >= MinWidth) {
        MaxWidth = aMaxWidth;
    }
    if (amaxHeight != 0 && amaxHeight >= MinHeight) {
        MaxHeight = amaxHeight;
    }
    Enabled = MinWidth > 0 || MinHeight > 0;
}

// Steps run in order: collapsed sizes are restored, then min and max are clamped, then the
// position, then the proportion, and last the size is recorded. While maximized, the maxima and
// the minimum left and top are skipped.
QRect ConstrainBounds(const QRect& requested, const TFormConstraints& c, BoundsState& state) {
    int left = requested.x();
    int top = requested.y();
    int width = requested.width();
    int height = requested.height();
    if (c.Enabled) {
        if (width <= 2 * state.borderWidth && state.lastWidth > 0) {
            width = state.lastWidth;
        }
        if (height <= 2 * state.borderWidth && state.lastHeight > 0) {
            height = state.lastHeight;
        }
        if (c.MinWidth > 0) {
            width = std::max(width, c.MinWidth);
        }
        if (!state.maximized && c.MaxWidth > 0) {
            width = std::min(width, c.MaxWidth);
        }
        if (c.MinHeight > 0) {
            height = std::max(height, c.MinHeight);
        }
        if (!state.maximized && c.MaxHeight > 0) {
            height = std::min(height, c.MaxHeight);
        }
        if (!state.maximized && c.MinLeft > 0) {
            left = std::max(left, c.MinLeft);
        }
        if (c.MaxLeft > 0) {
            left = std::min(left, c.MaxLeft);
        }
        if (!state.maximized && c.MinTop > 0) {
            top = std::max(top, c.MinTop);
        }
        if (c.MaxTop > 0) {
            top = std::min(top, c.MaxTop);
        }
    }
    // With a ratio of 1.5, a left or right panel turns width 600 into height 400. Any other
    // regime, including 0, turns height 400 into width 600.
    if (state.proportFlag && width > 1 && height > 1 && state.proportionXY > 0) {
        if (c.ResizeRegime == kPanelLeft || c.ResizeRegime == kPanelRight) {
            height = static_cast<int>(std::nearbyint(width / state.proportionXY));
        } else {
            width = static_cast<int>(std::nearbyint(height * state.proportionXY));
        }
    }
    // Recorded even when the constraints are off, so a later collapsed request has a size to fall
    // back to.
    state.lastWidth = width;
    state.lastHeight = height;
    return QRect(left, top, width, height);
}

// Only the dragged panel's edges move. setRight and setBottom work on QRect's inclusive right and
// bottom, so the width and height change with them.
QRect DragFrameBounds(const QRect& start, QPoint delta, int panel) {
    QRect r = start;
    if (movesLeftEdge(panel)) {
        r.setLeft(start.left() + delta.x());
    }
    if (movesRightEdge(panel)) {
        r.setRight(start.right() + delta.x());
    }
    if (movesTopEdge(panel)) {
        r.setTop(start.top() + delta.y());
    }
    if (movesBottomEdge(panel)) {
        r.setBottom(start.bottom() + delta.y());
    }
    return r;
}

// Only the left and top need moving back. A right or bottom drag keeps the start's left and top,
// since a QRect sized by width and height stays anchored there.
QRect KeepOppositeEdges(const QRect& constrained, const QRect& start, int panel) {
    QRect r = constrained;
    if (movesLeftEdge(panel)) {
        r.moveLeft(start.right() + 1 - r.width());
    }
    if (movesTopEdge(panel)) {
        r.moveTop(start.bottom() + 1 - r.height());
    }
    return r;
}

}  // namespace tidora::ui
