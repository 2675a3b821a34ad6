// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/environment_block.h"

#include "platform/text_utf.h"

namespace tidora::platform::winepfx {

void EnvironmentBlock::set(std::string_view name, std::string value) {
    // The key is the upper-cased name. When it is new it takes the next position in vars_;
    // otherwise only the value changes, and the name keeps the case it was first set with.
    const auto [it, added] = index_.emplace(upperCase(name), vars_.size());
    if (added) {
        vars_.emplace_back(std::string(name), std::move(value));
    } else {
        vars_[it->second].second = std::move(value);
    }
}

std::optional<std::string> EnvironmentBlock::get(std::string_view name) const {
    const auto it = index_.find(upperCase(name));
    if (it == index_.end()) {
        return std::nullopt;
    }
    // Returns a copy of the value; get("path") finds a variable set as "Path".
    return vars_[it->second].second;
}

std::string EnvironmentBlock::expand(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('%', i);
        if (open == std::string_view::npos) {
            break;
        }
        // An opening '%' with no closing one stops the scan, and the rest of the text is copied as
        // it is.
        const size_t close = text.find('%', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        out.append(text.substr(i, open - i));
        const auto value =
            close > open + 1 ? get(text.substr(open + 1, close - open - 1)) : std::nullopt;
        if (value) {
            out += *value;
        } else {
            out.append(text.substr(open, close - open + 1));
        }
        // Scanning resumes after the closing '%', so a replaced value is never expanded again.
        i = close + 1;
    }
    out.append(text.substr(i));
    return out;
}

}  // namespace tidora::platform::winepfx
