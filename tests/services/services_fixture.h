// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/core_application.h"
#include "fixtures/prefix_builder.h"
#include "fixtures/recording_dialogs.h"
#include "fixtures/temp_dir.h"
#include "stores/working_database.h"

namespace tidora::services {

inline const std::string kUninstall =
    "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const std::string kUninstall32 =
    "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const std::string kUserUninstall =
    "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Runs the event loop until done() holds (or a minute passed); false on the timeout.
inline bool runUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) {
            loop.quit();
        }
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    poll.start();
    if (!done()) {
        loop.exec();
    }
    return done();
}

inline QImage pngImage(const QByteArray& png) {
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_RGBA8888);
}

// A fixture prefix (a fresh one, built by the test) and the working database in a folder of
// its own.
class PrefixAndDatabase : public ::testing::Test {
protected:
    PrefixAndDatabase() : b(tmp / "prefix") {
        testing::ensureCoreApplication();
        b.fresh();
    }

    platform::winepfx::WinePrefixMachine& openMachine() {
        machine = b.openMachine();
        EXPECT_TRUE(db.connectToSQLite(1, QString::fromStdString(tmp / "tidora.wcd"), false));
        return *machine;
    }

    testing::TempDir tmp;
    testing::PrefixBuilder b;
    testing::RecordingDialogs dialogs;
    stores::TBasedata_DM db{dialogs};
    std::unique_ptr<platform::winepfx::WinePrefixMachine> machine;
};

}  // namespace tidora::services
