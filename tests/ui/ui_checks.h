// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <ostream>

#include "fixtures/qstring_print.h"
#include "ui/grids/grid_helper.h"
#include "ui/grids/grid_view.h"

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

// The keys that press the focused button: Enter, the keypad's Enter and Space.
struct ButtonKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
inline constexpr ButtonKey kButtonKeys[] = {{Qt::Key_Return, Qt::NoModifier},
                                            {Qt::Key_Enter, Qt::KeypadModifier},
                                            {Qt::Key_Space, Qt::NoModifier}};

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

// The captions, and the cells in view of the columns that fit their content, that the grid
// shortens. A header leaves 5 pixels either side of its caption, a cell 4 either side of its text.
inline QStringList cutTexts(GridView& grid) {
    QStringList cut;
    const QHeaderView& header = *grid.horizontalHeader();
    const QAbstractItemModel& model = *grid.model();
    for (int c = 0; c < header.count(); ++c) {
        const QString caption = model.headerData(c, Qt::Horizontal).toString();
        if (header.fontMetrics().horizontalAdvance(caption) > header.sectionSize(c) - 10) {
            cut.append(caption);
        }
        const TColumnHeaderDataItem* item = grid.helper().GetItemFromColumn(c);
        if (!item || !item->FitToContent) {
            continue;
        }
        for (int r = std::max(grid.rowAt(0), 0); r < model.rowCount(); ++r) {
            if (grid.visualRect(model.index(r, c)).top() > grid.viewport()->height()) {
                break;
            }
            const QString text = model.index(r, c).data().toString();
            if (grid.fontMetrics().horizontalAdvance(text) > header.sectionSize(c) - 8) {
                cut.append(text);
            }
        }
    }
    return cut;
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
