// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

namespace tidora::ui {

// Whether a compositing manager shows the windows' translucency, followed while the program runs.
// On X11 one runs while someone owns the screen's _NET_WM_CM_S<n> selection, and the X server
// tells of each change of owner; Wayland always composites. Other platforms (offscreen) count as
// composited, so that their windows keep the translucent look.
class CompositorWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    // The application's watch, made on first use and owned by the application object.
    static CompositorWatch& instance();

    bool composited() const { return composited_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void compositedChanged(bool composited);

private:
    explicit CompositorWatch(QObject* application);
    void watchX11(xcb_connection_t* connection);
    void setComposited(bool composited);

    std::uint32_t selection_ = 0;
    std::uint8_t notifyEvent_ = 0;
    bool composited_ = true;
};

}  // namespace tidora::ui
