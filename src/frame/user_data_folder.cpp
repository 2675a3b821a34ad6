// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "frame/user_data_folder.h"

#include <sys/stat.h>

namespace tidora::frame {

std::string userDataFolder(const platform::Machine& machine) {
    const std::string appData = machine.specialFolder(26);
    if (appData.empty()) {
        return {};
    }
    // The result is in the machine's backslash style; readableUserDataFolder turns it into a local
    // path.
    return appData + "\\" + kAppFileName + "\\";
}

std::string readableUserDataFolder(const platform::Machine& machine) {
    const std::string folder = userDataFolder(machine);
    std::string local =
        folder.empty() ? std::string() : machine.localPath(folder).value_or(std::string());
    // Trailing slashes are dropped so lstat looks at the folder entry itself; with a trailing
    // slash a link would be followed. The size > 1 bound keeps a bare "/".
    while (local.size() > 1 && local.back() == '/') {
        local.pop_back();
    }
    struct stat st {};
    // A failed lstat, such as for a folder not made yet, still returns the path; only an entry
    // that is a link empties it.
    if (local.empty() || (lstat(local.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) {
        return {};
    }
    return local + '/';
}

}  // namespace tidora::frame
