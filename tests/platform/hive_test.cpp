// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/hive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>

#include "fixtures/temp_dir.h"
#include "platform/text_utf.h"

namespace tidora::platform::winepfx {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

// Tests Hive, which reads a Wine registry text file into a tree of keys and values, answers
// lookups, applies edits and writes the text back. The tests check that unchanged text
// reserializes byte for byte, including CRLF files, unreadable lines and missing trailing line
// breaks. An edit must rewrite only the lines it concerns, and stamp the touched key's line with
// kNow's seconds and a #time line. Helpers parse with failure reporting, find keys, convert to
// CRLF, replace one substring and build values from raw bytes or UTF-16 text. The groups cover
// reading, malformed input, writing values, creating and deleting keys, and saving with a backup
// kept from the first save.
constexpr FileTime kNow = 0x1dd895e87514b60;  // Unix 1796986698
// A key line's tail after an edit at kNow: the Unix seconds after the closing bracket, then #time
// with the FileTime in hex.
constexpr const char* kNowKeySuffix = "] 1796986698\n#time=1dd895e87514b60\n";

// Version line, relative-root comment and architecture line, shared by nearly every test hive.
const std::string kHeader = R"(WINE REGISTRY Version 2
;; All keys relative to \\Registry\\Machine

#arch=win64

)";

// A hive with every kind of line a real one has, plus a multi-line hex value and a key whose name
// is a surrogate pair.
const std::string kSample = kHeader + R"([Control Panel\\International\\\xd83c\xdf0e] 1796987249
#time=1dd895fd3b96068
"Name"="\x41f\x440\x438\x432\x435\x442"

[Software\\Classes\\Wow6432Node\\AppId] 1796987249
#time=1dd895fd00f8d52
#link
"SymbolicLinkValue"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\
  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\
  74,00,77,00,61,00,72,00,65,00,5c,00,43,00,6c,00,61,00,73,00,73,00,65,00,73,\
  00,5c,00,41,00,70,00,70,00,49,00,64,00

[Software\\Tidora] 1700000000
#time=1da0e0a2c3b4d5e
#class="Tidora class"
@="default"
"Run"="\"C:\\Program Files\\Tidora\\tidora.exe\" /tray"
"Count"=dword:0000002a

[Software\\Tidora\\Sub] 1700000001
"Blob"=hex:01,02,ff

[Software\\Wine] 1700000002
#time=1da0e0a2c3b4d60
"Version"="win10"

)";

// On failure it records a test failure and returns a header-only hive, so the test can go on and
// report later mismatches too.
Hive parsed(const std::string& text) {
    std::string error;
    auto hive = Hive::parse(text, &error);
    if (!hive) {
        ADD_FAILURE() << "parse failed: " << error;
        return *Hive::parse(kHeader, nullptr);
    }
    return std::move(*hive);
}

// A missing key is a test failure. The root is returned so later calls still get a valid node.
Hive::NodeId key(const Hive& hive, std::string_view path) {
    const auto node = hive.find(path);
    if (!node) {
        ADD_FAILURE() << "no key " << path;
        return Hive::kRoot;
    }
    return *node;
}

// Inserts a CR before each LF; "a\nb" becomes "a\r\nb". The search resumes two past the inserted
// CR, which skips the LF just handled.
std::string crlf(std::string text) {
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 2)) {
        text.insert(i, 1, '\r');
    }
    return text;
}

// Replaces only the first match. A missing match fails the test and returns the text unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

RegValue raw(std::string name, uint32_t type, std::vector<uint8_t> data) {
    return RegValue{std::move(name), type, std::move(data)};
}

// Stores each UTF-16 unit low byte first, as string data is held in the hive. A terminating NUL
// must be part of the text when the expected value has one.
RegValue units(std::string name, std::u16string_view text, uint32_t type = RegType::Sz) {
    RegValue v{std::move(name), type, {}};
    for (const char16_t u : text) {
        v.data.push_back(static_cast<uint8_t>(u & 0xFF));
        v.data.push_back(static_cast<uint8_t>(u >> 8));
    }
    return v;
}

// ---- Reading ----

TEST(HiveParse, SerializesUnchangedTextByteForByte) {
    // Each text must come back exactly: LF and CRLF files, a file without a final line break, and
    // lines Wine doesn't know. Also covered are keys repeated with other case or time lines, a
    // header alone, and a CRLF file ending without a line break.
    const std::string texts[] = {
        kSample,
        crlf(kSample),
        kSample.substr(0, kSample.size() - 2),  // no blank line and no line break at the end
        kHeader + "[A] 1\n\n\n  odd indent\n; comment\nnot a line Wine knows\n\"v\" = dword:1\t\n",
        kHeader + "[A]\n\"x\"=dword:1\n[a]\n\"y\"=\"2\"\n[A] 5\n#time=7\n",
        "WINE REGISTRY Version 2",
        "WINE REGISTRY Version 2\r\n\r\n[K]\r\n@=\"\"",
    };
    for (const auto& text : texts) {
        EXPECT_EQ(parsed(text).serialize(), text);
    }
}

