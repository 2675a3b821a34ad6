// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/reg_file.h"

#include <gtest/gtest.h>

#include "platform/text_utf.h"

namespace tidora::platform {
namespace {

// UTF-16LE with an FF FE byte-order mark, low byte first per unit. For example u"A" becomes FF FE
// 41 00.
std::string utf16(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Reverses utf16: skips the two BOM bytes and joins each pair as low | high << 8. An odd trailing
// byte is dropped, since i + 1 must be inside the string.
std::u16string textOf(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                      (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return text;
}

// Copies the view's bytes. A view built with an explicit length keeps embedded zero bytes.
std::vector<uint8_t> bytesOf(std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Keys that cover every value type, unknown types, escapes and non-ASCII names are formatted. The
// text is checked against what regedit writes, then parsed back to an equal list.
TEST(RegFile, WritesWhatRegeditImportsAndReadsItBackExactly) {
    // 100 bytes of i * 7 truncated to 8 bits: long enough to need several continued lines.
    std::vector<uint8_t> longBlob(100);
    for (size_t i = 0; i < longBlob.size(); ++i) {
        longBlob[i] = static_cast<uint8_t>(i * 7);
    }
    // Odd kept 0xffff0007 as an unknown type. NoZero is an Sz without a closing zero. Short is a
    // one-byte Dword, and Empty and None have no data. None of these can be written in their plain
    // form, so the checks below expect hex(N).
    const std::vector<RegFileKey> keys = {
        {RegRoot::LocalMachine,
         "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Gone.exe",
         {RegValue::fromString("", "C:\\Program Files\\Gone\\gone.exe"),
          RegValue::fromString("Path", "%ProgramFiles%\\Gone", RegType::ExpandSz),
          RegValue::fromMultiString("List", {"один", "two"}), RegValue::fromDword("Count", 7),
          RegValue::fromQword("Big", 0x0102030405060708ULL), RegValue::fromBinary("Blob", longBlob),
          RegValue::fromBinary("Odd", bytesOf("\x01\x02"), 0xffff0007),
          RegValue::fromBinary("NoZero", bytesOf(std::string_view("a\0b", 3)), RegType::Sz),
          RegValue::fromString("Lines", "a\r\nb"), RegValue::fromString("Quote\"d", "C:\\\"x\""),
          RegValue::fromBinary("Short", bytesOf("\x01"), RegType::Dword),
          RegValue::fromBinary("Empty", {}, RegType::Sz), RegValue::fromBinary("None", {}, 0)}},
        {RegRoot::CurrentUser, "Software\\Empty [key]", {}},
        {RegRoot::Users, ".DEFAULT\\Software\\Пример", {RegValue::fromString("Имя", "значение")}},
        {RegRoot::ClassesRoot, ".junk", {}},
    };
    const std::string bytes = formatRegFile(keys);
    // The output must start with the FF FE BOM, since the text is UTF-16LE.
    ASSERT_TRUE(bytes.starts_with("\xFF\xFE"));
    const std::u16string text = textOf(bytes);
    EXPECT_TRUE(text.starts_with(u"Windows Registry Editor Version 5.00\r\n\r\n"));
    EXPECT_NE(text.find(u"@=\"C:\\\\Program Files\\\\Gone\\\\gone.exe\"\r\n"),
              std::u16string::npos);
    // ExpandSz goes out as hex(2) of its UTF-16LE bytes: '%' is 0x25 and 'P' is 0x50, giving
    // 25,00,50,00. Likewise 'о' (U+043E) opens List as 3e,04.
    EXPECT_NE(text.find(u"\"Path\"=hex(2):25,00,50,00"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"List\"=hex(7):3e,04"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"Count\"=dword:00000007\r\n"), std::u16string::npos);
    // A qword is written little-endian: 0x0102030405060708 becomes 08,07,06,05,04,03,02,01.
    EXPECT_NE(text.find(u"\"Big\"=hex(b):08,07,06,05,04,03,02,01\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"Odd\"=hex(ffff0007):01,02\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"NoZero\"=hex(1):61,00,62\r\n"), std::u16string::npos);
    // Quotes and backslashes are escaped in both the value name and the data.
    EXPECT_NE(text.find(u"\"Quote\\\"d\"=\"C:\\\\\\\"x\\\"\"\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"Short\"=hex(4):01\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"\"Empty\"=hex(1):\r\n"), std::u16string::npos);
    EXPECT_NE(text.find(u"[HKEY_USERS\\.DEFAULT\\Software\\Пример]\r\n\"Имя\"=\"значение\""),
              std::u16string::npos);
    // Long lists go on over lines of at most 80 characters, as regedit writes them.
    EXPECT_NE(text.find(u",\\\r\n  "), std::u16string::npos);
    // Walks the text line by line on CRLF. Every line except key headers and the default-value
    // line (starting with '[' or '@') must be at most 80 units.
    size_t lineStart = 0;
    for (size_t end = text.find(u"\r\n"); end != std::u16string::npos;
         lineStart = end + 2, end = text.find(u"\r\n", lineStart)) {
        if (text[lineStart] != u'@' && text[lineStart] != u'[') {
            EXPECT_LE(end - lineStart, 80u) << utf16ToUtf8(text.substr(lineStart, end - lineStart));
        }
    }
    // The first '\n' must be the second half of the first CRLF, so no line ends in a bare LF.
    EXPECT_EQ(text.find(u'\n', 0) - 1, text.find(u"\r\n"));

    std::string error;
    const auto back = parseRegFile(bytes, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, keys);
}

// Hand-written input: a comment line, a lower-case root, spaces around '=' and after commas, a hex
// list continued on the next line, and a short dword. The same key appears twice, differing in
// case. Each form must be read the same in UTF-8, UTF-8 with a BOM, and UTF-16LE with a BOM.
TEST(RegFile, ReadsWhatWindowsAndWineWriteByHand) {
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "; a comment\r\n"
        "[hkey_current_user\\Software\\A]\r\n"
        "\"S\" = \"x\\ny\"\r\n"
        "\"D\"=dword:1F\r\n"
        "\"H\"=hex:01, 02,\\\r\n"
        "    03,\r\n"
        "[HKEY_CURRENT_USER\\software\\a]\r\n"
        "\"S\"=\"later\"\r\n";
    std::string error;
    for (const std::string& bytes : {text, "\xEF\xBB\xBF" + text, utf16(utf8ToUtf16(text))}) {
        const auto keys = parseRegFile(bytes, &error);
        ASSERT_TRUE(keys) << error;
        // Both key headers name the same key, so they merge into one.
        ASSERT_EQ(keys->size(), 1u);
        const RegFileKey& k = keys->front();
        EXPECT_EQ(k.root, RegRoot::CurrentUser);
        EXPECT_EQ(k.path, "Software\\A");
        // The second "S" replaces the first in place, so S keeps its first position but carries
        // the later text.
        EXPECT_EQ(k.values, (std::vector<RegValue>{RegValue::fromString("S", "later"),
                                                   RegValue::fromDword("D", 0x1f),
                                                   RegValue::fromBinary("H", {1, 2, 3})}));
    }
}

// Each bad input must be refused with an error containing the given words. Most name the line,
// counting from 1 with the header line included.
TEST(RegFile, RefusesWhatItCannotRestoreAndSaysWhere) {
    const std::string head =
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n";
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n", "line 1:"},
        {"", "line 1:"},
        {"Windows Registry Editor Version 5.00\r\n\"A\"=\"x\"\r\n", "line 2: a value before"},
        {head + "[-HKEY_CURRENT_USER\\A]\r\n", "line 4: the file deletes a key"},
        {head + "\"V\"=-\r\n", "line 4: the file deletes a value"},
        {head + "[HKEY_PERFORMANCE_DATA\\A]\r\n", "unknown root"},
        {head + "[HKEY_CURRENT_USER\\A\\\\B]\r\n", "empty name"},
        {head + "[HKEY_CURRENT_USER\\" + std::string(256, 'k') + "]\r\n", "longer than 255"},
        {head + "[HKEY_CURRENT_USER\\A\r\n", "must end with ']'"},
        {head + "\"V\"=dword:123456789\r\n", "dword:"},
        {head + "\"V\"=dword:\r\n", "dword:"},
        {head + "\"V\"=hex:1g\r\n", "not a hex byte"},
        {head + "\"V\"=hex:123\r\n", "not a hex byte"},
        {head + "\"V\"=hex:01,,02\r\n", "not a hex byte"},
        {head + "\"V\"=hex(:01\r\n", "hex(N)"},
        {head + "\"V\"=hex(123456789):01\r\n", "hex(N)"},
        {head + "\"V\"=hex:01,\\\r\n", "ends inside a hex list"},
        {head + "\"V\"=\"open\r\n", "closing quote"},
        {head + "\"V\"=\"a\"b\r\n", "after the closing quote"},
        {head + "\"V\"=\"a\\tb\"\r\n", "unknown escape"},
        {head + "\"V\"=str(2):\"x\"\r\n", "unknown value data"},
        {head + "\"V\"\r\n", "'=' expected"},
        {head + "garbage\r\n", "line 4: neither"},
        // A lone surrogate would come back as U+FFFD: another name than the file's.
        {utf16(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A\xD800]\r\n"),
         "line 3: a key name with a lone UTF-16 surrogate"},
        {utf16(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\\xDC00"
               u"A]\r\n"),
         "line 3: a key name with a lone UTF-16 surrogate"},
        {utf16(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n"
               u"\"V\xDBFF\"=\"x\"\r\n"),
         "line 4: a value name with a lone UTF-16 surrogate"},
    };
    // A fresh error string per case, so a match cannot come from an earlier message.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parseRegFile(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // A surrogate pair is a character like any other.
    const auto paired = parseRegFile(
        utf16(u"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A\xD83D\xDE00]\r\n"
              u"\"V\xD83D\xDE00\"=\"x\"\r\n"),
        &error);
    ASSERT_TRUE(paired) << error;
    EXPECT_EQ(paired->front().path, "A\xF0\x9F\x98\x80");
    EXPECT_EQ(paired->front().values.front().name, "V\xF0\x9F\x98\x80");
    // A BOM followed by an odd single byte is not UTF-16, and a header containing a byte that is
    // invalid in UTF-8 cannot be read.
    EXPECT_FALSE(parseRegFile("\xFF\xFE\x41", &error));
    EXPECT_FALSE(parseRegFile("Windows Registry Editor Version 5.00\xFF\r\n", &error));
}

}  // namespace
}  // namespace tidora::platform
