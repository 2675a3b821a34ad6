// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/cleaner_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>

namespace tidora::ui {

CleanerDialog::CleanerDialog(QWidget* owner) : TCleanerRForm(owner, true) {}

// A dialog destroyed while exec() waits still ends that wait.
CleanerDialog::~CleanerDialog() {
    if (loop_) {
        loop_->quit();
    }
}

int CleanerDialog::exec() {
    // The control that had the focus, which opened the dialog, gets it back afterwards: hiding the
    // active window leaves no window active where no window manager picks the next one.
    const QPointer<QWidget> opener = QApplication::focusWidget();
    setWindowModality(Qt::ApplicationModal);
    // A loop that ends without done() therefore returns the cancel result.
    result_ = cancelResult_;
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    loop_ = &loop;
    // Blocks here until done() or the destructor quits the loop.
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
    // The QPointer is null if the opener was deleted while the dialog was open.
    if (opener && opener->isVisible() && opener->isEnabled()) {
        opener->window()->activateWindow();
        opener->setFocus(Qt::ActiveWindowFocusReason);
    }
    return result_;
}

void CleanerDialog::done(int result) {
    result_ = result;
    // finishing_ is true only while hide() runs, so a close event arriving meanwhile goes to the
    // base instead of calling done() again.
    finishing_ = true;
    hide();
    finishing_ = false;
    if (loop_) {
        loop_->quit();
    }
    emit finished(result);
}

void CleanerDialog::keyPressEvent(QKeyEvent* event) {
    // Keys with any modifier besides Shift or the keypad, such as Ctrl+Enter, go to the base
    // unhandled.
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        TCleanerRForm::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Escape:
            done(cancelResult_);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held Enter's repeats never click the safe button, and Enter is consumed even when
            // nothing is pressed.
            if (!pressFocusedButton(event) && safeButton_ && safeButton_->isEnabled() &&
                !event->isAutoRepeat()) {
                safeButton_->click();
            }
            return;
        default:
            TCleanerRForm::keyPressEvent(event);
    }
}

void CleanerDialog::closeEvent(QCloseEvent* event) {
    // The close button becomes done() with the cancel result; done() then hides the window.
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
