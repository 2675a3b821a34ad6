// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/update_offer_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_texts.h"

namespace tidora::ui {

// The dialog has a fixed size of 400 by 370; the version line and change list come from the offer
// as given.
UpdateOfferForm::UpdateOfferForm(const frame::UpdateOffer& offer, QWidget* owner)
    : CleanerDialog(owner) {
    setObjectName(QStringLiteral("UpdateOfferForm"));
    MinMaxBtnsVisible(false);
    UseCardClient();
    SetResized(false);
    SetAlignOwnerOnShow(true);
    SetKeepOnScreen(true);
    setCaption(QString::fromUtf16(texts::kUpdateTitle));
    resize(400, 370);

    auto* layout = new QVBoxLayout(clientPanel());
    layout->setContentsMargins(14, 8, 14, 12);
    layout->setSpacing(10);
    L_Version_ = new QLabel(offer.versionLine, clientPanel());
    L_Version_->setObjectName(QStringLiteral("L_Version"));
    QFont bold = L_Version_->font();
    bold.setBold(true);
    L_Version_->setFont(bold);
    layout->addWidget(L_Version_);
    L_Changes_ = new QLabel(offer.changeList, clientPanel());
    L_Changes_->setObjectName(QStringLiteral("L_Changes"));
    // Long change lines wrap within the dialog's fixed width instead of widening it.
    L_Changes_->setWordWrap(true);
    L_Changes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Stretch 1 gives the change list all spare height, keeping the check box and buttons at the
    // bottom.
    layout->addWidget(L_Changes_, 1);
    chk_Skip_ = new QCheckBox(QString::fromUtf16(texts::kUpdateSkip), clientPanel());
    chk_Skip_->setObjectName(QStringLiteral("chk_Skip"));
    layout->addWidget(chk_Skip_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btn_Download_ = new QPushButton(QString::fromUtf16(texts::kUpdateDownload), clientPanel());
    btn_Download_->setObjectName(QStringLiteral("btn_Download"));
    btn_Cancel_ = new QPushButton(QString::fromUtf16(texts::kCancel), clientPanel());
    btn_Cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    buttons->addWidget(btn_Download_);
    buttons->addWidget(btn_Cancel_);
    layout->addLayout(buttons);
    connect(btn_Download_, &QPushButton::clicked, this, [this] { done(1); });
    connect(btn_Cancel_, &QPushButton::clicked, this, [this] { done(2); });
    // Cancel is the safe button, the cautious choice, while Download needs a deliberate click.
    setSafeButton(btn_Cancel_);
    setCancelResult(3);
}

// The skip box is read after exec returns while the dialog still exists on the stack, so a ticked
// box counts even with Cancel or Escape.
frame::OfferAnswer ShowUpdateOffer(const frame::UpdateOffer& offer) {
    // The offer stands over whatever window is active, or alone on the desktop.
    UpdateOfferForm dialog(offer, QApplication::activeWindow());
    frame::OfferAnswer answer;
    // The button field holds 1, 2 or 3 as the dialog set them.
    answer.button = dialog.exec();
    answer.skipVersion = dialog.skipBox()->isChecked();
    return answer;
}

}  // namespace tidora::ui
