// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/frame_grip.h"

#include <QMouseEvent>

#include "ui/base/cleaner_window.h"
#include "ui/base/form_constraints.h"

namespace tidora::ui {

namespace {

// Both ends of a diagonal share a cursor: top-left and bottom-right take the falling one,
// top-right and bottom-left the rising one; top and bottom take the vertical one, and left, right
// or any other tag the horizontal one.
Qt::CursorShape cursorFor(int panel) {
    switch (panel) {
        case kPanelTopLeft:
        case kPanelBottomRight:
            return Qt::SizeFDiagCursor;
        case kPanelTopRight:
        case kPanelBottomLeft:
            return Qt::SizeBDiagCursor;
        case kPanelTop:
        case kPanelBottom:
            return Qt::SizeVerCursor;
        default:
            return Qt::SizeHorCursor;
    }
}

}  // namespace

FrameGrip::FrameGrip(TCleanerRForm& window, int panel)
    : QWidget(&window), window_(window), panel_(panel) {
    setCursor(cursorFor(panel));
    setAttribute(Qt::WA_NoSystemBackground);
}

void FrameGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Screen coordinates, so the points of one drag compare no matter where the grip lies in
        // the window.
        window_.beginFrameDrag(panel_, event->globalPosition().toPoint());
    }
}

void FrameGrip::mouseMoveEvent(QMouseEvent* event) {
    // buttons() gives the held buttons, since a move event reports no button of its own.
    if (event->buttons() & Qt::LeftButton) {
        window_.continueFrameDrag(event->globalPosition().toPoint());
    }
}

// The release of any button ends the drag.
void FrameGrip::mouseReleaseEvent(QMouseEvent*) {
    window_.endFrameDrag();
}

}  // namespace tidora::ui
