// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/winepfx/wine_registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <unordered_set>

#include "platform/host_files.h"
#include "platform/text_utf.h"
#include "platform/winepfx/hive_codec.h"

namespace tidora::platform::winepfx {
namespace {

// Caps how many symbolic links one lookup may cross; walk gives up once the depth passes 16, so a
// loop of link keys ends as "not found" instead of recursing without end.
constexpr int kMaxLinkDepth = 16;
// The position of each name is the hive index used everywhere below: files_[i].path is built from
// kHiveNames[i], and error messages name a hive through this table.
constexpr const char* kHiveNames[] = {"system.reg", "user.reg", "userdef.reg"};
// Matched without regard to case against the first component under HKEY_USERS, and listed with
// this spelling as a subkey of HKU.
constexpr std::string_view kDefaultUser = ".DEFAULT";

// An empty key gives no parts, which the callers treat as "the root itself".
std::vector<std::string> splitKey(std::string_view key) {
    std::vector<std::string> parts;
    hive_codec::forEachPathComponent(key, [&](std::string_view part) { parts.emplace_back(part); });
    return parts;
}

// Joins the parts from index `from` onward, e.g. {"A","B","C"} from 1 gives "B\C"; from == size
// gives an empty string.
std::string joinKey(const std::vector<std::string>& parts, size_t from = 0) {
    std::string out;
    for (size_t i = from; i < parts.size(); ++i) {
        if (!out.empty()) {
            out += '\\';
        }
        out += parts[i];
    }
    return out;
}

// An empty parent is a hive's own root, so no leading backslash is added.
std::string childPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "\\" + name;
}

// The wall-clock time stamped on every key that is created or changed.
FileTime now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return fileTimeFromUnix(ts.tv_sec, ts.tv_nsec);
}

}  // namespace

WineRegistry::WineRegistry(std::string prefixDir, std::function<OpResult()> canWrite)
    : prefixDir_(std::move(prefixDir)),
      canWrite_(std::move(canWrite)),
      watch_(prefixDir_, {std::begin(kHiveNames), std::end(kHiveNames)}) {
    // Each hive file's full path inside the prefix, in hive index order.
    for (int i = 0; i < kHiveCount; ++i) {
        files_[i].path = prefixDir_ + "/" + kHiveNames[i];
    }
}

OpResult WineRegistry::load() {
    std::lock_guard lock(mutex_);
    // system.reg and user.reg must load, and the first failure among them stops the loop; a
    // missing or bad userdef.reg is tolerated and leaves only HKU\.DEFAULT absent.
    for (int i = 0; i < kHiveCount; ++i) {
        const OpResult r = reload(i);
        if (!r && i != kUserDefault) {
            return r;
        }
    }
    return OpResult::success();
}

// Records the stat identity that sameFileOnDisk compares against later; when stat fails the zeroed
// stat struct is stored and present is false.
bool WineRegistry::takeIdentity(int index) const {
    HiveFile& f = files_[index];
    struct stat st {};
    f.present = ::stat(f.path.c_str(), &st) == 0;
    f.inode = st.st_ino;
    f.size = static_cast<unsigned long long>(st.st_size);
    f.mtimeSec = st.st_mtim.tv_sec;
    f.mtimeNsec = st.st_mtim.tv_nsec;
    return f.present;
}

OpResult WineRegistry::reload(int index) const {
    HiveFile& f = files_[index];
    // The old tree is dropped first, so after a failure the hive is null and every walk into it
    // finds nothing, while f.error keeps the reason for messages.
    f.hive.reset();
    if (!takeIdentity(index)) {
        f.error = f.path + ": no such file";
        return OpResult::failure(f.error);
    }
    std::string error;
    f.hive = Hive::load(f.path, &error);
    if (!f.hive) {
        f.error = f.path + ": " + error;
        return OpResult::failure(f.error);
    }
    f.error.clear();
    return OpResult::success();
}

void WineRegistry::refresh(int index) const {
    // Drains pending watch events before looking at one hive.
    watch_.readChanges();
    refreshIfChanged(index);
}

void WineRegistry::refreshIfChanged(int index) const {
    // Held changes are not on disk yet: reading the file again would drop them.
    if (changed_[index] || !watch_.takeChange(static_cast<size_t>(index))) {
        return;
    }
    if (!sameFileOnDisk(index)) {
        reload(index);
    }
}

