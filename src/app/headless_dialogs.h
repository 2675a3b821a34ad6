// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "frame/user_dialogs.h"

namespace tidora::app {

// The dialogs of a run without a window: messages go to a stream, and every question is answered
// with its cautious choice (Cancel, No), so that nothing goes on that a user did not confirm.
class HeadlessDialogs : public frame::UserDialogs {
public:
    // Each line starts with the program's name.
    explicit HeadlessDialogs(std::ostream& out, std::string program = "tidora-cli")
        : out_(out), program_(std::move(program)) {}

    void ShowError(const QString& text) override;
    void ShowWarning(const QString& text) override;
    bool Confirm(const QString& text) override;
    bool AskYesNo(const QString& text) override;

private:
    std::ostream& out_;
    std::string program_;
};

}  // namespace tidora::app
