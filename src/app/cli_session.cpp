// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cli_session.h"

#include <cstring>

#include "app/terminal_text.h"
#include "frame/single_instance.h"
#include "platform/winepfx/prefix_location.h"

namespace tidora::app {

// The error text goes through terminalText before it reaches err; the machine is returned as
// opened, or null.
std::unique_ptr<platform::winepfx::WinePrefixMachine> openPrefixMachine(
    const std::optional<std::string>& prefix, std::ostream& err, const char* program) {
    std::string error;
    auto machine = platform::winepfx::WinePrefixMachine::open(
        platform::winepfx::choosePrefixDir(prefix), &error);
    if (!machine) {
        err << program << ": " << terminalText(error) << '\n';
    }
    return machine;
}

std::unique_ptr<CliSession> CliSession::open(const std::optional<std::string>& prefix,
                                             const std::string& programPath, bool exclusive,
                                             std::ostream& err) {
    // The constructor is private, so std::make_unique cannot reach it; the session is made with
    // new inside the class's own member.
    std::unique_ptr<CliSession> session(new CliSession());
    session->machine_ = openPrefixMachine(prefix, err);
    // Returning here leaves env_ null, so the destructor does not free an environment that was
    // never created.
    if (!session->machine_) {
        return nullptr;
    }
    frame::TwAppEnvironParams params = frame::tidoraAppParams();
    session->env_ = &frame::appCreateWithParams(params, *session->machine_, programPath, {});
    // Only exclusive sessions check for another instance. A non-zero LockError tells a failed lock
    // file apart from another running Tidora.
    if (exclusive && !session->env_->VerifyRepetition(std::string(), 0)) {
        const frame::TMDataHandling& guard = *session->env_->InstAppMsgr();
        if (guard.LockError() != 0) {
            err << "tidora-cli: the lock file " << terminalText(guard.LockPath())
                << " could not be made: " << std::strerror(guard.LockError()) << '\n';
        } else {
            err << "tidora-cli: Tidora is already running for this user; try again when it has "
                   "finished\n";
        }
        // Dropping the session here runs its destructor, which frees the environment already
        // created before the machine member goes.
        return nullptr;
    }
    return session;
}

CliSession::~CliSession() {
    if (env_) {
        frame::appFreeEnvironment();
    }
}

QString CliSession::userFile(const std::string& name) const {
    // The name is appended as is to UserLocalPath, e.g. kHistoryFileName gives the history file in
    // the user data folder.
    return QString::fromStdString(env_->UserLocalPath() + name);
}

}  // namespace tidora::app
