// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <string>
#include <string_view>

namespace tidora::app {

// Much of what the tool prints comes from the prefix: names, paths and values that whoever can
// write its registry or files chooses. A terminal obeys the control characters in them (an escape
// sequence sets the window's title, clears the screen, rewrites what was printed), so text output
// shows them instead: each C0 control (tab and line breaks included), DEL and C1 control (U+0080
// to U+009F) as \xHH, and what is no character (a byte that is no part of valid UTF-8, a lone
// UTF-16 surrogate) as U+FFFD. Everything else stays as it is.
QString terminalText(const QString& text);
std::string terminalText(std::string_view utf8);

// JSON as the tool prints it. QJsonDocument escapes the C0 controls but leaves DEL and the C1
// controls raw, as JSON allows; they are escaped as well (\u007f, \u0080 to \u009f), so that a
// parser reads back the exact text and a terminal obeys none of it.
QByteArray terminalJson(const QByteArray& json);
std::string terminalJson(const QJsonDocument& document);

}  // namespace tidora::app
