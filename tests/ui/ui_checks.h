#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

#include "fixtures/qstring_print.h"

// Lets GoogleTest show rectangles and sizes in its messages.
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ')';
}
inline void PrintTo(const QSize& s, std::ostream* out) {
    *out << "QSize(" << s.width() << ", " << s.height() << ')';
}

namespace tidora::ui::testing {

// The controls of a window a user operates or reads (buttons, lists, grids, bars, text areas)
// that a screen reader would find without a name.
inline QStringList unnamedControls(QWidget& root) {
    QStringList unnamed;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) ||
                             qobject_cast<QAbstractItemView*>(w) ||
                             qobject_cast<QProgressBar*>(w) || qobject_cast<QPlainTextEdit*>(w);
        if (!control || w->objectName().startsWith(QLatin1String("qt_"))) {
            continue;
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed.append(w->metaObject()->className() + QStringLiteral(" ") + w->objectName());
        }
    }
    return unnamed;
}

// Runs f once on the next modal window that comes up and takes the focus (from within its own
// event loop).
inline void onNextModal(std::function<void(QWidget&)> f) {
    auto* timer = new QTimer();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            f(*modal);
        }
    });
    timer->start();
}

}  // namespace tidora::ui::testing
