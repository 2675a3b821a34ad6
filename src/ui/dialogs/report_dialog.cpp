// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/report_dialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "diagnostics/interface_locale.h"
#include "diagnostics/number_text.h"
#include "ui/base/caption_prefix.h"
#include "ui/dialogs/dialog_texts.h"

namespace tidora::ui {

// Builds the report window: the read-only text fills the height, and one strip below holds the
// coefficient caption, its box and the OK button on the right.
TReportCRForm::TReportCRForm(QWidget* owner) : CleanerDialog(owner) {
    setObjectName(QStringLiteral("TReportCRForm"));
    MinMaxBtnsVisible(false);
    UseCardClient();
    Constraints().Setdata(400, 800, 300, 1600);
    ApplyConstraints();
    // The border is added on both sides, so the client area itself starts at 543 by 600.
    resize(543 + 2 * kBorderWidth, 600 + 2 * kBorderWidth);
    setCaption(CaptionLeftPart() + QString::fromUtf16(texts::kReportCaption));

    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(10, 4, 10, 10);
    layout->setSpacing(8);
    Memo1_ = new QPlainTextEdit(clientPanel());
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    Memo1_->setAccessibleName(QString::fromUtf16(texts::kReportTextName));
    QPalette palette = Memo1_->palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(0xFF262732));
    Memo1_->setPalette(palette);
    layout->addWidget(Memo1_, 1);

    auto* strip = new QHBoxLayout();
    strip->setSpacing(8);
    L_1_ = new QLabel(QString::fromUtf16(texts::kReportKc), clientPanel());
    L_1_->setObjectName(QStringLiteral("L_1"));
    strip->addWidget(L_1_);
    Rect_koeff_ = new QWidget(clientPanel());
    Rect_koeff_->setObjectName(QStringLiteral("Rect_koeff"));
    // A plain QWidget paints a style-sheet background only with this attribute, so without it the
    // coefficient box would have no fill of its own.
    Rect_koeff_->setAttribute(Qt::WA_StyledBackground);
    auto* box = new QHBoxLayout(Rect_koeff_);
    box->setContentsMargins(12, 3, 12, 3);
    L_koeff_ = new QLabel(Rect_koeff_);
    L_koeff_->setObjectName(QStringLiteral("L_koeff"));
    L_koeff_->setAccessibleName(QString::fromUtf16(texts::kReportKcName));
    box->addWidget(L_koeff_);
    strip->addWidget(Rect_koeff_);
    strip->addStretch(1);
    btnOK_ = new QPushButton(QString::fromUtf16(texts::kOK), clientPanel());
    btnOK_->setObjectName(QStringLiteral("btnOK"));
    btnOK_->setMinimumWidth(96);
    strip->addWidget(btnOK_);
    layout->addLayout(strip);
    // OK, Escape and closing all give result 1, so the caller cannot tell them apart.
    connect(btnOK_, &QPushButton::clicked, this, [this] { done(1); });
    setSafeButton(btnOK_);
    setCancelResult(1);

    // Once the dialog has laid out its text, it shows the end of the report: the totals.
    Timer1_ = new QTimer(this);
    // showEvent starts it each time the dialog is shown, so the scroll to the end happens 400 ms
    // after every show.
    Timer1_->setInterval(400);
    Timer1_->setSingleShot(true);
    connect(Timer1_, &QTimer::timeout, this, [this] {
        Memo1_->verticalScrollBar()->setValue(Memo1_->verticalScrollBar()->maximum());
    });
}

// The text is always replaced; the coefficient label is only rewritten when it is shown, so a
// hidden label keeps its earlier text.
void TReportCRForm::SetReport(double coefficient, const QString& text) {
    Memo1_->setPlainText(text);
    // An exact comparison: only exactly -1 hides the box; any other value, 0 included, is shown.
    const bool shown = coefficient != -1;
    if (shown) {
        L_koeff_->setText(
            diagnostics::fixedNumberText(coefficient, 5, 2, diagnostics::interfaceLocale()));
    }
    L_1_->setVisible(shown);
    Rect_koeff_->setVisible(shown);
}

// The base class shows the dialog first; a default, invalid rectangle means no area was given and
// the dialog stays where it was placed.
void TReportCRForm::showEvent(QShowEvent* event) {
    CleanerDialog::showEvent(event);
    if (dl_ParRect.isValid()) {
        AlignFromRect(dl_ParRect);
    }
    Timer1_->start();
}

// The dialog lives on the stack and exec blocks until it closes, so the report is gone when this
// returns.
void ShowResultReport(QWidget* owner, double coefficient, const QString& text) {
    TReportCRForm dialog(owner);
    QRectF area;
    if (owner && owner->isVisible() && !owner->isMinimized()) {
        // The owner's top-level window, not the widget itself, is the area to centre on.
        area = owner->window()->geometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // With no owner window and no primary screen the area stays invalid, and showEvent skips the
    // alignment.
    dialog.SetParentRect(area);
    dialog.SetReport(coefficient, text);
    dialog.exec();
}

}  // namespace tidora::ui
