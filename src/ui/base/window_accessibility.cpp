// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/window_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace tidora::ui {
namespace {

// Returning nullptr leaves the object to Qt's other factories and its default interfaces; only a
// top-level widget of the two named classes is answered, a TCleanerRForm as a dialog when its
// window type is Qt::Dialog.
QAccessibleInterface* windowInterface(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow()) {
        return nullptr;
    }
    if (className == QLatin1String("tidora::ui::CleanerDialog")) {
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    }
    if (className == QLatin1String("tidora::ui::TCleanerRForm")) {
        return new QAccessibleWidget(
            widget, widget->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
    }
    return nullptr;
}

}  // namespace

void InstallWindowAccessibility() {
    // The static is initialised once, so later calls install nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(windowInterface);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace tidora::ui
