// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/spinner.h"

#include <QPainter>

namespace tidora::ui {

Spinner::Spinner(QWidget* parent, int side)
    : QWidget(parent), image_(QStringLiteral(":/icons/spinner.svg")) {
    setFixedSize(side, side);
    animation_.setStartValue(0.0);
    animation_.setEndValue(360.0);
    animation_.setDuration(1000);
    animation_.setLoopCount(-1);
    // The ring turns in steps of 15 degrees, 24 a second: smooth to the eye, and the window is
    // not repainted at the screen's full rate while a run needs the processor.
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int step = static_cast<int>(value.toDouble() / kStepDegrees);
        if (step != step_) {
            step_ = step;
            update();
        }
    });
}

void Spinner::StartRotation() {
    glyph_ = kNoGlyph;
    animation_.start();
    update();
}

void Spinner::StopRotation() {
    animation_.stop();
    update();
}

bool Spinner::IsRotating() const {
    return animation_.state() == QAbstractAnimation::Running;
}

void Spinner::SetGlyph(Glyph glyph) {
    glyph_ = glyph;
    update();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), height());
    if (IsRotating()) {
        p.translate(box.center());
        p.rotate(step_ * kStepDegrees);
        p.translate(-box.center());
        image_.paint(&p, rect());
    } else if (glyph_ != kNoGlyph) {
        const QIcon icon(glyph_ == kCompleted ? QStringLiteral(":/icons/result_done.svg")
                                              : QStringLiteral(":/icons/result_stopped.svg"));
        icon.paint(&p, rect());
    }
}

}  // namespace tidora::ui
