// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frame/service_info.h"
#include "platform/machine.h"

namespace tidora::frame {

// The update text's first line read as a version: each dotted part an optionally signed decimal
// number kept to 16 bits (its leading digits; 0 when it has none); missing parts are 0.
FileVersion ParseOfferedVersion(const QString& line);
// Major, minor, release, then build: the first unequal number decides.
bool IsNewer(const FileVersion& offered, const FileVersion& own);
// month * 4096 + day of the date, in decimal.
QString DayMark(const QDate& utcDate);
QString VersionMark(const FileVersion& own);

// The offer site's product page and download page for the program identifier.
QString ProductPageUrl(const QString& host, int id);
QString DownloadPageUrl(const QString& host, int id);

// What the offer dialog shows: "Версия  " + the version line, and one "●  " line per change.
struct UpdateOffer {
    FileVersion version;
    QString versionLine;
    QString changeList;
};
// False when the text has no version line.
bool ParseUpdateText(const QString& text, UpdateOffer& offer);

// How the user left the offer dialog: button 1 goes to the download page, 2 cancels, 3 closes;
// skipVersion is the "пропустить эту версию" box.
struct OfferAnswer {
    int button = 2;
    bool skipVersion = false;
};

// Once per start of the main window: asks the update server whether a newer version exists and
// offers it. After an offer the registry value under HKCU\Software\<runAppName> keeps a mark: the
// day (no check again that day) or, when the user skips the version, the program's own version
// (no check until the program's version changes). Nothing is asked without a configured server.
class UpdateCheck {
public:
    struct Config {
        int id = 0;
        std::string runAppName;
        // Host (and port) of the update server and the offer site; empty: no check at all.
        QString host;
        FileVersion ownVersion;
        std::vector<std::string> arguments;  // the command line without the program
        // Waits before attempt j are j times this.
        int attemptStepMs = 333;
    };
    using OfferDialog = std::function<OfferAnswer(const UpdateOffer& offer)>;
    using UrlOpener = std::function<void(const QString& url)>;

    // The machine, the dialog and the opener must outlive the check. Main thread.
    UpdateCheck(platform::Machine& machine, Config config, OfferDialog dialog, UrlOpener opener);
    // Stops the check thread, dropping an offer not yet shown.
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Starts the check thread when a check is due; false when there is nothing to check with.
    bool UpdaterInit();
    // Whether the registry mark lets a check run today.
    bool IsCheckDue(const QDate& utcToday) const;
    // The offer for a downloaded text, on the main thread: the dialog when the version is newer,
    // the download page when asked for, then the mark. Returns whether an offer was made.
    bool RunOffer(const QString& text, const QDate& utcToday);

    // Attempts made by the last check (for the log and the tests).
    int Attempts() const { return attempts_.load(); }

private:
    void checkThread();
    bool pause(int ms);
    QString valueName() const;
    std::string keyPath() const;

    platform::Machine& machine_;
    Config config_;
    OfferDialog dialog_;
    UrlOpener opener_;
    QObject context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> stop_ = false;
    std::atomic<int> attempts_ = 0;
    std::thread thread_;
};

}  // namespace tidora::frame
