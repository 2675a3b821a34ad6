// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/shell_link.h"

#include <cstdint>
#include <optional>

#include "platform/ansi_code_page.h"
#include "platform/text_utf.h"

namespace tidora::platform {
namespace {

// The header length, which the first 32-bit field of every link file must also hold; the item ID
// list, when present, starts right after it.
constexpr size_t kHeaderSize = 0x4C;
constexpr std::string_view kLinkClsid{
    "\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16};
constexpr std::string_view kMyComputerClsid{
    "\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D", 16};

// Bits of the header's flags field at offset 0x14, read in shellLinkTarget.
constexpr uint32_t kHasLinkTargetIdList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
// When set, any LinkInfo is ignored even if kHasLinkInfo is also set.
constexpr uint32_t kForceNoLinkInfo = 0x100;

// A LinkInfo header of at least 0x24 bytes carries the offsets of Unicode strings; readLinkInfo
// reads those in place of the 8-bit ones.
constexpr uint32_t kLinkInfoMinHeader = 0x1C;
constexpr uint32_t kLinkInfoUnicodeHeader = 0x24;
// Bits of the LinkInfo flags field at offset 8.
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr uint32_t kCommonNetworkRelativeLink = 0x2;

// The signature checked 4 bytes into the extension block that longName finds at the end of a file
// item.
constexpr uint32_t kFileEntryExtension = 0xBEEF0004;

// Bounds-checked little-endian reads; every read that does not fit gives nullopt.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}

    size_t size() const { return data_.size(); }

    // Checks by subtraction so that offset + length cannot overflow; an offset equal to the size
    // with length 0 gives an empty view.
    std::optional<std::string_view> slice(size_t offset, size_t length) const {
        if (offset > data_.size() || length > data_.size() - offset) {
            return std::nullopt;
        }
        return data_.substr(offset, length);
    }

    std::optional<uint16_t> u16(size_t offset) const {
        const auto b = slice(offset, 2);
        if (!b) {
            return std::nullopt;
        }
        // byte() already widens to uint32_t, so the shift cannot lose bits before the cast back to
        // 16 bits.
        return static_cast<uint16_t>(byte(*b, 0) | byte(*b, 1) << 8);
    }

    std::optional<uint32_t> u32(size_t offset) const {
        const auto b = slice(offset, 4);
        if (!b) {
            return std::nullopt;
        }
        return byte(*b, 0) | byte(*b, 1) << 8 | byte(*b, 2) << 16 | uint32_t{byte(*b, 3)} << 24;
    }

    // A zero-terminated 8-bit string that must end inside the data.
    std::optional<std::string_view> ansiString(size_t offset) const {
        if (offset >= data_.size()) {
            return std::nullopt;
        }
        // The view returned points into data_ and excludes the terminator; an empty string is
        // valid when data_[offset] is already zero.
        const size_t end = data_.find('\0', offset);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        return data_.substr(offset, end - offset);
    }

    // A zero-terminated UTF-16LE string that must end inside the data.
    std::optional<std::u16string> utf16String(size_t offset) const {
        std::u16string text;
        // Units are read two bytes at a time from offset, which may be odd; running off the end
        // before a zero unit gives nullopt rather than a truncated string.
        for (size_t at = offset;; at += 2) {
            const auto unit = u16(at);
            if (!unit) {
                return std::nullopt;
            }
            if (*unit == 0) {
                return text;
            }
            text += static_cast<char16_t>(*unit);
        }
    }

private:
    static uint32_t byte(std::string_view b, size_t i) { return static_cast<uint8_t>(b[i]); }

    std::string_view data_;
};

// What the LinkInfo structure says about the target.
struct LinkInfoTarget {
    // The default, Damaged, is what a bare {} return from readLinkInfo yields. None means "nothing
    // usable here, try the ID list", NetworkOnly means the target exists but has no local path.
    enum class Kind { Damaged, LocalPath, NetworkOnly, None } kind = Kind::Damaged;
    std::string path;
};

// A string at an offset of the LinkInfo, which must lie past its header.
std::optional<std::string> linkInfoString(const Bytes& info, uint32_t headerSize, uint32_t offset,
                                          bool unicode, int ansiCodePage) {
    // Rejects an offset that points back into the header, so a string never starts inside the
    // fixed fields.
    if (offset < headerSize) {
        return std::nullopt;
    }
    if (unicode) {
        const auto text = info.utf16String(offset);
        return text ? std::optional(utf16ToUtf8(*text)) : std::nullopt;
    }
    const auto text = info.ansiString(offset);
    return text ? std::optional(decodeCodePage(*text, ansiCodePage)) : std::nullopt;
}

LinkInfoTarget readLinkInfo(const Bytes& info, int ansiCodePage) {
    using Kind = LinkInfoTarget::Kind;
    // Offsets 4 and 8 hold the header size and flags; the header must fit inside the slice that
    // shellLinkTarget cut out by the structure's own size field.
    const auto headerSize = info.u32(4);
    const auto flags = info.u32(8);
    if (!headerSize || !flags || *headerSize < kLinkInfoMinHeader || *headerSize > info.size()) {
        return {};
    }
    if (!(*flags & kVolumeIdAndLocalBasePath)) {
        // Without a local base path the result never has a path; the network bit only decides
        // whether the caller gives up or falls back.
        return {(*flags & kCommonNetworkRelativeLink) ? Kind::NetworkOnly : Kind::None, {}};
    }
    const bool unicode = *headerSize >= kLinkInfoUnicodeHeader;
    // The Unicode base-path and suffix offsets sit at 0x1C and 0x20; the 8-bit ones at 0x10 and
    // 0x18. For example, a header size of 0x24 reads the offsets at 0x1C and 0x20 and decodes
    // UTF-16.
    const auto baseOffset = info.u32(unicode ? 0x1C : 0x10);
    const auto suffixOffset = info.u32(unicode ? 0x20 : 0x18);
    if (!baseOffset || !suffixOffset) {
        return {};
    }
    const auto base = linkInfoString(info, *headerSize, *baseOffset, unicode, ansiCodePage);
    const auto suffix = linkInfoString(info, *headerSize, *suffixOffset, unicode, ansiCodePage);
    if (!base || !suffix) {
        return {};
    }
    // An empty base path gives None so that shellLinkTarget still tries the item ID list.
    if (base->empty()) {
        return {Kind::None, {}};
    }
    // The suffix is joined without a separator; for example, base "C:\Data\" and suffix "a.txt"
    // give "C:\Data\a.txt".
    return {Kind::LocalPath, *base + *suffix};
}

bool isMyComputer(const Bytes& item) {
    const auto type = item.slice(2, 1);
    // The item must be exactly 0x14 bytes: 2 size bytes, type 0x1F at offset 2, one more byte,
    // then the 16-byte CLSID at offsets 4 to 19.
    return item.size() == 0x14 && type && *type == "\x1F" && item.slice(4, 16) == kMyComputerClsid;
}

uint8_t itemType(const Bytes& item) {
    // Precondition: the item is at least 3 bytes long, which idListPath guarantees before any
    // call. Otherwise the optional is dereferenced while empty.
    return static_cast<uint8_t>(item.slice(2, 1)->front());
}

// "C:\" of a drive item; nullopt when the item names no drive.
std::optional<std::string> driveName(const Bytes& item) {
    // The name starts at offset 3 and must be exactly three characters, a letter, ':' and '\', for
    // example "D:\".
    const auto name = item.ansiString(3);
    if (!name || name->size() != 3 || (*name)[1] != ':' || (*name)[2] != '\\') {
        return std::nullopt;
    }
    const char letter = (*name)[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        return std::nullopt;
    }
    return std::string(*name);
}

// The long name of the file-entry extension block, which the item's last two bytes locate.
std::optional<std::string> longName(const Bytes& item) {
    // The item is at least 3 bytes here, so size() - 2 does not wrap.
    const auto blockOffset = item.u16(item.size() - 2);
    if (!blockOffset) {
        return std::nullopt;
    }
    // blockOffset is relative to the item, and the size, version and signature must all lie inside
    // it; a signature read past the end compares unequal to kFileEntryExtension.
    const auto blockSize = item.u16(*blockOffset);
    const auto version = item.u16(*blockOffset + 2);
    const auto signature = item.u32(*blockOffset + 4);
    if (!blockSize || !version || signature != kFileEntryExtension || *version < 3) {
        return std::nullopt;
    }
    // Slicing the block confines the name scan to the block, so a name with no terminator inside
    // it is rejected.
    const auto block = item.slice(*blockOffset, *blockSize);
    if (!block) {
        return std::nullopt;
    }
    // The long name moves further into the block as the version grows: 46 for 9 and above, 42 for
    // 8, 38 for 7, and 20 for versions 3 to 6.
    const size_t nameOffset = *version >= 9 ? 46 : *version >= 8 ? 42 : *version >= 7 ? 38 : 20;
    const auto name = Bytes(*block).utf16String(nameOffset);
    if (!name || name->empty()) {
        return std::nullopt;
    }
    return utf16ToUtf8(*name);
}

// The name of a file or folder item: the long name, else the primary (short) name.
std::optional<std::string> fileEntryName(const Bytes& item, int ansiCodePage) {
    constexpr size_t kPrimaryName = 14;
    std::optional<std::string> name = longName(item);
    if (!name) {
        // Bit 0x04 of the type byte marks a UTF-16 primary name; otherwise it is an 8-bit name in
        // the given code page.
        if (itemType(item) & 0x04) {
            const auto text = item.utf16String(kPrimaryName);
            name = text ? std::optional(utf16ToUtf8(*text)) : std::nullopt;
        } else {
            const auto text = item.ansiString(kPrimaryName);
            name = text ? std::optional(decodeCodePage(*text, ansiCodePage)) : std::nullopt;
        }
    }
    // Empty names and names with a separator are refused, because each name becomes exactly one
    // path component.
    if (!name || name->empty() || name->find_first_of("\\/") != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

// The path the item ID list spells out: My Computer, a drive, then files and folders.
std::string idListPath(const Bytes& list, int ansiCodePage) {
    std::string path;
    size_t index = 0;
    // index counts items. The first must be My Computer, the second a drive, and every later one a
    // file entry; any other item makes the whole path empty.
    for (size_t at = 0;; ++index) {
        const auto size = list.u16(at);
        if (!size) {
            return {};
        }
        if (*size == 0) {
            // A zero size ends the list, and at least My Computer and a drive are required. Those
            // two alone give just the drive, for example "C:\".
            return index >= 2 ? path : std::string();
        }
        const auto data = list.slice(at, *size);
        // Sizes below 3 are rejected, because each item needs its 2 size bytes plus a type byte at
        // offset 2.
        if (!data || *size < 3) {
            return {};
        }
        at += *size;
        const Bytes item(*data);
        if (index == 0) {
            if (!isMyComputer(item)) {
                return {};
            }
        } else if (index == 1) {
            // The high nibble of the type byte selects the kind: 0x20 for drive items and 0x30 for
            // file entries.
            const auto drive = (itemType(item) & 0x70) == 0x20 ? driveName(item) : std::nullopt;
            if (!drive) {
                return {};
            }
            path = *drive;
        } else {
            const auto name =
                (itemType(item) & 0x70) == 0x30 ? fileEntryName(item, ansiCodePage) : std::nullopt;
            if (!name) {
                return {};
            }
            // path is never empty here, since index 1 set it to a drive. A separator is added only
            // when the path does not already end in one, so "C:\" plus "Users" gives "C:\Users".
            path += (path.back() == '\\' ? "" : "\\") + *name;
        }
    }
}

}  // namespace

std::string shellLinkTarget(std::string_view bytes, int ansiCodePage) {
    const Bytes file(bytes);
    const auto flags = file.u32(0x14);
    // A file shorter than the header fails these reads and the comparisons with them, so it gives
    // an empty result.
    if (file.u32(0) != kHeaderSize || file.slice(4, 16) != kLinkClsid || !flags) {
        return {};
    }
    size_t at = kHeaderSize;
    std::optional<std::string_view> idList;
    if (*flags & kHasLinkTargetIdList) {
        const auto size = file.u16(at);
        // The ID list is prefixed by a 16-bit size that does not count those 2 bytes, so the next
        // structure starts at at + 2 + size.
        idList = size ? file.slice(at + 2, *size) : std::nullopt;
        if (!idList) {
            return {};
        }
        at += 2 + *size;
    }
    if ((*flags & kHasLinkInfo) && !(*flags & kForceNoLinkInfo)) {
        const auto size = file.u32(at);
        // The LinkInfo size, unlike the ID list's, includes its own 4-byte field, so the slice
        // starts at the size field itself.
        const auto info = size ? file.slice(at, *size) : std::nullopt;
        if (!info) {
            return {};
        }
        const LinkInfoTarget target = readLinkInfo(Bytes(*info), ansiCodePage);
        // A local path wins over the ID list; Damaged and NetworkOnly stop here with an empty
        // result; None falls through to the ID list.
        switch (target.kind) {
            case LinkInfoTarget::Kind::LocalPath:
                return target.path;
            case LinkInfoTarget::Kind::Damaged:
            case LinkInfoTarget::Kind::NetworkOnly:
                return {};
            case LinkInfoTarget::Kind::None:
                break;
        }
    }
    return idList ? idListPath(Bytes(*idList), ansiCodePage) : std::string();
}

}  // namespace tidora::platform
