// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/catalog_report.h"
#include "app/cli_commands.h"
#include "app/cli_session.h"

namespace tidora::app {

namespace {

// Fails with kExitFailed when openPrefixMachine yields no machine; it is handed err for its own
// message. Otherwise the whole report goes to out in the chosen form.
int runCatalog(const CliArguments& args, const CliIo& io) {
    const ListingForm form = listingForm(args);
    const auto machine = openPrefixMachine(args.prefix(), io.err);
    if (!machine) {
        return kExitFailed;
    }
    writeCatalogReport(*machine, io.out, form);
    return kExitDone;
}

}  // namespace

// A function-local static like the other commands; all of its work is done by writeCatalogReport.
const CliCommand& catalogCommand() {
    static const CliCommand command{
        QStringLiteral("catalog"),
        QStringLiteral("list the clean items and what each searches on this machine"),
        QStringLiteral("[--prefix DIR] [--json | --names]"),
        QStringLiteral(
            "Lists the clean items Tidora offers for the machine of the prefix, with their\n"
            "class, default selection and regimes, and for each the folders or registry keys it\n"
            "searches, the names and paths it leaves out, and what the catalog looked at but the\n"
            "item does not use (a folder that is missing, one replaced by its sub-folders).\n"
            "Changes nothing."),
        QString(),
        {prefixOption(), jsonOption(), namesOption(QStringLiteral("the IDs of the items offered"))},
        runCatalog,
    };
    return command;
}

}  // namespace tidora::app