TEST(HiveParse, ReadsHeader) {
    const Hive machine = parsed(kSample);
    EXPECT_EQ(machine.arch(), "win64");
    // The relative root comes from the ";;" comment, with its doubled backslashes undone.
    EXPECT_EQ(machine.relativeRoot(), "\\Registry\\Machine");

    const Hive bare = parsed("WINE REGISTRY Version 2\n#arch=win32\n");
    EXPECT_EQ(bare.arch(), "win32");
    // No such comment leaves the root empty. An architecture other than the ones the hive knows
    // reads as empty too.
    EXPECT_EQ(bare.relativeRoot(), "");
    EXPECT_EQ(parsed("WINE REGISTRY Version 2\n#arch=arm\n").arch(), "");
}

TEST(HiveParse, RejectsWhatIsNoWineHive) {
    // Rejected texts are an empty text, a regedit export, version 1, a byte-order mark before the
    // header and a blank after it.
    const std::string texts[] = {
        "",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n",
        "WINE REGISTRY Version 1\n",
        "\xEF\xBB\xBFWINE REGISTRY Version 2\n",
        "WINE REGISTRY Version 2 \n",
    };
    for (const auto& text : texts) {
        std::string error;
        EXPECT_FALSE(Hive::parse(text, &error)) << text;
        EXPECT_NE(error.find("not a Wine registry file"), std::string::npos) << error;
    }
}

TEST(HiveParse, FindsKeysCaseInsensitivelyWithTheirTimesAndLinks) {
    const Hive hive = parsed(kSample);
    // Names match regardless of case. A key written as a surrogate-pair escape is found by its
    // UTF-8 spelling.
    const auto globe = key(hive, "control panel\\INTERNATIONAL\\\xF0\x9F\x8C\x8E");
    EXPECT_EQ(hive.name(globe), "\xF0\x9F\x8C\x8E");
    EXPECT_EQ(hive.lastWriteTime(globe), 0x1dd895fd3b96068u);

    // Leading, trailing and doubled separators are ignored.
    const auto tidora = key(hive, "\\Software\\\\tidora\\");
    EXPECT_EQ(hive.name(tidora), "Tidora");
    EXPECT_EQ(hive.findChild(tidora, "SUB"), hive.find("Software\\Tidora\\Sub"));
    EXPECT_EQ(hive.lastWriteTime(key(hive, "Software\\Tidora\\Sub")),
              fileTimeFromUnix(1700000001));  // no #time line: the key line's seconds

    const auto software = key(hive, "Software");  // no line of its own
    EXPECT_EQ(hive.lastWriteTime(software), 0u);
    EXPECT_TRUE(hive.values(software).empty());
    std::vector<std::string> names;
    for (const auto child : hive.children(software)) {
        names.push_back(hive.name(child));
    }
    // Classes has no line of its own, only its Wow6432Node\AppId descendant does, yet it still
    // appears among the children.
    EXPECT_EQ(names, (std::vector<std::string>{"Classes", "Tidora", "Wine"}));
    EXPECT_EQ(hive.parent(tidora), software);
    // The empty path names the root.
    EXPECT_EQ(hive.find(""), Hive::kRoot);
    EXPECT_FALSE(hive.find("Software\\Nope"));

    const auto appId = key(hive, "Software\\Classes\\Wow6432Node\\AppId");
    // The #link line marks a key as a link.
    EXPECT_TRUE(hive.isLink(appId));
    EXPECT_FALSE(hive.isLink(tidora));
    // The value name is matched regardless of case, and the link data reads as the target path.
    EXPECT_EQ(hive.value(appId, "symboliclinkvalue")->text(),
              "\\Registry\\Machine\\Software\\Classes\\AppId");
}

