// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace tidora::ui {

class TCleanerRForm;

// The caption band of a window: logo, caption, room for the window's own controls, and the
// minimize, maximize, restore and close buttons. Dragging it moves the window; a double click
// maximizes or restores it.
class CaptionPanel : public QWidget {
public:
    explicit CaptionPanel(TCleanerRForm& window);

    QLabel* logo() const { return imgLogo_; }
    QLabel* caption() const { return L_Caption_; }
    // Between the caption and the buttons.
    QHBoxLayout* extras() const { return extras_; }
    QToolButton* btn_Minimize() const { return btn_Minimize_; }
    QToolButton* btn_Maximize() const { return btn_Maximize_; }
    QToolButton* btn_Restore() const { return btn_Restore_; }
    QToolButton* btn_Close() const { return btn_Close_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QToolButton* captionButton(const char* objectName, const QString& icon, const QString& name);

    TCleanerRForm& window_;
    QLabel* imgLogo_ = nullptr;
    QLabel* L_Caption_ = nullptr;
    QHBoxLayout* extras_ = nullptr;
    QToolButton* btn_Minimize_ = nullptr;
    QToolButton* btn_Maximize_ = nullptr;
    QToolButton* btn_Restore_ = nullptr;
    QToolButton* btn_Close_ = nullptr;
};

}  // namespace tidora::ui
