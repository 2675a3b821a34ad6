// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/catalog_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/item_class_name.h"
#include "app/terminal_text.h"
#include "catalog/catalog_items.h"
#include "catalog/catalog_texts.h"
#include "catalog/clean_items_table.h"
#include "catalog/clean_paths.h"
#include "catalog/item_paths.h"
#include "engine/other_clean_item.h"

namespace tidora::app {

namespace {

using catalog::CleanItemParams;
using catalog::CleanPathRow;

// Where an entry the catalog looked at ended up.
enum class EntryList { Search, Exclude, NotUsed };

// One value the catalog looked at, the list it ended up in, and its state from the paths table.
struct ReportEntry {
    EntryList list;
    QString value;
    int state;  // of the paths table: 0 not tested, 1 exists, 2 missing
};

// The report for one item. mask starts as "*.*", may be changed by DefineItemPaths and is printed
// only for TYPE 1.
struct ItemReport {
    CleanItemParams params;
    QString mask;
    bool offered = false;
    // Printed only when offered is false.
    QString notOfferedReason;
    std::vector<ReportEntry> entries;  // searched, then excluded, then not used
};

// Any value other than 1 or 2, including 0, reads as "not tested".
QString stateName(int state) {
    switch (state) {
        case 1:
            return QStringLiteral("exists");
        case 2:
            return QStringLiteral("missing");
        default:
            return QStringLiteral("not tested");
    }
}

// NotUsed leaves the switch so the single return after it also covers any value outside the enum.
QString listName(EntryList list) {
    switch (list) {
        case EntryList::Search:
            return QStringLiteral("search");
        case EntryList::Exclude:
            return QStringLiteral("exclude");
        case EntryList::NotUsed:
            break;
    }
    return QStringLiteral("notUsed");
}

// Each of the four regimes is asked for its item list, and the ID is compared as a string. An item
// in the Quick and Full lists gives the numeric values of those two regimes.
QStringList regimesOf(int id) {
    QStringList regimes;
    for (catalog::CleanRegime regime : {catalog::CleanRegime::Quick, catalog::CleanRegime::Optimal,
                                        catalog::CleanRegime::Full, catalog::CleanRegime::User}) {
        QStringList ids;
        if (catalog::GetRegimeItemsList(regime, ids) && ids.contains(QString::number(id))) {
            regimes.append(QString::number(static_cast<int32_t>(regime)));
        }
    }
    return regimes;
}

// The item's entries as its lists hold them: what it searches and leaves out, then what the
// catalog recorded but the item does not use (a missing folder, one replaced by others).
std::vector<ReportEntry> entriesOf(const std::vector<CleanPathRow>& recorded,
                                   const QStringList& list, const QStringList& except) {
    // State of the first recorded row whose value matches case-insensitively; 0 (not tested) when
    // the catalog recorded nothing for it.
    const auto stateOf = [&](const QString& value) {
        for (const CleanPathRow& row : recorded) {
            if (row.VALUE.compare(value, Qt::CaseInsensitive) == 0) {
                return row.STATE;
            }
        }
        return 0;
    };
    std::vector<ReportEntry> entries;
    for (const QString& value : list) {
        entries.push_back({EntryList::Search, value, stateOf(value)});
    }
    for (const QString& value : except) {
        entries.push_back({EntryList::Exclude, value, stateOf(value)});
    }
    // Recorded rows that are in neither list are the ones the catalog looked at and the item
    // dropped.
    for (const CleanPathRow& row : recorded) {
        if (!list.contains(row.VALUE, Qt::CaseInsensitive) &&
            !except.contains(row.VALUE, Qt::CaseInsensitive)) {
            entries.push_back({EntryList::NotUsed, row.VALUE, row.STATE});
        }
    }
    return entries;
}

// Defines every item the way the clean group does when it loads them: other items never ask for
// a search definition, and file and registry items left without search entries are not offered,
// nor is the clipboard item, for the command-line tool has no clipboard.
std::vector<ItemReport> defineItems(platform::Machine& machine) {
    catalog::CleanItemsTable table;
    catalog::FillDefaultItems(table);
    catalog::TCleanPaths_DM paths;
    std::vector<ItemReport> items;
    std::vector<std::pair<QStringList, QStringList>> lists;
    for (const CleanItemParams& row : table.rows()) {
        // Starts out offered; only items of TYPE 1 or 2, and the clipboard item, can lose that.
        ItemReport item{row, QStringLiteral("*.*"), true, QString(), {}};
        QStringList except;
        QStringList list;
        // For file and registry items, offered is whatever DefineItemPaths returns. The reason is
        // always set but is printed only when the item is not offered.
        if (row.TYPE == 1 || row.TYPE == 2) {
            item.offered = catalog::DefineItemPaths(machine, &paths, row.ACTION_ID, row.CAT_ID,
                                                    row.ID, item.mask, except, list);
            catalog::RegisterItemName(&paths, row.CAT_ID, row.ID, row.LAT_NAME);
            item.notOfferedReason = QStringLiteral("nothing to search on this machine");
        } else if (row.ID == engine::kClipboardItemId) {
            item.offered = false;
            item.notOfferedReason = QStringLiteral("the command-line tool has no clipboard");
        }
        items.push_back(std::move(item));
        // Kept at the same index as items, because the recorded rows can be matched to them only
        // after every item has been defined.
        lists.emplace_back(list, except);
    }
    // Read once, after all items have written their rows into paths.
    const std::vector<CleanPathRow> rows = paths.RowsByCleanId();
    for (size_t i = 0; i < items.size(); ++i) {
        const CleanItemParams& p = items[i].params;
        std::vector<CleanPathRow> recorded;
        for (const CleanPathRow& entry : rows) {
            // Both the clean ID and the category must match for a row to belong to this item.
            if (entry.CLEAN_ID == p.ID && entry.CAT_ID == p.CAT_ID) {
                recorded.push_back(entry);
            }
        }
        items[i].entries = entriesOf(recorded, lists[i].first, lists[i].second);
    }
    return items;
}

QString entryLine(const ReportEntry& e) {
    switch (e.list) {
        case EntryList::Search:
            return QStringLiteral("search        ") + e.value;
        case EntryList::Exclude:
            return QStringLiteral("exclude       ") + e.value;
        case EntryList::NotUsed:
            break;
    }
    // A not-used entry in state 2 reads "(missing)"; any other state reads "(exists, but left
    // out)".
    return QStringLiteral("not used      ") + e.value +
           (e.state == 2 ? QStringLiteral("  (missing)")
                         : QStringLiteral("  (exists, but left out)"));
}

// A header with the Windows version the catalog sees, then one block per item: its entries and, if
// not offered, the reason.
void writeText(const std::vector<ItemReport>& items, std::ostream& out) {
    const catalog::CatalogOSVariables& os = catalog::CatalogOS();
    out << "Windows " << os.OSMajorVersion << '.' << os.OSMinorVersion << " (version code "
        << os.WinVersionCode << "), " << os.OSArchText.toStdString() << ", " << items.size()
        << " items\n"
        << "Each item lists the folders or registry keys it searches, the names and paths it\n"
        << "leaves out, and what the catalog looked at but the item does not use.\n";
    for (const ItemReport& item : items) {
        const CleanItemParams& p = item.params;
        const QStringList regimes = regimesOf(p.ID);
        out << '\n'
            << '[' << p.ID << "] " << p.LAT_NAME.toStdString() << " \"" << p.CAPTION.toStdString()
            << "\": " << itemClassName(p.TYPE).toStdString() << ", " << (p.ACTIVE ? "on" : "off")
            << " by default, regimes "
            << (regimes.isEmpty() ? QStringLiteral("none") : regimes.join(u',')).toStdString();
        // Only TYPE 1 items print a mask, matching the JSON below.
        if (p.TYPE == 1) {
            out << ", mask " << terminalText(item.mask).toStdString();
        }
        out << '\n';
        // An offered TYPE 3 item has no entries to list, so this line explains the empty block.
        if (p.TYPE == 3 && item.offered) {
            out << "  works without a search definition\n";
        }
        for (const ReportEntry& e : item.entries) {
            out << "  " << terminalText(entryLine(e)).toStdString() << '\n';
        }
        if (!item.offered) {
            out << "  not offered: " << item.notOfferedReason.toStdString() << '\n';
        }
    }
}

// Same data as writeText. State and list are written as words, and regimes as numbers.
void writeJson(const std::vector<ItemReport>& items, std::ostream& out) {
    const catalog::CatalogOSVariables& os = catalog::CatalogOS();
    QJsonArray itemsJson;
    for (const ItemReport& item : items) {
        const CleanItemParams& p = item.params;
        QJsonArray entries;
        for (const ReportEntry& e : item.entries) {
            entries.append(QJsonObject{
                {QStringLiteral("list"), listName(e.list)},
                {QStringLiteral("value"), e.value},
                {QStringLiteral("state"), stateName(e.state)},
            });
        }
        QJsonArray regimes;
        for (const QString& r : regimesOf(p.ID)) {
            // regimesOf gives the regime numbers as strings, and they are turned back into
            // integers here.
            regimes.append(r.toInt());
        }
        QJsonObject o{
            {QStringLiteral("id"), p.ID},
            {QStringLiteral("latName"), p.LAT_NAME},
            {QStringLiteral("caption"), p.CAPTION},
            {QStringLiteral("class"), itemClassName(p.TYPE)},
            {QStringLiteral("category"), p.CAT_ID},
            {QStringLiteral("active"), p.ACTIVE},
            {QStringLiteral("regimes"), regimes},
            {QStringLiteral("offered"), item.offered},
            {QStringLiteral("entries"), entries},
        };
        if (p.TYPE == 1) {
            o[QStringLiteral("mask")] = item.mask;
        }
        if (!item.offered) {
            o[QStringLiteral("notOfferedReason")] = item.notOfferedReason;
        }
        itemsJson.append(o);
    }
    const QJsonObject root{
        {QStringLiteral("windows"), QJsonObject{{QStringLiteral("major"), os.OSMajorVersion},
                                                {QStringLiteral("minor"), os.OSMinorVersion},
                                                {QStringLiteral("versionCode"), os.WinVersionCode},
                                                {QStringLiteral("arch"), os.OSArchText}}},
        {QStringLiteral("items"), itemsJson},
    };
    out << terminalJson(QJsonDocument(root));
}

}  // namespace

// SetCatalogOS runs first because writeText and writeJson read CatalogOS for their header.
void writeCatalogReport(platform::Machine& machine, std::ostream& out, ListingForm form) {
    catalog::SetCatalogOS(machine);
    const std::vector<ItemReport> items = defineItems(machine);
    if (form == ListingForm::Names) {
        std::vector<QStringList> ids;
        for (const ItemReport& item : items) {
            // --names lists only offered items.
            if (item.offered) {
                ids.push_back({QString::number(item.params.ID)});
            }
        }
        writeNames(out, ids);
    } else if (form == ListingForm::Json) {
        writeJson(items, out);
    } else {
        writeText(items, out);
    }
}

}  // namespace tidora::app
