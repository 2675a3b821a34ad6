// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <map>

#include "app/run_view.h"
#include "ui/base/cleaner_window.h"
#include "ui/hints/hint_manager.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QStackedWidget;

namespace tidora::app {
class THCRForm;
}

namespace tidora::ui {

class AboutPage;
class CleanPage;
class HistoryPage;
class SectionPage;
class ServicePage;

// The program's working window: section buttons on the left, the section's page on the right.
// It does no work of its own: it runs the controller's actions and shows what they report.
class TDirectCRForm : public TCleanerRForm, public app::RunView {
    Q_OBJECT

public:
    // Section tags, the order of the section buttons.
    enum Section { kClean = 0, kService = 1, kHistory = 2, kSettings = 3, kAbout = 4 };

    explicit TDirectCRForm(app::THCRForm& controller);
    ~TDirectCRForm() override;

    void SetPositionData(const app::TwProgressRecord& aProgressRec) override;
    void SetResultData(const app::TwResultRecord& aresRec) override;
    void ShowResultReport(double coefficient, const QString& text) override;
    void ViewsRefreshed() override;
    void BringToFront() override;
    // -1 and 1 lock and free the grids and the sections, -8 and 8 the regime buttons, -20 the
    // services while their list loads; the same regime twice changes nothing the second time.
    void SetControlsState(int32_t aRegime) override;
    void SetCaptionDesc(const QString& text) override;
    int32_t AccessRegime() const { return FARegime; }

    // What a click on the section's button does: the page chosen is entered, the one in view
    // before it left.
    void ShowSection(int tag);
    QAbstractButton* sectionButton(int tag) const;
    CleanPage* cleanPage() const { return cleanPage_; }
    HistoryPage* historyPage() const { return historyPage_; }
    ServicePage* servicePage() const { return servicePage_; }
    AboutPage* aboutPage() const { return aboutPage_; }
    QLabel* captionDesc() const { return L_CaptionDesc_; }
    QLabel* versionLabel() const { return L_Ver_; }
    TwHintManager& hints() { return hints_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeCaptionBand(const QString& version);
    QWidget* makeSectionColumn();
    // The section's button in the column and its page in the page area.
    void addSection(int tag, const char* buttonName, const char* icon, const char16_t* label,
                    SectionPage* page);
    void RenewVisibleGridWidths();
    void setSectionsEnabled(bool enabled);

    app::THCRForm& controller_;
    TwHintManager hints_;
    QLabel* L_CaptionDesc_ = nullptr;
    QLabel* L_Ver_ = nullptr;
    QWidget* sectionColumn_ = nullptr;
    QButtonGroup* sections_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::map<int, SectionPage*> pageOf_;
    CleanPage* cleanPage_ = nullptr;
    HistoryPage* historyPage_ = nullptr;
    ServicePage* servicePage_ = nullptr;
    AboutPage* aboutPage_ = nullptr;
    bool f_CloseFlag = false;
    int32_t FARegime = 1;
    bool prepared_ = false;
};

}  // namespace tidora::ui