// A rename-replaced file shows as a new inode; an in-place rewrite as a new size or mtime down to
// the nanosecond. A file that is absent both times counts as the same.
bool WineRegistry::sameFileOnDisk(int index) const {
    const HiveFile& f = files_[index];
    struct stat st {};
    const bool present = ::stat(f.path.c_str(), &st) == 0;
    return present == f.present &&
           (!present ||
            (f.inode == st.st_ino && f.size == static_cast<unsigned long long>(st.st_size) &&
             f.mtimeSec == st.st_mtim.tv_sec && f.mtimeNsec == st.st_mtim.tv_nsec));
}

void WineRegistry::refreshAll() const {
    watch_.readChanges();
    for (int i = 0; i < kHiveCount; ++i) {
        refreshIfChanged(i);
    }
}

// Paths in hive index order, listed whether or not the files exist.
std::vector<std::string> WineRegistry::hiveFiles() const {
    std::vector<std::string> paths;
    for (const HiveFile& f : files_) {
        paths.push_back(f.path);
    }
    return paths;
}

std::string WineRegistry::userSid() const {
    std::lock_guard lock(mutex_);
    // The SID lives in user.reg's header, so only that hive is refreshed.
    refresh(kUser);
    return sidLocked();
}

// user.reg says whose it is: ";; All keys relative to REGISTRY\\User\\S-1-5-21-...".
std::string WineRegistry::sidLocked() const {
    // Expects mutex_ held. E.g. a relative root "REGISTRY\User\S-1-5-21-x" gives "S-1-5-21-x";
    // without a user hive or a root the SID is empty.
    if (!files_[kUser].hive) {
        return {};
    }
    const auto parts = splitKey(files_[kUser].hive->relativeRoot());
    return parts.empty() ? std::string() : parts.back();
}

std::string WineRegistry::arch() const {
    std::lock_guard lock(mutex_);
    refresh(kSystem);
    // Only system.reg is refreshed; the architecture is read from its header, empty when the hive
    // did not load.
    return files_[kSystem].hive ? files_[kSystem].hive->arch() : std::string();
}

std::vector<WineRegistry::Base> WineRegistry::bases(RegRoot root,
                                                    std::vector<std::string>& components) const {
    // Maps a root to the (hive, path) starting points its keys live under, in lookup order: for
    // HKCR the per-user classes come before the machine's, so they win in reads.
    switch (root) {
        case RegRoot::LocalMachine:
            return {{kSystem, ""}};
        case RegRoot::CurrentUser:
            return {{kUser, ""}};
        case RegRoot::ClassesRoot:
            return {{kUser, "Software\\Classes"}, {kSystem, "Software\\Classes"}};
        case RegRoot::CurrentConfig:
            return {{kSystem, "System\\CurrentControlSet\\Hardware Profiles\\Current"}};
        case RegRoot::Users: {
            if (components.empty()) {
                return {};
            }
            // For HKU the first component picks the hive and is erased from the caller's vector,
            // e.g. {".DEFAULT","Control Panel"} becomes {"Control Panel"} under userdef.reg.
            const std::string first = components.front();
            components.erase(components.begin());
            if (equalsNoCase(first, kDefaultUser)) {
                return {{kUserDefault, ""}};
            }
            if (const std::string sid = sidLocked(); !sid.empty() && equalsNoCase(first, sid)) {
                return {{kUser, ""}};
            }
            // Any other first component under HKU, or a prefix whose user.reg has no SID, has no
            // hive.
            return {};
        }
        case RegRoot::PerformanceData:
        case RegRoot::DynData:
            return {};
    }
    return {};
}

