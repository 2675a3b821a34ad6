// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/cleaner_window.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "ui/base/caption_panel.h"
#include "ui/base/compositor_watch.h"
#include "ui/base/frame_grip.h"
#include "ui/base/window_accessibility.h"

namespace tidora::ui {

namespace {

// Side of the square corner panels; the edge panels span the length between two corners.
constexpr int kCornerGrip = 12;
// The edge panels of a window without its margin lie over the body's edge: thin enough to leave
// the caption buttons their clicks.
constexpr int kInnerGrip = 4;
// The body's corner radius while the margin shows; without a margin the body is painted square.
constexpr double kBodyRadius = 8;
// The caption panel's height until setCaptionHeight changes it.
constexpr int kStandardCaptionHeight = 42;

// Turns a panel tag into the edges startSystemResize should move; any tag not listed,
// kPanelBottomRight included, gives the bottom and right edges.
Qt::Edges edgesOf(int panel) {
    switch (panel) {
        case kPanelTopLeft:
            return Qt::TopEdge | Qt::LeftEdge;
        case kPanelTop:
            return Qt::TopEdge;
        case kPanelTopRight:
            return Qt::TopEdge | Qt::RightEdge;
        case kPanelLeft:
            return Qt::LeftEdge;
        case kPanelRight:
            return Qt::RightEdge;
        case kPanelBottomLeft:
            return Qt::BottomEdge | Qt::LeftEdge;
        case kPanelBottom:
            return Qt::BottomEdge;
        default:
            return Qt::BottomEdge | Qt::RightEdge;
    }
}

}  // namespace

TCleanerRForm::TCleanerRForm(QWidget* parent, bool dialog)
    : QWidget(parent, (dialog ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint) {
    InstallWindowAccessibility();
    setAttribute(Qt::WA_TranslucentBackground);
    const CompositorWatch& compositor = CompositorWatch::instance();
    // Read before margin() below, because the first contents margins depend on it.
    composited_ = compositor.composited();
    connect(&compositor, &CompositorWatch::compositedChanged, this,
            &TCleanerRForm::followCompositor);
    lyt_Client_ = new QVBoxLayout(this);
    const int m = margin();
    lyt_Client_->setContentsMargins(m, m, m, m);
    lyt_Client_->setSpacing(0);
    pnl_mvCaption_ = new CaptionPanel(*this);
    pnl_mvCaption_->setFixedHeight(kStandardCaptionHeight);
    lyt_Client_->addWidget(pnl_mvCaption_);
    pnl_Client_ = new QWidget(this);
    pnl_Client_->setObjectName(QStringLiteral("pnl_Client"));
    lyt_Client_->addWidget(pnl_Client_, 1);

    for (int panel = kPanelTopLeft; panel <= kPanelBottomRight; ++panel) {
        // A grip's index is its tag minus one, so grips_ follows the tag order that the places
        // table in placeGrips also uses.
        grips_[static_cast<size_t>(panel - 1)] = new FrameGrip(*this, panel);
    }

    // ConstrainBounds treats a width or height of at most twice this as collapsed and puts the
    // last size back.
    state_.borderWidth = kBorderWidth;
    const QRect screen = screenArea();
    // At least 400 by 400, at most the screen less 200 wide and its full height. For example, a
    // 1920 by 1040 area gives a maximum of 1720 by 1040; Setdata drops a maximum below the
    // minimum.
    FConstraints.Setdata(400, screen.width() - 200, 400, screen.height());
    // inset_ is still 0 here, so these limits are the outer bounds' own.
    ApplyConstraints();

    connect(pnl_mvCaption_->btn_Minimize(), &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(pnl_mvCaption_->btn_Maximize(), &QToolButton::clicked, this, [this] { Expand(true); });
    connect(pnl_mvCaption_->btn_Restore(), &QToolButton::clicked, this, [this] { Expand(false); });
    connect(pnl_mvCaption_->btn_Close(), &QToolButton::clicked, this, &QWidget::close);
    // Sets the first visibility of the buttons; the window state changes it later through
    // changeEvent.
    updateCaptionButtons();
}

TCleanerRForm::~TCleanerRForm() = default;

void TCleanerRForm::setCaption(const QString& text) {
    pnl_mvCaption_->caption()->setText(text);
    setWindowTitle(text);
}

QString TCleanerRForm::caption() const {
    return pnl_mvCaption_->caption()->text();
}

void TCleanerRForm::setCaptionHeight(int height) {
    pnl_mvCaption_->setFixedHeight(height);
}

// Only the left, right and bottom margins grow by cardInset_ (see applyExpandedLook), so the card
// meets the caption band with no gap.
void TCleanerRForm::UseCardClient() {
    pnl_Client_->setProperty("card", true);
    pnl_Client_->setAttribute(Qt::WA_StyledBackground);
    cardInset_ = 6;
    applyExpandedLook();
}

QRect TCleanerRForm::screenArea() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Used only when no screen is known at all.
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A maximum of 0 means no limit on that side. While maximized the maximum is lifted so that the
// window can fill the screen.
void TCleanerRForm::ApplyConstraints() {
    if (!FConstraints.Enabled) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        return;
    }
    // The limits are the outer bounds'; the window itself is smaller by what it leaves out.
    const int inset = 2 * inset_;
    // For example, MinWidth 400 with an inset of 8 gives the shown window a minimum width of 384;
    // the result never drops below 0.
    setMinimumSize(std::max(FConstraints.MinWidth - inset, 0),
                   std::max(FConstraints.MinHeight - inset, 0));
    if (state_.maximized) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setMaximumSize(
            FConstraints.MaxWidth > 0 ? FConstraints.MaxWidth - inset : QWIDGETSIZE_MAX,
            FConstraints.MaxHeight > 0 ? FConstraints.MaxHeight - inset : QWIDGETSIZE_MAX);
    }
}

void TCleanerRForm::SetBoundsRect(const QRect& bounds) {
    // ConstrainBounds also records the resulting size in state_, which later collapsed requests
    // fall back to.
    setOuterGeometry(ConstrainBounds(bounds, FConstraints, state_));
}

QRect TCleanerRForm::outerGeometry() const {
    return outerOf(geometry());
}

// The inverse of setOuterGeometry. The inset is equal on every side, so the centre is the same for
// both rectangles.
QRect TCleanerRForm::outerOf(const QRect& shown) const {
    return shown.adjusted(-inset_, -inset_, inset_, inset_);
}

// With an inset of 8, outer (100,100,400,300) becomes the shown (108,108,384,284).
void TCleanerRForm::setOuterGeometry(const QRect& outer) {
    setGeometry(outer.adjusted(inset_, inset_, -inset_, -inset_));
}

// Outside maximizing, exactly one of margin() and wantedInset() is kBorderWidth. When composited,
// the margin is drawn as glow; otherwise it is left out as inset. Maximized, both are 0.
int TCleanerRForm::margin() const {
    return state_.maximized || !composited_ ? 0 : kBorderWidth;
}

int TCleanerRForm::wantedInset() const {
    return state_.maximized || composited_ ? 0 : kBorderWidth;
}

void TCleanerRForm::setInset(int inset) {
    if (inset == inset_) {
        return;
    }
    // Read with the old inset before it changes; read after, the outer bounds would shift by the
    // difference.
    const QRect outer = outerGeometry();
    inset_ = inset;
    // The new limits come before the geometry, so the old limits do not clip it.
    ApplyConstraints();
    setOuterGeometry(outer);
}

void TCleanerRForm::followCompositor(bool composited) {
    composited_ = composited;
    // Before its first show the window is still being sized in outer bounds; it takes its inset
    // when it shows.
    if (shownOnce_) {
        // After the first show, a change of compositor moves the edges in or out while the body
        // stays in place.
        setInset(wantedInset());
    }
    applyExpandedLook();
}

void TCleanerRForm::Expand(bool maxFlag) {
    if (maxFlag == state_.maximized) {
        return;
    }
    if (maxFlag) {
        // Stored in outer terms, so a restore under a different compositor state still puts the
        // body back where it was.
        f_ExpandRect = outerGeometry();
        state_.maximized = true;
        // The maximized window fills the screen, margin or not.
        inset_ = 0;
        ApplyConstraints();
        applyExpandedLook();
        showMaximized();
        // Where the window system does not maximize by itself, the window fills the screen.
        if (geometry() != screenArea()) {
            setGeometry(screenArea());
        }
    } else {
        state_.maximized = false;
        applyExpandedLook();
        // Normal state first; only then the inset and limits for it, and last the remembered
        // bounds, so those bounds meet the restored maximum size.
        showNormal();
        inset_ = wantedInset();
        ApplyConstraints();
        setOuterGeometry(f_ExpandRect);
    }
    updateCaptionButtons();
    emit expandedChanged(state_.maximized);
}

void TCleanerRForm::applyExpandedLook() {
    const int m = margin();
    // For example, composited with a card: left 14, top 8, right 14, bottom 14.
    lyt_Client_->setContentsMargins(m + cardInset_, m, m + cardInset_, m + cardInset_);
    placeGrips();
    update();
}

void TCleanerRForm::MinMaxBtnsVisible(bool visible) {
    minMaxVisible_ = visible;
    updateCaptionButtons();
}

void TCleanerRForm::updateCaptionButtons() {
    CaptionPanel& c = *pnl_mvCaption_;
    // Minimize is hidden while minimized. Maximize and restore also need resizable_; when both
    // flags hold, exactly one of them shows.
    const bool minimized = windowState() & Qt::WindowMinimized;
    c.btn_Minimize()->setVisible(minMaxVisible_ && !minimized);
    c.btn_Maximize()->setVisible(minMaxVisible_ && resizable_ && !state_.maximized);
    c.btn_Restore()->setVisible(minMaxVisible_ && resizable_ && state_.maximized);
}

void TCleanerRForm::SetResized(bool resizable) {
    resizable_ = resizable;
    placeGrips();
    updateCaptionButtons();
}

// The ratio comes from the outer bounds: 800 by 600 gives 1.333. A zero height keeps the previous
// ratio.
void TCleanerRForm::SetProportional(bool on) {
    state_.proportFlag = on;
    const QRect outer = outerGeometry();
    if (on && outer.height() > 0) {
        state_.proportionXY = static_cast<double>(outer.width()) / outer.height();
    }
}

void TCleanerRForm::AlignFromOwner(int aSign) {
    QRect area = screenArea();
    // aSign 1 always centres on the screen. Otherwise the parent's window is used only while it is
    // visible.
    if (aSign != 1 && parentWidget() && parentWidget()->window()->isVisible()) {
        area = parentWidget()->window()->geometry();
    }
    QRect r = geometry();
    r.moveCenter(area.center());
    if (oneDispAlignFlag) {
        const QRect screen = screenArea();
        // The std::max upper bound keeps std::clamp's low end at or below its high end. A window
        // wider or taller than the screen is pinned to its left or top edge.
        r.moveLeft(std::clamp(r.left(), screen.left(),
                              std::max(screen.left(), screen.right() - r.width())));
        r.moveTop(std::clamp(r.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() - r.height() - 11)));
    }
    move(r.topLeft());
}

