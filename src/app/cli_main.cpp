// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QCoreApplication>
#include <QLocale>

#include <iostream>

#include "app/cli_dispatch.h"
#include "diagnostics/interface_locale.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Its Russian texts are formatted the Russian way whatever the host's locale.
    QLocale::setDefault(tidora::diagnostics::interfaceLocale());
    return tidora::app::runCommandLine(QCoreApplication::arguments().mid(1),
                                       {std::cout, std::cerr, argv[0]});
}
