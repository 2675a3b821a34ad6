// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/message_hook.h"

#include <QCoreApplication>

namespace tidora::frame {

// Installs at most once. Without an application it does nothing and stays uninstalled, so it can
// be called again later.
void TMessageHook::InitMsgHook() {
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
}

void TMessageHook::Clear() {
    if (installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
    installed_ = false;
}

// Returning true makes Qt drop the event. appEvent sees every event before the range check.
bool TMessageHook::eventFilter(QObject* target, QEvent* event) {
    bool continueFlag = true;
    if (appEvent) {
        appEvent(target, event, continueFlag);
        if (!continueFlag) {
            return true;
        }
    }
    const int type = static_cast<int>(event->type());
    // The range is inclusive. A MessageEvent brings its parameters; any other event with a type in
    // this range yields only Msg, with the other fields left at zero.
    if (type >= kFirstMessage && type <= kLastMessage) {
        TMessage message;
        if (const auto* own = dynamic_cast<MessageEvent*>(event)) {
            message = own->message();
        } else {
            message.Msg = static_cast<uint32_t>(type);
        }
        if (windowEvent) {
            windowEvent(message, continueFlag);
        }
    }
    // Both handlers share continueFlag, so either one can swallow the event.
    return !continueFlag;
}

}  // namespace tidora::frame
