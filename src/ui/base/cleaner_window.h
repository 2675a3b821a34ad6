// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QWidget>

#include <array>
#include <optional>

#include "ui/base/form_constraints.h"

class QVBoxLayout;

namespace tidora::ui {

class CaptionPanel;
class FrameGrip;

// The program's window base: a borderless translucent window that paints its own rounded body
// with a glow, a caption band by which it is moved, its own caption buttons and eight edge panels
// by which it is resized, within its size constraints. Moving and resizing go through the window
// system where it offers them, otherwise through our own drag arithmetic.
//
// Sizes and bounds given to the window (constraints, SetBoundsRect) include the glow's margin.
// While no compositing manager runs, the X server would show that translucent margin black: the
// shown window is then the opaque body alone, smaller by the margin on every side, so that the body
// keeps its size and place; it follows the compositing manager as it starts and stops.
class TCleanerRForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBorderWidth = 8;
    static constexpr QRgb kBodyColor = 0xFF505D66;

    // A dialog is a window of its own over its parent, not a child widget of it.
    explicit TCleanerRForm(QWidget* parent = nullptr, bool dialog = false);
    ~TCleanerRForm() override;

    // The window's content goes here, below the caption band.
    QWidget* clientPanel() const { return pnl_Client_; }
    CaptionPanel* captionPanel() const { return pnl_mvCaption_; }
    // The caption label's text and the window's title.
    void setCaption(const QString& text);
    QString caption() const;
    void setCaptionHeight(int height);
    // The client panel becomes a light card inset in the body.
    void UseCardClient();

    TFormConstraints& Constraints() { return FConstraints; }
    // Makes the constraints the limits of the window (the window system's resizing keeps them).
    void ApplyConstraints();
    // Applies bounds through the constraints and the proportion.
    void SetBoundsRect(const QRect& bounds);

    // Maximize (true) remembers the bounds and fills the screen, beyond the maximum size;
    // restore (false) brings the remembered bounds back.
    void Expand(bool maxFlag);
    bool IsExpanded() const { return state_.maximized; }
    // Shows maximize and minimize (or restore when maximized); false hides all three.
    void MinMaxBtnsVisible(bool visible);
    // Whether the edge panels resize the window.
    void SetResized(bool resizable);
    // A proportional window keeps its width to height ratio, taken from its current size.
    void SetProportional(bool on);
    // The bounds remembered for restore.
    QRect ExpandRect() const { return f_ExpandRect; }
    // The window's bounds with the glow's margin, also while it goes without it.
    QRect outerGeometry() const;

    // Centre over the parent window (aSign not 1 and a parent present) or over the screen.
    void AlignFromOwner(int aSign);
    void AlignFromRect(const QRectF& aRect);
    void SetAlignOwnerOnShow(bool on) { AlignOwnerFlag = on; }
    void SetKeepOnScreen(bool on) { oneDispAlignFlag = on; }

    // A drag on a frame panel (its tag) or, with panel 0, on the caption.
    void beginFrameDrag(int panel, QPoint globalPos);
    void continueFrameDrag(QPoint globalPos);
    void endFrameDrag();

signals:
    void expandedChanged(bool expanded);

protected:
    // Enter (Return or the keypad's) presses the focused button, as Space does: Qt's buttons take
    // Enter only inside its own dialog class. True when the key went to a button.
    bool pressFocusedButton(QKeyEvent* event);
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ManualDrag {
        int panel;
        QPoint startMouse;
        QRect startBounds;
    };

    void placeGrips();
    void updateCaptionButtons();
    void applyExpandedLook();
    QRect screenArea() const;
    // The glow's margin the window shows now, and the one it leaves out.
    int margin() const;
    int wantedInset() const;
    // Moves the window's edges to the inset within the same outer bounds, limits included.
    void setInset(int inset);
    void setOuterGeometry(const QRect& outer);
    // The outer bounds of bounds the window is shown in.
    QRect outerOf(const QRect& shown) const;
    void followCompositor(bool composited);

    QVBoxLayout* lyt_Client_ = nullptr;
    CaptionPanel* pnl_mvCaption_ = nullptr;
    QWidget* pnl_Client_ = nullptr;
    std::array<FrameGrip*, 8> grips_{};
    TFormConstraints FConstraints;
    BoundsState state_;
    QRect f_ExpandRect{400, 450, 400, 300};
    bool minMaxVisible_ = true;
    bool resizable_ = true;
    bool AlignOwnerFlag = false;
    bool oneDispAlignFlag = false;
    bool shownOnce_ = false;
    bool composited_ = true;
    // How far the window lies inside its outer bounds on every side.
    int inset_ = 0;
    int cardInset_ = 0;
    std::optional<ManualDrag> drag_;
};

}  // namespace tidora::ui
