// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "ui/base/cleaner_window.h"

class QEventLoop;

namespace tidora::ui {

// A window of the base shown modally: exec() returns the result its button or key gave. Enter
// presses the focused button (the safe one when nothing else has focus); Escape and the close
// button give the cancel result.
class CleanerDialog : public TCleanerRForm {
    Q_OBJECT

public:
    explicit CleanerDialog(QWidget* owner);
    ~CleanerDialog() override;

    int exec();
    void done(int result);
    int result() const { return result_; }

    // The button that has the focus first and that Enter presses while no other button has it.
    void setSafeButton(QAbstractButton* button) { safeButton_ = button; }
    // What Escape and closing the window give.
    void setCancelResult(int result) { cancelResult_ = result; }

signals:
    void finished(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QAbstractButton> safeButton_;
    QEventLoop* loop_ = nullptr;
    int result_ = 0;
    int cancelResult_ = 0;
    bool finishing_ = false;
};

}  // namespace tidora::ui