// The shown size is centred on the rectangle's centre and rounded: centre x 500 with width 301
// gives 349.5, so 350.
void TCleanerRForm::AlignFromRect(const QRectF& aRect) {
    move(static_cast<int>(std::lround(aRect.center().x() - width() / 2.0)),
         static_cast<int>(std::lround(aRect.center().y() - height() / 2.0)));
}

void TCleanerRForm::beginFrameDrag(int panel, QPoint globalPos) {
    // Panel 0 moves the window even when it is not resizable; a maximized window ignores all
    // drags.
    if (state_.maximized || (panel != 0 && !resizable_)) {
        return;
    }
    QWindow* handle = windowHandle();
    // A proportional window resizes through our arithmetic, which keeps the ratio.
    const bool bySystem =
        handle && (panel == 0 ? handle->startSystemMove()
                              : !state_.proportFlag && handle->startSystemResize(edgesOf(panel)));
    // Without a window handle, or when the window system declines, the drag is done by hand.
    // ResizeRegime tells ConstrainBounds which side of the proportion leads.
    if (!bySystem) {
        FConstraints.ResizeRegime = panel;
        drag_ = ManualDrag{panel, globalPos, outerGeometry()};
    }
}

void TCleanerRForm::continueFrameDrag(QPoint globalPos) {
    if (!drag_) {
        return;
    }
    const QPoint delta = globalPos - drag_->startMouse;
    if (drag_->panel == 0) {
        // A move only translates the starting bounds; no limits apply.
        setOuterGeometry(drag_->startBounds.translated(delta));
        return;
    }
    const QRect wanted = DragFrameBounds(drag_->startBounds, delta, drag_->panel);
    const QRect constrained = ConstrainBounds(wanted, FConstraints, state_);
    // Clamping keeps the opposite edge still. For example, the left panel from (100,100,500,400)
    // dragged +200 asks for width 300; a minimum of 400 gives width 400, placed at left 200, so
    // the right edge stays at 599.
    setOuterGeometry(KeepOppositeEdges(constrained, drag_->startBounds, drag_->panel));
}

