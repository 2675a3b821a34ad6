// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>

#include "ui/grids/text_settings.h"

namespace tidora::ui {

// The settings of one grid column: width limits, start width, the width the user last gave it,
// sort sign, how its cells and header are drawn, and the data field it shows.
class TColumnHeaderDataItem {
public:
    enum Style { kTextStyle = 0, kPictureStyle = 1, kCheckStyle = 2 };

    TColumnHeaderDataItem();

    double MinWidth() const { return FMinWidth; }
    double MaxWidth() const { return FMaxWidth; }
    double homeWidth() const { return FhomeWidth; }
    double LastWidth() const { return FLastWidth; }
    // A minimum is taken only when not above the maximum (or the maximum is negative), a maximum
    // only when not below the minimum (or the minimum is negative).
    void SetMinWidth(double value);
    void SetMaxWidth(double value);
    // Negative: none (-1).
    void SethomeWidth(double value);
    // A positive width is kept within the positive limits; 0 or less as it is.
    void SetLastWidth(double value);

    int32_t SortSign = 0;  // 0 unsorted, 1 ascending, 2 descending
    int32_t ColumnIndex = -1;
    Style ColumnStyleSign = kTextStyle;
    // Short content (numbers, dates, states): the column takes the width its caption and its
    // cells need, within its limits, until the user sizes it.
    bool FitToContent = false;
    TTextSettingsW CellTextSettings;
    TTextSettingsW HeaderTextSettings;

    const QString& ColFieldData() const { return FColFieldData; }
    void SetColFieldData(const QString& value) { FColFieldData = value.trimmed(); }

private:
    double FMinWidth = 20;
    double FMaxWidth = 150;
    double FhomeWidth = -1;
    double FLastWidth = -1;
    QString FColFieldData;
};

}  // namespace tidora::ui
