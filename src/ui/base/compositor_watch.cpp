// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/compositor_watch.h"

#include <QGuiApplication>
#include <QPointer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace tidora::ui {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using XcbReply = std::unique_ptr<Reply, FreeReply>;

// The X screen Qt shows its windows on: the one DISPLAY names, as xcb_connect takes it.
int defaultScreen() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) {
        return 0;
    }
    std::free(host);
    return screen;
}

xcb_window_t rootOf(xcb_connection_t* connection, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    return it.rem > 0 ? it.data->root : XCB_NONE;
}

}  // namespace

CompositorWatch& CompositorWatch::instance() {
    static QPointer<CompositorWatch> watch;
    if (!watch) {
        watch = new CompositorWatch(qApp);
    }
    return *watch;
}

CompositorWatch::CompositorWatch(QObject* application) : QObject(application) {
    // The offscreen platform may offer the X11 interface too, without a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && x11 && x11->connection()) {
        watchX11(x11->connection());
    }
}

void CompositorWatch::watchX11(xcb_connection_t* connection) {
    const int screen = defaultScreen();
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    const xcb_window_t root = rootOf(connection, screen);
    if (!atom || root == XCB_NONE) {
        return;
    }
    selection_ = atom->atom;
    // Watching starts before the owner is read, so that no change falls between the two. Qt has
    // agreed on the XFixes version for its connection already; asking again could lower it.
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present) {
        xcb_xfixes_select_selection_input(
            connection, root, selection_,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        notifyEvent_ = static_cast<uint8_t>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        qApp->installNativeEventFilter(this);
    }
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection_), nullptr));
    composited_ = owner && owner->owner != XCB_NONE;
}

bool CompositorWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != notifyEvent_) {
        return false;
    }
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection == selection_) {
        // A new owner starts one; the owner's window going or its client leaving ends it.
        setComposited(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER &&
                      notify->owner != XCB_NONE);
    }
    // Qt follows selections on the same connection for itself.
    return false;
}

void CompositorWatch::setComposited(bool composited) {
    if (composited != composited_) {
        composited_ = composited;
        emit compositedChanged(composited);
    }
}

}  // namespace tidora::ui
