// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>

namespace tidora::ui {

// The application object: an exception thrown by a handler the event loop called is written into
// a bug report and the program goes on, instead of ending it.
class TidoraApplication : public QApplication {
public:
    TidoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tidora::ui
