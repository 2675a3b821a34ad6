// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/desktop_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QThread>

namespace tidora::ui {

// Returns false only when there is no GUI application. Off the main thread the clearing is posted
// and not awaited, so true means queued, not done.
bool DesktopClipboard::Empty() {
    QGuiApplication* app = qGuiApp;
    if (!app) {
        return false;
    }
    const auto clear = [] { QGuiApplication::clipboard()->clear(); };
    if (QThread::currentThread() == app->thread()) {
        clear();
    } else {
        QMetaObject::invokeMethod(app, clear, Qt::QueuedConnection);
    }
    return true;
}

}  // namespace tidora::ui
