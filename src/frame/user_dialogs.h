// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include "frame/update_check.h"

namespace tidora::frame {

// The modal messages the logic shows. The window implements them with message boxes; the
// command-line tool and tests answer them without a window.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // An error message with one OK button.
    virtual void ShowError(const QString& text) = 0;
    // A warning message with one OK button: something failed that the program can do without.
    virtual void ShowWarning(const QString& text) = 0;
    // A confirmation with OK and Cancel: true for OK.
    virtual bool Confirm(const QString& text) = 0;
    // An error message with Yes and No: true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
    // Closes the question (Confirm, AskYesNo) that is open, once it no longer holds: it gives its
    // cautious answer. Nothing happens when none is open; without a window none ever is.
    virtual void WithdrawQuestion() {}

    // Without a window (the command line, tests) these answer as a user who declines.
    // A notice to the user under its caption, with one OK button.
    virtual void ShowInformation(const QString& caption, const QString& text) {
        static_cast<void>(caption);
        static_cast<void>(text);
    }
    // A list of lines under its caption, with one OK button; kind 4 shows errors.
    virtual void ShowMessageList(const QString& caption, const QStringList& lines, int kind) {
        static_cast<void>(caption);
        static_cast<void>(lines);
        static_cast<void>(kind);
    }
    // The offer of a newer version.
    virtual OfferAnswer OfferUpdate(const UpdateOffer& offer) {
        static_cast<void>(offer);
        return {};
    }
    // Opens a web address in the user's browser.
    virtual void OpenInBrowser(const QString& url) { static_cast<void>(url); }
    // Whether usage events may be sent; asked once.
    virtual bool AskAnalyticsConsent() { return false; }
};

}  // namespace tidora::frame