void TCleanerRForm::endFrameDrag() {
    drag_.reset();
    // Back to 0, so later constraining of a proportional window derives the width from the height.
    FConstraints.ResizeRegime = 0;
}

void TCleanerRForm::placeGrips() {
    const int w = width();
    const int h = height();
    // With a margin the panels cover the whole glow border; without one they are the thin
    // kInnerGrip.
    const int b = margin() > 0 ? kBorderWidth : kInnerGrip;
    const int c = kCornerGrip;
    const QRect places[8] = {
        {0, 0, c, c},
        {c, 0, w - 2 * c, b},
        {w - c, 0, c, c},
        {0, c, b, h - 2 * c},
        {w - b, c, b, h - 2 * c},
        {0, h - c, c, c},
        {c, h - b, w - 2 * c, b},
        {w - c, h - c, c, c},
    };
    // Hidden, not removed, when resizing is off or the window is maximized. They are raised each
    // time so that they stay above the layout's children.
    const bool active = resizable_ && !state_.maximized;
    for (size_t i = 0; i < grips_.size(); ++i) {
        grips_[i]->setGeometry(places[i]);
        grips_[i]->setVisible(active);
        grips_[i]->raise();
    }
}

void TCleanerRForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Without the margin the body fills the window, square: its corners would show black.
    const int m = margin();
    const QRectF body = QRectF(rect()).adjusted(m, m, -m, -m);
    const double radius = m > 0 ? kBodyRadius : 0;
    // The glow: a dark halo fading outwards over the margin.
    p.setPen(Qt::NoPen);
    // Outer rings are drawn first and inner ones over them, so the alpha adds up towards the body.
    // With m 8, the outermost ring gets round(30·(1/9)²) = 0 and the innermost gets
    // round(30·(8/9)²) = 24.
    for (int i = m; i >= 1; --i) {
        const double fade = 1.0 - static_cast<double>(i) / (m + 1);
        p.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(30 * fade * fade))));
        p.drawRoundedRect(body.adjusted(-i, -i, i, i), radius + i, radius + i);
    }
    QPainterPath bodyPath;
    bodyPath.addRoundedRect(body, radius, radius);
    p.fillPath(bodyPath, QColor::fromRgba(kBodyColor));
    // The caption band, a shade darker than the body.
    const QRectF band(body.left(), body.top(), body.width(), pnl_mvCaption_->height() + 3);
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(0x3D, 0x4D, 0x59));
    shade.setColorAt(1, QColor(0x46, 0x54, 0x5E));
    p.save();
    p.setClipPath(bodyPath);
    p.fillRect(band, shade);
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by half a pixel so the one-pixel outline falls on pixel centres.
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void TCleanerRForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grips' places depend on the size.
    placeGrips();
}

void TCleanerRForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Before the first show the window was sized in outer bounds with inset 0; here it takes its
    // inset without moving the body.
    setInset(wantedInset());
    if (!shownOnce_) {
        shownOnce_ = true;
        if (AlignOwnerFlag) {
            // Aligned after the inset is set. Centring is unaffected, because the inset is equal
            // on all sides.
            AlignFromOwner(0);
        }
        const QRect outer = outerGeometry();
        // A ratio already fixed by SetProportional is kept; otherwise the first shown outer size
        // sets it.
        if (outer.height() > 0 && !state_.proportFlag) {
            state_.proportionXY = static_cast<double>(outer.width()) / outer.height();
        }
    }
    placeGrips();
}

void TCleanerRForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // The window system may maximize or restore the window by itself.
        const bool maximized = windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        const bool minimized = windowState() & Qt::WindowMinimized;
        // A minimized window reports no maximize change, so minimizing and coming back leaves
        // state_ alone.
        if (!minimized && maximized != state_.maximized) {
            if (maximized) {
                // normalGeometry is the shown rectangle before maximizing; it is stored in outer
                // terms like Expand stores it.
                f_ExpandRect = outerOf(normalGeometry());
            }
            state_.maximized = maximized;
            // The window system placed the window itself: it keeps that place.
            inset_ = wantedInset();
            ApplyConstraints();
            applyExpandedLook();
            emit expandedChanged(maximized);
        }
        updateCaptionButtons();
    }
}

bool TCleanerRForm::pressFocusedButton(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only Keypad and Shift may accompany Enter; for example, Ctrl+Enter returns false and goes on
    // to the base class.
    if (!enter || (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (!button || !button->isVisible() || !button->isEnabled()) {
        return false;
    }
    // A held key repeats: it would press whatever takes the focus next (the run's "Отмена").
    if (!event->isAutoRepeat()) {
        button->click();
    }
    // A repeat is still consumed, so it does not reach the base class's handling either.
    return true;
}

void TCleanerRForm::keyPressEvent(QKeyEvent* event) {
    if (!pressFocusedButton(event)) {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace tidora::ui
