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

int ask(const QString& text, int buttons, TMessageCRForm::Button safe, QColor color) {
    QWidget* owner = QApplication::activeModalWidget();
    TMessageCRForm dialog(owner ? owner : QApplication::activeWindow());
    dialog.SetCaptionText(QString());
    dialog.SetButtons(buttons, safe, safe);
    dialog.SetMemoFont(13, color);
    dialog.SetText(text);
    dialog.SetDialogHeight(std::max(TMessageCRForm::kDesignHeight, dialog.FittingHeight()));
    return dialog.exec();
}

const QColor kErrorColor = QColor::fromRgba(0xFF800000);
const QColor kQuestionColor = QColor::fromRgba(0xFF000080);

}  // namespace

void WindowDialogs::ShowError(const QString& text) {
    ask(text, TMessageCRForm::kOKButton, TMessageCRForm::kOKButton, kErrorColor);
}

void WindowDialogs::ShowWarning(const QString& text) {
    ask(text, TMessageCRForm::kOKButton, TMessageCRForm::kOKButton, kErrorColor);
}

bool WindowDialogs::Confirm(const QString& text) {
    return ask(text, TMessageCRForm::kOKButton | TMessageCRForm::kCancelButton,
               TMessageCRForm::kCancelButton, kQuestionColor) == TMessageCRForm::kOKButton;
}

bool WindowDialogs::AskYesNo(const QString& text) {
    return ask(text, TMessageCRForm::kYesButton | TMessageCRForm::kNoButton,
               TMessageCRForm::kNoButton, kQuestionColor) == TMessageCRForm::kYesButton;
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

void WindowDialogs::OpenInBrowser(const QString& url) {
    QDesktopServices::openUrl(QUrl(url));
}

bool WindowDialogs::AskAnalyticsConsent() {
    return AskYesNo(QString::fromUtf16(texts::kAnalyticsConsent));
}

}  // namespace tidora::ui
