// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/ansi_code_page.h"

#include <string_view>

namespace tidora::frame {

// The bytes go through the platform decoder to UTF-8 and then into a QString. Sizes are passed
// explicitly, so zero bytes inside the text are kept.
QString decodeCodePage(QByteArrayView bytes, int codePage) {
    const std::string text = platform::decodeCodePage(
        std::string_view(bytes.data(), static_cast<size_t>(bytes.size())), codePage);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The reverse path: the QString becomes UTF-8 and then the code page's bytes.
QByteArray encodeCodePage(QStringView text, int codePage) {
    const QByteArray utf8 = text.toUtf8();
    const std::string bytes = platform::encodeCodePage(
        std::string_view(utf8.data(), static_cast<size_t>(utf8.size())), codePage);
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace tidora::frame
