// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "ui/hints/hint_callout.h"

namespace tidora::ui {

// Shows a control's hint in a callout just below it: after TimeBefore when the mouse rests on it
// (or the keyboard brings the focus to it), for TimeShow, kept inside the window; leaving the
// control hides it at once.
class TwHintManager : public QObject {
    Q_OBJECT

public:
    explicit TwHintManager(QObject* parent = nullptr);
    ~TwHintManager() override;

    int TimeBefore = 800;
    int TimeShow = 2000;
    QPoint OffsetPos;
    bool HMirrorFlag = true;
    bool VMirrorFlag = true;
    bool FDynamicTime = false;  // 45 ms longer per character

    int MaxHintWidth() const { return FMaxHintWidth; }
    // Only 100 to 1200 is taken.
    void SetMaxHintWidth(int value);
    // The callout's fill; a dark fill gets light text.
    void SetFill(QColor fill);

    // The control's hint; a control without a text of its own is also named by it for screen
    // readers.
    void SetAHint(QWidget* control, const QString& text);
    QString HintOf(const QWidget* control) const;

    // The callout for the control: placed, and shown when the timer runs out.
    void HintMouseEnter(QWidget* control);
    void HintMouseLeave();
    bool CalloutVisible() const;
    // How long the callout stays for the text it holds.
    int ShowingTime() const;
    HintCallout* callout() const { return CallHint_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HintTimer();

    int FMaxHintWidth = 200;
    QColor fill_ = QColor::fromRgba(0xFFF5F5DC);
    QHash<const QWidget*, QString> hints_;
    QPointer<HintCallout> CallHint_;
    QTimer FTT;
};

}  // namespace tidora::ui
