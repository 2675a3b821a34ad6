// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include <functional>
#include <memory>

#include "platform/file_lock.h"

namespace tidora::frame {

// One running instance per machine. The first process takes a lock file in the user data folder
// (a process that dies gives its lock up) and listens on a local socket; a later process finds the
// lock held, hands its regime sign and text over the socket and ends. A lock file that cannot be
// made (a read-only folder, a full disk) leaves neither: the process is not the first and has no
// first one to hand over to.
class TMDataHandling {
public:
    static constexpr int kMessageID = 1110;
    static constexpr int kMaxTextUnits = 59;  // what the first instance takes of a handed-over text

    // lockFolder: the user data folder; identity: the block's name ("TIDORA2").
    TMDataHandling(const QString& lockFolder, const QString& identity);
    ~TMDataHandling();
    TMDataHandling(const TMDataHandling&) = delete;
    TMDataHandling& operator=(const TMDataHandling&) = delete;

    // This process is the first instance (it holds the lock).
    bool FirstFlag() const { return firstFlag_; }
    // The guard could be set up (the lock file could be checked).
    bool InitFlag() const { return initFlag_; }
    // Why the lock file could not be made or locked (errno); 0 when this process holds it or
    // another one does.
    int LockError() const { return initFlag_ ? 0 : lock_.error(); }
    const std::string& LockPath() const { return lock_.path(); }
    int MessageID() const { return kMessageID; }
    int Regime() const { return regime_; }
    void SetRegime(int regime) { regime_ = regime; }
    int RParam() const { return rParam_; }
    void SetRParam(int rParam) { rParam_ = rParam; }

    // In a later instance: hands regime sign and text (cut to 59 UTF-16 units) to the first one.
    // False when there is no first instance to hand it to.
    bool SendDataStr(int regimeSign, const QString& text);
    // In the first instance: the last text handed over.
    QString GetDataStr() const { return lastText_; }

    // Called in the first instance, on its thread, for each hand-over.
    std::function<void(int regimeSign, const QString& text)> onReceived;

private:
    void readHandOver(QLocalSocket* socket);

    QString serverName_;
    platform::FileLock lock_;
    std::unique_ptr<QLocalServer> server_;
    bool firstFlag_ = false;
    bool initFlag_ = false;
    int regime_ = 0;
    int rParam_ = 0;
    QString lastText_;
};

}  // namespace tidora::frame
