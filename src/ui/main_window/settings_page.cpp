// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/settings_page.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "frame/user_dialogs.h"
#include "ui/base/action_button.h"
#include "ui/main_window/schedule_texts.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

// The interval box's range in hours; RefusedIntervalText gets it in minutes, 60 to 7680.
constexpr int kFewestHours = 1;
constexpr int kMostHours = 128;
// Id of the Optimal button, which is checked when the plan names no regime or names one that has
// no button.
constexpr int kOptimum = static_cast<int>(catalog::CleanRegime::Optimal);
// How many of the host's next starts are shown.
constexpr int32_t kShownRuns = 3;

QString text(const char16_t* t) {
    return QString::fromUtf16(t);
}

}  // namespace

// The controls are built before PlanControlsSetStates fills them from the stored plan; the host's
// task is read only in entered(), so until then the line under the schedule stays hidden or says
// scheduling is unavailable.
SettingsPage::SettingsPage(app::ScheduleTask& schedule, frame::UserDialogs& dialogs,
                           QWidget* parent)
    : SectionPage(parent), schedule_(schedule), dialogs_(dialogs) {
    setObjectName(QStringLiteral("tb_Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    chk_PlanClear_ = new QCheckBox(text(texts::kPlanClear), this);
    chk_PlanClear_->setObjectName(QStringLiteral("chk_PlanClear"));
    connect(chk_PlanClear_, &QCheckBox::clicked, this, &SettingsPage::chk_PlanClearClick);
    layout->addWidget(chk_PlanClear_);

    // The schedule keeps its natural width; the page's width goes to the right of it.
    auto* column = new QVBoxLayout();
    column->setSpacing(12);
    column->addWidget(makeSettingsGroup());
    L_PlanHost_ = new QLabel(this);
    L_PlanHost_->setObjectName(QStringLiteral("L_PlanHost"));
    L_PlanHost_->setWordWrap(true);
    L_PlanHost_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(L_PlanHost_);
    auto* row = new QHBoxLayout();
    row->addLayout(column, 3);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    PlanControlsSetStates();
}

SettingsPage::~SettingsPage() = default;

QGroupBox* SettingsPage::makeSettingsGroup() {
    grp_PlanSettings_ = new QGroupBox(text(texts::kPlanSettings), this);
    grp_PlanSettings_->setObjectName(QStringLiteral("grp_PlanSettings"));
    auto* layout = new QVBoxLayout(grp_PlanSettings_);
    layout->setSpacing(12);
    auto* fields = new QFormLayout();
    fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    spinBox_PlanInterval_ = new QSpinBox(grp_PlanSettings_);
    spinBox_PlanInterval_->setObjectName(QStringLiteral("spinBox_PlanInterval"));
    spinBox_PlanInterval_->setRange(kFewestHours, kMostHours);
    spinBox_PlanInterval_->setValue(24);
    spinBox_PlanInterval_->setMinimumWidth(90);
    // Connected after setRange and setValue(24), so setting these first values calls no
    // showHostTask before L_PlanHost_ exists; the constructor makes that label later.
    connect(spinBox_PlanInterval_, &QSpinBox::valueChanged, this, &SettingsPage::showHostTask);
    tmEdit_PlanTime_ = new QTimeEdit(grp_PlanSettings_);
    tmEdit_PlanTime_->setObjectName(QStringLiteral("tmEdit_PlanTime"));
    // The host starts at whole minutes.
    tmEdit_PlanTime_->setDisplayFormat(QStringLiteral("HH:mm"));
    tmEdit_PlanTime_->setMinimumWidth(90);
    // The cast to QWidget* gives both rows one tuple type, since the spin box and the time edit
    // differ in type.
    for (const auto& [name, label, field] :
         {std::tuple{"L_PlanInterval", texts::kPlanInterval,
                     static_cast<QWidget*>(spinBox_PlanInterval_)},
          {"L_PlanTime", texts::kPlanTime, tmEdit_PlanTime_}}) {
        auto* caption = new QLabel(text(label), grp_PlanSettings_);
        caption->setObjectName(QString::fromLatin1(name));
        // Screen readers name the field by its caption.
        caption->setBuddy(field);
        fields->addRow(caption, field);
    }
    layout->addLayout(fields);
    layout->addWidget(makeRegimesGroup(grp_PlanSettings_));

    aPlan_Apply_ = new QAction(text(texts::kPlanApply), this);
    aPlan_Apply_->setObjectName(QStringLiteral("aPlan_Apply"));
    connect(aPlan_Apply_, &QAction::triggered, this, &SettingsPage::aPlan_ApplyExecute);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(ActionButton(aPlan_Apply_, "btn_planApply", "", grp_PlanSettings_));
    layout->addLayout(buttons);
    return grp_PlanSettings_;
}

QGroupBox* SettingsPage::makeRegimesGroup(QWidget* parent) {
    auto* group = new QGroupBox(text(texts::kPlanRegimes), parent);
    group->setObjectName(QStringLiteral("grp_PlanRegimes"));
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(6);
    regimes_ = new QButtonGroup(group);
    using catalog::CleanRegime;
    const struct {
        CleanRegime tag;
        const char* name;
        const char16_t* label;
    } regimes[] = {{CleanRegime::Quick, "rbtn_PlanQuick", texts::kPlanQuick},
                   {CleanRegime::Optimal, "rbtn_PlanOptimum", texts::kPlanOptimum},
                   {CleanRegime::Full, "rbtn_PlanFull", texts::kPlanFull},
                   {CleanRegime::User, "rbtn_PlanUser", texts::kPlanUser}};
    for (const auto& regime : regimes) {
        auto* button = new QRadioButton(text(regime.label), group);
        button->setObjectName(QString::fromLatin1(regime.name));
        // Each button's id is its regime's number, which aPlan_ApplyExecute reads back through
        // checkedId.
        regimes_->addButton(button, static_cast<int>(regime.tag));
        layout->addWidget(button);
    }
    return group;
}

void SettingsPage::PlanControlsSetStates() {
    const app::PlannedSchedule planned = schedule_.Planned();
    const bool available = schedule_.TSEnabled();
    chk_PlanClear_->setChecked(planned.enabled);
    chk_PlanClear_->setEnabled(available);
    grp_PlanSettings_->setEnabled(available);
    tmEdit_PlanTime_->setTime(planned.start.time());
    // The stored minutes show as whole hours, truncated and kept in range: 90 minutes shows 1, 0
    // shows 1, and 10000 shows 128.
    spinBox_PlanInterval_->setValue(
        std::clamp(planned.intervalMinutes / 60, kFewestHours, kMostHours));
    // button() gives null for an id that no button has, and that case also falls back to Optimal.
    QAbstractButton* regime =
        planned.regime ? regimes_->button(static_cast<int>(*planned.regime)) : nullptr;
    (regime ? regime : regimes_->button(kOptimum))->setChecked(true);
    showHostTask();
}

void SettingsPage::entered() {
    // The plan is shown first, then the host's task, whose enabled state overrides the check box.
    PlanControlsSetStates();
    readHostTask();
}

void SettingsPage::windowClosing() {
    f_CloseFlag = true;
}

void SettingsPage::readHostTask() {
    // Without the host's scheduler nothing is read, and hostTask_ and hostError_ keep what they
    // had.
    if (!schedule_.TSEnabled()) {
        return;
    }
    hostError_.clear();
    // Asks for at most kShownRuns coming starts and passes hostError_ for Read to fill; hostRead_
    // lets showHostTask write the line from now on.
    hostTask_ = schedule_.Read(hostError_, kShownRuns);
    hostRead_ = true;
    // The box says whether the host will start the cleaning; the settings say it only where the
    // host has no task to ask.
    if (hostTask_) {
        chk_PlanClear_->setChecked(hostTask_->enabled);
    }
    showHostTask();
}

void SettingsPage::showHostTask() {
    if (!schedule_.TSEnabled()) {
        L_PlanHost_->setText(text(texts::kPlanUnavailable));
    } else if (hostRead_) {
        // The typed interval is passed in minutes, not the stored one, so the line follows each
        // change of the box: 24 hours gives 1440.
        L_PlanHost_->setText(
            HostTaskText(hostTask_, hostError_, spinBox_PlanInterval_->value() * 60));
    }
    // An empty text hides the line, as happens before the first read.
    L_PlanHost_->setVisible(!L_PlanHost_->text().isEmpty());
}

void SettingsPage::chk_PlanClearClick(bool checked) {
    // After windowClosing, a late click writes nothing.
    if (f_CloseFlag || !schedule_.TSEnabled()) {
        return;
    }
    QString error;
    if (!schedule_.SetEnabled(checked, error)) {
        dialogs_.ShowError(
            text(checked ? texts::kPlanSwitchOnFailed : texts::kPlanSwitchOffFailed).arg(error));
    }
    // The box is set back to the stored state, so a refused switch undoes the click; readHostTask
    // may then set it from the host's task.
    chk_PlanClear_->setChecked(schedule_.Planned().enabled);
    readHostTask();
}

void SettingsPage::aPlan_ApplyExecute() {
    if (f_CloseFlag || !schedule_.TSEnabled()) {
        return;
    }
    const int32_t minutes = spinBox_PlanInterval_->value() * 60;
    // Refused before anything is written.
    const app::IntervalCheck check = schedule_.CheckInterval(minutes);
    // A refused interval writes nothing and warns with the box's bounds in minutes, 60 and 7680.
    if (!check.kept) {
        dialogs_.ShowWarning(
            RefusedIntervalText(minutes, check, kFewestHours * 60, kMostHours * 60));
        return;
    }
    // From today, as the command line sets it: a chain of starts counts from its first.
    const QDateTime start(QDate::currentDate(), tmEdit_PlanTime_->time());
    QString error;
    // The buttons' ids are the regimes' numbers.
    const int checked = regimes_->checkedId();
    // checkedId is -1 when no button is checked, and then no regime is passed.
    const std::optional<catalog::CleanRegime> regime =
        checked > 0 ? std::optional(static_cast<catalog::CleanRegime>(checked)) : std::nullopt;
    if (!schedule_.Apply(minutes, start, regime, error)) {
        dialogs_.ShowError(text(texts::kPlanApplyFailed).arg(error));
    }
    // What was typed stays for another try; the line says what the host has now.
    readHostTask();
}

}  // namespace tidora::ui
