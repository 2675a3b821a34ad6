// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// The checks over the classes root and the per-user file extensions.
#include <QSet>

#include "helpers/missing_file.h"
#include "helpers/path_vars.h"
#include "helpers/program_lookup.h"
#include "helpers/reg_paths.h"
#include "helpers/registry_check_support.h"
#include "helpers/registry_checks.h"
#include "helpers/system_facts.h"

namespace tidora::helpers {
namespace {

constexpr int kCsidlSystem = 37;
constexpr auto kClassesRoot = platform::RegRoot::ClassesRoot;

// Skipped: empty names, "*", every extension key (leading dot), and the two names compared without
// regard to case.
bool skippedClass(const QString& name) {
    return name.isEmpty() || name == "*" || name.startsWith('.') ||
           name.compare("Folder", Qt::CaseInsensitive) == 0 ||
           name.compare("Application.Manifest", Qt::CaseInsensitive) == 0;
}

// Whether an extension key still holds the user's choice or a list of programs. date receives
// the last write time of the last subkey looked at, or of the key itself when it has none.
bool extensionInUse(const platform::Machine& machine, RegistryAccess& reg, const QString& path,
                    double& date) {
    // A key that cannot be opened counts as in use, so it is never reported.
    date = KeyDate(machine, reg.RootKey(), path);
    if (!reg.OpenKeyReadOnly(path)) {
        return true;
    }
    // Each subkey overwrites date before its test; when none holds anything, date ends on the last
    // subkey's write time, and that is what gets reported.
    for (const QString& sub : reg.GetKeyNames()) {
        const QString subPath = SubkeyPath(path, sub);
        date = KeyDate(machine, reg.RootKey(), subPath);
        if (sub.compare("UserChoice", Qt::CaseInsensitive) == 0) {
            return true;
        }
        // A subkey with any value or any subkey of its own counts as in use; an empty subkey does
        // not.
        if (reg.OpenKeyReadOnly(subPath) &&
            (!reg.GetValueNames().isEmpty() || !reg.GetKeyNames().isEmpty())) {
            return true;
        }
    }
    return false;
}

// Reads the key reg has open: empty means no subkeys and either no values or only the unnamed
// default value with data of size 2 or less.
bool emptyClass(const RegistryAccess& reg) {
    if (!reg.GetKeyNames().isEmpty()) {
        return false;
    }
    const QStringList values = reg.GetValueNames();
    if (values.isEmpty()) {
        return true;
    }
    // Several values, or a single named one, keep the class.
    if (values.size() != 1 || !values.front().isEmpty()) {
        return false;
    }
    const auto v = reg.ReadValue(QString());
    return v && v->data.size() <= 2;
}

// Reports the handler key when the program its default value names is missing; false when the
// callee asked to stop.
bool checkHandler(platform::Machine& machine, CheckReporter& reporter, RegistryAccess& reg,
                  const QString& path, bool icon) {
    if (!reg.OpenKeyReadOnly(path)) {
        return true;
    }
    // The default value's text names the program; an empty default leaves nothing to check.
    const QString data = ReadRegValueText(reg, QString(), QString());
    if (data.isEmpty()) {
        return true;
    }
    const QString program = ExtractCommandPath(machine, data);
    // "%1" and the like are filled in by the shell; "@" marks a resource reference.
    if (program.isEmpty() || program.startsWith('%') || (icon && program.startsWith('@'))) {
        return true;
    }
    // Only a program found missing is reported; a present one ends the check for this key.
    if (!IsProgramMissing(machine, program)) {
        return true;
    }
    // A bare program name is shown under the special folder kCsidlSystem names, so the report
    // carries a full path.
    const QString shown =
        HasFolderPart(program) ? program : GetSpecialFolder(machine, kCsidlSystem) + '\\' + program;
    // The kind is 2 for an icon and 3 for a command; the reporter's result is returned, so false
    // stops the caller's scan.
    return reporter.report(icon ? 2 : 3, RootKeyToIndex(kClassesRoot), path, shown);
}

}  // namespace

bool CheckFileExts(platform::Machine& machine, const QString& key, const FoundCallback& cb) {
    CheckReporter reporter(cb);
    // With nothing to report to, the check does no work and still counts as finished.
    if (!reporter.enabled()) {
        return true;
    }
    QStringList registeredList;
    // Registered extensions are lowered into a set so the lookup ignores case: ".TXT" in the key
    // matches a registered ".txt".
    GetRegisteredExtensions(machine, registeredList);
    QSet<QString> registered;
    for (const QString& ext : registeredList) {
        registered.insert(ext.toLower());
    }
    auto opened = OpenCheckKey(machine, key);
    // A key that cannot be opened is not an error: the check simply finds nothing.
    if (!opened) {
        return true;
    }
    RegistryAccess& reg = *opened->reg;
    for (const QString& name : reg.GetKeyNames()) {
        // Only dot-prefixed subkeys that are not registered extensions are examined.
        if (!name.startsWith('.') || registered.contains(name.toLower())) {
            continue;
        }
        // The heartbeat runs once per examined extension; false from it stops the whole check and
        // is passed up.
        if (!reporter.heartbeat()) {
            return false;
        }
        double date = 0;
        if (!extensionInUse(machine, reg, SubkeyPath(opened->path, name), date) &&
            !reporter.report(1, opened->rootIndex, opened->path, name, date)) {
            return false;
        }
    }
    return true;
}

bool CheckEmptyClasses(platform::Machine& machine, const FoundCallback& cb) {
    CheckReporter reporter(cb);
    if (!reporter.enabled()) {
        return true;
    }
    const CheckKey classes = OpenClassesRoot(machine);
    RegistryAccess& reg = *classes.reg;
    for (const QString& name : reg.GetKeyNames()) {
        if (!reporter.heartbeat()) {
            return false;
        }
        // A class name that cannot be opened is passed over; the date reported is the class key's
        // own write time.
        if (reg.OpenKeyReadOnly(name) && emptyClass(reg) &&
            !reporter.report(2, classes.rootIndex, QString(), name,
                             KeyDate(machine, kClassesRoot, name))) {
            return false;
        }
    }
    return true;
}

bool CheckClassHandlers(platform::Machine& machine, const FoundCallback& cb) {
    CheckReporter reporter(cb);
    if (!reporter.enabled()) {
        return true;
    }
    const CheckKey classes = OpenClassesRoot(machine);
    RegistryAccess& reg = *classes.reg;
    // The heartbeat before each class lets the caller stop a long scan of the whole classes root.
    for (const QString& name : reg.GetKeyNames()) {
        if (!reporter.heartbeat()) {
            return false;
        }
        if (skippedClass(name) || !reg.OpenKeyReadOnly(name)) {
            continue;
        }
        // "shell", "shellex", "ShellNew"... all lead to the same command, looked at once.
        bool commandDone = false;
        for (const QString& sub : reg.GetKeyNames()) {
            if (!reporter.heartbeat()) {
                return false;
            }
            // DefaultIcon is checked as an icon, which also lets "@" resource references through.
            if (sub.compare("DefaultIcon", Qt::CaseInsensitive) == 0) {
                if (!checkHandler(machine, reporter, reg, name + "\\DefaultIcon", true)) {
                    return false;
                }
            } else if (!commandDone && sub.toLower().startsWith("shell")) {
                commandDone = true;
                if (!checkHandler(machine, reporter, reg, name + "\\shell\\open\\command", false)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace tidora::helpers
