// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

#include "app/schedule_task.h"
#include "ui/main_window/section_page.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTimeEdit;

namespace tidora::frame {
class UserDialogs;
}

namespace tidora::ui {

// The Settings page: the scheduled cleaning, switched on and off at once and applied at once,
// with what the host's scheduler really has under it (its next starts, and whether it keeps the
// interval shown). Refusals and failures are messages.
class SettingsPage : public SectionPage {
    Q_OBJECT

public:
    SettingsPage(app::ScheduleTask& schedule, frame::UserDialogs& dialogs,
                 QWidget* parent = nullptr);
    ~SettingsPage() override;

    // The host may have changed the task since: it is read again.
    void entered() override;
    void windowClosing() override;

private:
    QGroupBox* makeSettingsGroup();
    QGroupBox* makeRegimesGroup(QWidget* parent);
    // The controls as the settings hold the schedule.
    void PlanControlsSetStates();
    // Asks the host for its task and shows what it has, the check box included.
    void readHostTask();
    void showHostTask();
    void chk_PlanClearClick(bool checked);
    void aPlan_ApplyExecute();

    app::ScheduleTask& schedule_;
    frame::UserDialogs& dialogs_;
    QCheckBox* chk_PlanClear_ = nullptr;
    QGroupBox* grp_PlanSettings_ = nullptr;
    QSpinBox* spinBox_PlanInterval_ = nullptr;
    QTimeEdit* tmEdit_PlanTime_ = nullptr;
    QButtonGroup* regimes_ = nullptr;
    QAction* aPlan_Apply_ = nullptr;
    QLabel* L_PlanHost_ = nullptr;
    // The task as the host had it when last read; the error when it could not be read.
    std::optional<app::ScheduledTask> hostTask_;
    QString hostError_;
    bool hostRead_ = false;
    bool f_CloseFlag = false;
};

}  // namespace tidora::ui
