// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHeaderView>

namespace tidora::ui {

// A grid's header drawn by us: each caption shortened with an ellipsis to its column, and the
// sort arrow (down for ascending, up for descending) at the column's right.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

}  // namespace tidora::ui
