// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/grid_texts.h"

#include <QStringView>
#include <limits>

#include "catalog/catalog_texts.h"

namespace tidora::stores {
namespace {

// One caption for a column name within one view; the same name, such as ID, can appear in several
// views as separate entries.
struct ColumnCaption {
    GridKind view;
    QStringView column;
    QStringView caption;
};

// Two columns of a view can share a caption, as SIZE and SIZESTR do in the files view, so the grid
// shows the same heading whichever of them it displays.
const ColumnCaption kCaptions[] = {
    {GridKind::Files, u"ID", u"№"},
    {GridKind::Files, u"NAME", u"Имя файла"},
    {GridKind::Files, u"SIZE", u"Размер"},
    {GridKind::Files, u"SIZESTR", u"Размер"},
    {GridKind::Files, u"DATE", u"Дата"},
    {GridKind::Files, u"STATE", u"Состояние"},
    {GridKind::Registry, u"ID", u"№"},
    {GridKind::Registry, u"HOMEKEY", u"Раздел"},
    {GridKind::Registry, u"HKSTR", u"Раздел"},
    {GridKind::Registry, u"NAME", u"Раздел (имя)"},
    {GridKind::Registry, u"VALUE", u"Значение"},
    {GridKind::Registry, u"W_VALUE", u"Значение"},
    {GridKind::Registry, u"STATE", u"Описание"},
    {GridKind::Programs, u"ProgID", u"н"},
    {GridKind::Programs, u"ProgName", u"Название"},
    {GridKind::Programs, u"ProgPublisher", u"Издатель"},
    {GridKind::Programs, u"ProgVersion", u"Версия"},
    {GridKind::Programs, u"ProgInstallDate", u"Установлена"},
    {GridKind::Programs, u"ProgSizeStr", u"Размер"},
    {GridKind::Programs, u"ProgSelect", u"Выбор"},
    {GridKind::Programs, u"ProgIco", u" "},
};

// A value beyond the code's range is no known state and shows nothing.
QString rowStateText(int kind, int64_t state) {
    // The range check comes before the cast, so a 64-bit value outside int's range never becomes a
    // RowState; e.g. 4294967296 gives an empty text without asking the catalog.
    if (state < std::numeric_limits<int>::min() || state > std::numeric_limits<int>::max()) {
        return {};
    }
    return catalog::GetRowStateText(kind, static_cast<helpers::RowState>(state));
}

}  // namespace

QString GridColumnCaption(GridKind view, const QString& column) {
    // A linear scan in table order where the first entry matching both the view and the name
    // (ignoring case) wins: "sizestr" in the files view finds the SIZESTR entry, while "ID" in the
    // programs view finds nothing, since that view names it ProgID, and gives empty.
    for (const ColumnCaption& entry : kCaptions) {
        if (entry.view == view && column.compare(entry.column, Qt::CaseInsensitive) == 0) {
            return entry.caption.toString();
        }
    }
    return {};
}

QString FDQuery_SELFilesSTATEGetText(int64_t state) {
    // The files view asks the catalog with kind 0.
    return rowStateText(0, state);
}

QString FDQuery_SELRegsSTATEGetText(int64_t state) {
    // The registry view asks the catalog with kind 1.
    return rowStateText(1, state);
}

}  // namespace tidora::stores
