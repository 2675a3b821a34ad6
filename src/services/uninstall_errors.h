// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace tidora::services {

// One uninstaller that could not be started.
struct TUninstallErrorRec {
    QString progName;
    QString progDesc;
    QString progCMD;  // the program of the command
    QString eMess;
    int32_t eCode = 0;
    int32_t progID = 0;
};

// One line per entry: "ID:name - message".
QString GetUErrorsText(const std::vector<TUninstallErrorRec>& errors);
// Puts one line per entry above the lines of AList, in order: ID: "name" - message команда:
// (program). Nothing happens without a list.
void InsertUErrorsToStrings(const std::vector<TUninstallErrorRec>& errors, QStringList* AList);

}  // namespace tidora::services
