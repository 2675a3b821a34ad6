// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/system_error_text.h"

#include <cerrno>

namespace tidora::frame {

// Errno values that call for the same advice to the user share one phrase, so EACCES and EPERM, or
// ENOSPC and EDQUOT, read alike.
QString SystemErrorText(int error) {
    switch (error) {
        case EROFS:
            return QStringLiteral("файловая система доступна только для чтения");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет прав на запись");
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("на диске нет свободного места");
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("папка не найдена");
        case ELOOP:
            return QStringLiteral("на его месте символическая ссылка");
        case EIO:
            return QStringLiteral("ошибка чтения или записи на диске");
        default:
            // Any code not listed above keeps its number in the text, so the user still sees which
            // error it was.
            return QStringLiteral("системная ошибка %1").arg(error);
    }
}

}  // namespace tidora::frame
