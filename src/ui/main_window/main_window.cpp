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
#include <QVBoxLayout>

#include <algorithm>

#include "app/controller.h"
#include "frame/app_environment.h"
#include "ui/base/caption_panel.h"
#include "ui/dialogs/report_dialog.h"
#include "ui/main_window/about_page.h"
#include "ui/main_window/clean_page.h"
#include "ui/main_window/history_page.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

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
    makeCaptionBand(version);

    auto* layout = new QHBoxLayout(clientPanel());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(8);
    layout->addWidget(makeSections());
    pages_ = new QStackedWidget(clientPanel());
    pages_->setObjectName(QStringLiteral("tbc_Pages"));
    pages_->setProperty("card", true);
    pages_->setAttribute(Qt::WA_StyledBackground);
    cleanPage_ = new CleanPage(controller_, hints_, pages_);
    historyPage_ = new HistoryPage(controller_, pages_);
    aboutPage_ = new AboutPage(controller_, version,
                               QString::fromStdString(env.Params().CopyRightStr), pages_);
    for (auto [tag, page] : {std::pair<int, QWidget*>{kClean, cleanPage_},
                             {kHistory, historyPage_},
                             {kAbout, aboutPage_}}) {
        pages_->addWidget(page);
        pageOf_.insert(tag, page);
    }
    layout->addWidget(pages_, 1);
    connect(cleanPage_, &CleanPage::runningChanged, this, [this](bool running) {
        for (QAbstractButton* button : sections_->buttons()) {
            button->setEnabled(!running);
        }
    });

    cleanPage_->ApplySavedCleanRegime();
    sections_->button(kClean)->setChecked(true);
    pages_->setCurrentWidget(cleanPage_);

    // Wide enough for every history column whole, as far as the screen allows; in its middle.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect bounds(0, 0, std::min(1100, screen.width()), std::min(720, screen.height()));
    bounds.moveCenter(screen.center());
    SetBoundsRect(bounds);
}

TDirectCRForm::~TDirectCRForm() = default;

void TDirectCRForm::makeCaptionBand(const QString& version) {
    CaptionPanel& band = *captionPanel();
    setCaptionHeight(66);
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
    const QString stored = controller_.Environment().Ini().ReadString("SYSINFO", "DESC", QString());
    if (!stored.isEmpty()) {
        L_CaptionDesc_->setText(stored);
    }
    plateLayout->addWidget(L_CaptionDesc_);
    band.extras()->addWidget(plate, 0, Qt::AlignVCenter);
    band.extras()->addSpacing(8);
}

QWidget* TDirectCRForm::makeSections() {
    auto* column = new QWidget(clientPanel());
    column->setObjectName(QStringLiteral("pnl_Sections"));
    column->setAccessibleName(text(texts::kNameSections));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    sections_ = new QButtonGroup(this);
    sections_->setExclusive(true);
    const struct {
        int tag;
        const char* name;
        const char* icon;
        const char16_t* label;
    } sections[] = {
        {kClean, "spbtnC_Clean", "section_clean", texts::kSectionClean},
        {kHistory, "spbtnC_History", "section_history", texts::kSectionHistory},
        {kAbout, "spBtnC_About", "section_about", texts::kSectionAbout},
    };
    for (const auto& s : sections) {
        auto* button = new QPushButton(text(s.label), column);
        button->setObjectName(QString::fromLatin1(s.name));
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(s.icon))));
        button->setIconSize(QSize(22, 22));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(44);
        sections_->addButton(button, s.tag);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    column->setFixedWidth(160);
    connect(sections_, &QButtonGroup::idClicked, this, &TDirectCRForm::ShowSection);
    return column;
}

QAbstractButton* TDirectCRForm::sectionButton(int tag) const {
    return sections_->button(tag);
}

void TDirectCRForm::ShowSection(int tag) {
    QWidget* page = pageOf_.value(tag);
    if (!page) {
        return;
    }
    if (tag == kHistory) {
        historyPage_->Reconnect();
    }
    sections_->button(tag)->setChecked(true);
    pages_->setCurrentWidget(page);
    RenewVisibleGridWidths();
}

void TDirectCRForm::RenewVisibleGridWidths() {
    if (pages_->currentWidget() == cleanPage_) {
        cleanPage_->RenewVisibleGridWidths();
    } else if (pages_->currentWidget() == historyPage_) {
        historyPage_->RenewVisibleGridWidths();
    }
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
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

void TDirectCRForm::showEvent(QShowEvent* event) {
    TCleanerRForm::showEvent(event);
    if (!prepared_) {
        prepared_ = true;
        // The keyboard starts where the work starts.
        cleanPage_->adf_AnalyzeButton()->setFocus(Qt::ActiveWindowFocusReason);
        // The grids take their start widths once the window has its size.
        QTimer::singleShot(400, this, [this] {
            cleanPage_->PrepareGrids();
            historyPage_->PrepareGrids();
            RenewVisibleGridWidths();
        });
    }
}

void TDirectCRForm::resizeEvent(QResizeEvent* event) {
    TCleanerRForm::resizeEvent(event);
    hints_.HintMouseLeave();
}

void TDirectCRForm::closeEvent(QCloseEvent* event) {
    if (!f_CloseFlag) {
        f_CloseFlag = true;
        frame::TwiniSettings& ini = controller_.Environment().Ini();
        ini.WriteInteger("CLEANING", "Regime", cleanPage_->PressedRegime());
        ini.Save();
        // A run under way is cancelled before the controller ends the program.
        controller_.aExit();
    }
    event->accept();
}

}  // namespace tidora::ui
