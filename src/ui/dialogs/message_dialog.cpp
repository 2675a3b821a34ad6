// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/message_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/base/caption_panel.h"
#include "ui/base/caption_prefix.h"
#include "ui/base/text_measure.h"
#include "ui/dialogs/dialog_texts.h"

namespace tidora::ui {

namespace {

// The dialog's starting width; kMemoMargin is the text's left, right and bottom margin, and
// FittingHeight counts it too.
constexpr int kDialogWidth = 560;
constexpr int kMemoMargin = 10;

// Keeps a short label's button at least 96 wide.
QPushButton* makeButton(const char16_t* text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf16(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(96);
    return button;
}

}  // namespace

TMessageCRForm::TMessageCRForm(QWidget* owner) : CleanerDialog(owner) {
    setObjectName(QStringLiteral("TMessageCRForm"));
    MinMaxBtnsVisible(false);
    UseCardClient();
    SetResized(false);
    SetAlignOwnerOnShow(true);
    SetKeepOnScreen(true);
    // The design size comes first; SetDialogHeight then fixes the height through the constraints.
    resize(kDialogWidth, kDesignHeight);
    SetDialogHeight(kDesignHeight);

    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(kMemoMargin, 4, kMemoMargin, kMemoMargin);
    layout->setSpacing(8);
    Memo1_ = new QPlainTextEdit(clientPanel());
    Memo1_->setObjectName(QStringLiteral("Memo1"));
    Memo1_->setReadOnly(true);
    Memo1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1_->setAccessibleName(QString::fromUtf16(texts::kMessageTextName));
    SetMemoFont(18, QColor::fromRgba(0xFF2A2AD8));
    layout->addWidget(Memo1_, 1);

    pnl_BtButtons_ = new QWidget(clientPanel());
    pnl_BtButtons_->setObjectName(QStringLiteral("pnl_BtButtons"));
    auto* buttons = new QHBoxLayout(pnl_BtButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    // Stretches on both sides keep the visible buttons centred.
    buttons->addStretch(1);
    btnYes_ = makeButton(texts::kYes, "btnYes", pnl_BtButtons_);
    btnOK_ = makeButton(texts::kOK, "btnOK", pnl_BtButtons_);
    btnNo_ = makeButton(texts::kNo, "btnNo", pnl_BtButtons_);
    btnCancel_ = makeButton(texts::kCancel, "btnCancel", pnl_BtButtons_);
    for (QPushButton* b : {btnYes_, btnOK_, btnNo_, btnCancel_}) {
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addWidget(pnl_BtButtons_);
    // Each button ends the dialog with its own flag, so exec() returns 1, 2, 4 or 8, or the cancel
    // result.
    connect(btnYes_, &QPushButton::clicked, this, [this] { done(kYesButton); });
    connect(btnOK_, &QPushButton::clicked, this, [this] { done(kOKButton); });
    connect(btnNo_, &QPushButton::clicked, this, [this] { done(kNoButton); });
    connect(btnCancel_, &QPushButton::clicked, this, [this] { done(kCancelButton); });
    // Until a caller sets others: Yes, OK and No show, Cancel is hidden, OK has the focus and
    // Escape answers kOKButton.
    SetButtons(kYesButton | kOKButton | kNoButton, kOKButton, kOKButton);
}

// kCancelButton and any other value, a combination included, give the Cancel button.
QPushButton* TMessageCRForm::button(Button which) const {
    switch (which) {
        case kYesButton:
            return btnYes_;
        case kOKButton:
            return btnOK_;
        case kNoButton:
            return btnNo_;
        default:
            return btnCancel_;
    }
}

void TMessageCRForm::SetCaptionText(const QString& caption) {
    QString text = CaptionLeftPart();
    // With the caption "Error", the text is the prefix followed by " - Error".
    if (!caption.isEmpty() && caption != QLatin1String("*")) {
        text += QString::fromUtf16(texts::kCaptionJoint) + caption;
    }
    setCaption(text);
}

void TMessageCRForm::SetText(const QString& text) {
    Memo1_->setPlainText(text);
}

void TMessageCRForm::SetMemoFont(int pointSize, QColor color) {
    QFont font = Memo1_->font();
    font.setPointSize(pointSize);
    Memo1_->setFont(font);
    QPalette palette = Memo1_->palette();
    palette.setColor(QPalette::Text, color);
    Memo1_->setPalette(palette);
}

void TMessageCRForm::SetButtons(int buttons, Button safe, Button onCancel) {
    for (Button b : {kYesButton, kOKButton, kNoButton, kCancelButton}) {
        // Each flag is tested on its own: kYesButton | kNoButton (5) shows Yes and No and hides OK
        // and Cancel.
        button(b)->setVisible(buttons & b);
    }
    setSafeButton(button(safe));
    setCancelResult(onCancel);
}

int TMessageCRForm::FittingHeight() const {
    // The wrap width is the window's width less both borders, both memo margins and 40 more; at
    // 560 wide that is 500 − 2·kBorderWidth.
    const double wrapWidth = outerGeometry().width() - 2 * kBorderWidth - 2 * kMemoMargin - 40;
    const QSizeF text = h_getMultiLineWH(Memo1_->toPlainText(), Memo1_->font(), wrapWidth);
    // The memo's frame and document margin on both sides of the text.
    const int frame =
        2 * Memo1_->frameWidth() + 2 * static_cast<int>(Memo1_->document()->documentMargin());
    // The button row plus the layout's bottom margin and the 8 of spacing above it.
    const int buttons = pnl_BtButtons_->sizeHint().height() + kMemoMargin + 8;
    // The caption panel, the layout's top margin of 4 and both borders.
    const int caption = captionPanel()->height() + 4 + 2 * kBorderWidth;
    return static_cast<int>(std::lround(text.height())) + frame + buttons + caption + 12;
}

void TMessageCRForm::SetDialogHeight(int height) {
    int limit = height;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The height never exceeds the primary screen's available height, so 800 becomes 768 on a
        // screen with 768 available; with no screen it is used as given.
        limit = std::min(height, screen->availableGeometry().height());
    }
    // Fixed through the constraints, which also hold while the window goes without its margin.
    Constraints().Setdata(400, 0, limit, limit);
    ApplyConstraints();
}

void TMessageCRForm::showEvent(QShowEvent* event) {
    CleanerDialog::showEvent(event);
    AlignFromOwner(0);
}

namespace {

// A message shown over another modal dialog is owned by that dialog; otherwise it is owned by the
// active window, or by none.
QWidget* activeOwner() {
    QWidget* owner = QApplication::activeModalWidget();
    return owner ? owner : QApplication::activeWindow();
}

}  // namespace

void ShowMessageList(const QString& caption, const QStringList& lines, int kind) {
    TMessageCRForm dialog(activeOwner());
    dialog.SetCaptionText(caption);
    dialog.SetButtons(TMessageCRForm::kOKButton, TMessageCRForm::kOKButton,
                      TMessageCRForm::kOKButton);
    // Other kinds keep the constructor's font and the design height.
    if (kind == 1) {
        dialog.SetMemoFont(10, Qt::black);
        dialog.SetDialogHeight(800);
    } else if (kind == 4) {
        dialog.SetMemoFont(12, QColor::fromRgba(0xFF800000));
        dialog.SetDialogHeight(600);
    }
    dialog.SetText(lines.join(QLatin1Char('\n')));
    dialog.exec();
}

void ShowMessageText(const QString& caption, const QString& text) {
    TMessageCRForm dialog(activeOwner());
    dialog.SetCaptionText(caption);
    dialog.SetButtons(TMessageCRForm::kOKButton, TMessageCRForm::kOKButton,
                      TMessageCRForm::kOKButton);
    dialog.SetMemoFont(16, QColor::fromRgba(0xFF000080));
    dialog.SetDialogHeight(310);
    dialog.SetText(text);
    // FittingHeight measures the memo's text at the window's width, so it must run after SetText.
    dialog.SetDialogHeight(dialog.FittingHeight());
    dialog.exec();
}

}  // namespace tidora::ui