TEST(HiveParse, DecodesEveryValueTypeAndEscape) {
    struct Case {
        std::string line;
        RegValue expected;
    };
    // str(2) and str(7) give expandable and multi strings. str(4) with "a" keeps the UTF-16 text
    // and its terminator as raw bytes 61 00 00 00. Short and single-digit hex is accepted, and
    // hex(b) is read little-endian. Continuations may end in CRLF and be indented with tabs.
    // hex(n) keeps raw bytes with type n. \x takes up to four hex digits, so "\x00e9a" is é
    // followed by "a", and "\xg" is "xg". Octal takes up to three digits, so "\0012" is U+0001
    // then "2". Unknown escapes drop the backslash. Invalid UTF-8 becomes U+FFFD.
    const Case cases[] = {
        {R"("S"="abc")", RegValue::fromString("S", "abc")},
        {R"(@="default")", RegValue::fromString("", "default")},
        {R"(""="empty name")", RegValue::fromString("", "empty name")},
        {R"("S" = "spaced")", RegValue::fromString("S", "spaced")},
        {R"("E"=str(2):"%USERPROFILE%\\AppData")",
         RegValue::fromString("E", "%USERPROFILE%\\AppData", RegType::ExpandSz)},
        {R"("M"=str(7):"a\0b\0")", RegValue::fromMultiString("M", {"a", "b"})},
        {R"("T"=str(4):"a")", raw("T", RegType::Dword, {0x61, 0, 0, 0})},
        {R"("D"=dword:0000abcd)", RegValue::fromDword("D", 0xabcd)},
        {R"("D"=dword:7)", RegValue::fromDword("D", 7)},
        {R"("B"=hex:01,02,ff)", RegValue::fromBinary("B", {1, 2, 0xff})},
        {R"("B"=hex:)", RegValue::fromBinary("B", {})},
        {R"("B"=hex:1,A,Ff)", RegValue::fromBinary("B", {1, 0xa, 0xff})},
        {R"("Q"=hex(b):01,00,00,00,00,00,00,80)", RegValue::fromQword("Q", 0x8000000000000001)},
        {"\"L\"=hex:01,02,\\\n  03,\\\r\n\t04", RegValue::fromBinary("L", {1, 2, 3, 4})},
        {R"("W"=hex(ffff0007):03,00,00,00)", raw("W", 0xffff0007, {3, 0, 0, 0})},
        {R"("H"=hex(7):61,00)", raw("H", RegType::MultiSz, {0x61, 0})},
        {R"("C"="\a\b\e\f\n\r\t\v")", units("C", u"\a\b\x1b\f\n\r\t\v\0"sv)},
        {R"("X"="\x41\x00e9a\xd83d\xde00\xg")", units("X", u"A\u00e9a\U0001F600xg\0"sv)},
        {R"("O"="\101\0\7\0012\777")", units("O",
                                             u"A\0\a\x01"
                                             u"2\u01ff\0"sv)},
        {R"("P"="\q\"\\\[")", RegValue::fromString("P", "q\"\\[")},
        {"\"U\"=\"\xD0\x9F\xD1\x80\xF0\x9F\x98\x80\"",
         RegValue::fromString("U", "\xD0\x9F\xD1\x80\xF0\x9F\x98\x80")},
        {"\"Bad\"=\"a\xFF\"", units("Bad", u"a\uFFFD\0"sv)},
        {R"("N\"a\\m\x65"=dword:1)", RegValue::fromDword("N\"a\\me", 1)},
        {R"("\xd83d\xde00"=dword:1)", RegValue::fromDword("\xF0\x9F\x98\x80", 1)},
    };
    for (const auto& c : cases) {
        // Each line is read as the only value of key K in its own hive.
        const std::string text = kHeader + "[K]\n" + c.line + "\n";
        const Hive hive = parsed(text);
        // Reading a value must not change how the file serializes.
        EXPECT_EQ(hive.serialize(), text);
        const auto values = hive.values(key(hive, "K"));
        ASSERT_EQ(values.size(), 1u) << c.line;
        EXPECT_EQ(values[0], c.expected) << c.line;
        // Lookup by the value's name finds the same decoded value.
        EXPECT_EQ(hive.value(key(hive, "K"), c.expected.name), c.expected) << c.line;
    }
}

TEST(HiveParse, MergesKeysAndValuesGivenTwice) {
    const Hive hive = parsed(kHeader + R"([A] 1
"x"="1"
"y"="2"
"X"="3"

[B]

[a] 2
#time=5
"z"="4"
"Y"="5"
)");
    const auto a = key(hive, "A");
    // A repeated name updates the first value's data but keeps its spelling and place. So "x"
    // holds "3", "y" takes "5" from the later [a] block, and "z" is appended.
    EXPECT_EQ(hive.values(a),
              (std::vector<RegValue>{RegValue::fromString("x", "3"), RegValue::fromString("y", "5"),
                                     RegValue::fromString("z", "4")}));
    EXPECT_EQ(hive.value(a, "Y"), RegValue::fromString("y", "5"));
    // "[a]" is the same key as "[A]", so the root has only A and B.
    EXPECT_EQ(hive.children(Hive::kRoot).size(), 2u);
    EXPECT_EQ(hive.lastWriteTime(a), fileTimeFromUnix(1));  // the first block's time
}

