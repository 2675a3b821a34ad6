// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace tidora::frame {

// What a system error (errno) says of a file or folder, as the window says it: in Russian.
QString SystemErrorText(int error);

}  // namespace tidora::frame
