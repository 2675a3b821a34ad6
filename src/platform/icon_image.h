// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tidora::platform {

// One picture of an icon: the PNG stream an icon stored as PNG holds, or else its pixels.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first, straight alpha
    std::string png;            // when not empty, the picture itself (rgba is empty)
};

// What an icon directory says of one of its pictures.
struct IconEntry {
    int width = 0;  // 1..256
    int height = 0;
    int bitCount = 0;  // 0 when the directory does not say
};

// The position of the entry closest to size x size: the exact size in the most colours, else
// the nearest larger one (scaled down), else the largest. nullopt for no entries.
std::optional<size_t> chooseIconEntry(const std::vector<IconEntry>& entries, int size);

// The picture of one icon resource or .ico image: a PNG stream, or a device-independent bitmap
// of twice the icon's height (colours, then the transparency mask) in 1, 4, 8, 16, 24 or 32 bits
// per pixel. nullopt when it is damaged or of another kind.
std::optional<IconImage> decodeIconImage(std::string_view data);

}  // namespace tidora::platform
