// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalog/system_values.h"

namespace tidora::catalog {

namespace {

constexpr SystemValue kValues[] = {
    {"HKLM\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", "MS Serif",
     "Wine registers the MS Serif bitmap font of the code page (serife.fon, serifer.fon, "
     "sere1255.fon...) at a prefix's first start and whenever the code page changes; no Debian "
     "Wine package ships those files"},
};

}  // namespace

std::span<const SystemValue> SystemValues() {
    return kValues;
}

}  // namespace tidora::catalog
