// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/statistics.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "catalog/catalog_items.h"
#include "diagnostics/code_trace.h"
#include "diagnostics/interface_locale.h"
#include "diagnostics/number_text.h"
#include "platform/host_files.h"
#include "stores/statistics_file.h"
#include "stores/statistics_weights.h"

namespace tidora::stores {

namespace {

// Passed to CalcPCC together with the machine facts at each CalcKoeffs; the resulting machine
// coefficient goes into every size score.
constexpr int32_t kReferenceValue = 7000;
// A table of every clean item takes a few kB; anything far larger is not one.
constexpr qint64 kMaxDataFileSize = 4 * 1024 * 1024;

// Every trace from this file goes out as an "err:" command, with the class name prefixed so the
// source can be told apart.
void traceError(const QString& text) {
    diagnostics::TraceCmd(QStringLiteral("err:"), QStringLiteral("TcExpData_DM.") + text);
}

// Copies only the catalog identity and names; counts, weights and scores keep ExpDataRow's
// defaults (DELTA_DAYS -1, all else 0), so a row built here scores nothing until weights and
// results are filled in.
ExpDataRow rowOfItem(const catalog::CleanItemParams& item) {
    ExpDataRow row;
    row.ID = item.ID;
    row.CAT_ID = item.CAT_ID;
    row.TYPE = item.TYPE;
    row.LAT_NAME = item.LAT_NAME;
    row.CAPTION = item.CAPTION;
    return row;
}

}  // namespace

// Delegates to the other constructor with a source that reads the machine facts anew on each call;
// the lambda captures machine by reference, so machine must outlive this object.
TcExpData_DM::TcExpData_DM(const platform::Machine& machine, frame::UserDialogs& dialogs)
    : TcExpData_DM([&machine] { return ReadMachineFacts(machine); }, dialogs) {}

TcExpData_DM::TcExpData_DM(MachineFactsSource machineFacts, frame::UserDialogs& dialogs)
    : machineFacts_(std::move(machineFacts)), dialogs_(dialogs) {}

bool TcExpData_DM::OpenAndFillData(int32_t aopenRG, CleanResultTable* AResultFMT,
                                   const catalog::CleanItemsTable* AItems) {
    // The check comes before anything changes, so a throw here leaves the previous table and
    // result-table reference intact.
    if (!AResultFMT) {
        throw std::logic_error("TcExpData_DM.OperAndFillData - ResultMemTable Not assigned!");
    }
    FResultMemTableRef = AResultFMT;
    // Both branches rebuild from scratch; with aopenRG 0 and no AItems the table ends up empty but
    // still counts as open.
    table_.clear();
    if (aopenRG != 0) {
        catalog::CleanItemsTable items;
        // This branch takes its items from the catalog defaults and ignores AItems.
        catalog::FillDefaultItems(items);
        for (const catalog::CleanItemParams& item : items.rows()) {
            ExpDataRow row = rowOfItem(item);
            // An item without shipped weights keeps K_COUNT, K_SIZE and K_P at 0, so CalcKoeffs
            // never counts it for any aKPMinLimit of 0 or more.
            if (const ItemWeights* weights = FindEmbeddedWeights(item.ID)) {
                row.K_COUNT = weights->K_COUNT;
                row.K_SIZE = weights->K_SIZE;
                row.K_P = weights->K_P;
            }
            table_.append(std::move(row));
        }
    } else if (AItems) {
        for (const catalog::CleanItemParams& item : AItems->rows()) {
            table_.append(rowOfItem(item));
        }
    }
    opened_ = true;
    return true;
}

bool TcExpData_DM::CopyResData(bool aRunFlag) {
    if (!FResultMemTableRef) {
        throw std::logic_error("TcExpData_DM.CopyResData - ResultMemTable Not assigned!");
    }
    // Every row is rewritten, so figures from an earlier run never linger; DELTA_DAYS goes back to
    // -1 whether or not the row matches.
    for (ExpDataRow& row : table_.rows()) {
        row.DELTA_DAYS = -1;
        // indexOfId gives the first matching row, so a duplicate ID in the result table
        // contributes only once.
        const int index = FResultMemTableRef->indexOfId(row.ID);
        if (index < 0) {
            row.RES_COUNT = 0;
            row.RES_SIZE = 0;
            row.SIGN = 0;
            continue;
        }
        const CleanResultRow& result = FResultMemTableRef->rows()[index];
        // The cleaning figures count the removed entries only; their failures are apart.
        const int64_t count = aRunFlag ? result.R_COUNT : result.A_COUNT - result.A_ERRORS;
        const double size = aRunFlag ? result.R_SIZE : result.A_SIZE - result.A_ERRSIZE;
        // More failures than entries would be a negative finding, which no rule expects.
        row.RES_COUNT = std::max<int64_t>(0, count);
        row.RES_SIZE = std::max(0.0, size);
        row.SIGN = 1;
    }
    return true;
}

double TcExpData_DM::CalcKoeffs(double aKPMinLimit) {
    if (!opened_) {
        throw std::logic_error("TcExpData_DM.CalcKoeffs dataset not open!");
    }
    // machineFacts_ is called afresh here, so the coefficient reflects the machine at this moment;
    // LastPCC keeps it even when no row ends up counting.
    const double c = CalcPCC(machineFacts_(), kReferenceValue);
    FLastPCC = c;
    double sumS = 0;
    double sumK = 0;
    for (ExpDataRow& row : table_.rows()) {
        // Rows without a result match keep their earlier S_COUNT, S_SIZE and S_ALL, since the loop
        // skips them before those are written.
        if (row.SIGN <= 0) {
            continue;
        }
        double cs = 0;
        double ss = 0;
        double s = 0;
        // Strict comparison: with aKPMinLimit 0, an item whose K_P is 0 gets scores of 0 and adds
        // nothing to either sum.
        if (row.K_P > aKPMinLimit) {
            cs = GetCountScore(row.ID, row.RES_COUNT);
            ss = GetSizeScore(row.ID, row.RES_SIZE, c);
            s = GetItemScore(cs, ss, row.K_COUNT, row.K_SIZE, row.K_P);
            sumS += s;
            sumK += row.K_P;
        }
        row.S_COUNT = cs;
        row.S_SIZE = ss;
        row.S_ALL = s;
    }
    // -1 stands for no counting row; it is stored in FLastCoeff too, replacing any earlier
    // coefficient.
    double result = -1;
    if (sumK > 0) {
        // Example: two counting rows with K_P 20 and 5 whose scores are 10 and 1 give (10 + 1) /
        // 25 = 0.44.
        result = sumS / sumK;
        // A result over 1 is shown as a warning and then clamped, so LastCoeff never exceeds 1.
        if (result > 1) {
            dialogs_.ShowWarning(
                QStringLiteral(" TcExpData_DM.CalcKoeffs -> Result=") +
                diagnostics::generalNumberText(result, diagnostics::interfaceLocale()) +
                QStringLiteral(" not correct!"));
            result = 1;
        }
    }
    FLastCoeff = result;
    return result;
}

bool TcExpData_DM::SaveDataToFile(const QString& AFilename) {
    // An empty name falls back to FdataFileName, a bare file name that resolves against the
    // process's current folder.
    const QString path = AFilename.isEmpty() ? FdataFileName : AFilename;
    const QByteArray data = ExpDataToJson(table_);
    // The path is converted with the platform's file-name encoding before it reaches the host-file
    // layer.
    const platform::OpResult saved = platform::replaceFileContents(
        QFile::encodeName(path).toStdString(), std::string_view(data.constData(), data.size()));
    if (!saved) {
        traceError(QStringLiteral("SaveDataToFile: ") + QString::fromStdString(saved.error()));
    }
    return saved.ok();
}

bool TcExpData_DM::LoadDataFromFile(const QString& AFilename) {
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        traceError(QStringLiteral("LoadDataFromFile: ") + AFilename + QStringLiteral(": ") +
                   file.errorString());
        return false;
    }
    // Reading one byte past the limit tells a file of exactly the limit apart from a larger one
    // without reading the larger one whole.
    const QByteArray data = file.read(kMaxDataFileSize + 1);
    if (data.size() > kMaxDataFileSize) {
        traceError(QStringLiteral("LoadDataFromFile: ") + AFilename +
                   QStringLiteral(": too large for a statistics table"));
        return false;
    }
    QString error;
    // Only a fully parsed table replaces table_, so a failure anywhere in the file leaves the
    // current table and its open state as they were.
    auto table = ExpDataFromJson(data, error);
    if (!table) {
        traceError(QStringLiteral("LoadDataFromFile: ") + AFilename + QStringLiteral(": ") + error);
        return false;
    }
    // FResultMemTableRef is left alone, so CopyResData after a load still uses the result table of
    // the last OpenAndFillData and throws if there was none.
    table_ = std::move(*table);
    opened_ = true;
    return true;
}

}  // namespace tidora::stores
