// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// The checks that judge the values of one key by their names or data.
#include <functional>

#include "helpers/missing_file.h"
#include "helpers/path_vars.h"
#include "helpers/program_lookup.h"
#include "helpers/registry_check_support.h"
#include "helpers/registry_checks.h"
#include "helpers/system_facts.h"

namespace tidora::helpers {
namespace {

// Windows keeps keys at most 512 levels deep; a link key looping back ends there too.
constexpr int kMaxKeyDepth = 512;

// Whether the named value is invalid; desc receives a remark for the report.
using ValueTest =
    std::function<bool(const RegistryAccess& reg, const QString& name, QString& desc)>;

// Judges each named value of the key with isInvalid and reports the invalid ones under the key's
// path. Each report carries the value's name and any remark that desc received.
bool checkValues(platform::Machine& machine, int pID, const QString& key, const FoundCallback& cb,
                 const ValueTest& isInvalid) {
    CheckReporter reporter(cb);
    if (!reporter.enabled()) {
        return true;
    }
    auto opened = OpenCheckKey(machine, key);
    if (!opened) {
        return true;
    }
    for (const QString& name : opened->reg->GetValueNames()) {
        // The default value is skipped before the heartbeat, so it costs no heartbeat and is never
        // judged.
        if (name.isEmpty()) {
            continue;
        }
        if (!reporter.heartbeat()) {
            return false;
        }
        QString desc;
        if (isInvalid(*opened->reg, name, desc) &&
            !reporter.report(pID, opened->rootIndex, opened->path, name, 0, desc)) {
            return false;
        }
    }
    return true;
}

// Walks the key at path and then its subkeys, depth first, with the one accessor reg. Mode 0
// reports every named value; mode 2 reports only names that IsMissingFile finds missing. A key
// that cannot be opened is passed over as if it were empty.
bool keyValues(platform::Machine& machine, CheckReporter& reporter, RegistryAccess& reg, int mode,
               int pID, int rootIndex, const QString& path, int depth) {
    if (!reg.OpenKeyReadOnly(path)) {
        return true;
    }
    // Both lists are read before recursing, because each recursive call reopens reg on a subkey
    // and its names would then be the subkey's.
    const QStringList values = reg.GetValueNames();
    const QStringList subkeys = reg.GetKeyNames();
    for (const QString& name : values) {
        if (name.isEmpty()) {
            continue;
        }
        if (!reporter.heartbeat()) {
            return false;
        }
        if ((mode == 0 || IsMissingFile(machine, name)) &&
            !reporter.report(pID, rootIndex, path, name)) {
            return false;
        }
    }
    // At depth 512 the key's own values are still checked, but its subkeys are not entered.
    if (depth >= kMaxKeyDepth) {
        return true;
    }
    for (const QString& sub : subkeys) {
        // There is a heartbeat before each subkey as well, so a callee can stop a walk through
        // many keys that hold no values.
        if (!reporter.heartbeat()) {
            return false;
        }
        if (!keyValues(machine, reporter, reg, mode, pID, rootIndex, SubkeyPath(path, sub),
                       depth + 1)) {
            return false;
        }
    }
    return true;
}

// True for text that reads wholly as a 64-bit integer after trimming, such as " 1 ". "1a" or an
// empty text gives false.
bool isInteger(const QString& text) {
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

}  // namespace

bool CheckKeyValues(platform::Machine& machine, int mode, int pID, const QString& key,
                    const FoundCallback& cb) {
    CheckReporter reporter(cb);
    // A mode other than 0 or 2 returns true at once without reporting anything.
    if (!reporter.enabled() || (mode != 0 && mode != 2)) {
        return true;
    }
    auto opened = OpenCheckKey(machine, key);
    if (!opened) {
        return true;
    }
    return keyValues(machine, reporter, *opened->reg, mode, pID, opened->rootIndex, opened->path,
                     0);
}

bool CheckFonts(platform::Machine& machine, const QString& key, const QStringList& systemValues,
                const FoundCallback& cb) {
    // The font folders are read once per check, not once per value. When they cannot be read, bare
    // file names are never reported.
    const auto folders = machine.fontFolders();
    return checkValues(
        machine, 1, key, cb, [&](const RegistryAccess& reg, const QString& name, QString&) {
            // The key is joined as the caller wrote it, root prefix included, and compared without
            // case.
            if (systemValues.contains(key + u'\\' + name, Qt::CaseInsensitive)) {
                return false;
            }
            const QString data = ReadRegValueText(reg, name, QString());
            // Data with a folder part is checked exactly where it points.
            if (HasFolderPart(data)) {
                return IsMissingFile(machine, data);
            }
            // A bare file name is missing only when no folder the system loads fonts from has it.
            if (!folders || data.isEmpty()) {
                return false;
            }
            for (const std::string& folder : *folders) {
                if (!IsMissingFile(machine, QString::fromStdString(folder) + '\\' + data)) {
                    return false;
                }
            }
            return true;
        });
}

bool CheckAppCompat(platform::Machine& machine, const QString& key, const FoundCallback& cb) {
    // These values are reported with pID 2. Names without a folder part, or holding a double
    // backslash or an "=", are not judged.
    return checkValues(machine, 2, key, cb,
                       [&](const RegistryAccess&, const QString& name, QString&) {
                           return HasFolderPart(name) && !name.contains("\\\\") &&
                                  !name.contains('=') && IsMissingFile(machine, name);
                       });
}

bool CheckHelpFiles(platform::Machine& machine, int pID, const QString& key,
                    const FoundCallback& cb) {
    return checkValues(
        machine, pID, key, cb, [&](const RegistryAccess& reg, const QString& name, QString&) {
            // Quotes are removed and variables expanded before the name is joined, so data
            // "C:\Help" with name "app.hlp" gives "C:\Help\app.hlp".
            QString folder =
                ExpandPathVars(machine, ReadRegValueText(reg, name, QString()).remove('"'));
            if (folder.isEmpty()) {
                return false;
            }
            if (!folder.endsWith('\\')) {
                folder += '\\';
            }
            // A double backslash, as in a UNC folder or data that already had one, keeps the value
            // from being judged.
            return !folder.contains("\\\\") && IsMissingFile(machine, folder + name);
        });
}

bool CheckInstallerFolders(platform::Machine& machine, int pID, const QString& key,
                           const FoundCallback& cb) {
    return checkValues(machine, pID, key, cb,
                       [&](const RegistryAccess&, const QString& name, QString&) {
                           // The value name is the folder. A trailing backslash is cut, so
                           // "C:\App\" is checked as "C:\App"; an empty result or a lone backslash
                           // is never reported.
                           QString folder = ExpandPathVars(machine, name);
                           if (folder.endsWith('\\')) {
                               folder.chop(1);
                           }
                           return !folder.isEmpty() && folder != "\\" && !folder.contains("\\\\") &&
                                  IsMissingFile(machine, folder);
                       });
}

bool CheckAutoRun(platform::Machine& machine, int pID, const QString& key,
                  const FoundCallback& cb) {
    return checkValues(machine, pID, key, cb,
                       [&](const RegistryAccess& reg, const QString& name, QString& desc) {
                           const QString command = ReadRegValueText(reg, name, QString());
                           // Empty data and plain integers are passed over as not being commands.
                           if (command.isEmpty() || isInteger(command)) {
                               return false;
                           }
                           // The command text becomes the report's remark.
                           desc = command;
                           return IsProgramMissing(machine, ExtractCommandPath(machine, command));
                       });
}

bool CheckMuiCache(platform::Machine& machine, bool skipAt, int pID, const QString& key,
                   const FoundCallback& cb) {
    return checkValues(
        machine, pID, key, cb, [&](const RegistryAccess&, const QString& name, QString&) {
            // Names without a colon are not judged. With skipAt, names beginning with "@" are not
            // judged either.
            if ((skipAt && name.startsWith('@')) || name.contains("\\\\") || !name.contains(':')) {
                return false;
            }
            // The program judged is the one ExtractCommandPath takes from the value's name.
            return IsProgramMissing(machine, ExtractCommandPath(machine, name));
        });
}

}  // namespace tidora::helpers
