// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/terminal_text.h"

namespace tidora::app {
namespace {

// What a terminal would obey is shown; what it only prints stays, in every script.
TEST(TerminalText, ShowsControlsAndKeepsCharacters) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"plain C:\\Program Files\\x", u"plain C:\\Program Files\\x"},
        {u"Программа 𝄞 😀", u"Программа 𝄞 😀"},
        {u"\x1b]0;t\x07\x1b[2J", u"\\x1b]0;t\\x07\\x1b[2J"},
        {u"a\tb\nc\rd\be\x7f", u"a\\x09b\\x0ac\\x0dd\\x08e\\x7f"},
        {u"\x80\x9b\x9f\xa0\xff", u"\\x80\\x9b\\x9f\xa0\xff"},
        {std::u16string(u"lone ") + char16_t(0xd800) + u" end " + char16_t(0xdc00),
         u"lone \ufffd end \ufffd"},
        {std::u16string(1, u'\0') + u"nul", u"\\x00nul"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(terminalText(QString::fromStdU16String(text)), QString::fromStdU16String(shown))
            << QString::fromStdU16String(shown).toStdString();
    }
    // UTF-8 that is not valid shows no byte a terminal could take for part of a sequence.
    EXPECT_EQ(terminalText(std::string_view("a\xc2\x9b"
                                            "b\xff\xc2 \x1b")),
              "a\\x9bb\xef\xbf\xbd\xef\xbf\xbd \\x1b");
}

// JSON escapes DEL and the C1 controls as well, and reads back the exact text.
TEST(TerminalText, JsonEscapesEveryControlAndKeepsTheText) {
    const QString name = QStringLiteral("a\x1b[2J\x7f") + QChar(0x9b) + QChar(0x85) +
                         QStringLiteral("\u00a0Ж\n\t\"\\");
    const std::string json =
        terminalJson(QJsonDocument(QJsonObject{{QStringLiteral("name"), name}}));
    for (const char* escaped : {"\\u001b", "\\u007f", "\\u009b", "\\u0085", "\\n", "\\t"}) {
        EXPECT_NE(json.find(escaped), std::string::npos) << escaped << " in " << json;
    }
    EXPECT_EQ(json.find('\x7f'), std::string::npos);
    EXPECT_EQ(json.find("\xc2\x9b"), std::string::npos);
    EXPECT_NE(json.find("\xc2\xa0\xd0\x96"), std::string::npos) << "other characters stay";
    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(QByteArray::fromStdString(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(back.object().value(QStringLiteral("name")).toString(), name);
}

}  // namespace
}  // namespace tidora::app
