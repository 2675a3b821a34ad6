// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

#include "app/run_view.h"
#include "catalog/clean_regime.h"
#include "ui/main_window/section_page.h"

class QAction;
class QButtonGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tidora::app {
class THCRForm;
}

namespace tidora::ui {

class ElidedLabel;
class GridView;
class PagedGridModel;
class Spinner;
class TwHintManager;

// The cleaning page: regimes and categories to choose what is cleaned, analysis, cleaning and
// cancel, the progress of a run and the entries it found.
class CleanPage : public SectionPage {
    Q_OBJECT

public:
    CleanPage(app::THCRForm& controller, TwHintManager& hints, QWidget* parent = nullptr);
    ~CleanPage() override;

    void SetPositionData(const app::TwProgressRecord& aProgressRec);
    void SetResultData(const app::TwResultRecord& aresRec);
    // Running (true) or idle: what may be used meanwhile.
    void SetCleanState(bool aProgressVisible, bool aCleanFlag);
    // The grids read their rows anew.
    void ViewsRefreshed();
    void renewVisibleGridWidths() override;
    void prepareGrids() override;
    void windowClosing() override;
    // The regime of the pressed regime button, 2 when none is.
    int PressedRegime() const;
    // The regime the settings keep, applied to the buttons and the categories.
    void ApplySavedCleanRegime();

    // A run handler ran a moment ago: the run buttons wait until its pause is over.
    bool Busy() const { return anyBusy(); }
    QAction* adf_Analyze() const { return adf_Analyze_; }
    QAction* adf_Clean() const { return adf_Clean_; }
    QAction* adf_Break() const { return adf_Break_; }
    QPushButton* adf_AnalyzeButton() const { return btn_Analyze_; }
    QToolButton* regimeButton(int regime) const;
    QListWidget* fileItems() const { return lst_CFiles_; }
    QListWidget* registryItems() const { return lst_CReg_; }
    QTabWidget* resultTabs() const { return tbc_Result_; }
    GridView* filesGrid() const { return grd_CFiles_; }
    GridView* registryGrid() const { return grd_CRegs_; }
    QProgressBar* progressBar() const { return prBarCleaning_; }
    QLabel* percentLabel() const;
    QLabel* progressLine1() const;
    QLabel* progressLine2() const;
    QWidget* progressArea() const { return lyt_CleanProgress_; }

signals:
    // A run started (true) or ended: the window's sections follow.
    void runningChanged(bool running);

private:
    QWidget* makeRegimes(TwHintManager& hints);
    QWidget* makeProgressArea();
    QWidget* makeCategoryLists();
    QWidget* makeResultGrids();
    QWidget* makeButtons();
    void FillCleanLists(bool aFillFlag);
    void DoCleanItemClick(QListWidgetItem* item);
    void sbc_QuickClick(int regime);
    void pressRegimeButton(catalog::CleanRegime regime);
    void adf_AnalyzeExecute();
    void adf_CleanExecute();
    void adf_BreakExecute();
    // A run handler's busy mark, cleared after its pause.
    bool anyBusy() const;
    void markBusy(QAction* action, int pauseMs);
    void updateActions();
    // The grids take their widths and open their views; the run starts with its busy mark.
    void startRun(QAction* action, int pauseMs, bool cleaning);

    app::THCRForm& controller_;
    QButtonGroup* regimeButtons_ = nullptr;
    QWidget* lyt_CleanProgress_ = nullptr;
    QProgressBar* prBarCleaning_ = nullptr;
    QLabel* L_CleanProgress_ = nullptr;
    ElidedLabel* L_CLeanP1_ = nullptr;
    ElidedLabel* L_CleanP2_ = nullptr;
    Spinner* Image_Progress_ = nullptr;
    QTabWidget* tbc_Lists_ = nullptr;
    QListWidget* lst_CFiles_ = nullptr;
    QListWidget* lst_CReg_ = nullptr;
    QTabWidget* tbc_Result_ = nullptr;
    GridView* grd_CFiles_ = nullptr;
    GridView* grd_CRegs_ = nullptr;
    std::unique_ptr<PagedGridModel> filesModel_;
    std::unique_ptr<PagedGridModel> regsModel_;
    QAction* adf_Analyze_ = nullptr;
    QAction* adf_Clean_ = nullptr;
    QAction* adf_Break_ = nullptr;
    QPushButton* btn_Analyze_ = nullptr;
    QPushButton* btn_Break_ = nullptr;
    QPushButton* btnRun_ = nullptr;
    bool closing_ = false;
};

}  // namespace tidora::ui
