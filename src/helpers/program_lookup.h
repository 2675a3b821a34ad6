// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "platform/machine.h"

namespace tidora::helpers {

// Whether Windows would find no file to start for a program path taken from a command line
// (ExtractCommandPath). The candidates are the path itself and, as an unquoted command may end
// its program at any blank, every shorter path that ends before a blank; a candidate without an
// extension is also tried with each extension of PATHEXT. A bare name is searched where Windows
// searches: the App Paths keys of the user and of the machine, the system folder, the Windows
// folder and each folder of PATH. True only when every place tried is a missing file
// (IsMissingFile); an empty path is never missing.
bool IsProgramMissing(platform::Machine& machine, const QString& aProgram);
// The file Windows starts for a program path (one path, as SplitUninstallCommand gives it): the
// path itself or, without an extension, the path with the first extension of PATHEXT that names
// a file; a bare name searched where IsProgramMissing searches it, in that order. Each is looked
// for as a start finds it and given as the machine names what it found (Machine::programFile).
// Empty when no file is found there.
QString FindProgramFile(platform::Machine& machine, const QString& aProgram);
// Whether the system can start a file as a program: a PE image, told by its header ("MZ", the
// offset e_lfanew, "PE\0\0"), wherever the file lies; or a batch file (.bat, .cmd), which it runs
// through cmd; either a regular file. A Unix program is none, though Wine would start it.
bool IsWindowsProgramFile(const platform::Machine& machine, const QString& aFile);

}  // namespace tidora::helpers
