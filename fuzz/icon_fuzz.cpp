// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads any bytes as an icon file (.ico or a PE file's icon groups). A picture, when there is
// one, has a sane size and exactly its pixels, or is a PNG stream handed on whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/icon_file.h"

using tidora::platform::readIconFile;

namespace {

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "icon fuzz: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const int index : {0, 1, -1, -100}) {
        const auto image = readIconFile(bytes, index, 32);
        if (!image) {
            continue;
        }
        require(image->width >= 1 && image->width <= 1024, "a width out of range");
        require(image->height >= 1 && image->height <= 1024, "a height out of range");
        if (image->png.empty()) {
            require(image->rgba.size() == static_cast<size_t>(image->width) * image->height * 4,
                    "pixels that do not fill the picture");
        } else {
            require(image->rgba.empty(), "a PNG picture with pixels");
            require(bytes.find(image->png) != std::string_view::npos,
                    "a PNG stream not in the file");
        }
    }
    return 0;
}
