// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

#include "services/uninstall_sequence.h"
#include "ui/main_window/section_page.h"

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;

namespace tidora::frame {
class UserDialogs;
}
namespace tidora::services {
class TwRunViewer;
}

namespace tidora::ui {

class AutorunModel;
class GridView;
class ProgramsModel;
class ProgramsSortModel;
class Spinner;
class UninstallRunner;

// What the services page shows and works with. FillServiceList and BreakFillServiceLists are the
// controller's: a tab index, 1 the programs and any other the autorun entries.
struct ServiceParts {
    platform::Machine& machine;
    services::TUninstallClass& programs;
    services::TwRunViewer& autorun;
    stores::TBasedata_DM& db;
    frame::UserDialogs& dialogs;
    std::function<void(int32_t)> FillServiceList;
    std::function<void(int32_t)> BreakFillServiceLists;
};

// The services page: the autorun entries, switched off and on from their check column, and the
// installed programs, chosen in their check column and uninstalled one after another while the
// window goes on answering.
class ServicePage : public SectionPage {
    Q_OBJECT

public:
    explicit ServicePage(ServiceParts parts, QWidget* parent = nullptr);
    ~ServicePage() override;

    // The list of the tab in view is filled.
    void entered() override;
    // A program list being read stops.
    void left() override;
    void prepareGrids() override;
    void renewVisibleGridWidths() override;

    // Both grids enabled or not; editable or read-only (their check columns).
    void setGridsEnabled(bool enabled);
    void setGridsEditable(bool editable);
    // The waiting strip of the programs tab while its list fills; either way the uninstall
    // action is disabled until the list is there.
    void wait_programProcess(bool aVisible);
    // The window closes: the uninstall loop ends after the program whose uninstaller runs, which
    // is waited for no more (it runs on).
    void closing();
    bool uninstalling() const;

signals:
    // The uninstall loop started (true) or ended: the window's sections follow.
    void uninstallRunning(bool running);

private:
    QWidget* makeAutorunTab();
    QWidget* makeProgramsTab();
    void tbc_ServicesChange(int index);
    void ProgramsTableOpened();
    void programsRefreshed();
    void reloadPrograms();
    void programsHeaderClicked(int column);
    void selectionCountChanged(int count);
    void asf_UninstallUpdate();
    void asf_UninstallExecute();
    void asf_BreakUninstallExecute();
    void ShowUninstallProgress(bool shown, int i, int n);
    // Says so when another program of the prefix keeps its registry server running.
    void tellAboutRegistryHolder();
    void programDone(const services::UninstallOutcome& outcome);
    void uninstallFinished();
    void autorunSwitchRefused(const QString& name, bool off, int32_t status, const QString& reason);

    ServiceParts parts_;
    QTabWidget* tbc_Services_ = nullptr;
    GridView* grd_Autorun_ = nullptr;
    AutorunModel* autorunModel_ = nullptr;
    GridView* grd_Programs_ = nullptr;
    ProgramsModel* programsModel_ = nullptr;
    ProgramsSortModel* programsSort_ = nullptr;
    QWidget* lyt_WaitServices_ = nullptr;
    Spinner* waitSpinner_ = nullptr;
    QLabel* lyt_UninstallProgress_ = nullptr;
    QAction* asf_Uninstall_ = nullptr;
    QAction* asf_BreakUninstall_ = nullptr;
    UninstallRunner* runner_ = nullptr;
    int selectedCount_ = 0;  // asf_Uninstall's Tag
    int chosenCount_ = 0;    // the programs the running loop uninstalls
    int uninstalledCount_ = 0;
    QStringList failures_;
    bool f_CloseFlag = false;
    bool loading_ = false;
    bool listWaiting_ = false;  // the waiting strip is up: the list fills
    // The question whether to stop waiting for an uninstaller is open; the loop ended meanwhile.
    bool askingToStop_ = false;
    bool finishPending_ = false;
};

}  // namespace tidora::ui
