// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tidora_program.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/headless_start.h"
#include "diagnostics/interface_locale.h"
#include "frame/app_environment.h"
#include "frame/system_error_text.h"
#include "ui/base/desktop_clipboard.h"
#include "ui/base/tidora_style.h"
#include "ui/dialogs/progress_dialog.h"
#include "ui/dialogs/window_dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/tidora_application.h"

namespace tidora::ui {

namespace {

const char* const kUsage =
    "usage: tidora [--prefix DIR] [s]\n"
    "\n"
    "Tidora cleans the Windows machine of a Wine prefix of junk files and invalid registry\n"
    "entries. The prefix is DIR, else $WINEPREFIX, else ~/.wine.\n"
    "\n"
    "  --prefix DIR  the Wine prefix to clean\n"
    "  s             the scheduled run: cleans at once by the settings' regime, with only a\n"
    "                progress dialog; without a display it prints the report instead (exit\n"
    "                codes as tidora-cli clean's)\n"
    "  -h, --help    this text\n"
    "\n"
    "Without a display, use tidora-cli.\n";

const char16_t kNoPrefix[] = u"Не удалось открыть префикс Wine.";
// Without its lock Tidora cannot tell whether it runs already.
const char16_t kNoLock[] = u"Не удалось создать файл блокировки %1: %2.";

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Qt ends the process when it finds no display; the user gets a sentence instead.
bool displayAvailable(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "-platform") {
            return true;
        }
    }
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

// The command line into options; an exit code when the program ends here (help, a usage error).
std::optional<int> readOptions(const std::vector<std::string>& args, app::StartOptions& options) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (a == "--prefix") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::cerr << "tidora: --prefix needs a folder (see tidora --help)\n";
                return 2;
            }
            options.prefix = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            std::cerr << "tidora: unknown option " << a << " (see tidora --help)\n";
            return 2;
        } else {
            options.arguments.push_back(a);
        }
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<app::RunView> MakeMainWindow(app::THCRForm& controller) {
    return std::make_unique<TDirectCRForm>(controller);
}

std::unique_ptr<app::RunView> MakeProgressDialog(app::THCRForm& controller) {
    auto dialog = std::make_unique<TProgressCRForm>();
    QObject::connect(dialog.get(), &TProgressCRForm::cancelRequested, &controller,
                     [&controller] { controller.aCancel(); });
    QObject::connect(dialog.get(), &TProgressCRForm::exitRequested, &controller,
                     [&controller] { controller.aExit(); });
    return dialog;
}

int RunTidora(int argc, char** argv, const std::function<void(app::THCRForm&)>& onStarted) {
    // Widgets that format by themselves (time editors, spin boxes, collation) follow the
    // interface, not the host's locale.
    QLocale::setDefault(diagnostics::interfaceLocale());
    const std::vector<std::string> all(argv + 1, argv + argc);
    app::StartOptions options;
    if (const std::optional<int> end = readOptions(all, options)) {
        return *end;
    }
    if (!displayAvailable(all)) {
        // A scheduled run cleans all the same, without its dialog; an uninstall start never
        // shows a window.
        const bool scheduled =
            options.arguments.size() == 1 &&
            QString::fromStdString(options.arguments[0]).compare(u"s", Qt::CaseInsensitive) == 0;
        if (scheduled ||
            frame::regimeFromCommandLine(options.arguments) == frame::RunRegime::Uninstall) {
            return app::RunWithoutDisplay(argc, argv, std::move(options));
        }
        std::cerr << "tidora: there is no display to show the window on (neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set); tidora-cli works without one\n";
        return 1;
    }
    TidoraApplication app(argc, argv);
    // Read again without the options Qt took for itself.
    options = {};
    std::vector<std::string> rest;
    for (const QString& a : QApplication::arguments().mid(1)) {
        rest.push_back(a.toStdString());
    }
    readOptions(rest, options);
    // The scheduled task starts this very file.
    options.programPath = QCoreApplication::applicationFilePath().toStdString();
    // The controller decides when the program ends, not the last window closing.
    app.setQuitOnLastWindowClosed(false);
    app.setDesktopFileName(QStringLiteral("tidora"));
    app.setWindowIcon(QIcon(QStringLiteral(":/icons/tidora.svg")));
    ApplyTidoraStyle(app);

    WindowDialogs dialogs;
    DesktopClipboard clipboard;
    app::THCRForm controller(dialogs, &clipboard);
    std::ostringstream err;
    const app::StartOutcome outcome =
        controller.FormCreate(options, MakeMainWindow, MakeProgressDialog, err);
    std::cerr << err.str();
    switch (outcome) {
        case app::StartOutcome::Started:
            break;
        case app::StartOutcome::Failed:
            // Started from the desktop's menu, nobody reads the terminal.
            dialogs.ShowError(QString::fromUtf16(kNoPrefix) + QStringLiteral("\n\n") +
                              QString::fromStdString(err.str()).trimmed());
            return 1;
        case app::StartOutcome::NoLock: {
            const app::THCRForm::LockFailure& lock = controller.StartLockFailure();
            dialogs.ShowError(QString::fromUtf16(kNoLock).arg(QString::fromLocal8Bit(lock.path),
                                                              frame::SystemErrorText(lock.error)));
            return 1;
        }
        default:
            return 0;
    }
    if (onStarted) {
        onStarted(controller);
    }
    return app.exec();
}

}  // namespace tidora::ui
