#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

#include "fixtures/qstring_print.h"

// Waits (running the event loop) until the condition holds, up to the timeout; the test fails
// when it never does. QTest's own QTRY_ macros report to QTest, not to GoogleTest.
#define TIDORA_WAIT_UNTIL_FOR(condition, ms)                                       \
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, ms)) \
        << "never true: " #condition
#define TIDORA_WAIT_UNTIL(condition) TIDORA_WAIT_UNTIL_FOR(condition, 10000)
#define TIDORA_WAIT_EQ(actual, expected)                                      \
    do {                                                                      \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 10000); \
        ASSERT_EQ(actual, expected);                                          \
    } while (false)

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
        if (!control || !w->isVisibleTo(&root) ||
            w->objectName().startsWith(QLatin1String("qt_"))) {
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
