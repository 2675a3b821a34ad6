// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <utility>

#include "platform/winepfx/wine_prefix_machine.h"

namespace tidora::services {

// The one fake of the autorun tests: a Wine prefix whose shell, as on Windows 8 and later, skips
// the Run entries StartupApproved marks off. Wine itself never does (it starts every Run entry at
// wineboot), so that way of switching cannot be reached on a real prefix. Everything but that
// answer is the real prefix machine's.
class StartupApprovingMachine final : public platform::Machine {
public:
    // Takes sole ownership of the prefix machine. Every method below dereferences it without a
    // check, so a null pointer must not be passed, and the prefix is reachable afterwards only
    // through this wrapper.
    explicit StartupApprovingMachine(std::unique_ptr<platform::winepfx::WinePrefixMachine> prefix)
        : m_(std::move(prefix)) {}

    // The one answer that does not come from the prefix: a constant true, whatever the wrapped
    // prefix would say. Code that asks this question therefore takes its StartupApproved branch
    // even though the registry underneath is a real Wine prefix.
    bool honoursStartupApproved() const override { return true; }

    // The registry reads from here to keyLastWriteTime pass the root and key text on unchanged.
    // The fake therefore sees exactly the registry the prefix builder wrote, with no keys added or
    // hidden.
    bool keyExists(platform::RegRoot r, std::string_view k) const override {
        return m_->keyExists(r, k);
    }
    bool isKeyLink(platform::RegRoot r, std::string_view k) const override {
        return m_->isKeyLink(r, k);
    }
    // An empty optional comes back just as the prefix gave it; the wrapper adds no fallback or
    // default of its own.
    std::optional<std::vector<std::string>> subkeyNames(platform::RegRoot r,
                                                        std::string_view k) const override {
        return m_->subkeyNames(r, k);
    }
    std::optional<std::vector<platform::RegValue>> values(platform::RegRoot r,
                                                          std::string_view k) const override {
        return m_->values(r, k);
    }
    std::optional<platform::RegValue> value(platform::RegRoot r, std::string_view k,
                                            std::string_view n) const override {
        return m_->value(r, k, n);
    }
    std::optional<platform::FileTime> keyLastWriteTime(platform::RegRoot r,
                                                       std::string_view k) const override {
        return m_->keyLastWriteTime(r, k);
    }
    // Writes land in the same wrapped prefix, so a test that switches an entry off can read the
    // change back through this object.
    platform::OpResult canWriteRegistry() const override { return m_->canWriteRegistry(); }
    platform::OpResult createKey(platform::RegRoot r, std::string_view k) override {
        return m_->createKey(r, k);
    }
    platform::OpResult setValue(platform::RegRoot r, std::string_view k,
                                const platform::RegValue& v) override {
        return m_->setValue(r, k, v);
    }
    platform::OpResult deleteValue(platform::RegRoot r, std::string_view k,
                                   std::string_view n) override {
        return m_->deleteValue(r, k, n);
    }
    // The whole tree is deleted by the prefix machine; the wrapper keeps no cache that could go
    // stale afterwards.
    platform::OpResult deleteKeyTree(platform::RegRoot r, std::string_view k) override {
        return m_->deleteKeyTree(r, k);
    }
    // Holding and saving are forwarded as a pair. Whatever the prefix holds is saved only when
    // saveRegistryChanges reaches it, and the wrapper keeps no state of its own between the two
    // calls.
    void holdRegistryChanges() override { m_->holdRegistryChanges(); }
    platform::OpResult saveRegistryChanges() override { return m_->saveRegistryChanges(); }

