// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/icon_image.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/le_bytes.h"

namespace tidora::platform {
namespace {

// Turns the bytes of one icon picture into an IconImage, and picks which icon directory entry best
// fits a requested size. decodeIconImage sends data that begins with the PNG signature to
// pngImage, which reads only the size from IHDR and keeps the stream whole. Anything else goes to
// bitmapHeader, which checks the header and records where the palette and the pixel rows lie.
// decodeBitmap then reads every pixel through pixel() and takes transparency from the mask that
// follows the colour rows. chooseIconEntry looks only at directory entries and uses neither
// decoder.
constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
// Both decoders reject a side above this, which keeps the rgba buffer at no more than 1024 * 1024
// * 4 bytes.
constexpr int kMaxSide = 1024;
// Values of the header's compression field: uncompressed pixels, and pixels described by colour
// masks.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;

// What bitmapHeader found: the picture's size with the height already halved, its depth, and byte
// offsets into the data of the palette and of the first stored pixel row; paletteSize counts
// 4-byte entries.
struct Bitmap {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    size_t paletteAt = 0;
    size_t paletteSize = 0;
    size_t pixelsAt = 0;
};

// Stored rows are padded to a multiple of 4 bytes: width 5 at 4 bits is 20 bits, so 4 bytes; width
// 3 at 24 bits is 72 bits, so 12 bytes.
size_t rowBytes(int width, int bitCount) {
    return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

std::optional<Bitmap> bitmapHeader(std::string_view data) {
    const auto headerSize = read32(data, 0);
    // The header must be at least 40 bytes and lie inside the data, so the fields read below at
    // offsets up to 35 need no check of their own.
    if (!headerSize || *headerSize < 40 || !fits(data, 0, *headerSize)) {
        return std::nullopt;
    }
    Bitmap b;
    b.width = static_cast<int32_t>(u32At(data, 4));
    const auto fullHeight = static_cast<int32_t>(u32At(data, 8));
    // The stored height covers the colour rows and the mask rows, so the picture is half of it: 64
    // gives 32. A negative stored height gives a negative half, which the check below rejects.
    b.height = fullHeight / 2;
    b.bitCount = u16At(data, 14);
    const uint32_t compression = u32At(data, 16);
    const uint32_t colorsUsed = u32At(data, 32);
    if (b.width <= 0 || b.width > kMaxSide || b.height <= 0 || b.height > kMaxSide) {
        return std::nullopt;
    }
    switch (b.bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            if (compression != kRgb) {
                return std::nullopt;
            }
            break;
        case 16:
        case 32:
            if (compression != kRgb && compression != kBitFields) {
                return std::nullopt;
            }
            break;
        default:
            return std::nullopt;
    }
    b.paletteAt = *headerSize;
    if (b.bitCount <= 8) {
        // A palette has at most 2^bitCount entries, and a colorsUsed of 0 or above that means the
        // full count: 8 bits with colorsUsed 0 gives 256 entries, or 1024 bytes.
        const uint32_t most = 1U << b.bitCount;
        b.paletteSize = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
    }
    b.pixelsAt = b.paletteAt + 4 * b.paletteSize;
    // Bit fields of the standard layout follow a plain header; other masks are not honoured.
    if (compression == kBitFields && *headerSize == 40) {
        b.pixelsAt += 12;
    }
    // The palette lies before pixelsAt, so this check also covers every palette entry, and pixel()
    // can read both the rows and the palette without checks. The mask is checked on its own in
    // decodeBitmap.
    if (!fits(data, b.pixelsAt, rowBytes(b.width, b.bitCount) * static_cast<size_t>(b.height))) {
        return std::nullopt;
    }
    return b;
}

// The colour of pixel x of a row, as B, G, R, A.
std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> pixel(std::string_view data, const Bitmap& b,
                                                     std::string_view row, int x) {
    const auto byteAt = [&](size_t at) { return static_cast<uint8_t>(row[at]); };
    // An index beyond the palette gives opaque black. A palette's fourth byte is ignored, so every
    // palette colour is opaque.
    const auto fromPalette = [&](uint32_t index) -> std::tuple<uint8_t, uint8_t, uint8_t, uint8_t> {
        if (index >= b.paletteSize) {
            return {0, 0, 0, 255};
        }
        const size_t at = b.paletteAt + 4 * index;
        return {static_cast<uint8_t>(data[at]), static_cast<uint8_t>(data[at + 1]),
                static_cast<uint8_t>(data[at + 2]), 255};
    };
    const auto ux = static_cast<size_t>(x);
    switch (b.bitCount) {
        case 1:
            // The most significant bit is the leftmost pixel: x = 10 reads byte 1, shifted right
            // by 5.
            return fromPalette((byteAt(ux / 8) >> (7 - ux % 8)) & 1);
        case 4:
            // The high nibble holds the even pixel.
            return fromPalette((byteAt(ux / 2) >> (ux % 2 ? 0 : 4)) & 0xF);
        case 8:
            return fromPalette(byteAt(ux));
        case 16: {
            // Sixteen bits are three 5-bit fields with blue lowest. five() widens each field by
            // repeating its top bits: 31 gives 255, 16 gives 132.
            const uint16_t v = u16At(row, 2 * ux);
            const auto five = [](unsigned c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
            return {five(v & 0x1F), five((v >> 5) & 0x1F), five((v >> 10) & 0x1F), 255};
        }
        case 24:
            return {byteAt(3 * ux), byteAt(3 * ux + 1), byteAt(3 * ux + 2), 255};
        default:
            // 32 bits, the only depth bitmapHeader leaves for this case.
            return {byteAt(4 * ux), byteAt(4 * ux + 1), byteAt(4 * ux + 2), byteAt(4 * ux + 3)};
    }
}

IconImage decodeBitmap(std::string_view data, const Bitmap& b) {
    IconImage image;
    image.width = b.width;
    image.height = b.height;
    image.rgba.resize(static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4);
    const size_t colorRow = rowBytes(b.width, b.bitCount);
    const size_t maskRow = rowBytes(b.width, 1);
    // The mask starts right after the last colour row. Its 1-bit rows are padded as colour rows
    // are, so width 32 gives 4 bytes per row.
    const size_t maskAt = b.pixelsAt + colorRow * static_cast<size_t>(b.height);
    // A mask cut off by the end of the data leaves the picture opaque.
    const bool hasMask = fits(data, maskAt, maskRow * static_cast<size_t>(b.height));
    bool anyAlpha = false;
    for (int y = 0; y < b.height; ++y) {
        // Rows are stored bottom-up.
        const size_t stored = static_cast<size_t>(b.height - 1 - y);
        const std::string_view row = data.substr(b.pixelsAt + stored * colorRow, colorRow);
        for (int x = 0; x < b.width; ++x) {
            const auto [blue, green, red, alpha] = pixel(data, b, row, x);
            uint8_t* out = &image.rgba[(static_cast<size_t>(y) * b.width + x) * 4];
            out[0] = red;
            out[1] = green;
            out[2] = blue;
            out[3] = alpha;
            // This records whether any 32-bit pixel has a non-zero alpha.
            anyAlpha = anyAlpha || (b.bitCount == 32 && alpha != 0);
        }
    }
    // A 32-bit picture whose alpha is all zero, like every other depth, takes its transparency
    // from the mask.
    if (b.bitCount == 32 && anyAlpha) {
        return image;
    }
    // This pass overwrites the alpha of every pixel. A set mask bit makes the pixel transparent,
    // and every pixel is opaque when there is no mask.
    for (int y = 0; y < b.height; ++y) {
        const size_t stored = static_cast<size_t>(b.height - 1 - y);
        for (int x = 0; x < b.width; ++x) {
            bool transparent = false;
            if (hasMask) {
                const auto bits = static_cast<uint8_t>(data[maskAt + stored * maskRow + x / 8]);
                transparent = (bits >> (7 - x % 8)) & 1;
            }
            image.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3] = transparent ? 0 : 255;
        }
    }
    return image;
}

std::optional<IconImage> pngImage(std::string_view data) {
    // After the signature the IHDR chunk comes first: length, "IHDR", width, height (big-endian).
    if (!fits(data, 0, 24) || data.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    const auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            v = v << 8 | static_cast<uint8_t>(data[at + i]);
        }
        return v;
    };
    const uint32_t width = be32(16);
    const uint32_t height = be32(20);
    if (width == 0 || width > kMaxSide || height == 0 || height > kMaxSide) {
        return std::nullopt;
    }
    IconImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    // The whole stream is kept and rgba stays empty, so whoever uses the image decodes the PNG.
    image.png = std::string(data);
    return image;
}

}  // namespace

// Entries are ranked by comparing the tuple (kind, distance, -bitCount). For size 24, a 32x32
// entry gives (1, 8, ...), a 48x48 entry gives (1, 24, ...) and a 16x16 entry gives (2, 8, ...),
// so the 32x32 entry wins. The comparison is strict, so on a tie the earlier entry stays, and a
// bitCount of 0 ranks behind any known depth of the same size.
std::optional<size_t> chooseIconEntry(const std::vector<IconEntry>& entries, int size) {
    std::optional<size_t> best;
    // bestKey is read only once best is set.
    std::tuple<int, int, int> bestKey;
    for (size_t i = 0; i < entries.size(); ++i) {
        const IconEntry& e = entries[i];
        const int side = std::max(e.width, e.height);
        // Exact first, then larger ones nearest first, then smaller ones largest first.
        const int kind = side == size ? 0 : side > size ? 1 : 2;
        const std::tuple<int, int, int> key{kind, std::abs(side - size), -e.bitCount};
        if (!best || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    return best;
}

std::optional<IconImage> decodeIconImage(std::string_view data) {
    if (data.starts_with(kPngSignature)) {
        return pngImage(data);
    }
    const auto bitmap = bitmapHeader(data);
    if (!bitmap) {
        return std::nullopt;
    }
    return decodeBitmap(data, *bitmap);
}

}  // namespace tidora::platform
