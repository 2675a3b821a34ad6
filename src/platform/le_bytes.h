// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tidora::platform {

// Little-endian numbers inside outside bytes. fits() guards every read: the unchecked forms are
// for places where it was called already.
inline bool fits(std::string_view b, uint64_t at, uint64_t size) {
    return at <= b.size() && size <= b.size() - at;
}

inline uint16_t u16At(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

inline uint32_t u32At(std::string_view b, size_t at) {
    return u16At(b, at) | static_cast<uint32_t>(u16At(b, at + 2)) << 16;
}

inline std::optional<uint16_t> read16(std::string_view b, uint64_t at) {
    return fits(b, at, 2) ? std::optional<uint16_t>(u16At(b, at)) : std::nullopt;
}

inline std::optional<uint32_t> read32(std::string_view b, uint64_t at) {
    return fits(b, at, 4) ? std::optional<uint32_t>(u32At(b, at)) : std::nullopt;
}

}  // namespace tidora::platform
