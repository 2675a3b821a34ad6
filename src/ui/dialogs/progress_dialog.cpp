// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/progress_dialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/base/caption_prefix.h"
#include "ui/base/elided_label.h"
#include "ui/base/spinner.h"
#include "ui/dialogs/dialog_texts.h"
#include "ui/dialogs/report_dialog.h"

namespace tidora::ui {

TProgressCRForm::TProgressCRForm(QWidget* parent) : TCleanerRForm(parent, false) {
    setObjectName(QStringLiteral("TProgressCRForm"));
    MinMaxBtnsVisible(false);
    UseCardClient();
    SetResized(false);
    // Fixed through the constraints, which also hold while the window goes without its margin.
    const int width = 642 + 2 * kBorderWidth;
    const int height = 230 + 2 * kBorderWidth;
    Constraints().Setdata(width, width, height, height);
    ApplyConstraints();
    // The caption's prefix followed by the running-operation text, until SetHomedata names the
    // run.
    setCaption(CaptionLeftPart() + QString::fromUtf16(texts::kRunningOperation));

    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(16, 8, 16, 14);
    layout->setSpacing(8);

    // L_Items follows 14 units after the right edge of L_Nums.
    auto* firstLine = new QHBoxLayout();
    firstLine->setSpacing(14);
    L_Nums_ = new QLabel(QString::fromUtf16(texts::kNoData), clientPanel());
    L_Nums_->setObjectName(QStringLiteral("L_Nums"));
    L_Items_ = new ElidedLabel(clientPanel());
    L_Items_->setText(QString::fromUtf16(texts::kPreparing));
    L_Items_->setObjectName(QStringLiteral("L_Items"));
    firstLine->addWidget(L_Nums_);
    firstLine->addWidget(L_Items_, 1);
    layout->addLayout(firstLine);

    // Middle elision keeps both the start and the end of a long description in view.
    L_Desc_ = new ElidedLabel(clientPanel(), Qt::ElideMiddle);
    L_Desc_->setText(QString::fromUtf16(texts::kNoData));
    L_Desc_->setObjectName(QStringLiteral("L_Desc"));
    layout->addWidget(L_Desc_);

    auto* barLine = new QHBoxLayout();
    barLine->setSpacing(10);
    // The bar and the percent label share cell 0,0, so the label lies centred over the bar, whose
    // own text is hidden.
    auto* barBox = new QGridLayout();
    prBar_ = new QProgressBar(clientPanel());
    prBar_->setObjectName(QStringLiteral("prBar"));
    prBar_->setProperty("cleaning", true);
    prBar_->setRange(0, 100);
    prBar_->setTextVisible(false);
    prBar_->setFixedHeight(24);
    prBar_->setAccessibleName(QString::fromUtf16(texts::kProgressName));
    L_Progress_ = new QLabel(clientPanel());
    L_Progress_->setObjectName(QStringLiteral("L_Progress"));
    L_Progress_->setAlignment(Qt::AlignCenter);
    barBox->addWidget(prBar_, 0, 0);
    barBox->addWidget(L_Progress_, 0, 0, Qt::AlignCenter);
    barLine->addLayout(barBox, 1);
    pnl_Rt_ = new Spinner(clientPanel());
    pnl_Rt_->setObjectName(QStringLiteral("pnl_Rt"));
    pnl_Rt_->setAccessibleName(QString::fromUtf16(texts::kStateImageName));
    barLine->addWidget(pnl_Rt_);
    layout->addLayout(barLine);
    // The stretch keeps the cancel button at the bottom.
    layout->addStretch(1);

    Button1_ = new QPushButton(QString::fromUtf16(texts::kProgressCancel), clientPanel());
    Button1_->setObjectName(QStringLiteral("Button1"));
    Button1_->setMinimumWidth(120);
    Button1_->setAutoDefault(true);
    layout->addWidget(Button1_, 0, Qt::AlignHCenter);
    // One cancel per run: the spinner turns again (which clears any result glyph), cancelRequested
    // is sent, and the button stays disabled until SetHomedata.
    connect(Button1_, &QPushButton::clicked, this, [this] {
        pnl_Rt_->StartRotation();
        emit cancelRequested();
        Button1_->setEnabled(false);
    });
    // The spinner turns from the moment the window exists.
    pnl_Rt_->StartRotation();
}

// Resets every field for a new run; regime 0 is an analysis, and any other value a cleaning.
void TProgressCRForm::SetHomedata(int aRegime, const QString& argDescCaption, int ahPos) {
    prBar_->setValue(ahPos);
    L_Nums_->clear();
    L_Items_->setText(
        QString::fromUtf16(aRegime == 0 ? texts::kPrepareAnalysis : texts::kPrepareCleaning));
    L_Progress_->clear();
    L_Desc_->setText(QString::fromUtf16(texts::kPleaseWait));
    // With argDescCaption "X", the caption is the prefix followed by " (X)".
    setCaption(argDescCaption.isEmpty()
                   ? CaptionLeftPart() + QString::fromUtf16(texts::kRunningOperation)
                   : CaptionLeftPart() + QStringLiteral(" (") + argDescCaption + QLatin1Char(')'));
    Button1_->setEnabled(true);
    pnl_Rt_->StartRotation();
}

void TProgressCRForm::SetPositionData(const app::TwProgressRecord& aProgressRec) {
    // The bar takes Position clamped to 0..100, while the label caps only the top: 130 shows a
    // full bar and "100%".
    prBar_->setValue(std::clamp(aProgressRec.Position, 0, 100));
    L_Nums_->setText(aProgressRec.numsDesc);
    L_Items_->setText(aProgressRec.itemCaption);
    L_Progress_->setText(QString::number(std::min(aProgressRec.Position, 100)) +
                         QString::fromUtf16(texts::kPercent));
    L_Desc_->setText(aProgressRec.DataDesc);
}

void TProgressCRForm::SetResultData(const app::TwResultRecord& aresRec) {
    pnl_Rt_->StopRotation();
    L_Progress_->clear();
    // Only the two finished states count as completed; any other result leaves the bar where it
    // stood and shows the not-completed glyph.
    const bool completed = aresRec.resCode == catalog::ItemState::AnalysisFinished ||
                           aresRec.resCode == catalog::ItemState::CleaningFinished;
    if (completed) {
        prBar_->setValue(prBar_->maximum());
    }
    pnl_Rt_->SetGlyph(completed ? Spinner::kCompleted : Spinner::kNotCompleted);
    // The first line now holds the action name, the check-time label and the time; the third holds
    // the size and count found, joined by a slash.
    L_Nums_->setText(aresRec.actionName + QString::fromUtf16(texts::kCheckTime) +
                     aresRec.operationTimeStr);
    L_Items_->setText(aresRec.operationName + QLatin1Char(' ') + aresRec.StateDesc);
    L_Desc_->setText(QString::fromUtf16(texts::kFound) + aresRec.infoSizeStr + QLatin1Char('/') +
                     aresRec.infoCountStr);
    // Stays disabled until SetHomedata starts the next run.
    Button1_->setEnabled(false);
}

void TProgressCRForm::ShowResultReport(double coefficient, const QString& text) {
    ui::ShowResultReport(this, coefficient, text);
}

void TProgressCRForm::BringToFront() {
    // showNormal first brings the window back from minimised or maximised before it is raised and
    // activated.
    showNormal();
    raise();
    activateWindow();
}

void TProgressCRForm::closeEvent(QCloseEvent* event) {
    TCleanerRForm::closeEvent(event);
    // exitRequested is sent after the base has handled the event, whether or not the base accepted
    // it.
    emit exitRequested();
}

}  // namespace tidora::ui
