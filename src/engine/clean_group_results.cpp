// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/clean_group.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <chrono>
#include <cmath>
#include <map>

#include "catalog/catalog_texts.h"
#include "diagnostics/code_trace.h"
#include "diagnostics/date_time.h"
#include "diagnostics/interface_locale.h"
#include "engine/duration_text.h"
#include "engine/imitation_mode.h"
#include "helpers/display_text.h"
#include "stores/sqlite_error.h"
#include "stores/working_database.h"

namespace tidora::engine {

namespace {

// Row STATE of an entry really deleted, as stored; the states above it are failed deletions.
constexpr auto kRowDeleted = static_cast<int64_t>(helpers::RowState::Deleted);
// Milliseconds in a day, used to turn a time of day into a fraction of a day for the history
// record: noon gives 43200000 / 86400000 = 0.5.
constexpr double kMSecPerDay = 86400000.0;

// Sends one trace line, with the command tag taken as Latin-1 text.
void trace(const char* command, const QString& text) {
    diagnostics::TraceCmd(QString::fromLatin1(command), text);
}

// Traces an SQLite failure under the "err:" tag, with the place it happened put before the error
// message.
void traceError(const char* where, const stores::SqliteError& e) {
    trace("err:", QString::fromLatin1(where) + e.message());
}

// The count and the summed size read from the first result row of one totals query.
struct RowTotals {
    int64_t count = 0;
    double size = 0;
};

// The totals are those of the cleaning when deletedOnly: what is really gone, not what was meant
// to go.
RowTotals readTotals(stores::SqliteDb& db, const QString& sql, bool deletedOnly) {
    // Each query built with deletedOnly (and every failedSql query) names a :deleted parameter, so
    // the bind must happen before the first step.
    auto s = db.prepare(sql);
    if (deletedOnly) {
        s.bindInt64(":deleted", kRowDeleted);
    }
    RowTotals totals;
    // With no row or a null count, both totals stay zero; a null SUM, as over no rows, gives a
    // size of 0.
    if (s.step() && !s.isNull(0)) {
        totals.count = s.columnInt64(0);
        totals.size = s.isNull(1) ? 0 : s.columnDouble(1);
    }
    return totals;
}

// The analysis counts every active file row; the cleaning counts only the active rows whose STATE
// is exactly the deleted state.
QString fileTotalsSql(bool deletedOnly) {
    return deletedOnly ? QStringLiteral(
                             "select COUNT(), SUM(SIZE) from Files_T where ACTIVE=1 "
                             "and STATE=:deleted;")
                       : QStringLiteral("select COUNT(), SUM(SIZE) from Files_T where ACTIVE=1;");
}

// Failed deletions are the active rows with a state above the deleted one; the constant second
// column keeps the shape readTotals expects, and the caller always passes deletedOnly so :deleted
// is bound.
QString failedSql(const char* table) {
    return QStringLiteral("select COUNT(), 0 from %1 where ACTIVE=1 and STATE>:deleted;")
        .arg(QLatin1String(table));
}

// Registry rows carry no size, so the second column is a constant 0 and only the count matters.
QString regTotalsSql(bool deletedOnly) {
    return deletedOnly ? QStringLiteral(
                             "select COUNT(), 0 from Regs_T where ACTIVE=1 and "
                             "STATE=:deleted;")
                       : QStringLiteral("select COUNT(), 0 from Regs_T where ACTIVE=1;");
}

// What the active rows of one item hold: all of them, those deleted and those whose deletion
// failed.
struct ItemFigures {
    // found and foundSize take every active row whatever its state; deleted and failed are subsets
    // of it, and rows with a null or lower state count only here.
    int64_t found = 0;
    double foundSize = 0;
    int64_t deleted = 0;
    double deletedSize = 0;
    int64_t failed = 0;
    double failedSize = 0;
};

using FiguresById = std::map<int32_t, ItemFigures>;

// One pass over a table for every item at once, not one per item: the tables hold a whole
// analysis, and the report fills the result table twice. The rows are summed here as they come:
// grouping them in SQL would sort the whole table first.
const QString kFileRowsSql =
    QStringLiteral("select CLEAN_ID, SIZE, STATE from Files_T where ACTIVE=1;");
// A literal 0 stands in the SIZE position so readFigures reads both tables through the same three
// columns.
const QString kRegRowsSql = QStringLiteral("select CLEAN_ID, 0, STATE from Regs_T where ACTIVE=1;");

// A null size counts as 0 rather than failing the read.
double sizeColumn(const stores::SqliteStatement& s, int column) {
    return s.isNull(column) ? 0 : s.columnDouble(column);
}

// The cached pointer stays valid across later insertions because std::map never moves its nodes; a
// null item forces the first lookup even when the first id is 0.
FiguresById readFigures(stores::SqliteDb& db, const QString& sql) {
    auto s = db.prepare(sql);
    FiguresById figures;
    ItemFigures* item = nullptr;
    int32_t itemId = 0;
    while (s.step()) {
        // An item's rows come together, so the lookup is nearly always the last one.
        const auto id = static_cast<int32_t>(s.columnInt64(0));
        if (!item || id != itemId) {
            item = &figures[id];
            itemId = id;
        }
        const double size = sizeColumn(s, 1);
        ++item->found;
        item->foundSize += size;
        // A row with no state still counts as found, but neither as deleted nor as failed.
        if (s.isNull(2)) {
            continue;
        }
        const int64_t state = s.columnInt64(2);
        if (state == kRowDeleted) {
            ++item->deleted;
            item->deletedSize += size;
        } else if (state > kRowDeleted) {
            ++item->failed;
            item->failedSize += size;
        }
    }
    return figures;
}

// The A_ columns count what the analysis found, the R_ columns what the cleaning deleted; both
// take the failures.
void applyFigures(stores::CleanResultRow& row, const ItemFigures& f, bool cleaning) {
    // The cleaning takes the deleted figures and the analysis the found ones; zero counts leave
    // the row's columns at their defaults.
    const int64_t count = cleaning ? f.deleted : f.found;
    const double size = cleaning ? f.deletedSize : f.foundSize;
    if (count != 0) {
        (cleaning ? row.R_COUNT : row.A_COUNT) = count;
        (cleaning ? row.R_SIZE : row.A_SIZE) = size;
    }
    if (f.failed != 0) {
        (cleaning ? row.R_ERRORS : row.A_ERRORS) = f.failed;
        (cleaning ? row.R_ERRSIZE : row.A_ERRSIZE) = f.failedSize;
    }
}

// The size is rounded to the nearest whole number before formatting, so 1536.6 is formatted as
// 1537.
QString sizeText(double size) {
    return helpers::SizeToStr(2, std::llround(size));
}

// TYPE 1 rows get file counts and sizes, TYPE 2 rows counts only, and any other type an empty
// text; errors appear only for a cleaning with at least one failure, so analysis errors are never
// shown here.
QString itemFiguresText(const stores::CleanResultRow& row, bool aRunFlag) {
    const int64_t count = aRunFlag ? row.R_COUNT : row.A_COUNT;
    const int64_t errors = aRunFlag ? row.R_ERRORS : row.A_ERRORS;
    const bool showErrors = aRunFlag && errors > 0;
    QString text;
    if (row.TYPE == 1) {
        text = QStringLiteral(" (файлы: ") + QString::number(count) + QStringLiteral("шт.: ") +
               sizeText(aRunFlag ? row.R_SIZE : row.A_SIZE);
        if (showErrors) {
            text += QStringLiteral(" ошибки: ") + QString::number(errors) +
                    QStringLiteral("шт.:  ") + sizeText(row.R_ERRSIZE);
        }
        text += u')';
    } else if (row.TYPE == 2) {
        text = QStringLiteral(" (переменные: ") + QString::number(count) + QStringLiteral("шт.");
        if (showErrors) {
            text += QStringLiteral(" ошибки: ") + QString::number(errors) + QStringLiteral("шт.");
        }
        text += u')';
    }
    return text;
}

// Only a cancelled or finished cleaning has its own text; every other state gets the default one.
QString resultDescription(catalog::ItemState state) {
    switch (state) {
        case catalog::ItemState::CleaningCancelled:
            return QStringLiteral("прервана");
        case catalog::ItemState::CleaningFinished:
            return QStringLiteral("проведена");
        default:
            return QStringLiteral(" не указано");
    }
}

}  // namespace

// steady_clock is not moved by wall-clock changes, and its epoch is arbitrary, so only differences
// between two calls mean anything.
int64_t TCleanGroup::tickCount() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Rebuilds the totals of one pass from scratch: the cleaning counts only deleted rows and also
// reads the failed counts, while the analysis counts every active row. A failed file query does
// not stop the registry query; either failure makes the result false.
bool TCleanGroup::inner_CalcResult(bool aRunflag, int32_t) {
    TCleanResultRecord& r = aRunflag ? FRunresult : FAnalyzeResult;
    r = TCleanResultRecord();
    trace("enter:", QStringLiteral("TCleanGroup.inner_CalcResult"));
    bool ok = SetConnectedDataBase(true);
    if (ok) {
        // One connection lock is held across both tables so the totals come from the same database
        // state.
        const auto lock = ctx_.database.LockConnection();
        try {
            const RowTotals files = readTotals(lock.db(), fileTotalsSql(aRunflag), aRunflag);
            r.FilesCount = files.count;
            r.FilesSize = files.size;
            if (aRunflag) {
                r.FilesFailed = readTotals(lock.db(), failedSql("Files_T"), true).count;
            }
        } catch (const stores::SqliteError& e) {
            traceError("TCleanGroup.inner_CalcResult - Files_T:", e);
            // A size of -1 marks totals whose file query failed.
            r.FilesSize = -1;
            ok = false;
        }
        try {
            const RowTotals regs = readTotals(lock.db(), regTotalsSql(aRunflag), aRunflag);
            r.RegCount = regs.count;
            if (aRunflag) {
                r.RegFailed = readTotals(lock.db(), failedSql("Regs_T"), true).count;
            }
        } catch (const stores::SqliteError& e) {
            traceError("TCleanGroup.inner_CalcResult - Regs_T:", e);
            r.RegSize = -1;
            ok = false;
        }
    }
    // The size texts are built even when a query failed, and the state is reset to Created;
    // Calc_AfterProcess sets the final state afterwards.
    r.FilesSizeStr = sizeText(r.FilesSize);
    r.RegSizeStr = helpers::SizeToStr(2, r.RegSize);
    r.State = catalog::ItemState::Created;
    r.StateStr.clear();
    trace("exit:", QStringLiteral("TCleanGroup.inner_CalcResult"));
    return ok;
}

// An arg above 1 selects the cleaning figures, otherwise the analysis figures. The result table is
// rebuilt first with one zeroed row per active offered item, so it holds those rows even when the
// database cannot be connected.
bool TCleanGroup::inner_FillResultDataFromDB(int32_t arg) {
    const bool cleaning = arg > 1;
    stores::CleanResultTable& resultDS = ctx_.database.FDMemTable_Result;
    resultDS.clear();
    for (const catalog::CleanItemParams& param : ctx_.database.FDMemTable_Items.rows()) {
        if (param.ACTIVE && isOffered(param)) {
            stores::CleanResultRow row;
            row.ID = param.ID;
            row.TYPE = param.TYPE;
            resultDS.append(row);
        }
    }
    if (!SetConnectedDataBase(true)) {
        return false;
    }
    bool ok = true;
    FiguresById files;
    FiguresById regs;
    {
        // The lock is scoped to this block, so it is released before the figures are copied into
        // the in-memory rows.
        const auto lock = ctx_.database.LockConnection();
        try {
            files = readFigures(lock.db(), kFileRowsSql);
        } catch (const stores::SqliteError& e) {
            traceError("TCleanGroup.inner_FillResultDataFromDB - Files_T:", e);
            ok = false;
        }
        try {
            regs = readFigures(lock.db(), kRegRowsSql);
        } catch (const stores::SqliteError& e) {
            traceError("TCleanGroup.inner_FillResultDataFromDB - Regs_T:", e);
            ok = false;
        }
    }
    for (stores::CleanResultRow& row : resultDS.rows()) {
        // File items take their figures from Files_T and registry items from Regs_T; other types
        // keep empty rows.
        const FiguresById* source = row.TYPE == 1 ? &files : row.TYPE == 2 ? &regs : nullptr;
        if (!source) {
            continue;
        }
        // An item with no rows in its table keeps zero figures.
        if (const auto it = source->find(row.ID); it != source->end()) {
            applyFigures(row, it->second, cleaning);
        }
    }
    return ok;
}

// Numbering counts only the rows of the requested type (aType 0 takes all) and restarts on each
// call. Each entry is preceded by the delimiter and the leading one is removed afterwards, so two
// rows give "1. A (...)|2. B (...)".
QString TCleanGroup::GetItemsResultdata(bool aRunFlag, int32_t aType, QChar aDelimeter,
                                        int32_t aVisRegime) const {
    QString text;
    int n = 0;
    for (const stores::CleanResultRow& row : ctx_.database.FDMemTable_Result.rows()) {
        if (aType != 0 && row.TYPE != aType) {
            continue;
        }
        ++n;
        text += aDelimeter + QString::number(n) + QStringLiteral(". ") + GetCaptionFromID(row.ID) +
                itemFiguresText(row, aRunFlag);
        // Only visibility regime 0 shows the item's id after its text.
        if (aVisRegime == 0) {
            text += QStringLiteral(", id(") + QString::number(row.ID) + u')';
        }
    }
    if (text.size() > 1) {
        text.remove(0, 1);
    }
    return text;
}

// Lines go into the caller's list when one is given, otherwise into a local one; either way the
// joined text is returned. Lines from addLine start with a space and, in format 2, end with <br>;
// item lines from addItemLines are split on '|' and appended as they are.
QString TCleanGroup::FormatCalcResult(int32_t aFormatSign, bool aRunFlag,
                                      const QString& aAppVersion, QStringList* aResultList,
                                      int32_t aVisRegime) {
    QStringList ownLines;
    QStringList& lines = aResultList ? *aResultList : ownLines;
    const auto addLine = [&](const QString& text) {
        const QString line = QStringLiteral(" ") + text;
        lines.append(aFormatSign == 2 ? line + QStringLiteral("<br>") : line);
    };
    const auto addItemLines = [&](const QString& text) {
        if (!text.isEmpty()) {
            lines.append(text.split(u'|'));
        }
    };
    // The totals of a pass; the analysis's labels are indented further than the cleaning's.
    const auto addTotals = [&](const QString& indent, const TCleanResultRecord& totals) {
        addLine(indent + QStringLiteral("Файлов: ") + QString::number(totals.FilesCount));
        if (totals.FilesCount > 0) {
            addLine(indent + QStringLiteral("Общий размер: ") + totals.FilesSizeStr);
        }
        addLine(indent + QStringLiteral("Переменных реестра: ") + QString::number(totals.RegCount));
        if (totals.RegCount > 0) {
            addLine(indent + QStringLiteral("Примерная оценка размера: ") + totals.RegSizeStr);
        }
    };
    const auto addItemSections = [&](bool runFlag) {
        addLine(QStringLiteral("Файлы: "));
        addItemLines(GetItemsResultdata(runFlag, 1, u'|', aVisRegime));
        addLine(QString());
        addLine(QStringLiteral("Реестр: "));
        addItemLines(GetItemsResultdata(runFlag, 2, u'|', aVisRegime));
        addLine(QString());
    };

    const QLocale locale = diagnostics::interfaceLocale();
    addLine(QString());
    addLine(QStringLiteral(" Дата отчета: ") +
            locale.toString(QDate::currentDate(), diagnostics::shortDateFormat(locale)));
    addLine(QStringLiteral(" Длительность операции: ") + FDeltaTimeStr);
    addLine(QString(44, u'-'));

    addLine(QStringLiteral(" Анализ "));
    addLine(QString());
    // The result table is filled with analysis figures here and refilled with cleaning figures
    // below, so each item section must be written before the next refill.
    const bool okA = inner_FillResultDataFromDB(1);
    addItemSections(false);
    addLine(QStringLiteral(" ИТОГО Обнаружено: "));
    // The totals come from the records inner_CalcResult computed earlier, not from the result
    // table just filled.
    addTotals(QStringLiteral("        "), FAnalyzeResult);
    if (!okA) {
        addLine(QStringLiteral("    (При подведении итогов возникли ошибки получения данных)"));
    }

    if (aRunFlag) {
        const bool okR = inner_FillResultDataFromDB(2);
        // The inaccuracy note is added only when the analysis figures were read and the cleaning
        // figures were not; a failed analysis already has its own note.
        if (okA && !okR) {
            addLine(
                QStringLiteral("    (При подведении итогов возникли неточности получения данных)"));
        }
        addLine(QString());
        addLine(QString(43, u'-'));
        addLine(QStringLiteral(" Очистка"));
        addLine(QStringLiteral(" "));
        addItemSections(true);
        addLine(QStringLiteral("  ИТОГО Удалось очистить: "));
        addTotals(QStringLiteral(" "), FRunresult);
    } else {
        addLine(QString(43, u'-'));
        addLine(QStringLiteral(" Очистка не проводилась"));
        addLine(QString());
    }

    addLine(QStringLiteral(" "));
    addLine(QStringLiteral("***"));
    addLine(QStringLiteral(" "));
    addLine(QString(58, u'-'));
    addLine(QStringLiteral("--- отчет  Tidora v.") + aAppVersion + QStringLiteral(" ---"));
    addLine(QString(58, u'-'));
    return lines.join(u'\n');
}

// Returns -1 when nothing is recorded, otherwise whatever the history sink returns for the new
// line.
int32_t TCleanGroup::SetCalcResultToHistory(bool aRunFlag, catalog::CleanRegime aCRegime,
                                            double aSum, const QString& aAppVersion) {
    // An imitation changed nothing, so there is no cleaning to record.
    if (!aRunFlag || ImitationMode() || !ctx_.history) {
        return -1;
    }
    const QDateTime now = QDateTime::currentDateTime();
    stores::TCleanHistoryRecord rec;
    rec.HID = 0;
    // The date is a day count and the time a fraction of a day, so together they give one point in
    // time.
    rec.Dt = diagnostics::daysFromDateTime(now);
    rec.Tm = now.time().msecsSinceStartOfDay() / kMSecPerDay;
    rec.FilesCount = FRunresult.FilesCount;
    rec.RegsCount = FRunresult.RegCount;
    rec.FilesSize = FRunresult.FilesSize;
    rec.FilesSizeStr = FRunresult.FilesSizeStr;
    rec.DelayStr = FDeltaTimeStr;
    rec.actSign = 0;
    rec.actDesc = QStringLiteral("Очистка");
    rec.resSign = FRunresult.State;
    rec.resDesc = resultDescription(FRunresult.State);
    rec.cleanRegime = aCRegime;
    rec.cleanRegimeDesc = catalog::GetRegimeName(aCRegime);
    rec.AllS = aSum;
    rec.appVersion = aAppVersion;
    rec.RegBackup = Collectdata.cRegistryBackupName;
    return ctx_.history->AddNewLine(rec);
}

// The cleaning's totals are the ones reported only when a run was asked for and its phase got past
// analysis. A run that ended in its analysis half reports the analysis record instead.
bool TCleanGroup::Calc_AfterProcess(bool aRunFlag, int32_t actID) {
    const RunPhase phase = FRunProcessFlag.load();
    const bool cleaning =
        aRunFlag && phase != RunPhase::Analysis && phase != RunPhase::AnalysisHalf;
    bool ok = inner_CalcResult(aRunFlag, actID);
    // A cleaning that stopped in its analysis half never had its analysis totals computed.
    if (aRunFlag && !cleaning) {
        // Both passes must succeed for the result to stay true.
        ok = inner_CalcResult(false, actID) && ok;
    }
    // Totals of a pass whose rows the working database failed are not all there is.
    ok = ok && !PassFailed(FProcessState.load());
    // Whether a pass was cancelled is judged only from the state of the current item; with none,
    // the pass counts as completed.
    const TbaseCleanItem* item = FCurrItem.load();
    TCleanResultRecord& r = cleaning ? FRunresult : FAnalyzeResult;
    if (cleaning) {
        const bool stopped = item && item->StateID() == catalog::ItemState::CleaningCancelled;
        r.StateStr = stopped ? QStringLiteral("прервана") : QStringLiteral("выполнена");
        r.State =
            stopped ? catalog::ItemState::CleaningCancelled : catalog::ItemState::CleaningFinished;
    } else {
        const bool stopped = item && item->StateID() == catalog::ItemState::AnalysisCancelled;
        r.StateStr = stopped ? QStringLiteral("прерван") : QStringLiteral("завершен");
        r.State =
            stopped ? catalog::ItemState::AnalysisCancelled : catalog::ItemState::AnalysisFinished;
    }
    // The end time is set before GetDeltaTimeString reads it.
    f_time_End = tickCount();
    if (DoAfterEvent) {
        QString infoSize;
        // The size text is sent only when some file size was found; the analysis adds a trailing
        // space to it.
        if (r.FilesSize > 0) {
            infoSize = QStringLiteral("Файлов: ") + r.FilesSizeStr;
            if (!cleaning) {
                infoSize += QStringLiteral(" ");
            }
        }
        // The error suffix is added to the state text only when an after-event handler is set.
        if (!ok) {
            r.StateStr += QStringLiteral(" с ошибк.");
        }
        const QString infoCounts = QStringLiteral("Файлов: ") + QString::number(r.FilesCount) +
                                   QStringLiteral(" шт. - Переменных реестра: ") +
                                   QString::number(r.RegCount) + QStringLiteral(" шт.");
        const QString deltaTime = GetDeltaTimeString(0);
        DoAfterEvent(this, cleaning, r.StateStr, infoSize, infoCounts, deltaTime);
    }
    // The return value reflects only whether the pass finished, not whether its totals were read
    // without errors.
    return r.State == catalog::ItemState::AnalysisFinished ||
           r.State == catalog::ItemState::CleaningFinished;
}

// Gives an empty text when no start time was taken or the end comes before the start. Otherwise it
// stores the difference and its text: a start at 1000 and an end at 4500 give 3500 ms.
QString TCleanGroup::GetDeltaTimeString(int32_t) {
    if (f_time_Start == 0 || f_time_End < f_time_Start) {
        return QString();
    }
    FDeltaTimeMSec = f_time_End - f_time_Start;
    FDeltaTimeStr = DeltaTimeText(FDeltaTimeMSec);
    return FDeltaTimeStr;
}

}  // namespace tidora::engine
