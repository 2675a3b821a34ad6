// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/controller.h"
#include "engine/clean_group.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/temp_dir.h"
#include "frame/app_environment.h"
#include "ui/base/desktop_clipboard.h"
#include "ui/dialogs/report_dialog.h"
#include "ui/main_window/clean_page.h"
#include "ui/main_window/main_window.h"
#include "ui/tidora_program.h"

namespace tidora::ui::testing {

inline const std::string kTemp = "C:\\users\\olga\\Temp";
inline const std::string kRun = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The program started on a fixture prefix with the real engine: its controller and main window,
// the engine's questions answered by RecordingDialogs, and every run report read and closed as it
// comes up. The prefix holds junk: temporary files and a Run value of a program that is gone.
struct WindowFixture {
    // more adds to the prefix before it is written.
    explicit WindowFixture(int tempFiles = 2,
                           const std::function<void(::tidora::testing::PrefixBuilder&)>& more = {})
        : b(tmp / "prefix"), prefix(b.prefixDir()) {
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        b.user("olga").fresh().file("C:\\Program Files\\app\\app.exe", "MZ");
        for (int i = 0; i < tempFiles; ++i) {
            b.file(kTemp + "\\junk" + std::to_string(i) + ".tmp", std::string(10 + i, 'x'));
        }
        b.value(kRun, platform::RegValue::fromString("Gone", "C:\\Program Files\\gone\\gone.exe"));
        b.value(kRun, platform::RegValue::fromString("App", "\"C:\\Program Files\\app\\app.exe\""));
        if (more) {
            more(b);
        }
        b.write();
        QObject::connect(&reportCatcher, &QTimer::timeout, [this] { catchReport(); });
        reportCatcher.start(10);
        start();
    }
    // The program on a prefix made elsewhere (by real Wine).
    explicit WindowFixture(std::string existingPrefix)
        : b(tmp / "prefix"), prefix(std::move(existingPrefix)) {
        setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
        QObject::connect(&reportCatcher, &QTimer::timeout, [this] { catchReport(); });
        reportCatcher.start(10);
        start();
    }
    ~WindowFixture() { controller.reset(); }

    void start(std::vector<std::string> arguments = {}) {
        controller = std::make_unique<app::THCRForm>(dialogs, &clipboard);
        controller->onClosed = [this] { ++closes; };
        std::ostringstream err;
        outcome = controller->FormCreate({prefix, "tidora", std::move(arguments), taskLibrary},
                                         MakeMainWindow, MakeProgressDialog, err);
        window = dynamic_cast<TDirectCRForm*>(controller->View());
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
    }
    void restart(std::vector<std::string> arguments = {}) {
        controller.reset();
        start(std::move(arguments));
    }
    // Where the program keeps a file of its user data folder.
    std::string userFile(const std::string& name) const {
        return controller->Environment().UserLocalPath() + name;
    }

    void click(QAbstractButton* button) {
        ASSERT_TRUE(button->isVisible() && button->isEnabled())
            << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Waits for the next run report and gives its text.
    QString nextReport() {
        const qsizetype seen = reports.size();
        if (!QTest::qWaitFor([&] { return reports.size() > seen; }, 30000)) {
            ADD_FAILURE() << "no report came";
            return {};
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !controller->Running() && (!window || !window->cleanPage()->Busy()); },
            30000));
        return reports.back();
    }
    // From now on the group's worker stops at the first entry it finds and waits there until the
    // run is cancelled, so a cancel surely comes in the middle. The hook passes every
    // notification on to the program first, as the group does.
    void pauseAtFirstFind() {
        engine::TCleanGroup& group = *controller->CurrCGroup();
        group.DoOperationEvent = [this, &group, relay = group.DoOperationEvent](
                                     engine::TCleanGroup* g, engine::TbaseCleanItem* item,
                                     engine::CleanOperation code, const QString& desc,
                                     double position) {
            relay(g, item, code, desc, position);
            if (item && !desc.isEmpty() && !paused.exchange(true)) {
                while (!group.CollectData().cExitFlag) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        };
    }
    // Starts a cleaning of the temporary files alone through its button, and gives back once
    // its worker waits at the first file it found.
    void startPausedCleaning() {
        CleanPage& clean = *window->cleanPage();
        for (QListWidget* list : {clean.fileItems(), clean.registryItems()}) {
            for (int i = 0; i < list->count(); ++i) {
                list->item(i)->setCheckState(
                    list->item(i)->data(Qt::UserRole).toInt() == 11 ? Qt::Checked : Qt::Unchecked);
            }
        }
        pauseAtFirstFind();
        click(clean.findChild<QPushButton*>(QStringLiteral("btnRun")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return paused.load(); }, 10000));
    }
    bool exists(const std::string& windowsPath) const {
        return std::filesystem::exists(b.unixPath(windowsPath));
    }

    ::tidora::testing::TempDir tmp;
    ::tidora::testing::PrefixBuilder b;
    std::string prefix;
    ::tidora::testing::RecordingDialogs dialogs;
    DesktopClipboard clipboard;
    std::unique_ptr<app::THCRForm> controller;
    app::StartOutcome outcome = app::StartOutcome::Failed;
    TDirectCRForm* window = nullptr;
    QStringList reports;
    std::vector<QString> reportCoefficients;
    int closes = 0;
    // The task library the next start loads; empty: none is found beside the tests.
    std::string taskLibrary;
    std::atomic<bool> paused = false;

private:
    void catchReport() {
        auto* report = qobject_cast<TReportCRForm*>(QApplication::activeModalWidget());
        if (!report || !report->isVisible()) {
            return;
        }
        reports.append(report->memo()->toPlainText());
        reportCoefficients.push_back(report->coefficientBox()->isVisibleTo(report)
                                         ? report->coefficientLabel()->text()
                                         : QString());
        QTest::keyClick(report, Qt::Key_Return);
    }

    QTimer reportCatcher;
};

}  // namespace tidora::ui::testing
