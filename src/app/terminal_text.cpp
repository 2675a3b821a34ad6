// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/terminal_text.h"

namespace tidora::app {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Covers C0 (0x00 to 0x1f), DEL (0x7f) and C1 (0x80 to 0x9f). For example, tab 0x09 counts as a
// control, but 0xa0 does not.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

template <typename Text>
void appendHex(Text& to, const char* prefix, unsigned value) {
    for (const char* p = prefix; *p; ++p) {
        to += *p;
    }
    to += kHex[(value >> 4) & 0xf];
    to += kHex[value & 0xf];
}

}  // namespace

QString terminalText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied whole, and i skips past its low half so that half is not seen
        // again as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            shown += c;
            shown += text[++i];
        } else if (c.isSurrogate()) {
            // A high surrogate with no low one after it, or a low one with no high one before it,
            // becomes U+FFFD.
            shown += QChar::ReplacementCharacter;
        } else if (isControl(c.unicode())) {
            // For example, ESC (U+001B) becomes the four characters \x1b.
            appendHex(shown, "\\x", c.unicode());
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string terminalText(std::string_view utf8) {
    // QString::fromUtf8 turns invalid byte sequences into U+FFFD, and the QString overload then
    // escapes the controls.
    return terminalText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
        .toStdString();
}

QByteArray terminalJson(const QByteArray& json) {
    QByteArray escaped;
    escaped.reserve(json.size());
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        // At the last byte, next is 0, so a trailing 0xc2 is copied unchanged.
        const auto next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
        // Outside strings JSON is ASCII, and QJsonDocument writes valid UTF-8: 0xc2 0x80..0x9f
        // is a C1 control in a string.
        if (byte == 0x7f) {
            appendHex(escaped, "\\u00", byte);
        } else if (byte == 0xc2 && next >= 0x80 && next <= 0x9f) {
            appendHex(escaped, "\\u00", next);
            ++i;
        } else {
            escaped += static_cast<char>(byte);
        }
    }
    return escaped;
}

std::string terminalJson(const QJsonDocument& document) {
    // Indented output, escaped byte by byte before the conversion to std::string.
    return terminalJson(document.toJson(QJsonDocument::Indented)).toStdString();
}

}  // namespace tidora::app
