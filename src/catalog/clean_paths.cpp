// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalog/clean_paths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

#include "platform/host_files.h"

namespace tidora::catalog {

namespace {

// Longest text a loaded field may have; a longer one rejects the whole file.
constexpr int kMaxTextLength = 32767;
// Files above 64 MiB are refused, and the read itself is capped at the same size.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// Writes all eleven fields. ID and CLEAN_ID go as qint64 numbers, which rowFromJson reads back
// within ±2^53.
QJsonObject rowToJson(const CleanPathRow& row) {
    QJsonObject o;
    o[QStringLiteral("ID")] = static_cast<qint64>(row.ID);
    o[QStringLiteral("EX_FLAG")] = row.EX_FLAG;
    o[QStringLiteral("SYS_CODE")] = row.SYS_CODE;
    o[QStringLiteral("CAT_ID")] = row.CAT_ID;
    o[QStringLiteral("CLEAN_ID")] = static_cast<qint64>(row.CLEAN_ID);
    o[QStringLiteral("NAME")] = row.NAME;
    o[QStringLiteral("VALUE")] = row.VALUE;
    o[QStringLiteral("COMMAND")] = row.COMMAND;
    o[QStringLiteral("CAPTION")] = row.CAPTION;
    o[QStringLiteral("ACTIVE")] = row.ACTIVE;
    o[QStringLiteral("STATE")] = row.STATE;
    return o;
}

// Integers are stored as JSON numbers, which hold them exactly up to 2^53.
bool readInteger(const QJsonObject& o, const char* key, int64_t min, int64_t max, int64_t& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    // Rejects fractions and out-of-range values: 2.5 fails, and so does 2147483648 for an int32
    // field.
    if (d != static_cast<double>(static_cast<int64_t>(d)) || d < static_cast<double>(min) ||
        d > static_cast<double>(max)) {
        return false;
    }
    out = static_cast<int64_t>(d);
    return true;
}

bool readText(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A text field must be a JSON string no longer than kMaxTextLength.
    if (!v.isString() || v.toString().size() > kMaxTextLength) {
        return false;
    }
    out = v.toString();
    return true;
}

bool readBool(const QJsonObject& o, const char* key, bool& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isBool()) {
        return false;
    }
    out = v.toBool();
    return true;
}

// All eleven keys must be present with exact types; one bad field rejects the row.
bool rowFromJson(const QJsonValue& value, CleanPathRow& row) {
    if (!value.isObject()) {
        return false;
    }
    const QJsonObject o = value.toObject();
    constexpr int64_t kInt32Min = INT32_MIN;
    constexpr int64_t kInt32Max = INT32_MAX;
    // ID and CLEAN_ID are bounded by ±2^53, the range doubles hold exactly.
    constexpr int64_t kExact = int64_t{1} << 53;
    int64_t sysCode = 0;
    int64_t catId = 0;
    int64_t state = 0;
    if (!readInteger(o, "ID", -kExact, kExact, row.ID) ||
        !readInteger(o, "SYS_CODE", kInt32Min, kInt32Max, sysCode) ||
        !readInteger(o, "CAT_ID", kInt32Min, kInt32Max, catId) ||
        !readInteger(o, "CLEAN_ID", -kExact, kExact, row.CLEAN_ID) ||
        !readInteger(o, "STATE", kInt32Min, kInt32Max, state) ||
        !readBool(o, "EX_FLAG", row.EX_FLAG) || !readBool(o, "ACTIVE", row.ACTIVE) ||
        !readText(o, "NAME", row.NAME) || !readText(o, "VALUE", row.VALUE) ||
        !readText(o, "COMMAND", row.COMMAND) || !readText(o, "CAPTION", row.CAPTION)) {
        return false;
    }
    // The narrowing keeps the value, because each was range-checked against int32 above.
    row.SYS_CODE = static_cast<int32_t>(sysCode);
    row.CAT_ID = static_cast<int32_t>(catId);
    row.STATE = static_cast<int32_t>(state);
    return true;
}

}  // namespace

TCleanPaths_DM::TCleanPaths_DM() {
    InitDataset(0);
}

bool TCleanPaths_DM::InitDataset(int) {
    rows_.clear();
    return true;
}