// ---- Malformed input ----

TEST(HiveMalformed, KeepsLinesItCannotReadAndSkipsThem) {
    struct Case {
        std::string body;
        std::vector<std::string> values;  // names seen in key K
    };
    // Each case pairs a body with the value names K must end up with. Values are dropped for bad
    // hex, bad dwords, unterminated or trailing strings, unknown types and a continuation that is
    // never finished. A continuation followed by an ordinary line drops the value but still reads
    // that line. "\x" with no digits reads as "x". Lines ending in a lone CR or containing NUL are
    // handled. After an unclosed key line, values belong to no key. An unreadable key line before
    // [K] doesn't stop K being read, and overlong seconds or times are left unread.
    const Case cases[] = {
        {"[K]\n\"a\"=hex:zz\n\"ok\"=dword:1\n", {"ok"}},
        {"[K]\n\"a\"=hex:01,,02\n\"b\"=hex:01 02\n\"c\"=hex:012\n", {}},
        {"[K]\n\"a\"=\"unterminated\n\"b\"=\"x\" trailing\n\"c\"=\"x\\\"\n", {}},
        {"[K]\n\"a\"=dword:xyz\n\"b\"=dword:123456789\n\"c\"=dword:\n", {}},
        {"[K]\n\"a\"=str(zz):\"x\"\n\"b\"=str(2)\"x\"\n\"c\"=hex(:01\n\"d\"=text\n", {}},
        {"[K]\n\"a\"=hex:01,\\\n\"b\"=dword:2\n", {"b"}},
        {"[K]\n\"a\"=hex:01,\\", {}},
        {"[K]\n\"a\"=hex:01,\\\n  02,\\\n[L]\n", {}},
        {"[K]\n\"name\n@\n@=\n\"a\"\n#time=zz\n#time=\n", {}},
        {"[K]\n\"a\"=\"\\", {}},
        {"[K]\n\"a\"=\"b\\x\"\n", {"a"}},
        {"[K]\n\"a\"=dword:1\r\r\n\"b\"=\"x\"\r", {"b"}},
        {"[K]\n\"a\0b\"=\"c\0d\"\n\0\n"s, {"a\0b"s}},
        {"[K]\n\"ok\"=dword:1\n[Unclosed\\\\Key\n\"lost\"=dword:2\n", {"ok"}},
        {"[K\\]\n[K]\n\"ok\"=dword:1\n", {"ok"}},
        {"[K] 99999999999999999999999\n#time=fffffffffffffffff\n", {}},
    };
    for (const auto& c : cases) {
        const std::string text = kHeader + c.body;
        const Hive hive = parsed(text);
        // Unreadable lines are kept in the text even though they add nothing to the tree.
        EXPECT_EQ(hive.serialize(), text) << c.body;
        std::vector<std::string> names;
        if (const auto k = hive.find("K")) {
            for (const auto& v : hive.values(*k)) {
                names.push_back(v.name);
            }
        }
        EXPECT_EQ(names, c.values) << c.body;
    }
}

TEST(HiveMalformed, ValuesAfterAnUnreadableKeyLineBelongToNoKey) {
    // "[B" has no closing bracket, so the line with b belongs to no key and is skipped.
    const Hive hive =
        parsed(kHeader + "[A]\n\"a\"=dword:1\n[B\n\"b\"=dword:2\n[C]\n\"c\"=dword:3\n");
    EXPECT_EQ(hive.values(key(hive, "A")).size(), 1u);
    EXPECT_EQ(hive.values(key(hive, "C")).size(), 1u);
    // Only A and C exist; the unclosed line creates no key.
    EXPECT_EQ(hive.children(Hive::kRoot).size(), 2u);
}

// ---- Writing values ----

