// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/cli_commands.h"
#include "app/cli_session.h"
#include "app/listing_form.h"
#include "app/terminal_text.h"
#include "frame/service_info.h"
#include "helpers/reg_paths.h"
#include "services/run_viewer.h"

namespace tidora::app {
namespace {

using stores::RunRow;
using stores::RunSwitchWay;

// Approval maps to "StartupApproved" and every other way to "startupreg"; these are the words the
// help text uses, and they appear in both the text and JSON listings.
QString wayName(RunSwitchWay way) {
    return way == RunSwitchWay::Approval ? QStringLiteral("StartupApproved")
                                         : QStringLiteral("startupreg");
}

// The root's name from RootIndexToName, a backslash, then the key, so an entry under HKCU's Run
// key reads "HKCU\Software\...\Run"; entriesNamed and nameOf append "\NAME" to it.
QString keyPath(const RunRow& r) {
    return helpers::RootIndexToName(r.ROOT_ID) + QLatin1Char('\\') + r.KEY_NAME;
}

// One object per entry for --json; "switchedBy" tells which of the two ways the entry is switched
// through.
QJsonObject rowJson(const RunRow& r) {
    return QJsonObject{
        {QStringLiteral("id"), static_cast<qint64>(r.ID)},
        {QStringLiteral("name"), r.NAME},
        {QStringLiteral("key"), keyPath(r)},
        {QStringLiteral("active"), r.ACTIVE},
        {QStringLiteral("caption"), r.CAPTION},
        {QStringLiteral("publisher"), r.PUBLISHER},
        {QStringLiteral("file"), r.FILE_NAME},
        {QStringLiteral("command"), r.VALUE},
        {QStringLiteral("switchedBy"), wayName(r.WAY)},
    };
}

// The entries of the run keys and the ones switched off, as the window's autorun page reads them.
struct AutorunList {
    // The viewer is given the machine's Windows version code, user category and bitness, and it
    // fills table; LoadList must run before any caller reads table.rows.
    explicit AutorunList(platform::Machine& machine)
        : viewer(machine, frame::GetWindowsVersionCode(machine),
                 frame::GetUserCategory(machine).category, machine.is64Bit(), table) {
        viewer.LoadList();
    }
    // Declared before viewer, so it is constructed first and already exists when the viewer is
    // handed it in the initializer list; swapping the two fields would pass the viewer an
    // unconstructed table.
    stores::RunTable table;
    services::TwRunViewer viewer;
};

// The entries a NAME of 'autorun off|on' names: by their name, or by key and name.
std::vector<const RunRow*> entriesNamed(const std::vector<RunRow>& rows, const QString& name) {
    // Holds pointers into rows, so they are valid only while rows lives unchanged.
    std::vector<const RunRow*> matches;
    for (const RunRow& r : rows) {
        // Case-insensitive, either form: if two run keys both hold "Updater", "updater" matches
        // both, while "HKCU\...\Run\Updater" matches one.
        if (name.compare(r.NAME, Qt::CaseInsensitive) == 0 ||
            name.compare(keyPath(r) + QLatin1Char('\\') + r.NAME, Qt::CaseInsensitive) == 0) {
            matches.push_back(&r);
        }
    }
    return matches;
}

// The NAME that names the entry alone: its name, else its key and name; empty when neither does.
QString nameOf(const std::vector<RunRow>& rows, const RunRow& row) {
    // The bare name is tried first and the key-qualified form second; the first form that picks
    // out exactly one entry is returned, so a unique name stays short.
    for (const QString& name : {row.NAME, keyPath(row) + QLatin1Char('\\') + row.NAME}) {
        if (entriesNamed(rows, name).size() == 1) {
            return name;
        }
    }
    return {};
}

void writeList(const std::vector<RunRow>& rows, ListingForm form, std::ostream& out) {
    // For --names each line is the words that would flip the entry: an active entry gets "off
    // NAME", an inactive one "on NAME". Entries with no unambiguous NAME are left out, since
    // 'autorun off|on' could not reach them.
    if (form == ListingForm::Names) {
        std::vector<QStringList> switches;
        for (const RunRow& r : rows) {
            if (const QString name = nameOf(rows, r); !name.isEmpty()) {
                switches.push_back({r.ACTIVE ? QStringLiteral("off") : QStringLiteral("on"), name});
            }
        }
        writeNames(out, switches);
    } else if (form == ListingForm::Json) {
        QJsonArray list;
        for (const RunRow& r : rows) {
            list.append(rowJson(r));
        }
        out << terminalJson(QJsonDocument(QJsonObject{{QStringLiteral("entries"), list}}));
    } else {
        // Text form: one line per entry, its fields separated by two spaces, with the key and the
        // switching way in brackets at the end.
        for (const RunRow& r : rows) {
            out << terminalText(QStringLiteral("%1  %2  %3  %4  %5  [%6, %7]")
                                    .arg(r.A_STR, r.NAME, r.CAPTION, r.PUBLISHER, r.FILE_NAME,
                                         keyPath(r), wayName(r.WAY)))
                       .toStdString()
                << '\n';
        }
    }
}

int runAutorun(const CliArguments& args, const CliIo& io) {
    const QStringList words = args.arguments();
    const ListingForm form = listingForm(args);
    // No words means a listing. Otherwise the words must be exactly "off NAME" or "on NAME",
    // checked below.
    if (words.isEmpty()) {
        // Listing only reads: nothing is created and no lock is taken.
        const auto machine = openPrefixMachine(args.prefix(), io.err);
        if (!machine) {
            return kExitFailed;
        }
        const AutorunList list(*machine);
        writeList(list.table.rows, form, io.out);
        return kExitDone;
    }
    if (words.size() != 2 || (words[0] != u"off" && words[0] != u"on")) {
        throw UsageError("say 'autorun off NAME' or 'autorun on NAME'");
    }
    // A switch prints only a plain-text result, so the listing forms are refused rather than
    // ignored.
    if (form != ListingForm::Text) {
        throw UsageError("--json and --names go with the list only");
    }
    // Switching changes the registry a running Tidora shows.
    const std::unique_ptr<CliSession> session =
        CliSession::open(args.prefix(), io.programPath, true, io.err);
    if (!session) {
        return kExitFailed;
    }
    // The entries are loaded again from the session's machine, so the name is matched against what
    // the session sees.
    AutorunList list(session->machine());
    const bool off = words[0] == u"off";
    const QString& name = words[1];
    const std::vector<const RunRow*> matches = entriesNamed(list.table.rows, name);
    // An ambiguous name fails and prints the key-qualified names of every match, so the user can
    // retry with one of them.
    if (matches.size() > 1) {
        io.err << "tidora-cli: more than one entry is named '" << terminalText(name).toStdString()
               << "'; name it with its key:\n";
        for (const RunRow* r : matches) {
            io.err << "  " << terminalText(keyPath(*r) + QLatin1Char('\\') + r->NAME).toStdString()
                   << '\n';
        }
        return kExitFailed;
    }
    if (matches.empty()) {
        io.err << "tidora-cli: no autorun entry is named '" << terminalText(name).toStdString()
               << "' (see tidora-cli autorun)\n";
        return kExitFailed;
    }
    // A copy, so the output below does not read through a pointer into list.table.rows after
    // MoveTo.
    const RunRow row = *matches[0];
    // Does nothing when the entry is already in the asked state: for "off" (off true) an entry
    // with ACTIVE false is already off, and for "on" (off false) one with ACTIVE true is already
    // on.
    if (row.ACTIVE != off) {
        io.out << terminalText(row.NAME).toStdString() << ": already " << (off ? "off" : "on")
               << '\n';
        return kExitDone;
    }
    // A negative status is a failure; its text, its number and any LastMoveError detail go to err,
    // and the command exits with kExitFailed.
    const int32_t status = list.viewer.MoveTo(static_cast<int32_t>(row.ID), off);
    if (status < 0) {
        io.err << "tidora-cli: " << terminalText(row.NAME).toStdString() << ": "
               << services::MoveStatusText(status).toStdString() << " (" << status << ")";
        if (!list.viewer.LastMoveError().isEmpty()) {
            io.err << ": " << terminalText(list.viewer.LastMoveError()).toStdString();
        }
        io.err << '\n';
        return kExitFailed;
    }
    io.out << terminalText(row.NAME).toStdString() << ": " << (off ? "off" : "on") << " (by "
           << wayName(row.WAY).toStdString() << ")\n";
    return kExitDone;
}

}  // namespace

// A function-local static like the other commands; runAutorun parses the optional "[off|on NAME]"
// words itself.
const CliCommand& autorunCommand() {
    static const CliCommand command{
        QStringLiteral("autorun"),
        QStringLiteral("list the programs started at logon, or switch one off or on"),
        QStringLiteral("[off|on NAME] [--prefix DIR] [--json | --names]"),
        QStringLiteral(
            "Lists the entries of the run keys and the ones switched off. 'autorun off NAME'\n"
            "switches an entry off so that it no longer runs, 'autorun on NAME' back on. Wine\n"
            "runs every Run entry at wineboot whatever StartupApproved says, so on a prefix the\n"
            "value moves into the record of disabled entries (startupreg) and back, its name\n"
            "kept exactly, spaces included (quote it). A record is a key named after the entry;\n"
            "a name a key cannot have (over 255 characters, or with a \"\\\") gets its start and\n"
            "a digest. A NAME that two run keys share is given with its key:\n"
            "HKCU\\Software\\...\\Run\\NAME. The list only reads: it writes nothing and works\n"
            "while Tidora runs."),
        QStringLiteral("[off|on NAME]"),
        {prefixOption(), jsonOption(),
         namesOption(QStringLiteral("the words that switch each entry\n"
                                    "('off NAME' or 'on NAME')"))},
        runAutorun,
    };
    return command;
}

}  // namespace tidora::app
