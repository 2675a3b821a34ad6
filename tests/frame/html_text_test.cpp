// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/html_text.h"

#include <gtest/gtest.h>

#include "fixtures/qstring_print.h"

namespace tidora::frame {
namespace {

// The body is the text between <body> and its closing tag, trimmed of surrounding blanks and line
// breaks. A missing closing tag, or one that comes before the opening tag, gives an empty string.
TEST(HtmlText, BodyAndHeadNeedTheirClosingTagAfterTheOpeningOne) {
    EXPECT_EQ(GetHtmlBody(QStringLiteral("<html><body>\n text \n</body></html>")),
              QStringLiteral("text"));
    EXPECT_EQ(GetHtmlBody(QStringLiteral("<body>no end")), QString());
    EXPECT_EQ(GetHtmlBody(QStringLiteral("</body><body>")), QString());
    // The head's inner markup comes back as it stands.
    EXPECT_EQ(GetHtmlHead(QStringLiteral("<head><title>t</title></head><body>b</body>")),
              QStringLiteral("<title>t</title>"));
}

// A value is taken only when its closing quote and '>' are on the same line as the meta tag. An
// unfinished tag is skipped, and a later tag with the same name still counts, as the last case
// shows.
TEST(HtmlText, MetaContentOnlyWhenQuoteAndBracketFollowOnTheSameLine) {
    struct Case {
        const char* text;
        const char* value;
    } cases[] = {
        {R"(<meta name="Tidora_USER_INFO" content="Hello">)", "Hello"},
        {"<meta name=\"Tidora_USER_INFO\" content=\"Hello\n\">", ""},
        {"x\n<meta name=\"Other\" content=\"a\">\n<meta name=\"Tidora_USER_INFO\" content=\"b\">",
         "b"},
        {R"(<meta name="Tidora_USER_INFO" content="">)", ""},
        {"<meta name=\"Tidora_USER_INFO\" content=\"open\n<meta name=\"Tidora_USER_INFO\" "
         "content=\"second\">",
         "second"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMetaContent(QString::fromUtf8(c.text), QStringLiteral("Tidora_USER_INFO")),
                  QString::fromUtf8(c.value))
            << c.text;
    }
}

TEST(HtmlText, NameValuesBetweenTags) {
    // Blanks around the name are allowed, and the value runs from '=' to the end of the text with
    // its inner blanks kept. A missing value or a different name gives an empty string.
    EXPECT_EQ(GetNameValue(QStringLiteral(" Tidora =1 2"), QStringLiteral("Tidora")),
              QStringLiteral("1 2"));
    EXPECT_EQ(GetNameValue(QStringLiteral("Tidora="), QStringLiteral("Tidora")), QString());
    EXPECT_EQ(GetNameValue(QStringLiteral("Other=1"), QStringLiteral("Tidora")), QString());
    // Only text outside tags is searched. The value ends where the next tag starts, so "1 2 3"
    // stops at </div>.
    EXPECT_EQ(GetTagFreeValue(QStringLiteral("<p>x=1</p>\n<div>Tidora=1 2 3</div><p>y</p>"),
                              QStringLiteral("Tidora")),
              QStringLiteral("1 2 3"));
    // A name after the last tag is still found, and its value runs to the end of the text.
    EXPECT_EQ(GetTagFreeValue(QStringLiteral("<p>a</p>Tidora=9"), QStringLiteral("Tidora")),
              QStringLiteral("9"));
    // "Tidora=5" sits inside an attribute, which is part of a tag, so it is not found.
    EXPECT_EQ(
        GetTagFreeValue(QStringLiteral("<a title=\"Tidora=5\">t</a>"), QStringLiteral("Tidora")),
        QString());
}

}  // namespace
}  // namespace tidora::frame
