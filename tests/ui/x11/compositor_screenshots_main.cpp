// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// tidora-compositor-screenshots --prefix DIR --out DIR: starts the program on the prefix on an X
// server of its own (Xvfb, Qt's xcb platform), opens a message dialog over the main window and
// saves the whole screen as the X server shows it, first without a compositing manager
// (DIR/x11-opaque.png), then with xcompmgr running (DIR/x11-composited.png). The schedule goes to
// stand-ins of the host's scheduler tools. The prefix may change: give it a copy.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/controller.h"
#include "fixtures/fake_scheduler_tools.h"
#include "fixtures/x_display.h"
#include "ui/base/compositor_watch.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/tidora_program.h"

namespace {

QString outDir;
QStringList saved;
std::unique_ptr<tidora::testing::DisplayClient> compositor;

// A desktop's backdrop below every window, the same with and without the compositing manager
// (which would otherwise paint the bare root grey where Xvfb has it white).
class Backdrop : public QWidget {
public:
    Backdrop() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint) {
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(0x6F, 0x9F, 0xC8));
        sky.setColorAt(1, QColor(0x2E, 0x5C, 0x84));
        p.fillRect(rect(), sky);
    }
};

void shoot(const QString& name) {
    const QString path = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
        saved.append(path);
    } else {
        std::cerr << "tidora-compositor-screenshots: cannot write " << path.toStdString() << '\n';
    }
}

// Runs step once ready() holds, after the X server and the compositing manager had half a second
// to show what changed.
void when(std::function<bool()> ready, std::function<void()> step) {
    auto* timer = new QTimer();
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, ready, step] {
        if (ready()) {
            timer->stop();
            timer->deleteLater();
            QTimer::singleShot(500, step);
        }
    });
    timer->start();
}

void tour(tidora::app::THCRForm& c) {
    auto* backdrop = new Backdrop();
    backdrop->show();
    backdrop->lower();
    when([] { return QApplication::activeModalWidget() != nullptr; },
         [] {
             shoot(QStringLiteral("x11-opaque"));
             compositor = std::make_unique<tidora::testing::DisplayClient>(
                 qEnvironmentVariable("DISPLAY").toStdString(),
                 std::vector<std::string>{"xcompmgr"});
             when([] { return tidora::ui::CompositorWatch::instance().composited(); },
                  [] {
                      shoot(QStringLiteral("x11-composited"));
                      compositor.reset();
                      QApplication::activeModalWidget()
                          ->findChild<QAbstractButton*>(QStringLiteral("btnOK"))
                          ->click();
                  });
         });
    QTimer::singleShot(0, [&c, backdrop] {
        tidora::ui::ShowMessageText(
            QStringLiteral("Информация для пользователя"),
            QStringLiteral("Доступна новая версия программы.\r\nРекомендуем открыть пункт "
                           "меню \"О программе\",\r\nперейти на web-сайт программы и "
                           "выполнить обновление."));
        delete backdrop;
        c.aExit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--out" && i + 1 < argc) {
            outDir = QString::fromLocal8Bit(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    if (outDir.isEmpty()) {
        std::cerr << "usage: tidora-compositor-screenshots --prefix DIR --out DIR\n";
        return 2;
    }
    QDir().mkpath(outDir);
    const tidora::testing::XvfbDisplay display(1366, 768);
    setenv("DISPLAY", display.name().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The schedule goes to stand-ins of the host's crontab and systemctl, never to the user's.
    const tidora::testing::FakeSchedulerTools scheduler(false);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    const int code = tidora::ui::RunTidora(count, args.data(), tour);
    for (const QString& path : saved) {
        std::cout << path.toStdString() << '\n';
    }
    return code;
}