    // The mask and callback are handed on as they are; the wrapper neither filters nor counts
    // entries.
    bool listFolder(std::string_view f, std::string_view mask,
                    const std::function<bool(const platform::DirEntry&)>& on) const override {
        return m_->listFolder(f, mask, on);
    }
    // Ownership of the returned object passes straight from the prefix machine to the caller.
    std::unique_ptr<OpenFolder> openFolder(std::string_view f) const override {
        return m_->openFolder(f);
    }
    std::optional<platform::DirEntry> stat(std::string_view p) const override {
        return m_->stat(p);
    }
    bool exists(std::string_view p) const override { return m_->exists(p); }
    // The containing folder is forwarded unchanged with the path; any check against it is done by
    // the prefix machine.
    platform::OpResult deleteFile(std::string_view p, std::string_view within) override {
        return m_->deleteFile(p, within);
    }
    std::unique_ptr<FileDeleter> fileDeleter(platform::LinkedSearchFolder linked) override {
        return m_->fileDeleter(linked);
    }
    // Drive and disk queries answer for the prefix's drives, not for anything the wrapper defines.
    std::vector<char> logicalDrives() const override { return m_->logicalDrives(); }
    platform::DriveType driveType(std::string_view p) const override { return m_->driveType(p); }
    std::optional<platform::DiskSpace> diskSpace(std::string_view p) const override {
        return m_->diskSpace(p);
    }
    std::optional<std::string> localPath(std::string_view p) const override {
        return m_->localPath(p);
    }
    // Offset and count go on without any range check here; reading past the end is handled, or
    // not, by the prefix machine.
    std::optional<std::string> fileBytes(std::string_view p, uint64_t offset,
                                         size_t count) const override {
        return m_->fileBytes(p, offset, count);
    }
    std::optional<platform::PeVersionInfo> fileVersionInfo(std::string_view p) const override {
        return m_->fileVersionInfo(p);
    }
    // Icon index and size are forwarded as plain ints, negative values included.
    std::optional<platform::IconImage> fileIcon(std::string_view p, int index,
                                                int size) const override {
        return m_->fileIcon(p, index, size);
    }
    platform::OpResult createFolder(std::string_view p) override { return m_->createFolder(p); }
    std::string tempPath() const override { return m_->tempPath(); }
    std::string windowsFolder() const override { return m_->windowsFolder(); }

    // The folder id is passed through as a bare int, so its meaning is the prefix machine's.
    std::string specialFolder(int csidl) const override { return m_->specialFolder(csidl); }
    std::optional<std::vector<std::string>> fontFolders() const override {
        return m_->fontFolders();
    }
    // Environment expansion and lookups use the prefix's own variables.
    std::string expandEnvironment(std::string_view t) const override {
        return m_->expandEnvironment(t);
    }
    std::optional<std::string> environmentVariable(std::string_view n) const override {
        return m_->environmentVariable(n);
    }
    std::string shortcutTarget(std::string_view p) const override { return m_->shortcutTarget(p); }
    std::optional<platform::RecycleBinSummary> recycleBinSummary() const override {
        return m_->recycleBinSummary();
    }
    bool listRecycleBin(
        const std::function<bool(const platform::RecycledItem&)>& on) const override {
        return m_->listRecycleBin(on);
    }
    platform::OpResult emptyRecycleBin() override { return m_->emptyRecycleBin(); }

    // Commands are built by the prefix machine, so the program path and arguments it produces are
    // those of a real prefix.
    std::optional<std::string> programFile(std::string_view p) const override {
        return m_->programFile(p);
    }
    platform::HostCommand programCommand(std::string_view p,
                                         const std::vector<std::string>& args) const override {
        return m_->programCommand(p, args);
    }
    std::optional<platform::HostCommand> registrySettleCommand() const override {
        return m_->registrySettleCommand();
    }
    std::optional<platform::RegistryHolder> registryHolder() const override {
        return m_->registryHolder();
    }
    std::optional<platform::HostCommand> keyQueryCommand(platform::RegRoot r,
                                                         std::string_view k) const override {
        return m_->keyQueryCommand(r, k);
    }

    // Identity queries report the wrapped prefix's values, so a test sees the Windows version and
    // bitness the builder set up.
    platform::WindowsVersion windowsVersion() const override { return m_->windowsVersion(); }
    bool is64Bit() const override { return m_->is64Bit(); }
    std::string userName() const override { return m_->userName(); }
    int ansiCodePage() const override { return m_->ansiCodePage(); }
    platform::UserCategory userCategory() const override { return m_->userCategory(); }
    std::string description() const override { return m_->description(); }

private:
    // Set once in the constructor and never replaced, so the prefix lives exactly as long as this
    // wrapper.
    std::unique_ptr<platform::winepfx::WinePrefixMachine> m_;
};

}  // namespace tidora::services