WineRegistry::Walk WineRegistry::walk(const Base& base, const std::vector<std::string>& components,
                                      bool followLast, int depth) const {
    Walk result;
    const auto& hive = files_[base.hive].hive;
    // reached stays empty when the hive is not loaded, the base path is missing or the link depth
    // is exceeded, which change reads as "hive cannot be read".
    if (!hive || depth > kMaxLinkDepth) {
        return result;
    }
    const auto start = hive->find(base.path);
    if (!start) {
        return result;
    }
    // reached is the base even when no component matches, so change can create the whole path
    // beneath it.
    Location at{base.hive, *start, base.path};
    result.reached = at;
    for (size_t i = 0; i < components.size(); ++i) {
        const Hive& h = *files_[at.hive].hive;
        const auto child = h.findChild(at.node, components[i]);
        if (!child) {
            return result;
        }
        // The path takes the stored spelling of the child, not the caller's spelling.
        Location next{at.hive, *child, childPath(at.path, h.name(*child))};
        const bool last = i + 1 == components.size();
        // followLast false lets isLink and deleteKeyTree see the link key itself rather than its
        // target.
        if (h.isLink(*child) && (!last || followLast)) {
            const auto target = followLink(next, depth + 1);
            if (!target) {
                return result;
            }
            next = *target;
        }
        at = next;
        result.reached = at;
        result.matched = i + 1;
    }
    return result;
}

std::optional<WineRegistry::Location> WineRegistry::find(const Base& base,
                                                         const std::vector<std::string>& components,
                                                         bool followLast) const {
    // Only a walk that matched every component is a hit; partial walks are for creating keys.
    const Walk w = walk(base, components, followLast);
    if (w.matched != components.size()) {
        return std::nullopt;
    }
    return w.reached;
}

std::optional<WineRegistry::Location> WineRegistry::followLink(const Location& link,
                                                               int depth) const {
    // A link key names its target in its SymbolicLinkValue value; without one the link leads
    // nowhere.
    const auto target = files_[link.hive].hive->value(link.node, "SymbolicLinkValue");
    if (!target) {
        return std::nullopt;
    }
    // \Registry\Machine\..., \Registry\User\<SID or .Default>\...
    auto parts = splitKey(target->text());
    if (parts.size() < 2 || !equalsNoCase(parts[0], "Registry")) {
        return std::nullopt;
    }
    std::vector<Base> targetBase;
    size_t rest = 2;
    if (equalsNoCase(parts[1], "Machine")) {
        targetBase.push_back({kSystem, ""});
    } else if (equalsNoCase(parts[1], "User") && parts.size() >= 3) {
        // A copy, because bases erases the user's name from the vector it is given.
        std::vector<std::string> userParts(parts.begin() + 2, parts.end());
        targetBase = bases(RegRoot::Users, userParts);
        rest = 3;
    }
    if (targetBase.empty()) {
        return std::nullopt;
    }
    const std::vector<std::string> components(parts.begin() + rest, parts.end());
    // The depth is passed on so a chain of links counts against kMaxLinkDepth as a whole.
    const Walk w = walk(targetBase.front(), components, true, depth);
    if (w.matched != components.size()) {
        return std::nullopt;
    }
    return w.reached;
}

std::vector<WineRegistry::Location> WineRegistry::findAll(RegRoot root,
                                                          std::string_view key) const {
    // One location per base holding the key, so HKCR may give two: user first, machine second.
    auto components = splitKey(key);
    std::vector<Location> found;
    for (const Base& base : bases(root, components)) {
        if (auto at = find(base, components)) {
            found.push_back(std::move(*at));
        }
    }
    return found;
}