TEST(HiveWrite, WritesValuesAsWineDoes) {
    struct Case {
        RegValue value;
        std::string line;
    };
    // A dword is written with eight hex digits, an expandable string as str(2) and a multi string
    // as str(7). Non-ASCII text is written as \x escapes. A \x escape is padded to four digits
    // when a hex digit follows, so "\x00e9a" is written, but "\xe9g" is not padded. Control units
    // use octal with three digits before another octal digit: "\0017" but "\18". Data that is not
    // a terminated string of its type, or a dword that is not four bytes, falls back to hex(n).
    // Long hex wraps with continuation lines.
    const Case cases[] = {
        {RegValue::fromString("Ghost", "\"C:\\Program Files\\Ghost\\ghost.exe\" /tray"),
         R"("Ghost"="\"C:\\Program Files\\Ghost\\ghost.exe\" /tray")"},
        {RegValue::fromString("", "default value"), R"(@="default value")"},
        {RegValue::fromString("E", ""), R"("E"="")"},
        {RegValue::fromDword("Count", 1), R"("Count"=dword:00000001)"},
        {RegValue::fromString("Path", "%USERPROFILE%\\AppData", RegType::ExpandSz),
         R"("Path"=str(2):"%USERPROFILE%\\AppData")"},
        {RegValue::fromMultiString("List", {"a", "b"}), R"("List"=str(7):"a\0b\0")"},
        {RegValue::fromBinary("Blob", {1, 2, 0xff}), R"("Blob"=hex:01,02,ff)"},
        {RegValue::fromBinary("Empty", {}), R"("Empty"=hex:)"},
        {RegValue::fromQword("Q", 1), R"("Q"=hex(b):01,00,00,00,00,00,00,00)"},
        {RegValue::fromString("C", "\xD0\x9F\xD1\x80\xD0\xB8"), R"("C"="\x41f\x440\x438")"},
        {units("H", u"\u00e9a\u00e9g\U0001F30E\0"sv), R"("H"="\x00e9a\xe9g\xd83c\xdf0e")"},
        {units("O",
               u"\x01"
               u"7\x01"
               u"8\x1f\t\x1b\x7f\0"sv),
         R"("O"="\0017\18\37\t\e)"
         "\x7f\""},
        {RegValue::fromDword("N\"a\\me\n", 2), R"("N\"a\\me\n"=dword:00000002)"},
        {raw("Odd", RegType::Sz, {0x61, 0, 0x62}), R"("Odd"=hex(1):61,00,62)"},
        {raw("Open", RegType::ExpandSz, {0x61, 0}), R"("Open"=hex(2):61,00)"},
        {raw("None", RegType::Sz, {}), R"("None"=hex(1):)"},
        {raw("D3", RegType::Dword, {1, 2, 3}), R"("D3"=hex(4):01,02,03)"},
        {raw("T", 0xffff0007, {3, 0, 0, 0}), R"("T"=hex(ffff0007):03,00,00,00)"},
        {units("SymbolicLinkValue", u"\\Registry\\Machine\\Software\\Classes\\AppId",
               RegType::Link),
         "\"SymbolicLinkValue\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\\\n"
         "  00,5c,00,4d,00,61,00,63,00,68,00,69,00,6e,00,65,00,5c,00,53,00,6f,00,66,00,\\\n"
         "  74,00,77,00,61,00,72,00,65,00,5c,00,43,00,6c,00,61,00,73,00,73,00,65,00,73,\\\n"
         "  00,5c,00,41,00,70,00,70,00,49,00,64,00"},
    };
    for (const auto& c : cases) {
        // The key starts with time 1, so the rewrite to kNow is visible in the header.
        Hive hive = parsed(kHeader + "[K] 1\n#time=1\n\n");
        hive.setValue(key(hive, "K"), c.value, kNow);
        // The value line goes after the key's lines and before its blank line.
        EXPECT_EQ(hive.serialize(), kHeader + "[K" + kNowKeySuffix + c.line + "\n\n")
            << c.value.name;
        const Hive again = parsed(hive.serialize());
        // Reading the written line back must give the same value.
        EXPECT_EQ(again.value(key(again, "K"), c.value.name), c.value) << c.line;
    }
}

TEST(HiveWrite, ChangedValuesKeepEveryOtherLine) {
    for (const auto& text : {kSample, crlf(kSample)}) {
        // New and rewritten lines use the line break already in the file.
        const std::string eol = text == kSample ? "\n" : "\r\n";
        const auto lines = [&](std::string s) { return eol == "\n" ? s : crlf(s); };
        const std::string tidoraKey =
            lines("[Software\\\\Tidora] 1700000000\n#time=1da0e0a2c3b4d5e\n");
        const std::string touchedKey = lines(std::string("[Software\\\\Tidora") + kNowKeySuffix);

        Hive added = parsed(text);
        // The new value is placed after Count, the key block's last value line.
        added.setValue(key(added, "Software\\Tidora"), RegValue::fromDword("New", 7), kNow);
        std::string expected = replaced(text, tidoraKey, touchedKey);
        expected = replaced(expected, lines("\"Count\"=dword:0000002a\n"),
                            lines("\"Count\"=dword:0000002a\n\"New\"=dword:00000007\n"));
        EXPECT_EQ(added.serialize(), expected);

        Hive changed = parsed(text);
        // "RUN" matches the existing "Run" regardless of case. The line is rewritten with the data
        // changed and the old spelling kept.
        changed.setValue(key(changed, "Software\\Tidora"), RegValue::fromString("RUN", "x"), kNow);
        expected = replaced(text, tidoraKey, touchedKey);
        expected =
            replaced(expected, R"("Run"="\"C:\\Program Files\\Tidora\\tidora.exe\" /tray")" + eol,
                     "\"Run\"=\"x\"" + eol);
        EXPECT_EQ(changed.serialize(), expected);

        Hive deleted = parsed(text);
        // The empty name is the default value. Deleting a name that isn't there returns false.
        EXPECT_TRUE(deleted.deleteValue(key(deleted, "Software\\Tidora"), "", kNow));
        EXPECT_FALSE(deleted.deleteValue(key(deleted, "Software\\Tidora"), "gone", kNow));
        expected = replaced(text, tidoraKey, touchedKey);
        expected = replaced(expected, "@=\"default\"" + eol, "");
        EXPECT_EQ(deleted.serialize(), expected);
        // The deletion stamps the key with kNow.
        EXPECT_EQ(deleted.lastWriteTime(key(deleted, "Software\\Tidora")), kNow);
    }
}

