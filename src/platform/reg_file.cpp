// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/reg_file.h"

#include <map>
#include <utility>

#include "platform/text_utf.h"

namespace tidora::platform {
namespace {

// Must be the first non-blank line of a file that is read, and is the first line written.
constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
// Windows' limit on a value name.
constexpr size_t kMaxValueNameUnits = 16383;
// Where regedit breaks a long hex list onto the next line.
constexpr size_t kHexLineWidth = 76;

// Pairs each root a file may name with its spelling; PerformanceData and DynData have no entry, so
// a key line can name neither.
struct RootName {
    RegRoot root;
    std::string_view name;
};
constexpr RootName kRoots[] = {
    {RegRoot::ClassesRoot, "HKEY_CLASSES_ROOT"},     {RegRoot::CurrentUser, "HKEY_CURRENT_USER"},
    {RegRoot::LocalMachine, "HKEY_LOCAL_MACHINE"},   {RegRoot::Users, "HKEY_USERS"},
    {RegRoot::CurrentConfig, "HKEY_CURRENT_CONFIG"},
};

// Lowercase digits indexed by a nibble, used for both hex bytes and hex numbers.
constexpr char16_t kHexDigits[] = u"0123456789abcdef";

// Widens each byte to one unit, which suits only ASCII text such as the root names.
void appendAscii(std::u16string& out, std::string_view text) {
    for (const char c : text) {
        out += static_cast<char16_t>(c);
    }
}

// Writes v in hex with at least minDigits digits, zero-filled: 42 with 8 gives 0000002a, and 0
// with 1 gives 0. Eight buffer slots hold any uint32_t as long as minDigits is at most 8.
void appendHexNumber(std::u16string& out, uint32_t v, int minDigits) {
    char16_t buffer[8];
    int n = 0;
    while (v != 0 || n < minDigits) {
        buffer[n++] = kHexDigits[v & 0xF];
        v >>= 4;
    }
    while (n > 0) {
        out += buffer[--n];
    }
}

// Line breaks inside a name are written as Wine's regedit escapes them.
void appendQuoted(std::u16string& out, std::u16string_view text) {
    // Backslash and quote are escaped so that readQuoted turns them back; every other unit,
    // surrogates included, is written unchanged.
    out += u'"';
    for (const char16_t c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else {
            out += c;
        }
    }
    out += u'"';
}

// The text of REG_SZ data that a quoted string gives back byte for byte, else nullopt.
std::optional<std::u16string> quotableText(const std::vector<uint8_t>& data) {
    // REG_SZ data that can be quoted hold whole 16-bit units ending in a zero unit; empty or
    // odd-sized data cannot.
    if (data.size() < 2 || data.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string units;
    for (size_t i = 0; i < data.size(); i += 2) {
        // Low byte first, the layout RegValue uses for strings.
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    // Data without the terminating zero would gain one when read back, because stringData always
    // appends it.
    if (units.back() != 0) {
        return std::nullopt;
    }
    units.pop_back();
    for (const char16_t c : units) {
        // A zero inside would cut the text short, and line breaks are left to hex; in every such
        // case appendValue falls through and writes hex(1):.
        if (c == 0 || c == u'\r' || c == u'\n') {
            return std::nullopt;
        }
    }
    return units;
}

// Writes each byte as two hex digits with commas between them. lineStart is where the current
// output line began, so the first line also counts the name and the type prefix.
void appendHexList(std::u16string& out, size_t lineStart, const std::vector<uint8_t>& data) {
    for (size_t i = 0; i < data.size(); ++i) {
        out += kHexDigits[data[i] >> 4];
        out += kHexDigits[data[i] & 0xF];
        if (i + 1 < data.size()) {
            out += u',';
            // Once a line passes 76 units after a comma, a backslash, CRLF and two spaces continue
            // it; lineStart is placed on those two spaces so they count toward the new line. No
            // break follows the last byte.
            if (out.size() - lineStart > kHexLineWidth) {
                out += u"\\\r\n  ";
                lineStart = out.size() - 2;
            }
        }
    }
}

void appendValue(std::u16string& out, const RegValue& v) {
    // Taken before the name so that appendHexList measures the whole line, name included.
    const size_t lineStart = out.size();
    // An empty name is the key's default value, written as @.
    if (v.name.empty()) {
        out += u'@';
    } else {
        appendQuoted(out, utf8ToUtf16(v.name));
    }
    out += u'=';
    if (v.type == RegType::Sz) {
        // REG_SZ data that do not quote exactly go on to the hex form below.
        if (const auto text = quotableText(v.data)) {
            appendQuoted(out, *text);
            out += u"\r\n";
            return;
        }
    }
    // Only a REG_DWORD of exactly 4 bytes is written as dword:; one of another size comes out as
    // hex(4), and REG_DWORD_BIG_ENDIAN as hex(5).
    if (const auto dword = v.type == RegType::Dword ? v.dword() : std::nullopt) {
        out += u"dword:";
        appendHexNumber(out, *dword, 8);
        out += u"\r\n";
        return;
    }
    // REG_BINARY uses the short hex: form; every other type number, 0 included, is written as
    // hex(N) with N in hex, so REG_QWORD gives hex(b).
    if (v.type == RegType::Binary) {
        out += u"hex:";
    } else {
        out += u"hex(";
        appendHexNumber(out, v.type, 1);
        out += u"):";
    }
    appendHexList(out, lineStart, v.data);
    out += u"\r\n";
}

// ---- Reading ----

class Reader {
public:
    // error may be null; fail then only returns false.
    Reader(std::u16string text, std::string* error) : text_(std::move(text)), error_(error) {}

    std::optional<std::vector<RegFileKey>> read();

private:
    bool nextLine(std::u16string_view& line);
    bool fail(const std::string& message);
    bool readKey(std::u16string_view line);
    bool readValue(std::u16string_view line);
    // Reads a quoted text starting at `at` (on its opening quote); at ends past the closing one.
    bool readQuoted(std::u16string_view line, size_t& at, std::u16string& out);
    bool readHexList(std::u16string_view list, std::vector<uint8_t>& out);

    // The whole decoded text; nextLine hands out views into it.
    std::u16string text_;
    std::string* error_;
    // Index in text_ where the next line starts.
    size_t pos_ = 0;
    // Counts the lines handed out, so it is the number of the line being read when fail writes its
    // message.
    size_t lineNumber_ = 0;
    // Keys in the order each first appeared.
    std::vector<RegFileKey> keys_;
    // Maps a root and an upper-cased path to an index in keys_, so a key named again in another
    // case reuses its first entry.
    std::map<std::pair<RegRoot, std::string>, size_t> keyIndex_;
    // Index in keys_ of the key that value lines add to; SIZE_MAX until the first key line.
    size_t current_ = SIZE_MAX;
};

// Strips spaces and tabs at both ends and a CR at the end, which removes the CR that nextLine
// leaves when it splits at LF.
std::u16string_view trimmed(std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\r')) {
        s.remove_suffix(1);
    }
    return s;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// 1 to 8 hex digits, nothing else.
std::optional<uint32_t> hexNumber(std::u16string_view digits) {
    // More than 8 digits would not fit in 32 bits.
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    uint32_t v = 0;
    for (const char16_t c : digits) {
        const int d = hexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    return v;
}

// Turns quoted text into REG_SZ data, each unit low byte first and then a zero unit: "ab" gives 61
// 00 62 00 00 00, the form quotableText accepts when writing.
std::vector<uint8_t> stringData(std::u16string_view units) {
    std::vector<uint8_t> data;
    data.reserve(units.size() * 2 + 2);
    for (const char16_t c : units) {
        data.push_back(static_cast<uint8_t>(c & 0xFF));
        data.push_back(static_cast<uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

// Always returns false, so callers can write return fail(...).
bool Reader::fail(const std::string& message) {
    if (error_ != nullptr) {
        *error_ = "line " + std::to_string(lineNumber_) + ": " + message;
    }
    return false;
}

// Splits at LF only. A last line without LF is returned as well, while a trailing LF yields no
// extra empty line.
bool Reader::nextLine(std::u16string_view& line) {
    if (pos_ >= text_.size()) {
        return false;
    }
    size_t end = text_.find(u'\n', pos_);
    if (end == std::u16string::npos) {
        end = text_.size();
    }
    line = std::u16string_view(text_).substr(pos_, end - pos_);
    // Skips the LF; at the end of the text this can land past size, which the first check treats
    // as done.
    pos_ = end + 1;
    ++lineNumber_;
    return true;
}

std::optional<std::vector<RegFileKey>> Reader::read() {
    std::u16string_view line;
    bool headerSeen = false;
    // Blank lines may come anywhere, also before the header.
    while (nextLine(line)) {
        line = trimmed(line);
        if (line.empty()) {
            continue;
        }
        // The first non-blank line must equal the header exactly, case included.
        if (!headerSeen) {
            if (line != kHeader) {
                fail("not a registry file of regedit (\"Windows Registry Editor Version 5.00\")");
                return std::nullopt;
            }
            headerSeen = true;
            continue;
        }
        bool ok = true;
        // Comments are recognized only after the header, so a comment line before it fails the
        // header check.
        if (line.front() == u';') {
            continue;
        } else if (line.front() == u'[') {
            ok = readKey(line);
        } else if (line.front() == u'"' || line.front() == u'@') {
            ok = readValue(line);
        } else {
            ok = fail("neither a key, a value nor a comment");
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    if (!headerSeen) {
        lineNumber_ = 1;
        fail("not a registry file of regedit (\"Windows Registry Editor Version 5.00\")");
        return std::nullopt;
    }
    return std::move(keys_);
}

bool Reader::readKey(std::u16string_view line) {
    // The line is trimmed and starts with '[', so it holds at least one unit.
    if (line.back() != u']') {
        return fail("a key line must end with ']'");
    }
    const std::u16string_view inner = line.substr(1, line.size() - 2);
    // [-KEY] removes a key on import; only additions are read.
    if (!inner.empty() && inner.front() == u'-') {
        return fail("the file deletes a key; only keys and values to add are accepted");
    }
    // The text before the first backslash names the root, compared without regard to case; with no
    // backslash the key is the root itself with an empty path.
    const size_t slash = inner.find(u'\\');
    const std::string rootName = utf16ToUtf8(inner.substr(0, slash));
    const RootName* root = nullptr;
    for (const RootName& r : kRoots) {
        if (equalsNoCase(r.name, rootName)) {
            root = &r;
        }
    }
    if (root == nullptr) {
        return fail("unknown root key '" + rootName + "'");
    }
    std::u16string_view rest =
        slash == std::u16string_view::npos ? std::u16string_view() : inner.substr(slash + 1);
    size_t begin = 0;
    // Checks each backslash-separated name of the path: a doubled or trailing backslash gives an
    // empty one and a name over kMaxKeyNameUnits units is refused. begin may reach rest.size() so
    // that a trailing backslash is caught as an empty last name.
    while (slash != std::u16string_view::npos && begin <= rest.size()) {
        size_t end = rest.find(u'\\', begin);
        if (end == std::u16string_view::npos) {
            end = rest.size();
        }
        if (end == begin) {
            return fail("a key path with an empty name in it");
        }
        if (end - begin > kMaxKeyNameUnits) {
            return fail("a key name longer than 255 characters");
        }
        begin = end + 1;
    }
    // Such a name would come back with U+FFFD in place of the surrogate: another key.
    if (!isValidUtf16(rest)) {
        return fail("a key name with a lone UTF-16 surrogate, which cannot be restored as it is");
    }
    std::string path = utf16ToUtf8(rest);
    // Lookups use the upper-cased path, while the key keeps the spelling it had when first seen.
    const auto id = std::make_pair(root->root, upperCase(path));
    const auto found = keyIndex_.find(id);
    if (found != keyIndex_.end()) {
        current_ = found->second;
        return true;
    }
    current_ = keys_.size();
    keyIndex_.emplace(id, current_);
    keys_.push_back(RegFileKey{root->root, std::move(path), {}});
    return true;
}

bool Reader::readQuoted(std::u16string_view line, size_t& at, std::u16string& out) {
    // Only a backslash followed by a backslash, a quote, n or r is an escape; a backslash at the
    // very end of the line falls through to the missing-quote error.
    for (size_t i = at + 1; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'"') {
            at = i + 1;
            return true;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++i == line.size()) {
            break;
        }
        switch (line[i]) {
            case u'\\':
            case u'"':
                out += line[i];
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            default:
                return fail("an unknown escape '\\" + utf16ToUtf8(line.substr(i, 1)) + "'");
        }
    }
    return fail("a quoted text without its closing quote");
}

// A comma may end the list, as before a line break.
bool Reader::readHexList(std::u16string_view list, std::vector<uint8_t>& out) {
    // Items are trimmed, so spaces around commas are allowed. After a trailing comma begin passes
    // the end and the loop stops, while an empty item between two commas fails as no hex byte.
    size_t begin = 0;
    while (begin < list.size()) {
        size_t end = list.find(u',', begin);
        if (end == std::u16string_view::npos) {
            end = list.size();
        }
        const std::u16string_view item = trimmed(list.substr(begin, end - begin));
        const auto byte = hexNumber(item);
        // hexNumber accepts up to 8 digits, so the size check keeps each item to one byte: 1ff is
        // refused.
        if (!byte || item.size() > 2) {
            return fail("'" + utf16ToUtf8(item) + "' is not a hex byte");
        }
        out.push_back(static_cast<uint8_t>(*byte));
        begin = end + 1;
    }
    return true;
}

bool Reader::readValue(std::u16string_view line) {
    // A value line belongs to the last key line; none has come yet.
    if (current_ == SIZE_MAX) {
        return fail("a value before any key");
    }
    RegValue value;
    // For @ the name part is that one character; for a quoted name at is reset so that readQuoted
    // starts on the opening quote and leaves at just past the closing one.
    size_t at = 1;
    if (line.front() == u'"') {
        std::u16string name;
        at = 0;
        if (!readQuoted(line, at, name)) {
            return false;
        }
        if (name.size() > kMaxValueNameUnits) {
            return fail("a value name longer than 16383 characters");
        }
        if (!isValidUtf16(name)) {
            return fail(
                "a value name with a lone UTF-16 surrogate, which cannot be restored as it is");
        }
        value.name = utf16ToUtf8(name);
    }
    std::u16string_view rest = trimmed(line.substr(at));
    if (rest.empty() || rest.front() != u'=') {
        return fail("'=' expected after the value's name");
    }
    rest = trimmed(rest.substr(1));
    // "name"=- removes a value on import; only additions are read.
    if (rest == u"-") {
        return fail("the file deletes a value; only keys and values to add are accepted");
    }
    if (!rest.empty() && rest.front() == u'"') {
        std::u16string text;
        size_t end = 0;
        if (!readQuoted(rest, end, text)) {
            return false;
        }
        // Anything but blanks after the closing quote is an error.
        if (!trimmed(rest.substr(end)).empty()) {
            return fail("text after the closing quote");
        }
        value.type = RegType::Sz;
        value.data = stringData(text);
    } else if (rest.starts_with(u"dword:")) {
        // The digits must follow dword: directly, since a space is no hex digit; fewer than 8 are
        // fine, so dword:2a gives 42.
        const auto number = hexNumber(rest.substr(6));
        if (!number) {
            return fail("dword: needs 1 to 8 hex digits");
        }
        // fromDword builds the 4 data bytes and keeps the name already read.
        value = RegValue::fromDword(std::move(value.name), *number);
    } else if (rest.starts_with(u"hex")) {
        rest.remove_prefix(3);
        // A plain hex: means REG_BINARY; hex(N): sets type N, read in hex, so hex(7) gives
        // REG_MULTI_SZ.
        value.type = RegType::Binary;
        if (!rest.empty() && rest.front() == u'(') {
            const size_t close = rest.find(u')');
            const auto type = close == std::u16string_view::npos
                                  ? std::nullopt
                                  : hexNumber(rest.substr(1, close - 1));
            if (!type) {
                return fail("hex(N): needs a type of 1 to 8 hex digits");
            }
            value.type = *type;
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != u':') {
            return fail("':' expected after hex");
        }
        std::u16string list(rest.substr(1));
        // A trailing backslash continues the list on the next line.
        while (!list.empty() && trimmed(list).back() == u'\\') {
            // The backslash is dropped after trimming and the next line's trimmed text is joined
            // directly, so the comma written before the backslash still separates the bytes.
            list = std::u16string(trimmed(list));
            list.pop_back();
            std::u16string_view next;
            // nextLine advances lineNumber_, so later errors name the continuation line.
            if (!nextLine(next)) {
                return fail("the file ends inside a hex list");
            }
            list += trimmed(next);
        }
        if (!readHexList(list, value.data)) {
            return false;
        }
    } else {
        return fail("unknown value data (a quoted text, dword: or hex expected)");
    }
    // A value named again in the same key, in any case, replaces the type and data of the first
    // one and keeps that one's name and place.
    std::vector<RegValue>& values = keys_[current_].values;
    for (RegValue& existing : values) {
        if (equalsNoCase(existing.name, value.name)) {
            existing.type = value.type;
            existing.data = std::move(value.data);
            return true;
        }
    }
    values.push_back(std::move(value));
    return true;
}

}  // namespace

std::string_view regFileRootName(RegRoot root) {
    for (const RootName& r : kRoots) {
        if (r.root == root) {
            return r.name;
        }
    }
    return {};
}

std::string formatRegFile(const std::vector<RegFileKey>& keys) {
    // The header is followed by a blank line; each key ends with a blank line after its values,
    // with CRLF line ends throughout.
    std::u16string text(kHeader);
    text += u"\r\n\r\n";
    for (const RegFileKey& key : keys) {
        text += u'[';
        appendAscii(text, regFileRootName(key.root));
        // A key with an empty path is written as the bare root, which readKey reads back the same
        // way.
        if (!key.path.empty()) {
            text += u'\\';
            text += utf8ToUtf16(key.path);
        }
        text += u"]\r\n";
        for (const RegValue& value : key.values) {
            appendValue(text, value);
        }
        text += u"\r\n";
    }
    // The FF FE byte-order mark first, then each unit low byte first.
    std::string bytes = "\xFF\xFE";
    bytes.reserve(2 + text.size() * 2);
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::optional<std::vector<RegFileKey>> parseRegFile(std::string_view bytes, std::string* error) {
    std::u16string text;
    // A leading FF FE marks UTF-16LE text; the loop starts at byte 2 to skip the mark.
    if (bytes.starts_with("\xFF\xFE")) {
        // An odd byte count would leave the loop's last pair one byte short, so it is refused
        // before reading.
        if (bytes.size() % 2 != 0) {
            if (error != nullptr) {
                *error = "UTF-16 text with an odd number of bytes";
            }
            return std::nullopt;
        }
        text.reserve(bytes.size() / 2);
        for (size_t i = 2; i < bytes.size(); i += 2) {
            text += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                          (static_cast<uint8_t>(bytes[i + 1]) << 8));
        }
    } else {
        // Anything else is read as UTF-8, with an optional EF BB BF mark removed first.
        if (bytes.starts_with("\xEF\xBB\xBF")) {
            bytes.remove_prefix(3);
        }
        if (!isValidUtf8(bytes)) {
            if (error != nullptr) {
                *error = "neither UTF-16LE with a byte-order mark nor UTF-8";
            }
            return std::nullopt;
        }
        text = utf8ToUtf16(bytes);
    }
    return Reader(std::move(text), error).read();
}

}  // namespace tidora::platform
