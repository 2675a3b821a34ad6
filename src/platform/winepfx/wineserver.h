// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tidora::platform::winepfx {

// wineserver keeps a prefix's registry in memory and writes it back on its own, so a hive written
// while it runs is overwritten. The server of a prefix runs as the prefix's owner, in a folder
// server-DEV-INO (DEV and INO of the prefix folder) holding a `lock` file on which it keeps an
// fcntl write lock; folders of servers that ended stay behind unlocked. Wine puts that folder in
// /run/user/UID/wine when the owner has that runtime folder (a desktop login makes it). Else stock
// Wine puts it in <tmp>/.wine-UID, Debian's in a new <tmp>/wine-XXXXXX named by the prefix's own
// `wineserver` file, where <tmp> is $TMPDIR or /tmp of whoever started it.
struct WineserverState {
    bool running = false;     // running, or it cannot be ruled out
    bool certain = false;     // seen running
    std::optional<long> pid;  // the server's process, when known
    std::string evidence;     // what shows it, or why it cannot be ruled out
};

// The folders Wine looks in for server folders: $TMPDIR when set, and /tmp.
std::vector<std::string> wineTempRoots();

// Looks in the owner's folder below runtimeRoot ("/run/user") and in every tmpRoot the way Wine
// does, and among the processes in procDir ("/proc") for a server of the prefix's owner working
// in the prefix's server folder, which finds a server started with another $TMPDIR too.
WineserverState findWineserver(const std::string& prefixDir,
                               const std::vector<std::string>& tmpRoots,
                               const std::string& procDir = "/proc",
                               const std::string& runtimeRoot = "/run/user");

}  // namespace tidora::platform::winepfx
