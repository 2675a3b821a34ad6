// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a fresh fixture prefix with COUNT installed programs, each with an uninstall entry whose
// DisplayIcon names a PE file of its own with two icon pictures (16 and 48 pixels, so every
// icon is scaled), for timing tidora-cli programs (bench/programs_list.sh).
#include <cstdlib>
#include <iostream>
#include <string>

#include "fixtures/icon_bytes.h"
#include "fixtures/prefix_builder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tidora-bench-make-programs PREFIX_DIR COUNT\n";
        return 2;
    }
    using tidora::platform::RegValue;
    using tidora::testing::bitmapPicture;
    const int count = std::atoi(argv[2]);
    tidora::testing::PrefixBuilder b(argv[1]);
    b.fresh();
    const std::string exe =
        tidora::testing::peWithIcons({{bitmapPicture(16, 8), bitmapPicture(48, 32)}});
    const std::string uninstall = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const std::string folder = "C:\\Program Files\\Bench " + n;
        // Bytes of its own per file, so no two files are the same.
        b.file(folder + "\\app.exe", exe + "program " + n);
        const std::string key = uninstall + "Bench" + n;
        b.value(key, RegValue::fromString("DisplayName", "Bench Program " + n))
            .value(key, RegValue::fromString("DisplayVersion", "1." + n))
            .value(key, RegValue::fromString("Publisher", "Bench Soft"))
            .value(key, RegValue::fromString("DisplayIcon", "\"" + folder + "\\app.exe\",0"))
            .value(key, RegValue::fromString("UninstallString", "\"" + folder + "\\uninst.exe\""))
            .value(key, RegValue::fromDword("EstimatedSize", 1000 + i));
    }
    b.write();
    return 0;
}
