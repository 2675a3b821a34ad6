// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/icon_file.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/icon_bytes.h"
#include "fixtures/temp_dir.h"
#include "platform/pe_version.h"

namespace tidora::platform {
namespace {

using testing::bitmapPicture;
using testing::IconPicture;

// Writes v little-endian into four existing bytes starting at at; there is no bounds check, so the
// offset must already lie inside bytes.
void set32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(v >> (8 * i));
    }
}

// The same little-endian write, for two bytes.
void set16(std::string& bytes, size_t at, uint16_t v) {
    bytes[at] = static_cast<char>(v);
    bytes[at + 1] = static_cast<char>(v >> 8);
}

std::array<uint8_t, 4> pixelAt(const IconImage& image, int x, int y) {
    // rgba is row-major with four bytes per pixel, top row first. For example, pixel (5, 9) of a
    // 32-wide image starts at (9 * 32 + 5) * 4 = 1172.
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// A PNG stream of side x side as far as its header; the reader hands it on as it is.
std::string pngStream(int side) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Side is written twice, as width and then height, each as four bytes with the most
    // significant byte first.
    for (const int shift : {24, 16, 8, 0, 24, 16, 8, 0}) {
        png.push_back(static_cast<char>(side >> shift));
    }
    return png + std::string("\x08\x06\0\0\0", 5);
}

TEST(IconFile, DecodesEveryDepthFromIcoAndPeTopRowFirstWithTheMask) {
    // Every supported depth is read from both a bare .ico and a PE resource. Index 0 and size 32
    // pick the only picture, and a bitmap source must leave png empty.
    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        const IconPicture picture = bitmapPicture(32, bits);
        for (const bool pe : {false, true}) {
            SCOPED_TRACE(std::to_string(bits) + (pe ? " bits in a PE file" : " bits in an .ico"));
            const std::string file =
                pe ? testing::peWithIcons({{picture}}) : testing::icoFile({picture});
            const auto image = readIconFile(file, 0, 32);
            ASSERT_TRUE(image);
            ASSERT_EQ(image->width, 32);
            ASSERT_EQ(image->height, 32);
            ASSERT_EQ(image->rgba.size(), 32U * 32 * 4);
            EXPECT_TRUE(image->png.empty());
            for (const auto& [x, y] :
                 {std::pair{0, 0}, {1, 0}, {31, 0}, {0, 1}, {5, 9}, {31, 31}}) {
                EXPECT_EQ(pixelAt(*image, x, y), testing::bitmapPixel(bits, x, y))
                    << "pixel " << x << "," << y;
            }
        }
    }
}

TEST(IconFile, ThirtyTwoBitsWithoutAlphaTakeTheMask) {
    // The picture's alpha channel is unused here, so transparency comes from the mask: the
    // fixture's pixel (0, 0) is masked out and the others are opaque.
    const auto image = readIconFile(testing::icoFile({bitmapPicture(16, 32, true)}), 0, 32);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelAt(*image, 0, 0)[3], 0);
    EXPECT_EQ(pixelAt(*image, 1, 0)[3], 255);
    EXPECT_EQ(pixelAt(*image, 15, 15)[3], 255);
}

TEST(IconFile, TakesThePictureNearestTo32) {
    struct Case {
        std::vector<std::pair<int, int>> pictures;  // side, bits
        std::pair<int, int> chosen;
    };
    // At equal side the deeper picture wins (32 bits over 8 and 4). With no 32, 48 beats both 16
    // and 64 even at 8 bits. 24 at 4 bits beats 16 at 32 bits, and a lone 256 is taken as it is.
    const Case cases[] = {
        {{{16, 32}, {48, 32}, {32, 8}, {32, 32}, {32, 4}}, {32, 32}},
        {{{16, 32}, {64, 32}, {48, 8}}, {48, 8}},
        {{{16, 32}, {24, 4}}, {24, 4}},
        {{{256, 32}}, {256, 32}},
    };
    for (const Case& c : cases) {
        std::vector<IconPicture> pictures;
        for (const auto& [side, bits] : c.pictures) {
            pictures.push_back(bitmapPicture(side, bits));
        }
        for (const bool pe : {false, true}) {
            const std::string file =
                pe ? testing::peWithIcons({pictures}) : testing::icoFile(pictures);
            const auto image = readIconFile(file, 0, 32);
            ASSERT_TRUE(image) << c.chosen.first;
            EXPECT_EQ(image->width, c.chosen.first);
            // The depth shows in the colours of a palette picture.
            EXPECT_EQ(pixelAt(*image, 3, 2), testing::bitmapPixel(c.chosen.second, 3, 2));
        }
    }
}