TEST(HiveWrite, AddsTheMissingTimeLineAndLineBreak) {
    // No #time line, no blank line and no line break at the end.
    Hive hive = parsed(kHeader + "[K] 1\n\"a\"=dword:1");
    hive.setValue(key(hive, "K"), RegValue::fromDword("b", 2), kNow);
    // The #time line is inserted, and a line break is added before the new value because the file
    // had none at the end.
    EXPECT_EQ(hive.serialize(),
              kHeader + "[K" + kNowKeySuffix + "\"a\"=dword:1\n\"b\"=dword:00000002\n");

    Hive emptied = parsed(kHeader + "[K]\n\"a\"=dword:1\n\n");
    emptied.deleteValue(key(emptied, "K"), "a", kNow);
    emptied.setValue(key(emptied, "K"), RegValue::fromDword("b", 2), kNow);
    // The new value goes where the deleted one was, and the block's blank line stays.
    EXPECT_EQ(emptied.serialize(), kHeader + "[K" + kNowKeySuffix + "\"b\"=dword:00000002\n\n");

    Hive unterminated = parsed(kHeader + "[K]\n\"a\"=dword:1\r");
    unterminated.createKey("L", kNow);
    // The trailing lone CR gets its LF, and the new key block is appended at the end with the
    // header's kNow suffix.
    EXPECT_EQ(unterminated.serialize(),
              kHeader + "[K]\n\"a\"=dword:1\r\n[L" + kNowKeySuffix + "\n");
}

TEST(HiveWrite, ChangesTheFirstOfKeysAndValuesGivenTwice) {
    Hive hive = parsed(kHeader + "[A]\n\"x\"=\"1\"\n\n[A]\n\"X\"=\"2\"\n\"y\"=\"3\"\n");
    const auto a = key(hive, "A");
    // The first block gets the new data. The second block's "X" line goes, so no older duplicate
    // overrides it on the next read.
    hive.setValue(a, RegValue::fromString("x", "new"), kNow);
    // A new name also goes into the first block of a repeated key.
    hive.setValue(a, RegValue::fromString("z", "4"), kNow);
    EXPECT_EQ(hive.serialize(),
              kHeader + "[A" + kNowKeySuffix + "\"x\"=\"new\"\n\"z\"=\"4\"\n\n[A]\n\"y\"=\"3\"\n");
    const auto expected =
        std::vector<RegValue>{RegValue::fromString("x", "new"), RegValue::fromString("z", "4"),
                              RegValue::fromString("y", "3")};
    // Values keep the order of their lines: the first block's, then the rest.
    EXPECT_EQ(hive.values(a), expected);
    const Hive again = parsed(hive.serialize());
    EXPECT_EQ(again.values(key(again, "A")), expected);
}

// ---- Keys ----

