// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "ui/dialogs/cleaner_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace tidora::ui {

// A message, a list of lines or a question, shown modally with the buttons it needs.
class TMessageCRForm : public CleanerDialog {
    Q_OBJECT

public:
    enum Button { kYesButton = 1, kOKButton = 2, kNoButton = 4, kCancelButton = 8 };
    static constexpr int kDesignHeight = 275;

    explicit TMessageCRForm(QWidget* owner);

    // The caption prefix, " - " and the caption; the prefix alone for an empty caption or "*".
    void SetCaptionText(const QString& caption);
    void SetText(const QString& text);
    void SetMemoFont(int pointSize, QColor color);
    // Which buttons show (a combination of Button), which one starts with the focus and what
    // Escape or closing answers.
    void SetButtons(int buttons, Button safe, Button onCancel);
    // The height that shows the whole text (wrapped to the dialog's width) above the buttons.
    int FittingHeight() const;
    // Sets the dialog's height (the window base's minimum follows it).
    void SetDialogHeight(int height);

    QPlainTextEdit* memo() const { return Memo1_; }
    QPushButton* button(Button which) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* Memo1_ = nullptr;
    QWidget* pnl_BtButtons_ = nullptr;
    QPushButton* btnYes_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnNo_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

// A list of lines: kind 1 (the item report) in 10-point black on a tall dialog, kind 4 (errors)
// in 12-point maroon; other kinds as designed.
void ShowMessageList(const QString& caption, const QStringList& lines, int kind);
// A text to the user, in a dialog just high enough for it.
void ShowMessageText(const QString& caption, const QString& text);

}  // namespace tidora::ui
