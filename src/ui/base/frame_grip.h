// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

namespace tidora::ui {

class TCleanerRForm;

// One of the eight thin panels along a window's edges and corners by which it is resized; its
// tag says which (FramePanel).
class FrameGrip : public QWidget {
public:
    FrameGrip(TCleanerRForm& window, int panel);
    int panel() const { return panel_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TCleanerRForm& window_;
    const int panel_;
};

}  // namespace tidora::ui