TEST(HiveKeys, CreateKeyWritesOneLineAfterItsParentsSubtree) {
    Hive hive = parsed(kSample);
    const std::string before = hive.serialize();
    // An existing key is returned as is, found regardless of case, and the text doesn't change.
    EXPECT_EQ(hive.createKey("software\\TIDORA", kNow), key(hive, "Software\\Tidora"));
    EXPECT_EQ(hive.createKey("Software", kNow), key(hive, "Software"));
    EXPECT_EQ(hive.serialize(), before);

    // Both missing levels are created, but only the deepest gets a line. "New" exists only through
    // it and has time 0.
    const auto created = hive.createKey("Software\\Tidora\\New\\Deeper", kNow);
    EXPECT_EQ(hive.name(created), "Deeper");
    EXPECT_EQ(hive.lastWriteTime(created), kNow);
    EXPECT_EQ(hive.lastWriteTime(key(hive, "Software\\Tidora\\New")), 0u);
    const std::string block = std::string("[Software\\\\Tidora\\\\New\\\\Deeper") + kNowKeySuffix;
    // The new block goes after the last block in the parent's subtree, which is just before
    // [Software\\Wine].
    EXPECT_EQ(hive.serialize(),
              replaced(kSample, "[Software\\\\Wine]", block + "\n[Software\\\\Wine]"));

    // The name is escaped on writing: backslashes are doubled, brackets escaped and the non-ASCII
    // part written as a surrogate-pair \x escape. A new top-level key goes at the end of the file.
    const auto odd = hive.createKey("Top\\a[b]\"c\"\\\xF0\x9F\x8C\x8E", kNow);
    EXPECT_TRUE(hive.serialize().ends_with("\"win10\"\n\n[Top\\\\a\\[b\\]\"c\"\\\\\\xd83c\\xdf0e"s +
                                           kNowKeySuffix + "\n"))
        << hive.serialize();
    const Hive again = parsed(hive.serialize());
    EXPECT_TRUE(again.find("Software\\Tidora\\New\\Deeper"));
    // The written name reads back to the same key, found regardless of case.
    EXPECT_EQ(again.name(key(again, "Top\\A[B]\"C\"\\\xF0\x9F\x8C\x8E")), hive.name(odd));
}

TEST(HiveKeys, ManySiblingsStayFindableThroughDeletesAndRecreation) {
    Hive hive = parsed(kHeader);
    // Odd indices get a non-ASCII prefix, so the lookup below exercises case folding beyond ASCII.
    const auto name = [](int i) {
        return (i % 2 ? "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87" : "key") + std::to_string(i);
    };
    for (int i = 0; i < 3000; ++i) {
        hive.createKey("Classes\\" + name(i), kNow);
    }
    // Deletes every third key: 1000 of 3000.
    for (int i = 0; i < 3000; i += 3) {
        EXPECT_TRUE(hive.deleteKeyTree(key(hive, "Classes\\" + name(i)), kNow));
    }
    // Recreates every sixth key: 500 of the 1000 deleted.
    for (int i = 0; i < 3000; i += 6) {
        hive.createKey("Classes\\" + name(i), kNow);
    }
    const auto classes = key(hive, "CLASSES");
    for (int i = 0; i < 3000; ++i) {
        const auto child = hive.findChild(classes, upperCase(name(i)));
        // A key is present unless its index is a multiple of 3, or it is present because it is a
        // multiple of 6.
        EXPECT_EQ(child.has_value(), i % 3 != 0 || i % 6 == 0) << i;
        if (child) {
            EXPECT_EQ(hive.name(*child), name(i));
        }
    }
    // 3000 - 1000 + 500 = 2500.
    EXPECT_EQ(hive.children(classes).size(), 2000u + 500u);
    const Hive again = parsed(hive.serialize());
    EXPECT_EQ(again.children(key(again, "Classes")).size(), 2500u);
}

TEST(HiveKeys, DeleteKeyTreeRemovesTheBlocksOfTheKeyAndItsSubkeys) {
    Hive hive = parsed(kSample);
    const auto tidora = key(hive, "Software\\Tidora");
    const auto sub = key(hive, "Software\\Tidora\\Sub");
    // The root can't be deleted, and deleting an already deleted key returns false.
    EXPECT_FALSE(hive.deleteKeyTree(Hive::kRoot, kNow));
    EXPECT_TRUE(hive.deleteKeyTree(tidora, kNow));
    EXPECT_FALSE(hive.deleteKeyTree(tidora, kNow));

    const size_t begin = kSample.find("[Software\\\\Tidora]");
    const size_t end = kSample.find("[Software\\\\Wine]");
    // The blocks of Tidora and its subkey Sub are both removed.
    EXPECT_EQ(hive.serialize(), kSample.substr(0, begin) + kSample.substr(end));
    EXPECT_FALSE(hive.find("Software\\Tidora"));
    EXPECT_FALSE(hive.exists(sub));
    EXPECT_TRUE(hive.values(sub).empty());
    // A node id kept after deletion reports no key, no values and an empty name.
    EXPECT_EQ(hive.name(sub), "");
    // Writing to a deleted node changes nothing.
    hive.setValue(sub, RegValue::fromDword("x", 1), kNow);
    EXPECT_EQ(hive.serialize(), kSample.substr(0, begin) + kSample.substr(end));

    // A key created again comes after its parent's other subkeys.
    hive.createKey("Software\\Tidora", kNow);
    // The recreated key is placed after its parent's remaining subkeys, here at the end of the
    // file.
    EXPECT_EQ(hive.serialize(), kSample.substr(0, begin) + kSample.substr(end) +
                                    "[Software\\\\Tidora" + kNowKeySuffix + "\n");
}

