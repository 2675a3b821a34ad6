// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "app/controller.h"
#include "frame/app_environment.h"
#include "ui/base/caption_panel.h"
#include "ui/dialogs/report_dialog.h"
#include "ui/grids/grid_view.h"
#include "ui/main_window/about_page.h"
#include "ui/main_window/clean_page.h"
#include "ui/main_window/history_page.h"
#include "ui/main_window/section_page.h"
#include "ui/main_window/services/service_page.h"
#include "ui/main_window/services/service_texts.h"
#include "ui/main_window/settings_page.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

// Wraps the UTF-16 text constants as QString.
QString text(const char16_t* t) {
    return QString::fromUtf16(t);
}

}  // namespace

TDirectCRForm::TDirectCRForm(app::THCRForm& controller)
    : TCleanerRForm(nullptr, false), controller_(controller) {
    setObjectName(QStringLiteral("TDirectCRForm"));
    frame::TwAppEnvironment& env = controller_.Environment();
    const QString version = QString::fromStdString(env.ServiceInfo().appVersionStr());
    setWindowTitle(QString::fromStdString(env.Params().CaptionLeftPart));
    Constraints().Setdata(650, 1600, 600, 1400);
    ApplyConstraints();
    hints_.SetFill(QColor::fromRgba(0xAA505D66));
    // The caption band is built before the client area is laid out.
    makeCaptionBand(version);

    auto* layout = new QHBoxLayout(clientPanel());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    layout->addWidget(makeSectionColumn());
    pages_ = new QStackedWidget(clientPanel());
    pages_->setObjectName(QStringLiteral("tbc_Pages"));
    pages_->setProperty("card", true);
    pages_->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(pages_, 1);
    cleanPage_ = new CleanPage(controller_, hints_, pages_);
    // The service page calls back into the controller to fill a tab's list or to break off that
    // filling.
    servicePage_ = new ServicePage(
        {controller_.Machine(), *controller_.ProgramList(), *controller_.AutoRunViewer(),
         controller_.WorkingDatabase(), controller_.Dialogs(),
         [this](int32_t tab) { controller_.FillServiceList(tab); },
         [this](int32_t tab) { controller_.BreakFillServiceLists(tab); }},
        pages_);
    historyPage_ = new HistoryPage(controller_, pages_);
    aboutPage_ = new AboutPage(controller_, version,
                               QString::fromStdString(env.Params().CopyRightStr), pages_);
    // The tag links each button's id in sections_ to its page in pageOf_. Calls in this order also
    // set the order of the buttons in the column and of the pages in the stack.
    addSection(kClean, "spbtnC_Clean", "section_clean", texts::kSectionClean, cleanPage_);
    addSection(kService, "spbtnC_Service", "section_service", texts::kSectionService, servicePage_);
    addSection(kHistory, "spbtnC_History", "section_history", texts::kSectionHistory, historyPage_);
    addSection(kSettings, "spbtnC_Settings", "section_settings", texts::kSectionSettings,
               new SettingsPage(*controller_.Schedule(), controller_.Dialogs(), pages_));
    addSection(kAbout, "spBtnC_About", "section_about", texts::kSectionAbout, aboutPage_);
    // The cast holds because makeSectionColumn gave the column a QVBoxLayout. The stretch after
    // the last button keeps the buttons at the top.
    static_cast<QVBoxLayout*>(sectionColumn_->layout())->addStretch(1);
    // A cleaning run and an uninstall each disable the section buttons while they last, so the
    // page cannot be left meanwhile.
    connect(cleanPage_, &CleanPage::runningChanged, this,
            [this](bool running) { setSectionsEnabled(!running); });
    connect(servicePage_, &ServicePage::uninstallRunning, this,
            [this](bool running) { setSectionsEnabled(!running); });

    // The saved regime is applied to the clean page before that page is checked and shown.
    cleanPage_->ApplySavedCleanRegime();
    // setChecked does not emit idClicked, so ShowSection and the page's entered() do not run for
    // this start page.
    sections_->button(kClean)->setChecked(true);
    pages_->setCurrentWidget(cleanPage_);

    // Wide enough for every history column whole, as far as the screen allows; in its middle.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Example: on a 1366×768 screen the window is 1100×720; on a 1024×600 screen it takes the
    // whole 1024×600. Either way it is centred.
    QRect bounds(0, 0, std::min(1100, screen.width()), std::min(720, screen.height()));
    bounds.moveCenter(screen.center());
    SetBoundsRect(bounds);
}

