// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/pe_version.h"

#include <algorithm>

#include "platform/le_bytes.h"
#include "platform/pe_resources.h"
#include "platform/text_utf.h"

namespace tidora::platform {
namespace {

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDU;
constexpr size_t kFixedInfoSize = 52;
constexpr uint16_t kTextBlock = 1;

// Rounds up to the next multiple of 4, so 13 gives 16 and 16 stays 16; every part of a block
// starts on such a boundary, counted from the start of the resource.
size_t align4(size_t at) {
    return (at + 3) & ~size_t{3};
}

// One block of the version resource: a header, a key, a value and child blocks. Offsets are
// from the start of the resource, to which the 32-bit alignment of the parts refers.
struct Block {
    std::string key;
    // One past the block's last byte, never beyond the limit given to readBlock, even when the
    // stored length claims more.
    size_t end = 0;
    size_t valueAt = 0;
    // In bytes, already cut so that the value never reaches past the block's end.
    size_t valueSize = 0;
    // Where the first child block would start; it equals end when no room is left for children.
    size_t childrenAt = 0;
};

// Collects 16-bit units from at until a zero unit, or until fewer than two bytes remain before
// end; *terminated tells which of the two stopped it, so a key that runs out can be refused.
std::u16string utf16Until0(std::string_view b, size_t at, size_t end, bool* terminated) {
    std::u16string text;
    *terminated = false;
    for (; at + 2 <= end; at += 2) {
        const char16_t c = u16At(b, at);
        if (c == 0) {
            *terminated = true;
            break;
        }
        text.push_back(c);
    }
    return text;
}

std::optional<Block> readBlock(std::string_view res, size_t at, size_t limit) {
    // At least the 6-byte header of length, value length and type must fit before the limit.
    if (at >= limit || limit - at < 6) {
        return std::nullopt;
    }
    const uint16_t length = u16At(res, at);
    // A length below the header size is refused; with the check above, every accepted block is at
    // least 6 bytes long, so forEachChild always moves forward.
    if (length < 6) {
        return std::nullopt;
    }
    Block block;
    block.end = at + std::min<size_t>(length, limit - at);
    const uint16_t valueLength = u16At(res, at + 2);
    const bool text = u16At(res, at + 4) == kTextBlock;
    bool terminated = false;
    const std::u16string key = utf16Until0(res, at + 6, block.end, &terminated);
    if (!terminated) {
        return std::nullopt;
    }
    block.key = utf16ToUtf8(key);
    // The value starts after the zero-terminated key, rounded up to 4: a block at 0 with a 15-unit
    // key gives 6 + 32 = 38, then 40.
    block.valueAt = std::min(align4(at + 6 + 2 * (key.size() + 1)), block.end);
    // Text values count 16-bit units, so a value length of 10 means 20 bytes here.
    block.valueSize =
        std::min<size_t>(text ? 2 * size_t{valueLength} : valueLength, block.end - block.valueAt);
    block.childrenAt = std::min(align4(block.valueAt + block.valueSize), block.end);
    return block;
}

template <typename Fn>
void forEachChild(std::string_view res, const Block& parent, Fn&& fn) {
    size_t at = parent.childrenAt;
    // Siblings follow one another on 4-byte boundaries; the first child that cannot be read ends
    // the walk, and any after it are dropped.
    while (const auto child = readBlock(res, at, parent.end)) {
        fn(*child);
        at = align4(child->end);
    }
}

// A string table's key must be exactly 8 hex digits in either case: "040904b0" gives 0x040904B0,
// high half and low half as PeVersionInfo stores them.
std::optional<uint32_t> tableKey(std::string_view key) {
    if (key.size() != 8) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (const char c : key) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

void readStringTables(std::string_view res, const Block& fileInfo, PeVersionInfo& info) {
    forEachChild(res, fileInfo, [&](const Block& table) {
        const auto key = tableKey(table.key);
        // Children of StringFileInfo whose key is not such a number are skipped.
        if (!key) {
            return;
        }
        std::vector<std::pair<std::string, std::string>> strings;
        forEachChild(res, table, [&](const Block& s) {
            bool terminated = false;
            // Each string's value runs to its first zero unit, or to the value's end when no zero
            // is stored.
            const std::u16string value =
                utf16Until0(res, s.valueAt, s.valueAt + s.valueSize, &terminated);
            strings.emplace_back(s.key, utf16ToUtf8(value));
        });
        info.stringTables.emplace_back(*key, std::move(strings));
    });
}

void readTranslations(std::string_view res, const Block& varInfo, PeVersionInfo& info) {
    forEachChild(res, varInfo, [&](const Block& var) {
        // Only the first Translation variable that yields entries is used; later ones are skipped.
        if (!info.translations.empty() || !equalsNoCase(var.key, "Translation")) {
            return;
        }
        // Each 4-byte entry holds two 16-bit words, the first going to the high half: words 0x0409
        // and 0x04B0 give 0x040904B0. A tail shorter than 4 bytes is ignored.
        for (size_t at = var.valueAt; at + 4 <= var.valueAt + var.valueSize; at += 4) {
            info.translations.push_back(static_cast<uint32_t>(u16At(res, at)) << 16 |
                                        u16At(res, at + 2));
        }
    });
}

}  // namespace

std::optional<PeVersionInfo> readPeVersionInfo(std::string_view bytes) {
    const auto resources = PeResources::open(bytes);
    // Only the first version resource is read, as the first-language data PeResources gives for
    // index 0.
    const auto res = resources ? resources->dataAt(PeResourceType::Version, 0) : std::nullopt;
    if (!res) {
        return std::nullopt;
    }
    const auto root = readBlock(*res, 0, res->size());
    if (!root) {
        return std::nullopt;
    }
    PeVersionInfo info;
    // The fixed part is read only when the value is large enough to hold it and begins with the
    // signature; otherwise fixedVersion stays empty.
    if (root->valueSize >= kFixedInfoSize && u32At(*res, root->valueAt) == kFixedInfoSignature) {
        // The file version sits at offsets 8 and 12 of the fixed part, most significant half
        // first: ms 0x00010002 and ls 0x00030004 give 1.2.3.4.
        const uint32_t ms = u32At(*res, root->valueAt + 8);
        const uint32_t ls = u32At(*res, root->valueAt + 12);
        info.fixedVersion = {static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms),
                             static_cast<uint16_t>(ls >> 16), static_cast<uint16_t>(ls)};
    }
    // Children with other keys are ignored; a repeated StringFileInfo adds further tables to the
    // same info.
    forEachChild(*res, *root, [&](const Block& child) {
        if (equalsNoCase(child.key, "StringFileInfo")) {
            readStringTables(*res, child, info);
        } else if (equalsNoCase(child.key, "VarFileInfo")) {
            readTranslations(*res, child, info);
        }
    });
    return info;
}

}  // namespace tidora::platform
