// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "platform/machine.h"
#include "stores/run_table.h"

namespace tidora::services {

// Statuses of TwRunViewer::MoveTo beyond those of the approval key (0 done, -1 and -100).
namespace MoveStatus {
inline constexpr int32_t NotFoundOff = -1;
inline constexpr int32_t NoNameOff = -2000;
inline constexpr int32_t RecordKeyFailed = -200;
inline constexpr int32_t RecordNotWritten = -201;
inline constexpr int32_t RunKeyMissingOff = -21;
inline constexpr int32_t RunValueNotRemoved = -22;
inline constexpr int32_t RecordExists = -23;  // another entry of that name is switched off
inline constexpr int32_t NotAText = -25;      // the run value holds no command text
inline constexpr int32_t NotFoundOn = -1000;
inline constexpr int32_t NoNameOn = -101;  // -100 is the approval value not written
inline constexpr int32_t NoRecord = -10;
inline constexpr int32_t RunKeyFailedOn = -11;
inline constexpr int32_t RunValueNotWritten = -12;
inline constexpr int32_t RunValueExists = -13;  // the run key has another value of that name
inline constexpr int32_t RecordNotRemoved = -14;
inline constexpr int32_t NoRunKey = -15;  // the record names no run key to go back to
}  // namespace MoveStatus

// A text for a status of MoveTo.
QString MoveStatusText(int32_t status);

// The programs the system starts at logon from the run keys, in the autorun table, switched off
// and on. On a system that honours StartupApproved (Windows 8 and later), the approval value of
// the entry's own root says off; elsewhere, a Wine prefix among them, switching off moves the
// run value into the record of a disabled entry, and switching on moves it back, so that off
// really means the entry does not run. Runs on the main thread.
class TwRunViewer {
public:
    // awinVersion: the version code (6, 7, 10...); userRSign: the user category (2 elevated).
    TwRunViewer(platform::Machine& machine, int32_t awinVersion, int32_t userRSign, bool a64flag,
                stores::RunTable& DataSet);

    // Empties the table and reads the run keys and the records of disabled entries again.
    bool LoadList();
    // Switches the entry off (apassiveFlag) or on; 0 when done, a negative status otherwise, the
    // row changed only on success.
    int32_t MoveTo(int32_t aID, bool apassiveFlag);
    // Switches the current row to the other state (or to its own with aNotFlag); false without
    // a usable current row.
    bool ExchangeCurrent(bool aNotFlag);

    bool IsExecuteFlag() const { return FIsExecuteFlag; }
    stores::RunSwitchWay Way() const { return way_; }
    // What the machine said about the last failed switch; empty when it said nothing.
    const QString& LastMoveError() const { return lastMoveError_; }
    const std::array<QString, 9>& Paths() const { return aPaths; }

    static const QString aPassivePath;
    static const QString PassPathStr;

private:
    bool ReadRunKey(const QString& aPath);
    bool ReadPassiveEntries();
    void appendRow(stores::RunRow row);
    void versionTexts(const QString& file, QString& caption, QString& publisher) const;
    // The two directions on a system that does not honour StartupApproved: the run value into
    // the record of a disabled entry and back.
    int32_t MoveToPassive(stores::RunRow& row);
    int32_t MoveToActive(stores::RunRow& row);
    int32_t writeRecord(const stores::RunRow& row, const QString& record,
                        const platform::RegValue& command);

    platform::Machine& machine_;
    stores::RunSwitchWay way_;
    std::array<QString, 9> aPaths;
    bool FIsExecuteFlag = false;
    QString lastMoveError_;
    stores::RunTable& DataSet;
};

}  // namespace tidora::services