TEST(HiveKeys, KeysWithoutALineOfTheirOwnGetOneWhenNeeded) {
    // "Control Panel\International" exists only through its subkey's line.
    Hive hive = parsed(kSample);
    const auto international = key(hive, "Control Panel\\International");
    // The key gets its own block, inserted just before its subkey's block.
    hive.setValue(international, RegValue::fromString("sCountry", "Earth"), kNow);
    const std::string ownLine = std::string("[Control Panel\\\\International") + kNowKeySuffix +
                                "\"sCountry\"=\"Earth\"\n\n";
    EXPECT_EQ(hive.serialize(), replaced(kSample, "[Control", ownLine + "[Control"));

    // Losing its last subkey would make a key vanish from the file: it gets its own line instead.
    Hive pruned = parsed(kSample);
    // Removing AppId would leave Wow6432Node with no line, so Wow6432Node gets one. Classes still
    // exists through Wow6432Node's line and gets none.
    EXPECT_TRUE(pruned.deleteKeyTree(key(pruned, "Software\\Classes\\Wow6432Node\\AppId"), kNow));
    const size_t begin = kSample.find("[Software\\\\Classes");
    const size_t end = kSample.find("[Software\\\\Tidora]");
    EXPECT_EQ(pruned.serialize(), kSample.substr(0, begin) + "[Software\\\\Classes\\\\Wow6432Node" +
                                      kNowKeySuffix + "\n" + kSample.substr(end));
    const Hive again = parsed(pruned.serialize());
    EXPECT_TRUE(again.find("Software\\Classes\\Wow6432Node"));
}

// ---- Files ----

TEST(HiveSave, ReplacesTheFileAndKeepsTheVersionFirstFoundAsBackupForGood) {
    TempDir dir;
    const std::string path = dir / "system.reg";
    writeFile(path, kSample);
    std::string error;
    auto hive = Hive::load(path, &error);
    ASSERT_TRUE(hive) << error;

    hive->setValue(key(*hive, "Software\\Wine"), RegValue::fromString("Version", "win7"), kNow);
    // The first save writes the file and keeps the file as it was found under the backup name.
    const auto first = hive->save(path);
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(readFile(path), hive->serialize());
    EXPECT_EQ(readFile(path + ".tidora-backup"), kSample);

    hive->createKey("Software\\More", kNow);
    ASSERT_TRUE(hive->save(path));
    EXPECT_EQ(readFile(path), hive->serialize());
    // Later saves of the same hive leave the backup alone.
    EXPECT_EQ(readFile(path + ".tidora-backup"), kSample);

    // A later session (the next cleaning) loads the changed hive: the copy stays the first one.
    auto later = Hive::load(path, &error);
    ASSERT_TRUE(later) << error;
    later->createKey("Software\\Later", kNow);
    ASSERT_TRUE(later->save(path));
    EXPECT_EQ(readFile(path), later->serialize());
    EXPECT_EQ(readFile(path + ".tidora-backup"), kSample);

    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename());
    }
    // No temporary files are left beside the hive.
    EXPECT_EQ(names, (std::set<std::string>{"system.reg", "system.reg.tidora-backup"}));
}

TEST(HiveSave, FailsWithoutChangingAnything) {
    TempDir dir;
    Hive hive = parsed(kSample);
    // A missing folder fails, and the error names the path.
    const auto noFolder = hive.save(dir / "missing/system.reg");
    EXPECT_FALSE(noFolder);
    EXPECT_NE(noFolder.error().find("missing/system.reg"), std::string::npos) << noFolder.error();

    // The target is a folder. Saving fails, and both the folder and an older backup stay as they
    // were.
    std::filesystem::create_directory(dir / "system.reg");
    writeFile(dir / "system.reg.tidora-backup", "older backup");
    EXPECT_FALSE(hive.save(dir / "system.reg"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "system.reg"));
    EXPECT_EQ(readFile(dir / "system.reg.tidora-backup"), "older backup");
    // Only the folder and the old backup exist, so the failed save left no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);

    std::string error;
    // A missing file fails to load, and the error names the path.
    EXPECT_FALSE(Hive::load(dir / "absent.reg", &error));
    EXPECT_NE(error.find("absent.reg"), std::string::npos) << error;
    writeFile(dir / "other.txt", "hello\n");
    // A file that is not a Wine hive fails to load, and the error names its path.
    EXPECT_FALSE(Hive::load(dir / "other.txt", &error));
    EXPECT_NE(error.find("other.txt"), std::string::npos) << error;
}

}  // namespace
}  // namespace tidora::platform::winepfx
