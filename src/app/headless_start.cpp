// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/headless_start.h"

#include <QCoreApplication>
#include <QTimer>

#include <iostream>
#include <sstream>

#include "app/cli_command.h"
#include "app/headless_dialogs.h"
#include "app/run_report.h"
#include "app/terminal_text.h"
#include "engine/clean_group.h"
#include "frame/app_environment.h"
#include "stores/working_database.h"

namespace tidora::app {

namespace {

// The run's view on the terminal: a line at each tenth of the way, the report at the end, and
// then the end of the program with the run's exit code.
class HeadlessRunView : public RunView {
public:
    // The controller is kept by reference and must outlive the view. finish reads its clean group,
    // history failure and environment, and then calls aExit on it.
    explicit HeadlessRunView(THCRForm& controller) : controller_(controller) {}

    int ExitCode() const { return exitCode_; }

    void SetHomedata(int, const QString& regimeName, int) override {
        std::cerr << "tidora: scheduled cleaning, regime \"" << regimeName.toStdString() << "\""
                  << std::endl;
    }
    void SetPositionData(const TwProgressRecord& p) override {
        // Position is a percentage, and dividing it by 10 gives its tenth, so a line appears only
        // when a new tenth is reached. With positions 5, 12, 19, 20, 35, lines appear at 12 (tenth
        // 1), 20 (tenth 2) and 35 (tenth 3). Nothing prints below 10%, because shownTenth_ starts
        // at 0.
        if (p.Position / 10 > shownTenth_) {
            shownTenth_ = p.Position / 10;
            std::cerr << "tidora: " << p.Position << "% " << p.itemCaption.toStdString()
                      << std::endl;
        }
    }
    // finish is posted to the event loop with a zero delay rather than called here, so a report
    // that follows in the same step has set reported_ before finish reads it. Without a report,
    // reported_ stays false.
    void SetResultData(const TwResultRecord&) override {
        // The report, when the run finished, comes right after this within the same step.
        QTimer::singleShot(0, &controller_, [this] { finish(); });
    }
    void ShowResultReport(double, const QString& text) override {
        reported_ = true;
        // Each report line goes through terminalText on its own and goes to standard output.
        // Progress and messages go to standard error, so the two can be kept apart.
        for (const QString& line : text.split(u'\n')) {
            std::cout << terminalText(line).toStdString() << '\n';
        }
        std::cout << std::flush;
    }
    void ViewsRefreshed() override {}
    void BringToFront() override {}

private:
    void finish() {
        const engine::TCleanGroup& group = *controller_.CurrCGroup();
        const int64_t failed = FailedEntries(group, true);
        // No report means the run did not complete. The group's process state then decides between
        // kExitFailed and kExitCancelled.
        if (!reported_) {
            const bool runFailed = engine::PassFailed(group.ProcessState());
            exitCode_ = runFailed ? kExitFailed : kExitCancelled;
            if (runFailed) {
                std::cerr << "tidora: the scheduled cleaning failed: "
                          << RunFailureReason(group, controller_.WorkingDatabase()).toStdString()
                          << std::endl;
            } else {
                std::cerr << "tidora: the scheduled cleaning did not finish" << std::endl;
            }
        } else {
            if (failed > 0) {
                std::cerr << "tidora: " << failed
                          << " entries could not be cleaned (see the report)" << std::endl;
            }
            const QString& notRecorded = controller_.HistoryFailure();
            if (!notRecorded.isEmpty()) {
                std::cerr << "tidora: the cleaning was not recorded in the history: "
                          << terminalText(notRecorded).toStdString() << std::endl;
            }
            // A history that was not written outranks uncleaned entries. Three failed entries with
            // the history written give kExitIncomplete; the same three with a history failure give
            // kExitNotRecorded.
            exitCode_ = !notRecorded.isEmpty() ? kExitNotRecorded
                        : failed > 0           ? kExitIncomplete
                                               : kExitDone;
        }
        // The exit code is logged as "ScheduledRun=<code>" along with the count of failed entries.
        // aExit then closes the controller, and its onClosed ends the event loop with exitCode_.
        controller_.Environment().setLog(
            QStringLiteral("ScheduledRun=") + QString::number(exitCode_), 0, failed);
        controller_.aExit();
    }

    THCRForm& controller_;
    int shownTenth_ = 0;
    bool reported_ = false;
    // Starts as failed, so a close that comes before finish runs still reports failure.
    int exitCode_ = kExitFailed;
};

}  // namespace

int RunWithoutDisplay(int argc, char** argv, StartOptions options) {
    // A QCoreApplication needs no display, which is what lets this start run from a timer or a
    // crontab.
    QCoreApplication app(argc, argv);
    options.programPath = QCoreApplication::applicationFilePath().toStdString();
    HeadlessDialogs dialogs(std::cerr, "tidora");
    THCRForm controller(dialogs, nullptr);
    HeadlessRunView* view = nullptr;
    // view stays null until the second factory below has run. A close before that exits with
    // kExitFailed.
    controller.onClosed = [&view] {
        QCoreApplication::exit(view ? view->ExitCode() : kExitFailed);
    };
    std::ostringstream err;
    // FormCreate gets two view factories: the first makes no view, and the second makes the
    // headless view and records it for onClosed. Messages gathered in err are copied to standard
    // error once FormCreate returns.
    const StartOutcome outcome = controller.FormCreate(
        options, [](THCRForm&) -> std::unique_ptr<RunView> { return nullptr; },
        [&view](THCRForm& c) {
            auto made = std::make_unique<HeadlessRunView>(c);
            view = made.get();
            return std::unique_ptr<RunView>(std::move(made));
        },
        err);
    std::cerr << err.str();
    switch (outcome) {
        case StartOutcome::Started:
            // The event loop runs only when the controller has a view, and the exit code then
            // comes from onClosed. A start with no view returns kExitFailed at once.
            return controller.View() ? app.exec() : kExitFailed;
        case StartOutcome::Failed:
        case StartOutcome::NoLock:
            return kExitFailed;
        // Every other outcome returns kExitDone without entering the event loop.
        default:
            return kExitDone;
    }
}

}  // namespace tidora::app
