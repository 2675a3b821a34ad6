#include "ui/main_window/history_page.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/controller.h"
#include "stores/history_database.h"
#include "stores/history_texts.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/grid_view.h"
#include "ui/grids/paged_grid_model.h"
#include "ui/grids/row_sources.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

// The caption's colour: navy (#FF000080) over entries, maroon (#FF800000) over none.
void setTone(QLabel& label, const char* tone) {
    label.setProperty("tone", QString::fromLatin1(tone));
    label.style()->unpolish(&label);
    label.style()->polish(&label);
}

// While the history is off the page shows an empty one.
class NoHistorySource : public TGridRowSource {
public:
    int64_t RowCount() override { return 0; }
    std::vector<QVariantList> Page(int64_t, int64_t) override { return {}; }
};

}  // namespace

THistoryPage::THistoryPage(app::THCRForm& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("tb_History"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);
    Label_HistCaption_ = new QLabel(QString::fromUtf16(texts::kHistoryCaption), this);
    Label_HistCaption_->setObjectName(QStringLiteral("Label_HistCaption"));
    QFont font = Label_HistCaption_->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    font.setBold(true);
    Label_HistCaption_->setFont(font);
    layout->addWidget(Label_HistCaption_);

    grd_History_ =
        new TGridView(QStringLiteral("grd_History"), QString::fromUtf16(texts::kNameHistory));
    // Every entry is short: each column fits its caption and cells, the regime takes the rest.
    const TTextAlign centre = TTextAlign::Center;
    const TTextAlign leading = TTextAlign::Leading;
    const bool fit = true;
    grd_History_->setColumns({{26, 50, 30, centre, fit},
                              {90, 200, 116, leading, fit},
                              {35, 60, 45, centre, fit},
                              {35, 60, 45, centre, fit},
                              {60, 150, 70, leading, fit},
                              {45, 200, 65, centre, fit},
                              {70, 200, 80, centre, fit},
                              {36, 65, 44, leading, fit},
                              {50, 300, 120, leading, fit},
                              {40, 70, 50, leading, fit},
                              {40, 80, 50, leading, fit}},
                             8);
    stores::THistorybaseDM* history = controller_.History();
    model_ = history ? MakeHistoryGridModel(*history)
                     : std::make_unique<TPagedGridModel>(std::vector<TGridColumn>{},
                                                         std::make_unique<NoHistorySource>());
    grd_History_->setPagedModel(model_.get());
    layout->addWidget(grd_History_, 1);

    ahist_Clear_ = new QAction(QString::fromUtf16(texts::kHistoryClear), this);
    connect(ahist_Clear_, &QAction::triggered, this, &THistoryPage::ahist_ClearExecute);
    btn_HistClear_ = new QPushButton(ahist_Clear_->text(), this);
    btn_HistClear_->setObjectName(QStringLiteral("btn_HistClear"));
    connect(btn_HistClear_, &QPushButton::clicked, ahist_Clear_, &QAction::trigger);
    connect(ahist_Clear_, &QAction::changed, btn_HistClear_,
            [this] { btn_HistClear_->setEnabled(ahist_Clear_->isEnabled()); });
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(btn_HistClear_);
    layout->addLayout(buttons);

    auto* update = new QTimer(this);
    update->setInterval(200);
    connect(update, &QTimer::timeout, this, &THistoryPage::ahist_ClearUpdate);
    update->start();
}

THistoryPage::~THistoryPage() = default;

void THistoryPage::Reconnect() {
    controller_.ReconnectHistoryBase();
    model_->Refresh();
    ahist_ClearUpdate();
}

void THistoryPage::ahist_ClearUpdate() {
    const stores::THistorybaseDM* history = controller_.History();
    const bool has = history && history->IsHistoryViewOpen() && model_->TotalRows() > 0;
    if (has && captionTag_ != 1) {
        Label_HistCaption_->setText(stores::GetHistoryCaption(1, 1));
        setTone(*Label_HistCaption_, "navy");
    } else if (!has && captionTag_ != 0) {
        Label_HistCaption_->setText(stores::GetHistoryCaption(1, 0));
        setTone(*Label_HistCaption_, "maroon");
    }
    captionTag_ = has ? 1 : 0;
    ahist_Clear_->setEnabled(has);
}

void THistoryPage::ahist_ClearExecute() {
    if (stores::THistorybaseDM* history = controller_.History()) {
        history->ClearData();
    }
    model_->Refresh();
    ahist_ClearUpdate();
}

void THistoryPage::RenewVisibleGridWidths() {
    grd_History_->helper().RenewRubberColumnWidth();
}

void THistoryPage::PrepareGrids() {
    grd_History_->helper().PrepareGrid(false);
}

}  // namespace tidora::ui
