// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/window_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/update_offer_dialog.h"

namespace tidora::ui {

namespace {

// A question is kept in *open while it is shown, so that it can be withdrawn.
int ask(const QString& text, int buttons, TMessageCRForm::Button safe, QColor color,
        QPointer<CleanerDialog>* open = nullptr) {
    // A question raised while another dialog is modal stands over that dialog; otherwise over the
    // active window, or over none when no window is active.
    QWidget* owner = QApplication::activeModalWidget();
    TMessageCRForm dialog(owner ? owner : QApplication::activeWindow());
    dialog.SetCaptionText(QString());
    dialog.SetButtons(buttons, safe, safe);
    dialog.SetMemoFont(13, color);
    dialog.SetText(text);
    // The dialog is never shorter than its design height and grows when the text needs more room.
    dialog.SetDialogHeight(std::max(TMessageCRForm::kDesignHeight, dialog.FittingHeight()));
    if (!open) {
        return dialog.exec();
    }
    // Nested questions: the outer question's pointer is saved and put back after the inner one
    // ends, so WithdrawQuestion then closes the outer one again.
    const QPointer<CleanerDialog> outer = *open;
    *open = &dialog;
    const int answer = dialog.exec();
    *open = outer;
    return answer;
}

const QColor kErrorColor = QColor::fromRgba(0xFF800000);
const QColor kQuestionColor = QColor::fromRgba(0xFF000080);

}  // namespace

void WindowDialogs::ShowError(const QString& text) {
    ask(text, TMessageCRForm::kOKButton, TMessageCRForm::kOKButton, kErrorColor);
}

// A warning looks exactly like an error: same single OK button and same colour.
void WindowDialogs::ShowWarning(const QString& text) {
    ask(text, TMessageCRForm::kOKButton, TMessageCRForm::kOKButton, kErrorColor);
}

// True only for OK; Cancel, Escape and closing all give false.
bool WindowDialogs::Confirm(const QString& text) {
    return ask(text, TMessageCRForm::kOKButton | TMessageCRForm::kCancelButton,
               TMessageCRForm::kCancelButton, kQuestionColor,
               &question_) == TMessageCRForm::kOKButton;
}

bool WindowDialogs::AskYesNo(const QString& text) {
    return ask(text, TMessageCRForm::kYesButton | TMessageCRForm::kNoButton,
               TMessageCRForm::kNoButton, kQuestionColor, &question_) == TMessageCRForm::kYesButton;
}

// Does nothing when no question is open; closing makes the pending exec in ask return.
void WindowDialogs::WithdrawQuestion() {
    // Closing answers as Escape does: the cautious answer.
    if (question_) {
        question_->close();
    }
}

void WindowDialogs::ShowInformation(const QString& caption, const QString& text) {
    ShowMessageText(caption, text);
}

void WindowDialogs::ShowMessageList(const QString& caption, const QStringList& lines, int kind) {
    ui::ShowMessageList(caption, lines, kind);
}

frame::OfferAnswer WindowDialogs::OfferUpdate(const frame::UpdateOffer& offer) {
    return ShowUpdateOffer(offer);
}

// The boolean openUrl returns is not passed on to the caller.
void WindowDialogs::OpenInBrowser(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

// Asked as a yes/no question, so it starts on No and can be withdrawn like any other question.
bool WindowDialogs::AskAnalyticsConsent() {
    return AskYesNo(QString::fromUtf16(texts::kAnalyticsConsent));
}

}  // namespace tidora::ui