TDirectCRForm::~TDirectCRForm() = default;

void TDirectCRForm::makeCaptionBand(const QString& version) {
    CaptionPanel& band = *captionPanel();
    setCaptionHeight(66);
    // The band's own caption label is hidden. The product name and version label go in at position
    // 1 of the band's layout instead.
    band.caption()->hide();
    band.logo()->setPixmap(QIcon(QStringLiteral(":/icons/tidora.svg")).pixmap(QSize(40, 40)));
    auto* title = new QVBoxLayout();
    title->setSpacing(0);
    title->setContentsMargins(0, 6, 0, 6);
    auto* name = new QLabel(text(texts::kProductName), &band);
    name->setObjectName(QStringLiteral("L_ProductName"));
    L_Ver_ = new QLabel(text(texts::kVersionPrefix) + version, &band);
    L_Ver_->setObjectName(QStringLiteral("L_Ver"));
    title->addWidget(name);
    title->addWidget(L_Ver_);
    auto* bandLayout = static_cast<QHBoxLayout*>(band.layout());
    bandLayout->insertLayout(1, title);

    auto* plate = new QWidget(&band);
    plate->setObjectName(QStringLiteral("pnl_CaptionPlate"));
    plate->setAttribute(Qt::WA_StyledBackground);
    auto* plateLayout = new QHBoxLayout(plate);
    plateLayout->setContentsMargins(14, 4, 14, 4);
    L_CaptionDesc_ = new QLabel(text(texts::kCaptionDesc), plate);
    L_CaptionDesc_->setObjectName(QStringLiteral("L_CaptionDesc"));
    // A description kept under SYSINFO/DESC in the ini replaces the default text; an empty one
    // leaves the default.
    const QString stored = controller_.Environment().Ini().ReadString("SYSINFO", "DESC", QString());
    if (!stored.isEmpty()) {
        L_CaptionDesc_->setText(stored);
    }
    plateLayout->addWidget(L_CaptionDesc_);
    band.extras()->addWidget(plate, 0, Qt::AlignVCenter);
    band.extras()->addSpacing(8);
}

QWidget* TDirectCRForm::makeSectionColumn() {
    sectionColumn_ = new QWidget(clientPanel());
    sectionColumn_->setObjectName(QStringLiteral("pnl_Sections"));
    sectionColumn_->setAccessibleName(text(texts::kNameSections));
    auto* layout = new QVBoxLayout(sectionColumn_);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    // The column keeps a fixed width of 160 whatever the window's width.
    sectionColumn_->setFixedWidth(160);
    sections_ = new QButtonGroup(this);
    // Exclusive, so checking one section button unchecks the others. A click passes the button's
    // id, which is its tag, to ShowSection.
    sections_->setExclusive(true);
    connect(sections_, &QButtonGroup::idClicked, this, &TDirectCRForm::ShowSection);
    return sectionColumn_;
}

void TDirectCRForm::addSection(int tag, const char* buttonName, const char* icon,
                               const char16_t* label, SectionPage* page) {
    auto* button = new QPushButton(text(label), sectionColumn_);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(icon))));
    button->setIconSize(QSize(22, 22));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(44);
    sections_->addButton(button, tag);
    sectionColumn_->layout()->addWidget(button);
    pages_->addWidget(page);
    // A page is reached by its tag through pageOf_, both from ShowSection and for the calls made
    // to every page.
    pageOf_[tag] = page;
}

QAbstractButton* TDirectCRForm::sectionButton(int tag) const {
    return sections_->button(tag);
}

void TDirectCRForm::ShowSection(int tag) {
    const auto found = pageOf_.find(tag);
    // A tag with no page is ignored.
    if (found == pageOf_.end()) {
        return;
    }
    SectionPage* page = found->second;
    auto* before = static_cast<SectionPage*>(pages_->currentWidget());
    // The new page is told it is entered before the old one is told it was left.
    page->entered();
    // A page clicked once more is not left: leaving the services page breaks off the list it has
    // just started to fill.
    if (before != page) {
        before->left();
    }
    sections_->button(tag)->setChecked(true);
    pages_->setCurrentWidget(page);
    // Only the page now shown renews its grid widths.
    RenewVisibleGridWidths();
}

void TDirectCRForm::setSectionsEnabled(bool enabled) {
    for (QAbstractButton* button : sections_->buttons()) {
        button->setEnabled(enabled);
    }
}

