// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cleaning_pass.h"

#include <unistd.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <set>
#include <vector>

#include "app/clean_setup.h"
#include "app/cli_command.h"
#include "app/cli_session.h"
#include "app/headless_dialogs.h"
#include "app/interrupt_guard.h"
#include "app/item_class_name.h"
#include "app/json_rows_output.h"
#include "app/run_progress.h"
#include "app/run_report.h"
#include "app/terminal_text.h"
#include "catalog/catalog_items.h"
#include "catalog/catalog_texts.h"
#include "engine/clean_group.h"
#include "engine/imitation_mode.h"
#include "frame/app_environment.h"
#include "helpers/display_text.h"
#include "stores/history_texts.h"
#include "stores/sqlite_error.h"
#include "stores/working_database.h"

namespace tidora::app {

namespace {

// Parses the whole text as a decimal int. For example, "12" gives 12; "12a" fails because end
// stops at 'a'; "" fails on the empty check; "+3" and " 3" fail because from_chars takes neither;
// "-1" parses to -1. A value beyond int's range sets ec and fails too.
int parseNumber(const QString& text, const std::string& what) {
    const std::string digits = text.toStdString();
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        throw UsageError(what + " must be a number, not '" + digits + "'");
    }
    return value;
}

// Splits on commas and keeps each ID's first occurrence in order: "3,1,3" gives {3, 1}. An empty
// part, as in "3,,1" or a trailing comma, reaches parseNumber and throws.
std::vector<int> parseItems(const QString& text) {
    std::vector<int> ids;
    std::set<int> seen;
    for (const QString& part : text.split(u',')) {
        const int id = parseNumber(part, "an item ID");
        if (seen.insert(id).second) {
            ids.push_back(id);
        }
    }
    return ids;
}

// The percent is right-aligned in three columns. Lines over 118 characters are cut to 117 plus an
// ellipsis, so the result always fits in 118.
void drawProgress(const TwProgressRecord& p, std::ostream& err) {
    QString line = QStringLiteral("[%1%] %2 %3  %4")
                       .arg(p.Position, 3)
                       .arg(p.numsDesc, p.itemCaption, p.DataDesc);
    if (line.size() > 118) {
        line = line.left(117) + QChar(0x2026);
    }
    // A carriage return followed by erase-to-end-of-line overwrites the previous progress line
    // instead of scrolling.
    err << "\r\033[K" << terminalText(line).toStdString() << std::flush;
}

// Hands the rows an item found (and their outcomes) to add, in the order they were found; a
// database error ends them with a row that says so.
void addItemRows(stores::TBasedata_DM& db, const engine::TbaseCleanItem& item,
                 const JsonRowSink& add) {
    // TypeID 1 reads file rows and 2 reads registry rows. Items of any other class have no row
    // table, so add is never called for them.
    const bool files = item.TypeID() == 1;
    if (!files && item.TypeID() != 2) {
        return;
    }
    try {
        // The connection lock is held until the statement is finished with, so the query runs on a
        // connection no one else uses meanwhile.
        const auto lock = db.LockConnection();
        auto s = lock.db().prepare(
            files ? QStringLiteral(
                        "select NAME, SIZE, STATE from Files_T where CLEAN_ID=? order by ID")
                  : QStringLiteral("select HKSTR, NAME, VALUE, STATE from Regs_T where CLEAN_ID=? "
                                   "order by ID"));
        s.bindInt64(1, item.iD);
        while (s.step()) {
            QJsonObject row;
            if (files) {
                row[QStringLiteral("path")] = s.columnText(0);
                row[QStringLiteral("size")] = static_cast<qint64>(s.columnInt64(1));
                row[QStringLiteral("state")] = static_cast<int>(s.columnInt64(2));
                row[QStringLiteral("stateText")] =
                    catalog::GetRowStateText(0, static_cast<helpers::RowState>(s.columnInt64(2)));
            } else {
                // The key joins the hive string and the value's name with a backslash, giving one
                // path per registry row.
                row[QStringLiteral("key")] = s.columnText(0) + QLatin1Char('\\') + s.columnText(1);
                row[QStringLiteral("value")] = s.columnText(2);
                row[QStringLiteral("state")] = static_cast<int>(s.columnInt64(3));
                row[QStringLiteral("stateText")] =
                    catalog::GetRowStateText(1, static_cast<helpers::RowState>(s.columnInt64(3)));
            }
            add(row);
        }
    } catch (const stores::SqliteError& e) {
        // An error row ends this item's rows; rows handed to add before the error have already
        // been written and stay.
        add(QJsonObject{{QStringLiteral("error"), e.message()}});
    }
}

// JSON's numbers are C ones, in its size text too, which the report writes the Russian way.
QJsonObject totalsJson(const engine::TCleanResultRecord& r, bool cleaned) {
    // The size text uses the C locale so that the JSON carries C-style numbers. The size is
    // rounded to a whole number before formatting.
    QJsonObject totals{{QStringLiteral("files"), static_cast<qint64>(r.FilesCount)},
                       {QStringLiteral("filesSize"), r.FilesSize},
                       {QStringLiteral("filesSizeText"),
                        helpers::SizeToStr(2, std::llround(r.FilesSize), QLocale::c())},
                       {QStringLiteral("registry"), static_cast<qint64>(r.RegCount)},
                       {QStringLiteral("state"), r.StateStr}};
    // Failure counts exist only for a run that deleted something, so an analysis leaves these keys
    // out.
    if (cleaned) {
        totals[QStringLiteral("filesFailed")] = static_cast<qint64>(r.FilesFailed);
        totals[QStringLiteral("registryFailed")] = static_cast<qint64>(r.RegFailed);
    }
    return totals;
}

// The run as JSON; with rows, each item's "rows" is left empty for the items listed in rowItems
// (in document order) to fill while the document is written.
QJsonObject runJson(engine::TCleanGroup& group, stores::TBasedata_DM& db, bool cleaned,
                    bool withRows, const QString& regimeName,
                    std::vector<const engine::TbaseCleanItem*>& rowItems) {
    // The report filled the per-item table last with the figures of this run's operation.
    QJsonArray items;
    for (const auto& item : group.Items()) {
        // Only active items, meaning those the regime or the --items list selected, appear in the
        // JSON.
        if (!item->GetActiveFlag()) {
            continue;
        }
        QJsonObject o{
            {QStringLiteral("id"), item->iD},
            {QStringLiteral("latName"), item->Lat_name},
            {QStringLiteral("caption"), group.GetCaptionFromName(item->Lat_name)},
            {QStringLiteral("class"), itemClassName(item->TypeID())},
            {QStringLiteral("state"), static_cast<int32_t>(item->StateID())},
            {QStringLiteral("stateText"), item->GetStateName()},
        };
        const stores::CleanResultTable& results = db.FDMemTable_Result;
        const int index = results.indexOfId(item->iD);
        // indexOfId gives a negative value when the item has no result row; count, size and errors
        // are then left out instead of being written as zero.
        if (index >= 0) {
            const stores::CleanResultRow& r = results.rows()[static_cast<size_t>(index)];
            // A cleaning reports the R_ (run) columns and an analysis the A_ ones, so the same
            // keys describe whichever operation ran.
            o[QStringLiteral("count")] = static_cast<qint64>(cleaned ? r.R_COUNT : r.A_COUNT);
            o[QStringLiteral("size")] = cleaned ? r.R_SIZE : r.A_SIZE;
            o[QStringLiteral("errors")] = static_cast<qint64>(cleaned ? r.R_ERRORS : r.A_ERRORS);
        }
        if (withRows) {
            // An empty placeholder is written here. rowItems gets the items in the same order as
            // the items array, so the writer's nth rows array is filled from rowItems[n].
            o[QStringLiteral("rows")] = QJsonArray();
            rowItems.push_back(item.get());
        }
        items.append(o);
    }
    QJsonObject root{
        {QStringLiteral("operation"),
         cleaned ? QStringLiteral("clean") : QStringLiteral("analyze")},
        {QStringLiteral("regime"), static_cast<int32_t>(group.CommRegime())},
        {QStringLiteral("regimeName"), regimeName},
        {QStringLiteral("imitation"), engine::ImitationMode()},
        {QStringLiteral("duration"), group.DeltaTimeStr()},
        {QStringLiteral("durationMs"), static_cast<qint64>(group.DeltaTimeMSec())},
        {QStringLiteral("items"), items},
        {QStringLiteral("analysis"), totalsJson(group.AnalyzeResult(), false)},
        {QStringLiteral("failed"), static_cast<qint64>(FailedEntries(group, cleaned))},
    };
    // Cleaning totals are added only after a run. The analysis totals are always present, since a
    // cleaning analyses first.
    if (cleaned) {
        root[QStringLiteral("cleaning")] = totalsJson(group.RunResult(), true);
    }
    return root;
}

}  // namespace

