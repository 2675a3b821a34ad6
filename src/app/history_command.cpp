// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/cli_commands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

#include "app/cli_session.h"
#include "app/headless_dialogs.h"
#include "app/terminal_text.h"
#include "helpers/display_text.h"
#include "stores/history_database.h"
#include "stores/history_texts.h"

namespace tidora::app {

namespace {

// Counts are widened to qint64 so that QJsonValue holds them as numbers.
QJsonObject rowJson(const stores::HistoryRow& r) {
    QJsonObject o{
        {QStringLiteral("id"), static_cast<qint64>(r.ID)},
        {QStringLiteral("number"), static_cast<qint64>(r.NUM)},
        {QStringLiteral("date"), r.DT},
        {QStringLiteral("files"), static_cast<qint64>(r.F_COUNT)},
        {QStringLiteral("registry"), static_cast<qint64>(r.R_COUNT)},
        {QStringLiteral("filesSize"), r.F_SIZE},
        // Numbers in JSON are C ones, whatever the entry keeps to show.
        {QStringLiteral("filesSizeText"),
         helpers::SizeToStr(2, std::llround(r.F_SIZE), QLocale::c())},
        {QStringLiteral("duration"), r.DELAYSTR},
        {QStringLiteral("action"), r.ACT_DESC},
        {QStringLiteral("result"), r.RES_DESC},
        {QStringLiteral("regime"), static_cast<qint64>(r.R_REGIME)},
        {QStringLiteral("regimeName"), r.R_REGIME_DESC},
        {QStringLiteral("version"), r.APP_VERSION},
    };
    // index and grade are JSON null when the row has no cleaning index or a negative one.
    // Otherwise grade is the text GetCleanGradeText gives for that index.
    o[QStringLiteral("index")] = r.ALL_S && *r.ALL_S >= 0 ? QJsonValue(*r.ALL_S) : QJsonValue();
    o[QStringLiteral("grade")] =
        r.ALL_S && *r.ALL_S >= 0 ? QJsonValue(stores::GetCleanGradeText(*r.ALL_S)) : QJsonValue();
    return o;
}

void writeText(const std::vector<stores::HistoryRow>& rows, std::ostream& out) {
    // The caption gets 0 for an empty history and 1 otherwise, so a caption line is printed even
    // when no rows follow.
    out << stores::GetHistoryCaption(1, rows.empty() ? 0 : 1).toStdString() << '\n';
    for (const stores::HistoryRow& r : rows) {
        // The three-string arg fills %2 to %4 in a single pass, so a '%' inside a description is
        // not taken for a placeholder. Only the first 19 characters of DT are shown, and the size
        // is the row's own F_SIZESTR.
        QString line = QStringLiteral("%1. %2  %3 %4: файлов %5 (%6), записей реестра %7, %8")
                           .arg(r.NUM)
                           .arg(r.DT.left(19), r.ACT_DESC, r.RES_DESC)
                           .arg(r.F_COUNT)
                           .arg(r.F_SIZESTR)
                           .arg(r.R_COUNT)
                           .arg(r.R_REGIME_DESC);
        // Same rule as in JSON: the index is appended only when it is present and not negative.
        if (r.ALL_S && *r.ALL_S >= 0) {
            line += QStringLiteral(", индекс %1: %2")
                        .arg(stores::FDQuery_HExportALL_SGetText(r.ALL_S),
                             stores::GetCleanGradeText(*r.ALL_S));
        }
        out << terminalText(line).toStdString() << '\n';
    }
}

int runHistory(const CliArguments& args, const CliIo& io) {
    const QStringList words = args.arguments();
    // At most one word is allowed, and it must be "clear". "history foo" and "history clear x" are
    // both refused, and the message names the last word.
    if (words.size() > 1 || (words.size() == 1 && words.first() != u"clear")) {
        throw UsageError("unexpected argument '" + words.last().toStdString() + "'");
    }
    const bool clear = !words.isEmpty();
    const bool json = args.isSet(QStringLiteral("json"));
    // Clearing prints only a confirmation line, so --json together with clear is a usage error.
    if (clear && json) {
        throw UsageError("--json does not go with 'history clear'");
    }
    // Clearing changes what a running program shows; listing only reads.
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, clear, io.err);
    // A null session means open could not go on, and it was given io.err for its messages. The
    // command then fails.
    if (!session) {
        return kExitFailed;
    }
    HeadlessDialogs dialogs(io.err);
    stores::THistorybaseDM history(dialogs);
    // The history file is looked up in the session's user folder.
    if (!history.ConnectToFilename(session->userFile(kHistoryFileName))) {
        io.err << "tidora-cli: the history cannot be opened\n";
        return kExitFailed;
    }
    if (clear) {
        // When clearing fails, no confirmation is printed and the exit code is kExitFailed.
        if (!history.ClearData()) {
            return kExitFailed;
        }
        io.out << "History cleared.\n";
        return kExitDone;
    }
    // rows is a reference into history, so it is read only while history lives in this function.
    const std::vector<stores::HistoryRow>& rows = history.HistoryViewRows();
    if (json) {
        QJsonArray entries;
        for (const stores::HistoryRow& r : rows) {
            entries.append(rowJson(r));
        }
        // All rows go into one "entries" array, which is passed through terminalJson before
        // writing.
        io.out << terminalJson(QJsonDocument(QJsonObject{{QStringLiteral("entries"), entries}}));
    } else {
        writeText(rows, io.out);
    }
    return kExitDone;
}

}  // namespace

const CliCommand& historyCommand() {
    // The command is built once, on the first call, and every caller gets the same object by
    // reference.
    static const CliCommand command{
        QStringLiteral("history"),
        QStringLiteral("list the cleanings done so far, or clear that list"),
        QStringLiteral("[clear] [--prefix DIR] [--json]"),
        QStringLiteral(
            "Lists the cleanings recorded so far (hist11.wch in the user data folder), with\n"
            "their figures, regime and cleaning index. 'history clear' deletes the list; it is\n"
            "refused while Tidora runs for the same user. Analyses and imitations are never\n"
            "recorded."),
        QStringLiteral("[clear]"),
        {prefixOption(), jsonOption()},
        runHistory,
    };
    return command;
}

}  // namespace tidora::app
