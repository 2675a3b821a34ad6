// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/icon_file.h"

#include <vector>

#include "platform/le_bytes.h"
#include "platform/pe_resources.h"

namespace tidora::platform {
namespace {

constexpr uint16_t kIconType = 1;
// Reserved, type and count, two bytes each.
constexpr size_t kDirectoryHeader = 6;

// The count of a directory of icons (.ico file or icon group) whose entries are entrySize bytes.
std::optional<size_t> directoryCount(std::string_view d, size_t entrySize) {
    // The whole entry table is checked to fit, so entryAt can read any entry without checks of its
    // own.
    if (!fits(d, 0, kDirectoryHeader) || u16At(d, 0) != 0 || u16At(d, 2) != kIconType) {
        return std::nullopt;
    }
    const size_t count = u16At(d, 4);
    return fits(d, kDirectoryHeader, count * entrySize) ? std::optional<size_t>(count)
                                                        : std::nullopt;
}

// A width or height byte of 0 means 256. With no bit count, the color count decides: 2 gives 1, 16
// gives 4, anything else 8.
IconEntry entryAt(std::string_view d, size_t at) {
    const auto side = [](uint8_t v) { return v == 0 ? 256 : int{v}; };
    IconEntry e{side(static_cast<uint8_t>(d[at])), side(static_cast<uint8_t>(d[at + 1])),
                u16At(d, at + 6)};
    if (e.bitCount == 0) {
        const uint8_t colors = static_cast<uint8_t>(d[at + 2]);
        e.bitCount = colors == 2 ? 1 : colors == 16 ? 4 : 8;
    }
    return e;
}

std::optional<IconImage> icoImage(std::string_view bytes, int size) {
    constexpr size_t kEntrySize = 16;
    const auto count = directoryCount(bytes, kEntrySize);
    if (!count) {
        return std::nullopt;
    }
    std::vector<IconEntry> entries;
    for (size_t i = 0; i < *count; ++i) {
        entries.push_back(entryAt(bytes, kDirectoryHeader + i * kEntrySize));
    }
    const auto chosen = chooseIconEntry(entries, size);
    if (!chosen) {
        return std::nullopt;
    }
    const size_t at = kDirectoryHeader + *chosen * kEntrySize;
    // In a .ico entry the image's size is at 8 and its offset in the file at 12; both are checked
    // to fit before the substring.
    const uint32_t dataSize = u32At(bytes, at + 8);
    const uint32_t dataAt = u32At(bytes, at + 12);
    if (!fits(bytes, dataAt, dataSize)) {
        return std::nullopt;
    }
    return decodeIconImage(bytes.substr(dataAt, dataSize));
}

// index 0 or more picks the group by position; a negative index picks it by resource id, -101
// giving id 101. Negating as int64 keeps INT_MIN from overflowing. Group entries are 14 bytes,
// with the icon's resource id at 12 where a .ico entry holds an offset.
std::optional<IconImage> peIcon(const PeResources& resources, int index, int size) {
    constexpr size_t kEntrySize = 14;
    const auto group =
        index >= 0 ? resources.dataAt(PeResourceType::GroupIcon, static_cast<size_t>(index))
                   : resources.dataById(PeResourceType::GroupIcon,
                                        static_cast<uint32_t>(-static_cast<int64_t>(index)));
    const auto count = group ? directoryCount(*group, kEntrySize) : std::nullopt;
    if (!count) {
        return std::nullopt;
    }
    std::vector<IconEntry> entries;
    for (size_t i = 0; i < *count; ++i) {
        entries.push_back(entryAt(*group, kDirectoryHeader + i * kEntrySize));
    }
    const auto chosen = chooseIconEntry(entries, size);
    if (!chosen) {
        return std::nullopt;
    }
    const uint16_t id = u16At(*group, kDirectoryHeader + *chosen * kEntrySize + 12);
    const auto data = resources.dataById(PeResourceType::Icon, id);
    return data ? decodeIconImage(*data) : std::nullopt;
}

}  // namespace

std::optional<IconImage> readIconFile(std::string_view bytes, int index, int size) {
    if (const auto resources = PeResources::open(bytes)) {
        return peIcon(*resources, index, size);
    }
    // A plain .ico holds one set of images, so only index 0 finds anything.
    return index == 0 ? icoImage(bytes, size) : std::nullopt;
}

}  // namespace tidora::platform