void TDirectCRForm::SetControlsState(int32_t aRegime) {
    // Only the magnitude is recorded, and a call whose non-zero magnitude equals the last one
    // returns at once. For example, a call with -8 right after one with 8 changes nothing, while a
    // call with 0 is never filtered.
    const int32_t m = std::abs(aRegime);
    if (m != 0 && m == FARegime) {
        return;
    }
    switch (aRegime) {
        // Clean grids, service grids and section buttons are all disabled.
        case -1:
            cleanPage_->filesGrid()->setEnabled(false);
            cleanPage_->registryGrid()->setEnabled(false);
            servicePage_->setGridsEnabled(false);
            servicePage_->setGridsEditable(false);
            setSectionsEnabled(false);
            break;
        // Everything disabled under -1 is enabled again, and the service page stops waiting on a
        // program.
        case 1:
            setSectionsEnabled(true);
            servicePage_->wait_programProcess(false);
            cleanPage_->filesGrid()->setEnabled(true);
            cleanPage_->registryGrid()->setEnabled(true);
            servicePage_->setGridsEnabled(true);
            servicePage_->setGridsEditable(true);
            break;
        case -8:
        case 8:
            // Regime buttons 1 to 4 are enabled for 8 and disabled for -8.
            for (int regime = 1; regime <= 4; ++regime) {
                cleanPage_->regimeButton(regime)->setEnabled(aRegime > 0);
            }
            break;
        // The service grids become read-only and the sections are locked while the service page
        // waits on a program. The service grids stay enabled.
        case -20:
            servicePage_->setGridsEditable(false);
            setSectionsEnabled(false);
            servicePage_->wait_programProcess(true);
            break;
        default:
            break;
    }
    // Values the switch does not handle are still recorded, so they count for the next call's
    // magnitude check.
    FARegime = m;
}

void TDirectCRForm::SetCaptionDesc(const QString& text) {
    L_CaptionDesc_->setText(text);
}

void TDirectCRForm::RenewVisibleGridWidths() {
    // The cast holds because addSection puts only SectionPage objects in the stack.
    static_cast<SectionPage*>(pages_->currentWidget())->renewVisibleGridWidths();
}

void TDirectCRForm::SetPositionData(const app::TwProgressRecord& aProgressRec) {
    cleanPage_->SetPositionData(aProgressRec);
}

void TDirectCRForm::SetResultData(const app::TwResultRecord& aresRec) {
    cleanPage_->SetResultData(aresRec);
}

void TDirectCRForm::ShowResultReport(double coefficient, const QString& text) {
    ui::ShowResultReport(this, coefficient, text);
}

void TDirectCRForm::ViewsRefreshed() {
    cleanPage_->ViewsRefreshed();
}

void TDirectCRForm::BringToFront() {
    // A minimized window is restored first, so raising and activating it can take effect.
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void TDirectCRForm::showEvent(QShowEvent* event) {
    TCleanerRForm::showEvent(event);
    // prepared_ limits this to the first show; later shows, such as after a minimize, skip it.
    if (!prepared_) {
        prepared_ = true;
        // The keyboard starts where the work starts.
        cleanPage_->adf_AnalyzeButton()->setFocus(Qt::ActiveWindowFocusReason);
        // The grids take their start widths once the window has its size.
        QTimer::singleShot(400, this, [this] {
            for (const auto& [tag, page] : pageOf_) {
                page->prepareGrids();
            }
            RenewVisibleGridWidths();
        });
    }
}

void TDirectCRForm::resizeEvent(QResizeEvent* event) {
    TCleanerRForm::resizeEvent(event);
    // A resize dismisses any hint shown at that moment, as if the mouse had left.
    hints_.HintMouseLeave();
}

void TDirectCRForm::closeEvent(QCloseEvent* event) {
    // f_CloseFlag makes a repeated close event notify the pages, write the settings and exit only
    // once; each close event is still accepted.
    if (!f_CloseFlag) {
        f_CloseFlag = true;
        for (const auto& [tag, page] : pageOf_) {
            page->windowClosing();
        }
        frame::TwiniSettings& ini = controller_.Environment().Ini();
        // The pressed regime is saved, or 2 when no regime button is pressed, and the ini is
        // written out right after.
        ini.WriteInteger("CLEANING", "Regime", cleanPage_->PressedRegime());
        ini.Save();
        // An uninstall loop ends after the program under way, which is waited for no more.
        servicePage_->closing();
        // A run under way is cancelled before the controller ends the program.
        controller_.aExit();
    }
    event->accept();
}

}  // namespace tidora::ui
