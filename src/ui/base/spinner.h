// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QVariantAnimation>
#include <QWidget>

namespace tidora::ui {

// A turning image while work goes on (one turn a second, endless); when stopped it shows a result
// glyph or nothing.
class Spinner : public QWidget {
public:
    enum Glyph { kNoGlyph = -1, kNotCompleted = 0, kCompleted = 1 };

    explicit Spinner(QWidget* parent = nullptr, int side = 32);

    // StartRotation: shows the turning image; StopRotation hides it.
    void StartRotation();
    void StopRotation();
    bool IsRotating() const;
    void SetGlyph(Glyph glyph);
    Glyph glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr double kStepDegrees = 15;

    QVariantAnimation animation_;
    int step_ = 0;
    QIcon image_;
    Glyph glyph_ = kNoGlyph;
};

}  // namespace tidora::ui
