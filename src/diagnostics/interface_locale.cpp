// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "diagnostics/interface_locale.h"

namespace tidora::diagnostics {

QLocale interfaceLocale() {
    // Qt's own locale data: the host need not have the Russian locale installed.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return russian;
}

}  // namespace tidora::diagnostics