TEST(IconFile, IndexCountsGroupsOrNamesAnIdAndPngPassesThrough) {
    const std::string file = testing::peWithIcons(
        {{bitmapPicture(16, 8)}, {bitmapPicture(24, 8)}, {{32, 32, pngStream(32)}}}, {7, 101, 300});
    EXPECT_EQ(readIconFile(file, 0, 32)->width, 16);
    EXPECT_EQ(readIconFile(file, 1, 32)->width, 24);
    EXPECT_EQ(readIconFile(file, -101, 32)->width, 24);
    EXPECT_EQ(readIconFile(file, -7, 32)->width, 16);
    const auto png = readIconFile(file, 2, 32);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->png, pngStream(32));
    EXPECT_TRUE(png->rgba.empty());
    EXPECT_EQ(png->height, 32);
    // These fail because 3 is past the three groups, and no group has id 1 or 102. The smallest
    // int is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    for (const int index : {3, 1000, -1, -102, -2147483647 - 1}) {
        EXPECT_FALSE(readIconFile(file, index, 32)) << index;
    }
    const std::string ico = testing::icoFile({bitmapPicture(32, 8)});
    EXPECT_TRUE(readIconFile(ico, 0, 32));
    EXPECT_FALSE(readIconFile(ico, 1, 32));
    for (const std::string& bytes :
         {std::string(), std::string("MZ"), std::string("text"), std::string("\0\0\1\0\0\0", 6)}) {
        EXPECT_FALSE(readIconFile(bytes, 0, 32)) << bytes.size();
    }
}

TEST(IconFile, TruncatedFilesNeverReadPastTheEnd) {
    const std::vector<IconPicture> pictures{bitmapPicture(16, 4), bitmapPicture(32, 32)};
    for (const std::string& full : {testing::icoFile(pictures), testing::peWithIcons({pictures}),
                                    testing::peWithIcons({pictures}, {}, false)}) {
        const auto whole = readIconFile(full, 0, 32);
        ASSERT_TRUE(whole);
        // Every prefix shorter than the whole file is tried, from empty upward.
        for (size_t length = 0; length < full.size(); ++length) {
            // A copy of its own, so that reading one byte too far is caught by memory checkers.
            const std::string cut = full.substr(0, length);
            const auto image = readIconFile(cut, 0, 32);
            if (image) {
                EXPECT_EQ(image->width, whole->width) << length;
                // Only the mask can be cut off; the colours are whole.
                for (size_t i = 0; i < image->rgba.size(); i += 4) {
                    // Only the first channel of each pixel is compared, since a cut mask may
                    // change alpha but must never change colours.
                    EXPECT_EQ(image->rgba[i], whole->rgba[i]) << length;
                }
            }
        }
    }
}

