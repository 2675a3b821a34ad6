// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/cleaner_dialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>

namespace tidora::ui {

CleanerDialog::CleanerDialog(QWidget* owner) : TCleanerRForm(owner, true) {}

CleanerDialog::~CleanerDialog() {
    if (loop_) {
        loop_->quit();
    }
}

int CleanerDialog::exec() {
    setWindowModality(Qt::ApplicationModal);
    result_ = cancelResult_;
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    return result_;
}

void CleanerDialog::done(int result) {
    result_ = result;
    finishing_ = true;
    hide();
    finishing_ = false;
    if (loop_) {
        loop_->quit();
    }
    emit finished(result);
}

void CleanerDialog::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        TCleanerRForm::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Escape:
            done(cancelResult_);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
            QAbstractButton* button =
                focused && focused->isVisible() ? focused : safeButton_.data();
            if (button && button->isEnabled()) {
                button->click();
            }
            return;
        }
        default:
            TCleanerRForm::keyPressEvent(event);
    }
}

void CleanerDialog::closeEvent(QCloseEvent* event) {
    if (!finishing_ && isVisible()) {
        event->ignore();
        done(cancelResult_);
        return;
    }
    TCleanerRForm::closeEvent(event);
}

void CleanerDialog::showEvent(QShowEvent* event) {
    TCleanerRForm::showEvent(event);
    if (safeButton_) {
        safeButton_->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace tidora::ui
