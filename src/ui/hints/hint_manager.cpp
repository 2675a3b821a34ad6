// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/hints/hint_manager.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>

#include "ui/hints/hint_callout.h"

namespace tidora::ui {

// One single-shot timer serves two phases. HintTimer treats a timeout as the end of the delay
// while the callout is hidden, and as the end of the showing time while it is visible.
TwHintManager::TwHintManager(QObject* parent) : QObject(parent) {
    FTT.setSingleShot(true);
    connect(&FTT, &QTimer::timeout, this, &TwHintManager::HintTimer);
}

TwHintManager::~TwHintManager() {
    FTT.stop();
    // The QPointer gives null if the callout's window has already deleted it, and deleting null
    // does nothing.
    delete CallHint_.data();
}

void TwHintManager::SetMaxHintWidth(int value) {
    // A value outside 100–1200 is ignored and the previous width stays, 200 at first.
    if (value >= 100 && value <= 1200) {
        FMaxHintWidth = value;
    }
}

void TwHintManager::SetFill(QColor fill) {
    fill_ = fill;
    if (CallHint_) {
        CallHint_->setFill(fill);
    }
}

void TwHintManager::SetAHint(QWidget* control, const QString& text) {
    // The filter and the destroyed hook are added only on a control's first registration. A second
    // SetAHint only replaces the text, so it adds no duplicate filter or connection.
    if (!hints_.contains(control)) {
        control->installEventFilter(this);
        connect(control, &QObject::destroyed, this, [this, control] { hints_.remove(control); });
    }
    hints_.insert(control, text);
    const auto* button = qobject_cast<QAbstractButton*>(control);
    // Only a button with no visible text takes the hint as its accessible name.
    if (button && button->text().isEmpty()) {
        control->setAccessibleName(text);
    }
}

QString TwHintManager::HintOf(const QWidget* control) const {
    return hints_.value(control);
}

// The filter never consumes an event, so every event still reaches its control.
bool TwHintManager::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    if (control && hints_.contains(control)) {
        switch (event->type()) {
            case QEvent::Enter:
                HintMouseEnter(control);
                break;
            case QEvent::FocusIn: {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                // Only keyboard focus shows the hint. Focus gained by a click or by code does not.
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
                    HintMouseEnter(control);
                }
                break;
            }
            case QEvent::Leave:
            case QEvent::FocusOut:
            case QEvent::MouseButtonPress:
            case QEvent::Hide:
                HintMouseLeave();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TwHintManager::HintMouseEnter(QWidget* control) {
    QWidget* window = control->window();
    // The callout is created on the first hover and moved to another window when the control lives
    // elsewhere. It also keeps the fill set so far.
    if (!CallHint_) {
        CallHint_ = new HintCallout(window);
        CallHint_->setFill(fill_);
    } else if (CallHint_->parentWidget() != window) {
        CallHint_->setParent(window);
    }
    const QString text = hints_.value(control);
    // A control whose hint was set to an empty string shows nothing and cancels any pending or
    // shown callout.
    if (text.isEmpty()) {
        HintMouseLeave();
        return;
    }
    QLabel* label = CallHint_->label();
    label->setText(text);
    // The anchor is 2 px below the control's bottom left corner, in window coordinates, shifted by
    // OffsetPos.
    const QPoint anchor = control->mapTo(window, QPoint(0, control->height() + 2)) + OffsetPos;
    const double textWidth = QFontMetricsF(label->font()).horizontalAdvance(text);
    CallHint_->place(PlaceCallout(anchor, textWidth, QFontInfo(label->font()).pixelSize(),
                                  FMaxHintWidth, window->size(), HMirrorFlag, VMirrorFlag));
    // Hiding the callout and restarting the timer means that moving from one control to the next
    // waits the full TimeBefore again.
    CallHint_->hide();
    FTT.start(TimeBefore);
}

void TwHintManager::HintMouseLeave() {
    FTT.stop();
    if (CallHint_) {
        CallHint_->hide();
    }
}

bool TwHintManager::CalloutVisible() const {
    return CallHint_ && CallHint_->isVisible();
}

void TwHintManager::HintTimer() {
    FTT.stop();
    if (!CallHint_) {
        return;
    }
    // Reached at the end of the showing time, so the callout goes away.
    if (CallHint_->isVisible()) {
        CallHint_->hide();
        return;
    }
    CallHint_->show();
    // The callout is raised above its sibling widgets so that no control covers it.
    CallHint_->raise();
    FTT.start(ShowingTime());
}

int TwHintManager::ShowingTime() const {
    // For example, with TimeShow 2000 and FDynamicTime on, a 20-character hint stays 2000 + 45 ×
    // 20 = 2900 ms.
    const int characters = CallHint_ ? static_cast<int>(CallHint_->label()->text().size()) : 0;
    return TimeShow + (FDynamicTime ? 45 * characters : 0);
}

}  // namespace tidora::ui