// Shared by analyze and clean; only the --imitate description differs between the two commands.
std::vector<CliOption> passOptionList(const QString& imitateText) {
    return {
        prefixOption(),
        {{QStringLiteral("regime")},
         QStringLiteral("N"),
         QStringLiteral("1 quick, 2 optimal, 3 full, 4 the user's own selection\n"
                        "(default: the settings' regime)")},
        {{QStringLiteral("items")},
         QStringLiteral("ID,..."),
         QStringLiteral("exactly these items (IDs as 'tidora-cli catalog' shows them)")},
        {{QStringLiteral("imitate")}, QString(), imitateText},
        jsonOption(),
        {{QStringLiteral("rows")}, QString(), QStringLiteral("with --json: every entry found")},
    };
}

PassOptions readPassOptions(const CliArguments& args) {
    PassOptions o;
    o.prefix = args.prefix();
    o.json = args.isSet(QStringLiteral("json"));
    o.imitate = args.isSet(QStringLiteral("imitate"));
    o.rows = args.isSet(QStringLiteral("rows"));
    // The regime must parse as a number and pass IsChoosableRegime; anything else throws before
    // the items are looked at.
    if (args.isSet(QStringLiteral("regime"))) {
        o.regime = static_cast<catalog::CleanRegime>(
            parseNumber(args.value(QStringLiteral("regime")), "--regime"));
        if (!catalog::IsChoosableRegime(*o.regime)) {
            throw UsageError("--regime must be 1, 2, 3 or 4");
        }
    }
    if (args.isSet(QStringLiteral("items"))) {
        o.items = parseItems(args.value(QStringLiteral("items")));
    }
    // The conflict is checked only after both values parsed, so a malformed value is reported
    // before the conflict.
    if (o.regime && args.isSet(QStringLiteral("items"))) {
        throw UsageError("--regime and --items exclude each other");
    }
    return o;
}

