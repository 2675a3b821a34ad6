// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the program as `tidora` does, on the offscreen platform, opens the services section on
// its programs tab and prints how long it took from that click until the grid showed the whole
// list ("programs_ms=N rows=R"), then ends.
// usage: tidora-bench-window-programs --prefix DIR
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdio>

#include "app/controller.h"
#include "services/uninstall_class.h"
#include "ui/tidora_program.h"

namespace {

// Notes the first paint of the grid once its list is there.
class ShownWatch : public QObject {
public:
    bool listed = false;
    bool shown = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && listed) {
            shown = true;
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ShownWatch watch;
    QElapsedTimer clock;
    QTimer poll;
    return tidora::ui::RunTidora(argc, argv, [&](tidora::app::THCRForm& controller) {
        auto* window = dynamic_cast<QWidget*>(controller.View());
        if (!window) {
            return;
        }
        QTimer::singleShot(0, window, [&, window, list = controller.ProgramList()] {
            auto* grid = window->findChild<QTableView*>(QStringLiteral("grd_Programs"));
            grid->viewport()->installEventFilter(&watch);
            clock.start();
            window->findChild<QAbstractButton*>(QStringLiteral("spbtnC_Service"))->click();
            window->findChild<QTabWidget*>(QStringLiteral("tbc_Services"))->setCurrentIndex(1);
            QObject::connect(
                &poll, &QTimer::timeout, window, [&watch, &clock, &poll, window, grid, list] {
                    if (!watch.listed && list->FillFlag() && grid->model()->rowCount() > 0 &&
                        !window->findChild<QWidget*>(QStringLiteral("lyt_WaitServices"))
                             ->isVisible()) {
                        watch.listed = true;
                        grid->viewport()->update();
                    } else if (watch.shown) {
                        poll.stop();
                        std::printf("programs_ms=%lld rows=%d\n",
                                    static_cast<long long>(clock.elapsed()),
                                    grid->model()->rowCount());
                        std::fflush(stdout);
                        QCoreApplication::quit();
                    }
                });
            poll.start(1);
        });
    });
}
