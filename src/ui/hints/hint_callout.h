// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;

namespace tidora::ui {

// Where a hint's callout goes and how big it is: below its control, as wide as its text (at
// least 100), growing in height instead beyond the widest hint, kept inside the window.
struct CalloutPlacement {
    QRect rect;
    int pointerOffset = 8;
    bool pointerBottom = false;  // the callout went above its control
};

// anchor: below the control's left edge, in the window's coordinates; textWidth in the label's
// font; fontSize: that font's size; client: the window's size.
CalloutPlacement PlaceCallout(QPoint anchor, double textWidth, double fontSize, int maxHintWidth,
                              QSize client, bool hMirror, bool vMirror);

// A rounded box with a pointer towards its control, a soft shadow and a label.
class HintCallout : public QWidget {
public:
    static constexpr int kPointerWidth = 16;
    static constexpr int kPointerHeight = 8;

    explicit HintCallout(QWidget* parent);

    QLabel* label() const { return Lab_; }
    void setFill(QColor fill);
    void place(const CalloutPlacement& placement);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* Lab_ = nullptr;
    QColor fill_ = QColor::fromRgba(0xFFF5F5DC);
    CalloutPlacement placement_;
};

}  // namespace tidora::ui
