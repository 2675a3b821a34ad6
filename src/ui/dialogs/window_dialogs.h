// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>

#include "frame/user_dialogs.h"

namespace tidora::ui {

class CleanerDialog;

// The logic's messages and questions as modal message dialogs over the active window. Questions
// start with the focus on their cautious answer (Cancel, No), which Escape and closing give too.
class WindowDialogs : public frame::UserDialogs {
public:
    void ShowError(const QString& text) override;
    void ShowWarning(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    void WithdrawQuestion() override;
    void ShowInformation(const QString& caption, const QString& text) override;
    void ShowMessageList(const QString& caption, const QStringList& lines, int kind) override;
    frame::OfferAnswer OfferUpdate(const frame::UpdateOffer& offer) override;
    void OpenInBrowser(const QString& url) override;
    bool AskAnalyticsConsent() override;

private:
    QPointer<CleanerDialog> question_;  // the question open now
};

}  // namespace tidora::ui
