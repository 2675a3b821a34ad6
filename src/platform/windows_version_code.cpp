// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/windows_version_code.h"

namespace tidora::platform {

int windowsVersionCode(const WindowsVersion& version) {
    if (version.major >= 1 && version.major <= 5) {
        return static_cast<int>(version.major);
    }
    if (version.major == 6) {
        // Major 6 with minor 1 is Windows 7; every other minor of 6 gives 6.
        return version.minor == 1 ? 7 : 6;
    }
    // Major 10 covers Windows 10 and 11; majors 7 to 9 and above 10 give 0.
    return version.major == 10 ? 10 : 0;
}

}  // namespace tidora::platform
