// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/grids/column_header_item.h"

namespace tidora::ui {

// Header captions default to centred; cell text keeps the settings' own default.
TColumnHeaderDataItem::TColumnHeaderDataItem() {
    HeaderTextSettings.HorzAlign = TextAlign::Center;
}

// With the default maximum of 150, SetMinWidth(200) is ignored and the minimum stays 20.
void TColumnHeaderDataItem::SetMinWidth(double value) {
    if (FMaxWidth >= value || FMaxWidth < 0) {
        FMinWidth = value;
    }
}

void TColumnHeaderDataItem::SetMaxWidth(double value) {
    if (value >= FMinWidth || FMinWidth < 0) {
        FMaxWidth = value;
    }
}

void TColumnHeaderDataItem::SethomeWidth(double value) {
    // Every negative value becomes -1, so callers only need to test for below 0.
    FhomeWidth = value < 0 ? -1 : value;
}

// With limits 20 and 150, 200 is kept as 150 and 10 as 20; -1 is stored as -1, meaning no width
// yet.
void TColumnHeaderDataItem::SetLastWidth(double value) {
    if (value > 0) {
        if (FMinWidth > 0 && value < FMinWidth) {
            value = FMinWidth;
        } else if (FMaxWidth > 0 && value > FMaxWidth) {
            value = FMaxWidth;
        }
    }
    FLastWidth = value;
}

}  // namespace tidora::ui
