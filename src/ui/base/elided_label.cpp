// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace tidora::ui {

ElidedLabel::ElidedLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), mode_(mode) {
    // An Ignored horizontal policy lets layouts make it narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ElidedLabel::minimumSizeHint() const {
    // Width 1 with QLabel's height, so the minimum never grows with the text.
    return QSize(1, QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = contentsRect();
    // The text is shortened to the contents width and drawn as a single line, keeping the label's
    // alignment, palette and enabled look.
    const QString shown = fontMetrics().elidedText(text(), mode_, box.width());
    style()->drawItemText(&p, box, static_cast<int>(alignment()) | Qt::TextSingleLine, palette(),
                          isEnabled(), shown, foregroundRole());
}

}  // namespace tidora::ui
