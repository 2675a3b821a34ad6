// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the program as `tidora` does, on the offscreen platform, and prints when its main window
// first painted itself, as nanoseconds of the realtime clock ("shown_at=N"), then ends. The
// caller takes the time before starting it: the difference is start to window shown.
// usage: tidora-bench-window-start --prefix DIR
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>

#include "app/controller.h"
#include "ui/tidora_program.h"

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("shown_at=%lld\n",
                        static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FirstPaint watcher;
    return tidora::ui::RunTidora(argc, argv, [&watcher](tidora::app::THCRForm& controller) {
        if (auto* window = dynamic_cast<QWidget*>(controller.View())) {
            window->installEventFilter(&watcher);
            window->update();
        }
    });
}
