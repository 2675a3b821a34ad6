// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/headless_dialogs.h"

#include "app/terminal_text.h"

namespace tidora::app {

namespace {
// simplified() turns every run of whitespace, line breaks included, into one space and trims the
// ends, so each message takes exactly one line of the stream.
std::string oneLine(const QString& text) {
    return terminalText(text.simplified()).toStdString();
}
}  // namespace

void HeadlessDialogs::ShowError(const QString& text) {
    out_ << program_ << ": " << oneLine(text) << std::endl;
}

void HeadlessDialogs::ShowWarning(const QString& text) {
    // The prefix here is the fixed text "tidora-cli", not program_.
    out_ << "tidora-cli: warning: " << oneLine(text) << std::endl;
}

bool HeadlessDialogs::Confirm(const QString& text) {
    out_ << program_ << ": " << oneLine(text) << " (answered: Cancel)" << std::endl;
    // The line records the answer, then returns false, the answer a Cancel button would give.
    return false;
}

bool HeadlessDialogs::AskYesNo(const QString& text) {
    out_ << program_ << ": " << oneLine(text) << " (answered: No)" << std::endl;
    return false;
}

}  // namespace tidora::app