// Updates the row with the same category, clean ID, exclude flag and path, or appends one;
// d_currID then names it for SetPathStateLast. An empty path is refused and leaves d_currID
// unchanged.
bool TCleanPaths_DM::SetPathToDataset(int, int aSysCode, int acatID, int aID, bool aExcludeFlag,
                                      const QString& apath) {
    if (apath.isEmpty()) {
        return false;
    }
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const CleanPathRow& row) {
        return row.CAT_ID == acatID && row.CLEAN_ID == aID && row.EX_FLAG == aExcludeFlag &&
               row.VALUE == apath;
    });
    if (it == rows_.end()) {
        CleanPathRow row;
        // A new row's ID is its position plus one: with 3 rows, the new one gets ID 4.
        row.ID = static_cast<int64_t>(rows_.size()) + 1;
        rows_.push_back(row);
        // The iterator is taken again because push_back may invalidate the old one.
        it = rows_.end() - 1;
    }
    it->CAT_ID = acatID;
    it->CLEAN_ID = aID;
    it->SYS_CODE = aSysCode;
    it->VALUE = apath;
    it->EX_FLAG = aExcludeFlag;
    d_currID = it->ID;
    return true;
}

// Sets the state of the row last named by SetPathToDataset; a d_currID matching no row throws
// std::logic_error.
bool TCleanPaths_DM::SetPathStateLast(int, int aNewState) {
    auto it = std::find_if(rows_.begin(), rows_.end(),
                           [this](const CleanPathRow& row) { return row.ID == d_currID; });
    if (it == rows_.end()) {
        throw std::logic_error("TCleanPaths_DM.SetPathStateLast - not Locate d_currID=" +
                               std::to_string(d_currID));
    }
    it->STATE = aNewState;
    return true;
}

// Only the category and clean ID are compared; the path only has to be non-empty. Only the first
// matching row gets the new state.
bool TCleanPaths_DM::SetPathState(int, int, int acatID, int aID, bool, const QString& apath,
                                  int aNewState) {
    if (apath.isEmpty()) {
        return false;
    }
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const CleanPathRow& row) {
        return row.CAT_ID == acatID && row.CLEAN_ID == aID;
    });
    if (it == rows_.end()) {
        return false;
    }
    it->STATE = aNewState;
    return true;
}

// Renames every row with that category and clean ID; having none to rename still returns true.
bool TCleanPaths_DM::SetNametoDataset(int acatID, int aID, const QString& aname) {
    for (CleanPathRow& row : rows_) {
        if (row.CLEAN_ID == aID && row.CAT_ID == acatID) {
            row.NAME = aname;
        }
    }
    return true;
}

// The rows are parsed into a separate vector and replace rows_ only when the whole file is valid,
// so any failure keeps the previous rows.
bool TCleanPaths_DM::LoadFromFile(const QString& aFilename) {
    QFile file(aFilename);
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize) {
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxFileSize), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonValue rowsValue = document.object().value(QStringLiteral("rows"));
    if (!rowsValue.isArray()) {
        return false;
    }
    std::vector<CleanPathRow> loaded;
    for (const QJsonValue& value : rowsValue.toArray()) {
        CleanPathRow row;
        if (!rowFromJson(value, row)) {
            return false;
        }
        loaded.push_back(std::move(row));
    }
    rows_ = std::move(loaded);
    return true;
}

bool TCleanPaths_DM::SaveToFile(const QString& aFilename) const {
    QJsonArray rows;
    for (const CleanPathRow& row : rows_) {
        rows.append(rowToJson(row));
    }
    QJsonObject root;
    root[QStringLiteral("rows")] = rows;
    // Indented JSON under a "rows" key, the same shape LoadFromFile expects. The result is the
    // ok() of replaceFileContents.
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return platform::replaceFileContents(QFile::encodeName(aFilename).toStdString(),
                                         std::string_view(bytes.constData(), bytes.size()))
        .ok();
}

// Returns a sorted copy. The stable sort keeps insertion order within a clean ID: CLEAN_IDs 5, 3,
// 5 come out as 3, then the first 5, then the second.
std::vector<CleanPathRow> TCleanPaths_DM::RowsByCleanId() const {
    std::vector<CleanPathRow> sorted = rows_;
    std::stable_sort(
        sorted.begin(), sorted.end(),
        [](const CleanPathRow& a, const CleanPathRow& b) { return a.CLEAN_ID < b.CLEAN_ID; });
    return sorted;
}

}  // namespace tidora::catalog
