// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/json_rows_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tidora::app {
namespace {

// Texts a serialiser could get wrong: escapes, control characters, a line break, Cyrillic, a
// character outside the BMP, a lone surrogate, and a value that looks like the key filled in.
const QString kTexts[] = {
    QStringLiteral("C:\\users\\anna\\Temp\\\"quoted\".tmp"),
    QStringLiteral("line\nbreak\ttab\x01\x1f"),
    QStringLiteral("Временные файлы"),
    QString::fromUtf8("\xF0\x9F\x98\x80 smile"),
    QString(QChar(0xD800)) + QStringLiteral(" lone"),
    QStringLiteral("\"rows\": [\n"),
    QString(),
};

QJsonObject row(int i) {
    return QJsonObject{{QStringLiteral("path"), kTexts[i % std::size(kTexts)]},
                       {QStringLiteral("size"), static_cast<qint64>(i) * 1000003},
                       {QStringLiteral("ratio"), i / 7.0},
                       {QStringLiteral("none"), QJsonValue()},
                       {QStringLiteral("state"), i % 3 + 1}};
}

QJsonArray rows(int count) {
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        array.append(row(i));
    }
    return array;
}

// A run report's shape: "rows" in items of an array, one at the top and one deeper, among keys
// that sort before and after it; with the rows in place or each array left empty.
QJsonDocument document(const std::vector<int>& counts, bool filled) {
    const auto rowsOf = [&](size_t n) { return filled ? rows(counts[n]) : QJsonArray(); };
    QJsonArray items;
    for (size_t n = 1; n + 1 < counts.size(); ++n) {
        items.append(QJsonObject{{QStringLiteral("caption"), kTexts[n % std::size(kTexts)]},
                                 {QStringLiteral("id"), static_cast<int>(n)},
                                 {QStringLiteral("rows"), rowsOf(n)},
                                 {QStringLiteral("state"), 3}});
    }
    QJsonObject deeper{{QStringLiteral("rows"), rowsOf(counts.size() - 1)}};
    return QJsonDocument(QJsonObject{{QStringLiteral("analysis"), QJsonObject{{"files", 2}}},
                                     {QStringLiteral("items"), items},
                                     {QStringLiteral("rows"), rowsOf(0)},
                                     {QStringLiteral("z"), QJsonObject{{"deeper", deeper}}}});
}

// Which of the counts each rows array takes, in document order: Qt sorts keys, so the items'
// arrays come first, then the top one, then the deeper one.
std::vector<size_t> documentOrder(size_t arrays) {
    std::vector<size_t> order;
    for (size_t n = 1; n + 1 < arrays; ++n) {
        order.push_back(n);
    }
    order.push_back(0);
    order.push_back(arrays - 1);
    return order;
}

// Written with the rows filled in on the way, the document is byte for byte what Qt gives for it
// whole: empty arrays, one row, and counts on both sides of a chunk's end.
TEST(WriteJsonWithRows, GivesTheWholeDocumentsBytes) {
    const std::vector<std::vector<int>> cases = {
        {0, 0, 0}, {1, 0, 2}, {0, 255, 256, 257, 0}, {513, 1, 0, 700}, {3, 1000, 0, 0, 1},
    };
    for (const std::vector<int>& counts : cases) {
        SCOPED_TRACE(::testing::PrintToString(counts));
        const QByteArray expected = document(counts, true).toJson();
        std::ostringstream out;
        const std::vector<size_t> order = documentOrder(counts.size());
        std::vector<size_t> asked;
        WriteJsonWithRows(out, document(counts, false), [&](size_t n, const JsonRowSink& add) {
            asked.push_back(n);
            ASSERT_LT(n, order.size());
            for (int i = 0; i < counts[order[n]]; ++i) {
                add(row(i));
            }
        });
        // EXPECT_TRUE: a diff of two large documents takes gtest minutes.
        EXPECT_TRUE(out.str() == expected.toStdString());
        EXPECT_EQ(asked.size(), counts.size());
        QJsonParseError error{};
        QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    }
}

// The rows leave as they come, a chunk at a time: by the time the last of many is handed over,
// nearly all the text before it is out already.
TEST(WriteJsonWithRows, WritesRowsWhileTheyCome) {
    constexpr int kRows = 5000;
    const QByteArray whole = document({0, kRows, 0}, true).toJson();
    std::ostringstream out;
    size_t outBeforeLast = 0;
    WriteJsonWithRows(out, document({0, kRows, 0}, false), [&](size_t n, const JsonRowSink& add) {
        for (int i = 0; n == 0 && i < kRows; ++i) {
            if (i == kRows - 1) {
                outBeforeLast = out.str().size();
            }
            add(row(i));
        }
    });
    EXPECT_TRUE(out.str() == whole.toStdString());
    EXPECT_GT(outBeforeLast, static_cast<size_t>(whole.size()) * 9 / 10);
}

}  // namespace
}  // namespace tidora::app
