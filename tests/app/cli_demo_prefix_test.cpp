// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/temp_dir.h"

namespace tidora::app {
namespace {

// The demo prefix that make run falls back to has real shortcuts, so the shortcut items find its
// broken ones there and leave the valid ones alone.
TEST(CliDemoPrefix, ShortcutItemsFindTheBrokenShortcutsOnly) {
    testing::TempDir tmp;
    const std::string prefix = tmp / "demo";
    ASSERT_EQ(std::system(
                  (std::string(TIDORA_DEMO_PREFIX_TOOL) + " '" + prefix + "' >/dev/null").c_str()),
              0);
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    const CliRun run = runCli("analyze --items 17,18 --json --rows --prefix '" + prefix + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    QStringList found;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out));
    for (const QJsonValue& item : doc.object().value("items").toArray()) {
        for (const QJsonValue& row : item.toObject().value("rows").toArray()) {
            found.append(row.toObject().value("path").toString());
        }
    }
    found.sort();
    EXPECT_EQ(
        found,
        (QStringList{"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quill\\Quill.lnk",
                     "C:\\users\\demo\\Desktop\\Quill.lnk"}))
        << run.out;
}

}  // namespace
}  // namespace tidora::app
