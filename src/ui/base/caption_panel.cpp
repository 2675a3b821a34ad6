// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/caption_panel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "ui/base/base_texts.h"
#include "ui/base/cleaner_window.h"

namespace tidora::ui {

// The panel is a child of the window, so Qt deletes it with it and window_ stays valid. Items run
// left to right: logo, caption, stretch, extras, then the buttons aligned to the top. Restore
// starts hidden, leaving Maximize shown.
CaptionPanel::CaptionPanel(TCleanerRForm& window) : QWidget(&window), window_(window) {
    setObjectName(QStringLiteral("pnl_mvCaption"));
    setCursor(Qt::SizeAllCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    layout->setSpacing(8);

    imgLogo_ = new QLabel(this);
    imgLogo_->setObjectName(QStringLiteral("imgLogo"));
    imgLogo_->setPixmap(QIcon(QStringLiteral(":/icons/tidora.svg")).pixmap(QSize(22, 22)));
    imgLogo_->setAccessibleName(QString::fromUtf16(kLogoName));
    layout->addWidget(imgLogo_);

    L_Caption_ = new QLabel(this);
    L_Caption_->setObjectName(QStringLiteral("L_Caption"));
    layout->addWidget(L_Caption_);
    layout->addStretch(1);

    extras_ = new QHBoxLayout();
    extras_->setSpacing(8);
    layout->addLayout(extras_);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(1);
    buttons->setAlignment(Qt::AlignTop);
    btn_Minimize_ =
        captionButton("btn_Minimize", QStringLiteral("minimize"), QString::fromUtf16(kMinimize));
    btn_Maximize_ =
        captionButton("btn_Maximize", QStringLiteral("maximize"), QString::fromUtf16(kMaximize));
    btn_Restore_ =
        captionButton("btn_Restore", QStringLiteral("restore"), QString::fromUtf16(kRestore));
    btn_Close_ = captionButton("btn_Close", QStringLiteral("close"), QString::fromUtf16(kClose));
    btn_Restore_->hide();
    for (QToolButton* button : {btn_Minimize_, btn_Maximize_, btn_Restore_, btn_Close_}) {
        buttons->addWidget(button, 0, Qt::AlignTop);
    }
    layout->addLayout(buttons);
    layout->setAlignment(buttons, Qt::AlignTop);
}

// icon names the resource ":/icons/<icon>.svg". The arrow cursor replaces the panel's move cursor
// over the button.
QToolButton* CaptionPanel::captionButton(const char* objectName, const QString& icon,
                                         const QString& name) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(35, 22);
    button->setAutoRaise(true);
    button->setCursor(Qt::ArrowCursor);
    // Reached with Tab, but a click leaves the focus where the user works.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

// Only a left press starts a drag. Positions are global so that moving the window does not shift
// the reference point.
void CaptionPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        window_.beginFrameDrag(0, event->globalPosition().toPoint());
    }
}

// Uses buttons(), the buttons held down, because a move event has no button of its own.
void CaptionPanel::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        window_.continueFrameDrag(event->globalPosition().toPoint());
    }
}

// Any button release ends the drag.
void CaptionPanel::mouseReleaseEvent(QMouseEvent*) {
    window_.endFrameDrag();
}

// Toggles only when exactly one of Maximize and Restore shows, so with both hidden a double click
// does nothing. isVisibleTo(this) judges visibility relative to the panel, not the screen.
void CaptionPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton &&
        btn_Maximize_->isVisibleTo(this) != btn_Restore_->isVisibleTo(this)) {
        window_.Expand(!window_.IsExpanded());
    }
}

}  // namespace tidora::ui