// HKU itself, HKPD and HKDD are not keys of any hive.
std::optional<std::vector<std::string>> WineRegistry::usersRootSubkeys(std::string_view key) const {
    // Answers only for a root itself (no components); any deeper key returns nullopt so the caller
    // looks it up in the hives.
    if (!splitKey(key).empty()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    if (files_[kUserDefault].hive) {
        names.emplace_back(kDefaultUser);
    }
    if (const std::string sid = sidLocked(); !sid.empty()) {
        names.push_back(sid);
    }
    return names;
}

bool WineRegistry::keyExists(RegRoot root, std::string_view key) const {
    return subkeyNames(root, key).has_value();
}

bool WineRegistry::isLink(RegRoot root, std::string_view key) const {
    std::lock_guard lock(mutex_);
    refreshAll();
    auto components = splitKey(key);
    // A root is never a link.
    if (components.empty()) {
        return false;
    }
    for (const Base& base : bases(root, components)) {
        const auto at = find(base, components, false);
        if (at && files_[at->hive].hive->isLink(at->node)) {
            return true;
        }
    }
    return false;
}

std::optional<std::vector<std::string>> WineRegistry::subkeyNames(RegRoot root,
                                                                  std::string_view key) const {
    std::lock_guard lock(mutex_);
    refreshAll();
    // The roots of HKU, HKPD and HKDD are answered here: HKU lists its hives, the other two are
    // empty. Their subkeys fall through; under HKPD and HKDD no base exists, so they are not
    // found.
    if (root == RegRoot::Users || root == RegRoot::PerformanceData || root == RegRoot::DynData) {
        if (auto top = usersRootSubkeys(key)) {
            return root == RegRoot::Users ? top : std::vector<std::string>{};
        }
    }
    const auto found = findAll(root, key);
    if (found.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;  // upper-cased, for the merged view of HKCR
    for (const Location& at : found) {
        const Hive& h = *files_[at.hive].hive;
        for (const Hive::NodeId child : h.children(at.node)) {
            const std::string& name = h.name(child);
            // Names are deduplicated, ignoring case, only in a merged view; the user hive is
            // walked first, so its spelling wins.
            if (found.size() == 1 || seen.insert(upperCase(name)).second) {
                names.push_back(name);
            }
        }
    }
    return names;
}

std::optional<std::vector<RegValue>> WineRegistry::values(RegRoot root,
                                                          std::string_view key) const {
    std::lock_guard lock(mutex_);
    refreshAll();
    if (root == RegRoot::Users || root == RegRoot::PerformanceData || root == RegRoot::DynData) {
        if (usersRootSubkeys(key)) {
            return std::vector<RegValue>{};
        }
    }
    const auto found = findAll(root, key);
    if (found.empty()) {
        return std::nullopt;
    }
    std::vector<RegValue> merged;
    for (const Location& at : found) {
        for (auto& v : files_[at.hive].hive->values(at.node)) {
            bool seen = false;
            for (const auto& m : merged) {
                // Likewise a value of the per-user classes hides a machine value with the same
                // name, compared without case.
                seen = seen || (found.size() > 1 && equalsNoCase(m.name, v.name));
            }
            if (!seen) {
                merged.push_back(std::move(v));
            }
        }
    }
    return merged;
}

std::optional<RegValue> WineRegistry::value(RegRoot root, std::string_view key,
                                            std::string_view name) const {
    std::lock_guard lock(mutex_);
    refreshAll();
    // The first location holding the value wins, so for HKCR the user's value hides the machine's.
    for (const Location& at : findAll(root, key)) {
        if (auto v = files_[at.hive].hive->value(at.node, name)) {
            return v;
        }
    }
    return std::nullopt;
}

std::optional<FileTime> WineRegistry::keyLastWriteTime(RegRoot root, std::string_view key) const {
    std::lock_guard lock(mutex_);
    refreshAll();
    const auto found = findAll(root, key);
    if (found.empty()) {
        return std::nullopt;
    }
    // Only the first location counts, so for HKCR a key present in the user hive reports the user
    // hive's time.
    return files_[found.front().hive].hive->lastWriteTime(found.front().node);
}

OpResult WineRegistry::saveOrHold(int index) {
    // While holding, the hive is only marked; refreshIfChanged skips marked hives so a disk read
    // cannot drop the unsaved change.
    if (holding_) {
        changed_[index] = true;
        return OpResult::success();
    }
    return save(index);
}

void WineRegistry::holdChanges() {
    std::lock_guard lock(mutex_);
    // Permission is not asked here; beginChange asks it on the first change of the hold.
    holding_ = true;
}

OpResult WineRegistry::saveHeldChanges() {
    std::lock_guard lock(mutex_);
    // holdAllowed_ is reset so the next hold asks permission again.
    holding_ = false;
    holdAllowed_ = false;
    // A wineserver started while the changes were held would overwrite them: asked again.
    const bool anyChanged =
        std::any_of(std::begin(changed_), std::end(changed_), [](bool changed) { return changed; });
    // Permission is asked only when there is something to write.
    const OpResult allowed = anyChanged ? canWrite_() : OpResult::success();
    std::string failures;
    for (int i = 0; i < kHiveCount; ++i) {
        if (!changed_[i]) {
            continue;
        }
        changed_[i] = false;
        // Without permission each held change is dropped by reading the hive from disk again, and
        // the refusal is returned.
        if (!allowed) {
            reload(i);
            continue;
        }
        if (const OpResult saved = save(i); !saved) {
            // Failing hives do not stop the others; their messages are joined with "; ".
            failures += (failures.empty() ? "" : "; ") + saved.error();
        }
    }
    if (!allowed) {
        return allowed;
    }
    return failures.empty() ? OpResult::success() : OpResult::failure(failures);
}

unsigned long long WineRegistry::hiveWrites() const {
    std::lock_guard lock(mutex_);
    return hiveWrites_;
}

OpResult WineRegistry::save(int index) {
    HiveFile& f = files_[index];
    // A hive changed on disk since it was read is never overwritten with the changes made to the
    // old one.
    if (!sameFileOnDisk(index)) {
        watch_.readChanges();
        // The disk changed but the watch saw nothing, so it is stopped.
        if (!watch_.takeChange(static_cast<size_t>(index))) {
            // Missed by the watch (a folder above the prefix swapped, say): reads ask the disk.
            watch_.stop();
        }
        reload(index);
        return OpResult::failure(f.path +
                                 " was changed by another program since it was read; the "
                                 "registry change is not saved");
    }
    // Counts write attempts, failed ones included.
    ++hiveWrites_;
    const OpResult saved = f.hive->save(f.path);
    // Memory follows the disk: after a failure the change is dropped; after a success memory
    // holds what was written, and the hive keeps knowing that it made its backup already.
    if (saved) {
        // The new identity keeps this hive's own write from looking like a foreign change on the
        // next refresh or save.
        takeIdentity(index);
    } else {
        reload(index);
    }
    return saved;
}

OpResult WineRegistry::beginChange() {
    // Held changes are asked for once: the answer looks for a running wineserver.
    if (!(holding_ && holdAllowed_)) {
        if (OpResult allowed = canWrite_(); !allowed) {
            return allowed;
        }
        holdAllowed_ = holding_;
    }
    // Temporary hives of a save that was killed midway are ours to remove, once per session.
    if (!staleTemporariesRemoved_) {
        for (const HiveFile& f : files_) {
            removeStaleReplacements(f.path);
        }
        staleTemporariesRemoved_ = true;
    }
    // Brings unmarked hives up to date with the disk so the change is applied to the current
    // content.
    refreshAll();
    return OpResult::success();
}

OpResult WineRegistry::change(RegRoot root, std::string_view key, bool create,
                              const std::function<OpResult(Hive&, Hive::NodeId, FileTime)>& apply) {
    std::lock_guard lock(mutex_);
    if (OpResult allowed = beginChange(); !allowed) {
        return allowed;
    }
    auto components = splitKey(key);
    const auto candidates = bases(root, components);
    if (candidates.empty()) {
        return OpResult::failure(outsideTheHives(root, key));
    }
    // HKCR writes go to the per-user classes when the key is there, else to the machine's.
    std::optional<Location> target;
    // Where a missing key is created: the last candidate, which for HKCR is the machine's
    // Software\Classes and for other roots the only base.
    Base createIn = candidates.back();
    for (const Base& base : candidates) {
        if ((target = find(base, components))) {
            break;
        }
    }
    if (!target) {
        if (!create) {
            return OpResult::failure("registry key not found: " + std::string(key));
        }
        // A root's own key that is missing (HKCC's hardware profile) is created, as Wine
        // creates it when a program opens the root.
        if (const auto& hive = files_[createIn.hive].hive; hive && !hive->find(createIn.path)) {
            auto below = splitKey(createIn.path);
            components.insert(components.begin(), below.begin(), below.end());
            createIn.path.clear();
        }
        // Links are followed, the last one too, so new keys appear under a link's target.
        const Walk w = walk(createIn, components, true);
        if (!w.reached) {
            return OpResult::failure("registry hive " + std::string(kHiveNames[createIn.hive]) +
                                     " cannot be read: " + files_[createIn.hive].error);
        }
        // Only the components still to be created are checked against the key name limit, counted
        // in UTF-16 units.
        for (size_t i = w.matched; i < components.size(); ++i) {
            if (const size_t units = utf8ToUtf16(components[i]).size(); units > kMaxKeyNameUnits) {
                return OpResult::failure(
                    "a key name of " + std::to_string(units) + " characters, more than the " +
                    std::to_string(kMaxKeyNameUnits) + " a key name may have: " + std::string(key));
            }
        }
        // E.g. reached "Software\A" after 2 of {"Software","A","B","C"} gives "Software\A\B\C".
        const std::string path = childPath(w.reached->path, joinKey(components, w.matched));
        Hive& hive = *files_[w.reached->hive].hive;
        target = Location{w.reached->hive, hive.createKey(path, now()), path};
    }
    if (OpResult applied = apply(*files_[target->hive].hive, target->node, now()); !applied) {
        // A failed edit is undone by reading the hive again, unless the hive holds unsaved changes
        // that a reload would also drop.
        if (!changed_[target->hive]) {
            reload(target->hive);
        }
        return applied;
    }
    return saveOrHold(target->hive);
}

std::string WineRegistry::outsideTheHives(RegRoot root, std::string_view key) const {
    // Builds the message for a root or HKU subkey with no hive, listing the hives HKU has, joined
    // with " and ".
    if (root == RegRoot::Users) {
        std::string hives;
        for (const std::string& name : usersRootSubkeys({}).value_or(std::vector<std::string>())) {
            hives += (hives.empty() ? "" : " and ") + name;
        }
        const auto parts = splitKey(key);
        return parts.empty()
                   ? "HKEY_USERS holds no values of its own, only the users' hives (" + hives + ")"
                   : "HKEY_USERS\\" + parts.front() + " is no hive of this prefix, which has " +
                         hives;
    }
    // The other roots that reach here are HKPD and HKDD, since the remaining roots always have a
    // base.
    return std::string(root == RegRoot::PerformanceData ? "HKEY_PERFORMANCE_DATA"
                                                        : "HKEY_DYN_DATA") +
           " is empty and cannot be changed";
}

OpResult WineRegistry::createKey(RegRoot root, std::string_view key) {
    // The edit does nothing; change still saves or holds the hive, even when the key already
    // exists.
    return change(root, key, true,
                  [](Hive&, Hive::NodeId, FileTime) { return OpResult::success(); });
}

OpResult WineRegistry::setValue(RegRoot root, std::string_view key, const RegValue& value) {
    return change(root, key, true, [&](Hive& hive, Hive::NodeId node, FileTime time) {
        hive.setValue(node, value, time);
        return OpResult::success();
    });
}

OpResult WineRegistry::deleteValue(RegRoot root, std::string_view key, std::string_view name) {
    // create is false: deleting from a key that does not exist fails instead of creating it.
    return change(root, key, false, [&](Hive& hive, Hive::NodeId node, FileTime time) {
        return hive.deleteValue(node, name, time)
                   ? OpResult::success()
                   : OpResult::failure("registry value not found: " + std::string(key) + "\\" +
                                       std::string(name));
    });
}

OpResult WineRegistry::deleteKeyTree(RegRoot root, std::string_view key) {
    std::lock_guard lock(mutex_);
    if (OpResult allowed = beginChange(); !allowed) {
        return allowed;
    }
    auto components = splitKey(key);
    // An empty key is the root itself; under HKU a hive name alone also finds nothing, as bases
    // consumes it and leaves no parent.
    if (components.empty()) {
        return OpResult::failure("a registry root cannot be deleted");
    }
    const std::string last = components.back();
    components.pop_back();
    // The key itself is deleted, never what a link key points at; HKCR deletes it in both hives.
    bool deleted = false;
    for (const Base& base : bases(root, components)) {
        // Links on the way to the parent are followed; the last component is looked up directly,
        // so a link key is removed, not its target.
        const auto parent = find(base, components);
        if (!parent) {
            continue;
        }
        Hive& hive = *files_[parent->hive].hive;
        const auto node = hive.findChild(parent->node, last);
        if (!node) {
            continue;
        }
        hive.deleteKeyTree(*node, now());
        // Each hive is saved as soon as its key is gone; a save failure returns at once, so for
        // HKCR the user hive's deletion may already be kept.
        if (OpResult saved = saveOrHold(parent->hive); !saved) {
            return saved;
        }
        deleted = true;
    }
    return deleted ? OpResult::success()
                   : OpResult::failure("registry key not found: " + std::string(key));
}

}  // namespace tidora::platform::winepfx
