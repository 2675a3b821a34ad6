// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/clean_setup.h"

#include "app/backup_restore.h"
#include "app/cli_session.h"
#include "engine/clean_group.h"
#include "engine/imitation_mode.h"
#include "frame/app_environment.h"
#include "frame/settings_store.h"
#include "stores/item_settings_binding.h"

namespace tidora::app {

// The stored integer is cast to a regime as read, with Optimal as the default when the key is
// absent.
catalog::CleanRegime UserCleanRegime(const frame::TwiniSettings& ini) {
    const auto regime = static_cast<catalog::CleanRegime>(
        ini.ReadInteger("USER", "CL_REGIME", static_cast<int32_t>(catalog::CleanRegime::Optimal)));
    // OwnSelection becomes User, so both stored forms of the user's own selection reach the
    // callers as one regime; every other value passes through unchanged.
    return regime == catalog::CleanRegime::OwnSelection ? catalog::CleanRegime::User : regime;
}

// Members are built in declaration order (paths, db, history, backups, statistics), so the
// initialisers can hand dialogs and machine to each store. The group is only created in the body,
// once db, paths, history and backups all exist.
CleanSetup::CleanSetup(platform::Machine& machine, frame::TwAppEnvironment& env,
                       frame::UserDialogs& dialogs, engine::ClipboardAccess* clipboard,
                       bool withHistory)
    : db(dialogs),
      history(dialogs),
      backups(RegistryBackupsOf(env)),
      statistics(machine, dialogs),
      historyWanted(withHistory) {
    // The item records are bound to the settings store before the group is created and loads its
    // items.
    stores::BindItemRecordsToSettings(db, env.Ini());
    // The history is never deleted to get it open: the store itself moves a damaged file aside
    // and leaves one that is only locked or unreadable alone.
    historyOn =
        historyWanted &&
        history.ConnectToFilename(QString::fromStdString(env.UserLocalPath() + kHistoryFileName));
    // The group gets the history only when it actually opened, and null otherwise, so it never
    // writes into an unconnected store. Its data file is the program's file name plus ".wcd" in
    // the user's local folder.
    group = std::make_unique<engine::TCleanGroup>(
        engine::CleanGroupContext{machine, db, dialogs, &paths, clipboard,
                                  historyOn ? &history : nullptr, &backups},
        QString::fromStdString(env.UserLocalPath() + env.AppFileName() + ".wcd"), 1,
        QStringLiteral("Group1"));
    group->CollectData().cAdminRights = env.ServiceInfo().UserCatType();
    group->CollectData().cEvalRegime = 0;
    group->LoadItems();
    // The statistics are filled for group 1 from the working database's result table, which is the
    // same table runJson later reads the per-item figures from.
    statistics.OpenAndFillData(1, &db.FDMemTable_Result);
}

CleanSetup::HistoryFailure CleanSetup::RecordInHistory(bool aRunFlag, double index,
                                                       const QString& appVersion) {
    // An analysis (aRunFlag false), an imitation or a history that was not wanted has no entry to
    // write, so these give an empty failure, which callers read as success.
    if (!aRunFlag || engine::ImitationMode() || !historyWanted) {
        return {};
    }
    if (!historyOn) {
        return {QStringLiteral("the history could not be opened: ") + history.LastError(),
                QStringLiteral("историю не удалось открыть: ") + history.LastShownError()};
    }
    // A negative result from the group means the write failed; the store's last errors, in English
    // and in Russian, become the failure.
    if (group->SetCalcResultToHistory(aRunFlag, group->CommRegime(), index, appVersion) < 0) {
        return {history.LastError(), history.LastShownError()};
    }
    return {};
}

}  // namespace tidora::app
