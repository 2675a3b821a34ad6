// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tidora::platform {

// Resource types of a PE file.
namespace PeResourceType {
inline constexpr uint32_t Icon = 3;
inline constexpr uint32_t GroupIcon = 14;
inline constexpr uint32_t Version = 16;
}  // namespace PeResourceType

// Where the PE header of an executable or library begins (e_lfanew), as its MS-DOS header names
// it; nullopt when the bytes do not start with a whole MS-DOS header ("MZ", 64 bytes).
std::optional<uint32_t> peHeaderOffset(std::string_view fileStart);
// Whether the bytes begin with the signature of a PE header, "PE\0\0".
bool isPeSignature(std::string_view bytes);

// The resource tree of a PE file (PE32 or PE32+). Every offset and size in it is checked
// against the bytes: a damaged tree gives fewer resources, never a read past the end. The bytes
// must outlive the object.
class PeResources {
public:
    // nullopt when the bytes are no PE file or have no resource directory.
    static std::optional<PeResources> open(std::string_view file);

    // How many resources of a type there are (named ones first, then numbered, as stored).
    size_t count(uint32_t type) const;
    // The data (first language) of the resource at that position among those of its type.
    std::optional<std::string_view> dataAt(uint32_t type, size_t index) const;
    // The data (first language) of the resource of that type with the numeric ID.
    std::optional<std::string_view> dataById(uint32_t type, uint32_t id) const;

private:
    struct Section {
        uint32_t virtualAddress = 0;
        uint32_t rawSize = 0;
        uint32_t rawOffset = 0;
    };

    PeResources(std::string_view file, std::vector<Section> sections, std::string_view tree)
        : file_(file), sections_(std::move(sections)), tree_(tree) {}

    std::optional<std::string_view> atRva(uint32_t rva) const;
    std::optional<uint32_t> typeDirectory(uint32_t type) const;
    std::optional<std::string_view> firstLanguageData(uint32_t nameEntryTarget) const;

    std::string_view file_;
    std::vector<Section> sections_;
    std::string_view tree_;
};

}  // namespace tidora::platform
