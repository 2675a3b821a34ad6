// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/settings_file.h"

#include <fcntl.h>

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "frame/ansi_code_page.h"
#include "platform/host_files.h"

namespace tidora::frame {
namespace {

// Far more than the program ever stores; a larger file is not its settings.
constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

}  // namespace

std::optional<SettingsFileText> readSettingsFile(const QString& path, int codePage) {
    const std::string local = QFile::encodeName(path).toStdString();
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::symlink_status(local, missing))) {
        return SettingsFileText{};
    }
    // Never through a link, nor waiting on a FIFO.
    const std::optional<platform::SmallFile> file =
        platform::readSmallFile(AT_FDCWD, local, kMaxFileSize);
    if (!file) {
        return std::nullopt;
    }
    const QByteArray bytes = QByteArray::fromStdString(file->text);
    SettingsFileText content;
    content.byteOrderMark = QStringConverter::encodingForData(bytes);
    if (content.byteOrderMark) {
        QStringDecoder decode(*content.byteOrderMark);
        content.text = decode(bytes);
    } else {
        content.text = decodeCodePage(bytes, codePage);
    }
    return content;
}

bool writeSettingsFile(const QString& path, const SettingsFileText& content, int codePage) {
    const QFileInfo info(path);
    if (info.exists() && (info.isDir() || !(info.permissions() & QFileDevice::WriteOwner))) {
        return false;
    }
    QByteArray bytes;
    if (content.byteOrderMark) {
        QStringEncoder encode(*content.byteOrderMark, QStringConverter::Flag::WriteBom);
        bytes = encode(content.text);
    } else {
        bytes = encodeCodePage(content.text, codePage);
    }
    // In a prefix's user folder the file stays its user's, also when root writes it.
    return platform::replaceFileContents(QFile::encodeName(path).toStdString(),
                                         std::string_view(bytes.constData(), bytes.size()))
        .ok();
}

}  // namespace tidora::frame
