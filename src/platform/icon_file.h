// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string_view>

#include "platform/icon_image.h"

namespace tidora::platform {

// The icon a file holds, as an icon reference names it, in the picture closest to size x size:
// an .ico file (index 0 only), or a PE file's icon group - index >= 0 counts the groups in
// stored order, a negative index names the group whose resource ID is -index. nullopt when the
// file holds no such icon or it is damaged.
std::optional<IconImage> readIconFile(std::string_view bytes, int index, int size);

}  // namespace tidora::platform
