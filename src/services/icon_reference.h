// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "platform/machine.h"

namespace tidora::services {

// A file and an icon index, as an uninstall entry's DisplayIcon names them.
struct IconReference {
    QString file;
    int index = 0;
};

// "C:\App\app.exe,2", "\"C:\App\app.exe\",0", "\"C:\App\app.ico\"", "%SystemRoot%\x.dll,-5":
// quotes enclose the file, the index follows a comma after it (0 when there is none or it is no
// number); an unquoted path may itself hold commas, so its index follows the last one. Folder
// variables are expanded.
IconReference ParseIconReference(const platform::Machine& machine, const QString& text);

}  // namespace tidora::services
