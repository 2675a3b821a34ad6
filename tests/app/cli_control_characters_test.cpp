// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli_run.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/temp_dir.h"
#include "platform/reg_types.h"

namespace tidora::app {
namespace {

using platform::RegValue;

const std::string kUninstall = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

struct Hostile {
    std::string name;   // as the registry holds it
    std::string shown;  // as text output shows it
};

// Names that would drive a terminal: set its title and clear it, ring, move the cursor back,
// a C1 control sequence introducer, line structure, DEL.
const std::vector<Hostile> kNames = {
    {"n1 \x1b]0;pwned\x07\x1b[2J", "n1 \\x1b]0;pwned\\x07\\x1b[2J"},
    {"n2 bell\a cr\r bs\b", "n2 bell\\x07 cr\\x0d bs\\x08"},
    {"n3 csi\xc2\x9b"
     "2J",
     "n3 csi\\x9b2J"},
    {"n4 tab\tnew\nline", "n4 tab\\x09new\\x0aline"},
    {"n5 del\x7f", "n5 del\\x7f"},
};

// Bytes a terminal would obey: C0 controls but the line breaks of the output itself, DEL, and
// C1 controls in UTF-8.
std::string rawControls(const std::string& out) {
    std::string found;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        const auto next = i + 1 < out.size() ? static_cast<unsigned char>(out[i + 1]) : 0;
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f ||
            (byte == 0xc2 && next >= 0x80 && next <= 0x9f)) {
            found += "byte " + std::to_string(byte) + " at " + std::to_string(i) + "; ";
        }
    }
    return found;
}

struct HostilePrefix {
    HostilePrefix() : b(tmp / "prefix") {
        b.fresh();
        for (size_t i = 0; i < kNames.size(); ++i) {
            const std::string key = kUninstall + "\\P" + std::to_string(i);
            b.value(key, RegValue::fromString("DisplayName", kNames[i].name))
                .value(key, RegValue::fromString("Publisher", kNames[i].name))
                .value(key, RegValue::fromString("UninstallString", "C:\\gone\\uninst.exe"))
                .value(kRun, RegValue::fromString(kNames[i].name, "C:\\gone\\app.exe"));
        }
        // A lone surrogate is no character at all.
        b.value(kUninstall + "\\Lone",
                RegValue{"DisplayName", platform::RegType::Sz, {'L', 0, 0x00, 0xd8, 0, 0}})
            .value(kUninstall + "\\Lone",
                   RegValue::fromString("UninstallString", "C:\\gone\\uninst.exe"));
        b.write();
    }
    CliRun run(const std::string& arguments) const {
        return runCliOnPrefix(b.prefixDir(), tmp / "data", arguments);
    }
    testing::TempDir tmp;
    testing::PrefixBuilder b;
};

std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> all;
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find('\n', start);
        all.push_back(out.substr(start, end - start));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return all;
}

// Text output shows each name's control characters, the name on one line; JSON gives back the
// exact name, with nothing a terminal obeys in it either.
TEST(CliControlCharacters, TextShowsThemAndJsonKeepsTheNames) {
    const HostilePrefix p;
    const struct {
        const char* command;
        const char* list;
        const char* field;
    } commands[] = {{"programs", "programs", "name"}, {"autorun", "entries", "name"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const CliRun text = p.run(c.command);
        ASSERT_EQ(text.exitCode, 0) << text.out;
        EXPECT_EQ(rawControls(text.out), "") << text.out;
        for (const Hostile& h : kNames) {
            size_t onLines = 0;
            for (const std::string& line : lines(text.out)) {
                onLines += line.find(h.shown) != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(onLines, 1u) << h.shown << "\n" << text.out;
        }

        const CliRun json = p.run(std::string(c.command) + " --json");
        ASSERT_EQ(json.exitCode, 0) << json.out;
        EXPECT_EQ(rawControls(json.out), "") << json.out;
        std::vector<std::string> names;
        for (const QJsonValue& row : parseJson(json).value(c.list).toArray()) {
            names.push_back(row.toObject().value(c.field).toString().toStdString());
        }
        for (const Hostile& h : kNames) {
            EXPECT_EQ(std::count(names.begin(), names.end(), h.name), 1) << h.shown;
        }
    }
    const CliRun programs = p.run("programs");
    EXPECT_NE(programs.out.find("  Lone  L\xef\xbf\xbd, "), std::string::npos) << programs.out;
}

// What a cleaning saved and a restore puts back is reported by the names too.
TEST(CliControlCharacters, BackupsAndRestoresShowThemToo) {
    const HostilePrefix p;
    const CliRun clean = p.run("clean --items 110");
    ASSERT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(rawControls(clean.out), "") << clean.out;
    const QJsonArray backups = parseJson(p.run("backups --json")).value("backups").toArray();
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(backups[0].toObject().value("values").toInt(), int(kNames.size()));
    const CliRun restore =
        p.run("restore '" + backups[0].toObject().value("name").toString().toStdString() + "'");
    ASSERT_EQ(restore.exitCode, 0) << restore.out;
    EXPECT_EQ(rawControls(restore.out), "") << restore.out;
    for (const Hostile& h : kNames) {
        EXPECT_NE(restore.out.find("  restored  " + kRun + ": \"" + h.shown + "\"\n"),
                  std::string::npos)
            << h.shown << "\n"
            << restore.out;
    }
}

}  // namespace
}  // namespace tidora::app