TEST(IconFile, DamagedDirectoriesAndBitmaps) {
    const IconPicture picture = bitmapPicture(32, 8);
    const std::string ico = testing::icoFile({picture});
    constexpr size_t kEntry = 6;
    // The directory entry follows the six-byte header. With one entry, the bitmap starts after
    // that entry's 16 bytes. Offsets inside the entry and bitmap header below follow the standard
    // icon and BITMAPINFOHEADER layouts.
    constexpr size_t kBitmap = 6 + 16;
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"not an icon directory", [](std::string& b) { set16(b, 2, 2); }},
        {"many entries", [](std::string& b) { set16(b, 4, 0xFFFF); }},
        {"data far away", [](std::string& b) { set32(b, kEntry + 12, 0xFFFFFFF0); }},
        {"data size huge", [](std::string& b) { set32(b, kEntry + 8, 0xFFFFFFFF); }},
        {"header size huge", [](std::string& b) { set32(b, kBitmap, 0x7FFFFFFF); }},
        {"header size small", [](std::string& b) { set32(b, kBitmap, 12); }},
        {"width zero", [](std::string& b) { set32(b, kBitmap + 4, 0); }},
        {"width negative", [](std::string& b) { set32(b, kBitmap + 4, 0xFFFFFFE0); }},
        {"width huge", [](std::string& b) { set32(b, kBitmap + 4, 0x10000); }},
        {"height huge", [](std::string& b) { set32(b, kBitmap + 8, 0x7FFFFFFF); }},
        {"height one row", [](std::string& b) { set32(b, kBitmap + 8, 1); }},
        {"unknown depth", [](std::string& b) { set16(b, kBitmap + 14, 3); }},
        {"run-length coded", [](std::string& b) { set32(b, kBitmap + 16, 1); }},
        {"pixels cut short", [](std::string& b) { set32(b, kBitmap + 8, 4 * 32); }},
    };
    for (const Case& c : cases) {
        std::string bytes = ico;
        c.damage(bytes);
        EXPECT_FALSE(readIconFile(bytes, 0, 32)) << c.name;
    }
    // More palette colours than the depth has are not read beyond its size.
    std::string bytes = ico;
    // Offset 32 of the bitmap header is the count of palette colours used. A huge count must be
    // capped to what 8 bits allow, not read as a palette.
    set32(bytes, kBitmap + 32, 0xFFFFFFFF);
    EXPECT_TRUE(readIconFile(bytes, 0, 32));

    // A group naming an icon that is not there.
    std::string pe = testing::peWithIcons({{picture}});
    // The search finds the group directory with one entry; 6 + 12 reaches that entry's icon id,
    // which is set to 9, an icon that does not exist.
    const size_t group = pe.rfind(std::string("\0\0\1\0\1\0", 6));
    ASSERT_NE(group, std::string::npos);
    set16(pe, group + 6 + 12, 9);
    EXPECT_FALSE(readIconFile(pe, 0, 32));
}

#ifdef TIDORA_WINPROGS_DIR
// The test application built by mingw-w64's windres from the fixtures' icon: a real linker's
// resource layout.
TEST(IconFile, ReadsTheIconAndVersionOfARealWindowsProgram) {
    const std::string exe = testing::readFile(std::string(TIDORA_WINPROGS_DIR) + "/test_app.exe");
    const auto image = readIconFile(exe, 0, 32);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 32);
    for (const auto& [x, y] : {std::pair{0, 0}, {7, 3}, {31, 31}}) {
        EXPECT_EQ(pixelAt(*image, x, y), testing::bitmapPixel(32, x, y)) << x << "," << y;
    }
    // Asking for 16 picks the program's 16-pixel picture, and index 1 fails because it has a
    // single icon group.
    EXPECT_EQ(readIconFile(exe, 0, 16)->width, 16);
    EXPECT_FALSE(readIconFile(exe, 1, 32));
    const auto version = readPeVersionInfo(exe);
    ASSERT_TRUE(version);
    EXPECT_EQ(version->fixedVersion, (std::array<uint16_t, 4>{1, 2, 3, 0}));
    ASSERT_FALSE(version->stringTables.empty());
    EXPECT_EQ(version->stringTables[0].second[0],
              (std::pair<std::string, std::string>{"CompanyName", "Tidora Testers"}));
}
#endif

}  // namespace
}  // namespace tidora::platform
