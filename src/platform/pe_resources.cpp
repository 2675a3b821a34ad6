// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pe_resources.h"

#include <algorithm>

#include "platform/le_bytes.h"

namespace tidora::platform {
namespace {

// Finds resource data inside the bytes of a PE file. open checks the MZ and PE headers, reads the
// resource data directory's RVA and the section table, and keeps a view of the resource tree,
// which it maps through atRva. The tree has three levels: type, then name or ID, then language.
// typeDirectory finds the second-level directory of a numeric type. dataAt and dataById pick an
// entry in it by position or by ID, and firstLanguageData follows that entry's first language to
// the bytes. Offsets inside the tree count from its start.
constexpr uint32_t kResourceDirectory = 2;
// In an entry's target, this bit marks the offset of a subdirectory; without it, the target is the
// offset of a data entry.
constexpr uint32_t kSubdirectoryFlag = 0x80000000U;

// A directory lists its named entries first and its ID entries after them; total counts both
// kinds.
struct DirectoryCounts {
    uint32_t named = 0;
    uint32_t total = 0;
};

// A directory header is 16 bytes, with the named count at offset 12 and the ID count at offset 14.
std::optional<DirectoryCounts> directoryCounts(std::string_view tree, uint64_t at) {
    if (!fits(tree, at, 16)) {
        return std::nullopt;
    }
    const uint32_t named = u16At(tree, at + 12);
    return DirectoryCounts{named, named + u16At(tree, at + 14)};
}

// The ID (or name offset) and the target of entry i of the directory at `at`.
std::optional<std::pair<uint32_t, uint32_t>> directoryEntry(std::string_view tree, uint64_t at,
                                                            uint32_t i) {
    // Entries follow the 16-byte header at 8 bytes each: entry 2 of a directory at 0x40 lies at
    // 0x60.
    const uint64_t entryAt = at + 16 + 8 * uint64_t{i};
    if (!fits(tree, entryAt, 8)) {
        return std::nullopt;
    }
    return std::pair{u32At(tree, entryAt), u32At(tree, entryAt + 4)};
}

}  // namespace

// The offset of the PE header is stored at 0x3C.
std::optional<uint32_t> peHeaderOffset(std::string_view fileStart) {
    return fileStart.starts_with("MZ") ? read32(fileStart, 0x3C) : std::nullopt;
}

bool isPeSignature(std::string_view bytes) {
    return bytes.starts_with(std::string_view("PE\0\0", 4));
}

std::optional<PeResources> PeResources::open(std::string_view file) {
    const auto peAt = peHeaderOffset(file);
    // 24 bytes cover the 4-byte signature and the 20-byte file header, whose section count (at +6)
    // and optional header size (at +20) are read next.
    if (!peAt || !fits(file, *peAt, 24) || !isPeSignature(file.substr(*peAt))) {
        return std::nullopt;
    }
    const uint16_t sectionCount = u16At(file, *peAt + 6);
    const uint16_t optionalSize = u16At(file, *peAt + 20);
    const uint64_t optionalAt = uint64_t{*peAt} + 24;
    const auto magic = read16(file, optionalAt);
    // 0x10B marks a 32-bit optional header and 0x20B a 64-bit one.
    if (!magic || (*magic != 0x10B && *magic != 0x20B)) {
        return std::nullopt;
    }
    // The data directories start at offset 96 or 112 of the optional header, and their count is
    // the 4 bytes just before them. The resource entry is the third, so it needs more than 2
    // directories and its 8 bytes must fit in the optional header.
    const uint64_t directoriesAt = *magic == 0x20B ? 112 : 96;
    const auto directoryCount = read32(file, optionalAt + directoriesAt - 4);
    const uint64_t resourceAt = directoriesAt + 8 * kResourceDirectory;
    if (!directoryCount || *directoryCount <= kResourceDirectory || resourceAt + 8 > optionalSize) {
        return std::nullopt;
    }
    const auto resourceRva = read32(file, optionalAt + resourceAt);
    if (!resourceRva || *resourceRva == 0) {
        return std::nullopt;
    }
    std::vector<Section> sections;
    const uint64_t tableAt = optionalAt + optionalSize;
    // 40-byte section entries follow the optional header, and only complete entries inside the
    // file are kept. Each entry's virtual address is at offset 12, its raw size at 16 and its file
    // offset at 20.
    for (uint64_t i = 0; i < sectionCount && fits(file, tableAt + 40 * i, 40); ++i) {
        const size_t at = tableAt + 40 * i;
        sections.push_back({u32At(file, at + 12), u32At(file, at + 16), u32At(file, at + 20)});
    }
    // The tree is set after construction because atRva needs the sections.
    PeResources resources(file, std::move(sections), {});
    const auto tree = resources.atRva(*resourceRva);
    if (!tree) {
        return std::nullopt;
    }
    resources.tree_ = *tree;
    return resources;
}

// The bytes an RVA maps to, up to the end of its section's data in the file.
std::optional<std::string_view> PeResources::atRva(uint32_t rva) const {
    for (const Section& s : sections_) {
        // Only the part of a section backed by file data is mapped. Checking rva against
        // virtualAddress first keeps the subtraction from wrapping.
        if (rva < s.virtualAddress || rva - s.virtualAddress >= s.rawSize) {
            continue;
        }
        const uint64_t at = uint64_t{s.rawOffset} + (rva - s.virtualAddress);
        if (at >= file_.size()) {
            return std::nullopt;
        }
        // For a section at file offset 0x400 with 0x200 raw bytes, an RVA 0x10 into it gives bytes
        // from 0x410, at most 0x1F0 of them, fewer where the file ends sooner.
        const uint64_t size =
            std::min<uint64_t>(s.rawSize - (rva - s.virtualAddress), file_.size() - at);
        return file_.substr(at, size);
    }
    return std::nullopt;
}

std::optional<uint32_t> PeResources::typeDirectory(uint32_t type) const {
    const auto counts = directoryCounts(tree_, 0);
    if (!counts) {
        return std::nullopt;
    }
    // Types are matched by ID only, so the loop skips the named entries.
    for (uint32_t i = counts->named; i < counts->total; ++i) {
        const auto entry = directoryEntry(tree_, 0, i);
        if (!entry) {
            return std::nullopt;
        }
        if (entry->first == type) {
            return entry->second & kSubdirectoryFlag
                       ? std::optional<uint32_t>(entry->second & ~kSubdirectoryFlag)
                       : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> PeResources::firstLanguageData(uint32_t nameEntryTarget) const {
    if (!(nameEntryTarget & kSubdirectoryFlag)) {
        return std::nullopt;
    }
    const auto counts = directoryCounts(tree_, nameEntryTarget & ~kSubdirectoryFlag);
    if (!counts || counts->total == 0) {
        return std::nullopt;
    }
    const auto language = directoryEntry(tree_, nameEntryTarget & ~kSubdirectoryFlag, 0);
    // A data entry holds the RVA of the data and then its size; only these first 8 bytes are read.
    // Only the first language is used.
    if (!language || (language->second & kSubdirectoryFlag) || !fits(tree_, language->second, 8)) {
        return std::nullopt;
    }
    const auto data = atRva(u32At(tree_, language->second));
    if (!data) {
        return std::nullopt;
    }
    // substr keeps the size within the bytes the section maps.
    return data->substr(0, u32At(tree_, language->second + 4));
}

size_t PeResources::count(uint32_t type) const {
    const auto directory = typeDirectory(type);
    const auto counts = directory ? directoryCounts(tree_, *directory) : std::nullopt;
    if (!counts) {
        return 0;
    }
    // Only entries that lie inside the tree count.
    const uint64_t room = (tree_.size() - *directory - 16) / 8;
    return static_cast<size_t>(std::min<uint64_t>(counts->total, room));
}

std::optional<std::string_view> PeResources::dataAt(uint32_t type, size_t index) const {
    const auto directory = typeDirectory(type);
    // The index counts named and ID entries together in stored order, so index 0 may be a named
    // entry.
    if (!directory || index >= count(type)) {
        return std::nullopt;
    }
    const auto entry = directoryEntry(tree_, *directory, static_cast<uint32_t>(index));
    return entry ? firstLanguageData(entry->second) : std::nullopt;
}

std::optional<std::string_view> PeResources::dataById(uint32_t type, uint32_t id) const {
    const auto directory = typeDirectory(type);
    const auto counts = directory ? directoryCounts(tree_, *directory) : std::nullopt;
    if (!counts) {
        return std::nullopt;
    }
    // Only ID entries can match, so the named ones are skipped.
    for (uint32_t i = counts->named; i < counts->total; ++i) {
        const auto entry = directoryEntry(tree_, *directory, i);
        if (!entry) {
            return std::nullopt;
        }
        if (entry->first == id) {
            return firstLanguageData(entry->second);
        }
    }
    return std::nullopt;
}

}  // namespace tidora::platform
