// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

namespace tidora::ui {

// A section of the main window: the page its section button shows. The window asks every page
// the same few things, so a section is added in one place.
class SectionPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~SectionPage() override;

    // The page was chosen by its section button (also when it was in view already).
    virtual void entered() {}
    // Another section was chosen while this page was in view.
    virtual void left() {}
    // Once, when the window has its size: the grids take their start widths.
    virtual void prepareGrids() {}
    // The rubber column of the grid in view follows the page's width.
    virtual void renewVisibleGridWidths() {}
    // The window is closing: the page starts nothing more.
    virtual void windowClosing() {}
};

}  // namespace tidora::ui