// The order below matters. The catalog OS and the imitation mode are set before CleanSetup builds
// the group. The items are selected before the base is reconnected and the worker starts. The
// history entry is written before the report is printed, so that a JSON report can carry the
// history error.
int runCleaningPass(const PassOptions& options, bool cleaning, const CliIo& io) {
    std::ostream& out = io.out;
    std::ostream& err = io.err;
    const std::unique_ptr<CliSession> session =
        CliSession::open(options.prefix, io.programPath, true, err);
    // A session that cannot open has already told err why; the pass only turns that into exit code
    // 1.
    if (!session) {
        return kExitFailed;
    }
    platform::Machine& machine = session->machine();
    frame::TwAppEnvironment& env = session->env();
    frame::TwiniSettings& ini = env.Ini();
    catalog::SetCatalogOS(machine);
    // Imitation is on when either --imitate or the user's IMIT setting asks for it.
    engine::SetImitationMode(options.imitate || ini.ReadBool("USER", "IMIT", false));
    // An explicit --regime wins over the stored one; UserCleanRegime maps the older stored form.
    const catalog::CleanRegime regime = options.regime.value_or(UserCleanRegime(ini));

    HeadlessDialogs dialogs(err);
    CleanSetup setup(machine, env, dialogs, nullptr, true);
    stores::TBasedata_DM& db = setup.db;
    engine::TCleanGroup& group = *setup.group;
    // Every listed ID must be an item the group offers on this machine; the first one missing
    // aborts with a usage error before anything runs.
    if (!options.items.empty()) {
        QStringList ids;
        for (int id : options.items) {
            if (!group.FindParamFromID(0, id)) {
                throw UsageError("item " + std::to_string(id) +
                                 " is not offered on this machine; 'tidora-cli catalog' lists "
                                 "those that are");
            }
            ids.append(QString::number(id));
        }
        // The IDs are joined as "3,1", with "," as the separator, so exactly these items become
        // active.
        group.ResetItemsState(ids.join(QLatin1Char(',')), QStringLiteral(","));
    } else {
        group.RenewActiveStatesFromRegime(regime);
    }
    // With --items the report names the selection itself, not a regime.
    const QString regimeName =
        options.items.empty() ? group.GetCommRegimeDesc(0) : QStringLiteral("Выбранные пункты");
    db.ReconnectToBase(1);

    RunProgress progress(group);
    group.DoOperationEvent = [&progress](engine::TCleanGroup*, engine::TbaseCleanItem* item,
                                         engine::CleanOperation code, const QString& desc,
                                         double pos) {
        progress.GroupProgressProc(item, code, desc, pos);
    };
    bool ended = false;
    bool runFlag = false;
    // Only the after-event sets ended, so an exit from the loop without it counts as cancelled.
    // aRunFlag tells whether the deletion step actually ran.
    group.DoAfterEvent = [&](engine::TCleanGroup*, bool aRunFlag, const QString&, const QString&,
                             const QString&, const QString&) {
        ended = true;
        runFlag = aRunFlag;
    };

    // Progress is drawn only when stderr is a terminal, so redirected output gets no control
    // sequences.
    const bool drawing = isatty(STDERR_FILENO) == 1;
    InterruptGuard interruptGuard;
    bool cancelled = false;
    QEventLoop loop;
    QTimer poll;
    // The loop polls every 10 ms, and the progress line is redrawn every 20th tick, about every
    // 200 ms.
    poll.setInterval(10);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // trCancel is sent only once, however long the interrupt stays raised.
        if (InterruptGuard::interrupted() && !cancelled) {
            cancelled = true;
            group.trCancel(1);
        }
        if (drawing && ++ticks % 20 == 0) {
            drawProgress(progress.Current(), err);
        }
        // The loop ends only when the worker reports done, including after a cancel.
        if (group.IsWorkerDone()) {
            loop.quit();
        }
    });
    progress.Reset();
    // The worker starts before the timer, so the first poll already sees a running pass.
    cleaning ? group.trRun(0) : group.trAnalyze(0);
    poll.start();
    loop.exec();
    poll.stop();
    // The worker is killed after the loop, whatever way the pass ended.
    group.trKill(0);
    if (drawing) {
        // The last progress line is erased so that the report starts on a clean line.
        err << "\r\033[K" << std::flush;
    }

    // A cancelled or unfinished pass returns exit code 3 without a report or a history entry; what
    // was already deleted stays marked.
    if (cancelled || !ended) {
        err << "tidora-cli: cancelled\n";
        return kExitCancelled;
    }
    if (engine::PassFailed(group.ProcessState())) {
        err << "tidora-cli: the run failed: " << RunFailureReason(group, db).toStdString() << '\n';
        return kExitFailed;
    }
    const QString version = QString::fromStdString(env.ServiceInfo().appVersionStr());
    const RunReport report = MakeRunReport(group, setup.statistics, runFlag, version);
    const QStringList& lines = report.lines;
    const double index = report.index;
    // Gives an empty failure for analyses, imitations and successful writes.
    const CleanSetup::HistoryFailure notRecorded = setup.RecordInHistory(runFlag, index, version);
    if (options.json) {
        std::vector<const engine::TbaseCleanItem*> rowItems;
        QJsonObject root = runJson(group, db, runFlag, options.rows, regimeName, rowItems);
        // A negative index means there is none; index and grade are then written as JSON null.
        root[QStringLiteral("index")] = index >= 0 ? QJsonValue(index) : QJsonValue();
        root[QStringLiteral("grade")] =
            index >= 0 ? QJsonValue(stores::GetCleanGradeText(index)) : QJsonValue();
        if (!notRecorded.isEmpty()) {
            root[QStringLiteral("historyError")] = notRecorded.reason;
        }
        // A hundred thousand rows would be well over a hundred megabytes as one document.
        WriteJsonWithRows(out, QJsonDocument(root), [&](size_t n, const JsonRowSink& add) {
            // Rows arrays beyond rowItems get nothing; with rowItems built in document order, n
            // always matches an item here.
            if (n < rowItems.size()) {
                addItemRows(db, *rowItems[n], add);
            }
        });
    } else {
        // The text report starts with the regime line, then the report's own lines.
        out << (QStringLiteral(" Режим: ") + regimeName + QLatin1Char('\n')).toStdString();
        for (const QString& line : lines) {
            out << terminalText(line).toStdString() << '\n';
        }
        if (!notRecorded.isEmpty()) {
            out << terminalText(HistoryNotRecordedLine(notRecorded.shownReason)).toStdString()
                << '\n';
        }
    }
    // Failed entries are counted again after the output so that the warning reaches err.
    const int64_t failed = FailedEntries(group, runFlag);
    if (failed > 0) {
        err << "tidora-cli: " << failed << " entries could not be cleaned (see the report)\n";
    }
    // The deletions happened; a cleaning the history lacks is the worse surprise later.
    if (!notRecorded.isEmpty()) {
        err << "tidora-cli: the cleaning was not recorded in the history: "
            << terminalText(notRecorded.reason).toStdString() << '\n';
        // Exit code 5 takes precedence: even a run that also had failed entries returns
        // kExitNotRecorded.
        return kExitNotRecorded;
    }
    // Exit code 4 when any entry failed, otherwise 0.
    return failed > 0 ? kExitIncomplete : kExitDone;
}

}  // namespace tidora::app
