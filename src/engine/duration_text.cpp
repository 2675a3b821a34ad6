// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/duration_text.h"

namespace tidora::engine {

QString DeltaTimeText(int64_t aDeltaMSec) {
    if (aDeltaMSec <= 0) {
        return QStringLiteral("0:0:0");
    }
    int64_t seconds = aDeltaMSec / 1000;
    const int64_t rest = aDeltaMSec % 1000;
    // Rounds half to even: 2500 ms gives 2 s, 3500 ms gives 4 s, and 1501 ms gives 2 s.
    if (rest > 500 || (rest == 500 && seconds % 2 != 0)) {
        ++seconds;
    }
    const QString text =
        QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60).arg(seconds % 60);
    // For example, 500 ms rounds to 0 s and shows as 0:0:1, while 3725000 ms shows as 1:2:5.
    return text == QStringLiteral("0:0:0") ? QStringLiteral("0:0:1") : text;
}

}  // namespace tidora::engine
