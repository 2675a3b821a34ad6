// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

// Why the tests have no X server (Xvfb did not start), empty while they have one.
inline std::string& MissingXServer() {
    static std::string why;
    return why;
}
