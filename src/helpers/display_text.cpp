// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "helpers/display_text.h"

#include <algorithm>

namespace tidora::helpers {

// Negative sizes show "-"; below 1024 the bare byte count is shown with no unit and no locale
// separators, so 512 gives "512".
QString SizeToStr(int aDecimals, int64_t aSize, const QLocale& locale) {
    if (aSize < 0) {
        return "-";
    }
    if (aSize < 1024) {
        return QString::number(aSize);
    }
    struct Unit {
        int64_t limit;
        double divisor;
        const char* name;
    };
    static constexpr Unit kUnits[] = {
        {0x100000, 1024.0, " Kb"},
        {0x40000000, 1048576.0, " Mb"},
        {INT64_MAX, 1073741824.0, " Gb"},
    };
    // Units are tried smallest first, and the Gb entry takes every size left. Example: 1,572,864
    // is not below 0x100000 (1,048,576) but is below 0x40000000, so it shows 1572864 / 1048576 =
    // 1.50 with " Mb".
    for (const Unit& unit : kUnits) {
        if (aSize < unit.limit || unit.limit == INT64_MAX) {
            return locale.toString(static_cast<double>(aSize) / unit.divisor, 'f', aDecimals) +
                   unit.name;
        }
    }
    return {};
}

QString RightChars(const QString& s, int n) {
    return n >= s.size() ? s : s.right(n);
}

QString ShortenFileName(const QString& aPath, int aMaxLen) {
    if (aPath.size() <= aMaxLen) {
        return aPath;
    }
    const int limit = aMaxLen - 3;
    const qsizetype slash = aPath.lastIndexOf('\\');
    const QString name = aPath.mid(slash + 1);
    const QString folder = slash < 0 ? QString() : aPath.left(slash + 1);
    const qsizetype driveEnd = aPath.indexOf('\\');
    const QString drive = driveEnd < 0 ? QString() : aPath.left(driveEnd + 1);
    // Example with aMaxLen 20 and "C:\Windows\System32\drivers\x.sys": limit is 17, and drive
    // "C:\" plus name "x.sys" is 8 < 17, so the first 12 folder characters, "..\" and the name
    // give "C:\Windows\S..\x.sys", 20 characters.
    if (drive.size() + name.size() < limit) {
        // The path is longer than the limit, so the folder and the name together reach it.
        return folder.left(limit - name.size()) + "..\\" + name;
    }
    // Otherwise the name itself is too long: the drive, "..." and the name's last limit minus
    // drive-length characters, which together come to aMaxLen.
    return drive + "..." + RightChars(name, limit - static_cast<int>(drive.size()));
}

QString ShortenText(const QString& s, int aMaxLen) {
    if (s.size() <= aMaxLen) {
        return s;
    }
    // For aMaxLen of 7 or more the result is 5 + 2 + (aMaxLen - 7) = aMaxLen characters; below 7
    // only the first 5 and ".." remain.
    return s.left(5) + ".." + s.right(std::max(0, aMaxLen - 7));
}

}  // namespace tidora::helpers
