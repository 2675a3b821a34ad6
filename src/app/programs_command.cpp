// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/listing_form.h"
#include "app/program_list_load.h"
#include "app/terminal_text.h"
#include "diagnostics/date_time.h"
#include "services/program_reg_values.h"
#include "stores/program_rows.h"

namespace tidora::app {
namespace {

// JSON is read by programs: its install date is ISO 8601 like the tool's other dates, not the
// text the grid shows; empty when there is none.
QString installedIso(const stores::ProgramRow& row) {
    // A result of 0 means there is no readable install date, and the field is left empty. Any
    // other day count is turned into a date and time.
    const double days = stores::InstallDateFromText(row.ProgInstallDate);
    return days == 0 ? QString()
                     : diagnostics::dateTimeFromDays(days).toString(
                           QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Prints one of three forms: names, JSON or text. Fails before any output when the prefix's
// machine or the in-memory database cannot be opened.
int runPrograms(const CliArguments& args, const CliIo& io) {
    const ListingForm form = listingForm(args);
    const auto machine = openPrefixMachine(args.prefix(), io.err);
    if (!machine) {
        return kExitFailed;
    }
    // A list only reads: its working database stays in memory, so nothing is written, no lock is
    // taken and Tidora may be running meanwhile.
    const std::unique_ptr<LoadedPrograms> programs =
        loadPrograms(*machine, stores::kInMemoryDatabase, io.err);
    if (!programs) {
        return kExitFailed;
    }
    // The rows are copied once here, so every form below walks the same list.
    const std::vector<stores::ProgramRow> rows = programs->db->ProgramsView().rows;
    if (form == ListingForm::Names) {
        std::vector<QStringList> keys;
        for (const stores::ProgramRow& r : rows) {
            // Each key goes in as a one-column row, the shape writeNames takes.
            keys.push_back({programKey(*programs, r.ProgID)});
        }
        writeNames(io.out, keys);
        return kExitDone;
    }
    if (form == ListingForm::Json) {
        QJsonArray list;
        for (const stores::ProgramRow& r : rows) {
            // A row may have no source. Its registryKey and quietCommand are then written as empty
            // strings, while its key stays empty through programKey.
            const auto source = programs->list->Source(static_cast<int32_t>(r.ProgID));
            list.append(QJsonObject{
                {QStringLiteral("id"), static_cast<qint64>(r.ProgID)},
                {QStringLiteral("key"), programKey(*programs, r.ProgID)},
                {QStringLiteral("registryKey"), source ? source->regPath : QString()},
                {QStringLiteral("name"), r.ProgName},
                {QStringLiteral("publisher"), r.ProgPublisher},
                {QStringLiteral("version"), r.ProgVersion},
                {QStringLiteral("size"), static_cast<qint64>(r.ProgSize)},
                {QStringLiteral("sizeText"), services::EstimatedSizeText(r.ProgSize, QLocale::c())},
                {QStringLiteral("installed"), installedIso(r)},
                {QStringLiteral("command"), r.ProgCmd},
                {QStringLiteral("quietCommand"), source ? source->quietCommand : QString()},
                {QStringLiteral("systemComponent"), static_cast<qint64>(r.ProgSys)},
                {QStringLiteral("ownIcon"), r.ProgIcoSign == 1},
                {QStringLiteral("icon"), QString::fromLatin1(r.ProgIco.toBase64())},
            });
        }
        // The top-level object holds the program array and the time the list took to load.
        io.out << terminalJson(QJsonDocument(QJsonObject{
            {QStringLiteral("programs"), list}, {QStringLiteral("seconds"), programs->seconds}}));
        return kExitDone;
    }
    // The text form starts with the program count and then has one line per program.
    io.out << QStringLiteral("Установленные программы: %1\n").arg(rows.size()).toStdString();
    for (const stores::ProgramRow& r : rows) {
        // Line layout: "  KEY  NAME VERSION (PUBLISHER), SIZE, DATE, значок: свой|общий". The
        // version and the parenthesised publisher are left out when empty.
        QString line = QStringLiteral("  %1  %2").arg(programKey(*programs, r.ProgID), r.ProgName);
        if (!r.ProgVersion.isEmpty()) {
            line += QLatin1Char(' ') + r.ProgVersion;
        }
        if (!r.ProgPublisher.isEmpty()) {
            line += QStringLiteral(" (%1)").arg(r.ProgPublisher);
        }
        line += QStringLiteral(", %1, %2, значок: %3")
                    .arg(r.ProgSizeStr, r.ProgInstallDate,
                         r.ProgIcoSign == 1 ? QStringLiteral("свой") : QStringLiteral("общий"));
        // terminalText is applied to the whole assembled line, including names taken from the
        // registry.
        io.out << terminalText(line).toStdString() << '\n';
    }
    return kExitDone;
}

}  // namespace

// Built once, on the first call, as a function-local static. Every later call returns the same
// object by reference.
const CliCommand& programsCommand() {
    static const CliCommand command{
        QStringLiteral("programs"),
        QStringLiteral("list the installed programs"),
        QStringLiteral("[--prefix DIR] [--json | --names]"),
        QStringLiteral(
            "Lists the programs of the uninstall keys (64- and 32-bit of the machine, and the\n"
            "user's) with version, publisher, size, install date and whether the icon is the\n"
            "program's own. The first column is the KEY that 'uninstall' takes. --json adds the\n"
            "uninstall commands and each icon as a 32 x 32 PNG picture (base64). Reads only:\n"
            "it writes nothing and works while Tidora runs."),
        QString(),
        {prefixOption(), jsonOption(), namesOption(QStringLiteral("the KEYs 'uninstall' takes"))},
        runPrograms,
    };
    return command;
}

}  // namespace tidora::app
