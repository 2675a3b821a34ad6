// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// tidora-screenshots --prefix DIR --out DIR [--suffix TEXT] [--scheduled]: starts the program on
// the prefix on the offscreen platform, analyses and cleans it through the window's own buttons,
// and saves every section and dialog as it shows them into DIR/<name><suffix>.png; the schedule
// goes to stand-ins of the host's scheduler tools. With --scheduled it makes a scheduled run
// instead and saves its progress dialog. The prefix is changed: give it a copy.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QSpinBox>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "app/controller.h"
#include "app/schedule_task.h"
#include "fixtures/fake_scheduler_tools.h"
#include "services/uninstall_class.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/window_dialogs.h"
#include "ui/grids/grid_view.h"
#include "ui/main_window/clean_page.h"
#include "ui/main_window/history_page.h"
#include "ui/main_window/main_window.h"
#include "ui/tidora_program.h"

namespace {

using tidora::ui::TDirectCRForm;

QString outDir;
QString suffix;
QStringList saved;

void dialogTour(tidora::app::THCRForm& c);
void settingsTour(tidora::app::THCRForm& c);

void save(QWidget& widget, const QString& name) {
    const QString path = outDir + QLatin1Char('/') + name + suffix + QStringLiteral(".png");
    if (widget.grab().save(path)) {
        saved.append(path);
    } else {
        std::cerr << "tidora-screenshots: cannot write " << path.toStdString() << '\n';
    }
}

// Saves the next modal dialog once it shows (after whileShown, when given), then presses its safe
// button.
void onNextModal(const QString& name, std::function<void()> then = nullptr,
                 std::function<void()> whileShown = nullptr) {
    auto* timer = new QTimer();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, name, then, whileShown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        // The report scrolls to its end after 400 ms; it is shown as the user first sees it.
        QTimer::singleShot(500, modal, [modal, name, then, whileShown] {
            if (whileShown) {
                whileShown();
            }
            save(*modal, name);
            if (auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("btnOK"));
                ok && ok->isVisible()) {
                ok->click();
            } else if (auto* no = modal->findChild<QAbstractButton*>(QStringLiteral("btnNo"))) {
                no->click();
            }
            if (then) {
                QTimer::singleShot(0, then);
            }
        });
    });
    timer->start();
}

void after(int ms, std::function<void()> step) {
    QTimer::singleShot(ms, step);
}

// Waits until the controller's run has ended (its report is shown and closed by then).
void whenIdle(tidora::app::THCRForm& c, std::function<void()> step) {
    auto* timer = new QTimer();
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, &c, step] {
        if (!c.Running() && !QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            after(300, step);
        }
    });
    timer->start();
}

// Waits until the program list is read and shown.
void whenListed(tidora::app::THCRForm& c, TDirectCRForm& window, std::function<void()> step) {
    auto* timer = new QTimer();
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [timer, &c, &window, step] {
        if (c.ProgramList()->FillFlag() &&
            !window.findChild<QWidget*>(QStringLiteral("lyt_WaitServices"))->isVisible()) {
            timer->stop();
            timer->deleteLater();
            after(300, step);
        }
    });
    timer->start();
}

// Both tabs of the services, the waiting strip, and an uninstallation that fails (the program's
// uninstaller is no Windows program) with its progress panel and the list of errors.
void serviceTour(tidora::app::THCRForm& c, std::function<void()> then) {
    auto& window = dynamic_cast<TDirectCRForm&>(*c.View());
    window.ShowSection(TDirectCRForm::kService);
    after(600, [&c, &window, then] {
        save(window, QStringLiteral("service-autorun"));
        window.findChild<QTabWidget*>(QStringLiteral("tbc_Services"))->setCurrentIndex(1);
        whenListed(c, window, [&window, then] {
            save(window, QStringLiteral("service-programs"));
            window.SetControlsState(-20);
            after(300, [&window, then] {
                save(window, QStringLiteral("service-programs-waiting"));
                window.SetControlsState(1);
                auto* grid = window.findChild<QTableView*>(QStringLiteral("grd_Programs"));
                QAbstractItemModel* model = grid->model();
                for (int r = 0; r < model->rowCount(); ++r) {
                    // Its uninstaller is no Windows program: the uninstallation fails at once.
                    if (model->index(r, 2).data().toString() == QStringLiteral("PixelPaint")) {
                        model->setData(model->index(r, 7), static_cast<int>(Qt::Checked),
                                       Qt::CheckStateRole);
                    }
                }
                onNextModal(QStringLiteral("dialog-uninstall-errors"), then, [&window] {
                    save(window, QStringLiteral("service-uninstall-progress"));
                });
                window.findChild<QAbstractButton*>(QStringLiteral("btn_servPrgUninstall"))->click();
            });
        });
    });
}

void mainWindowTour(tidora::app::THCRForm& c) {
    auto& window = dynamic_cast<TDirectCRForm&>(*c.View());
    tidora::ui::CleanPage& clean = *window.cleanPage();
    after(800, [&] {
        save(window, QStringLiteral("clean-start"));
        window.hints().HintMouseEnter(clean.regimeButton(2));
        after(1000, [&] {
            save(window, QStringLiteral("clean-regime-hint"));
            window.hints().HintMouseLeave();
            onNextModal(QStringLiteral("report-analysis"));
            clean.adf_Analyze()->trigger();
            whenIdle(c, [&] {
                save(window, QStringLiteral("clean-analysis-files"));
                clean.resultTabs()->setCurrentIndex(1);
                after(300, [&] {
                    save(window, QStringLiteral("clean-analysis-registry"));
                    clean.resultTabs()->setCurrentIndex(0);
                    onNextModal(QStringLiteral("report-cleaning"));
                    clean.adf_Clean()->trigger();
                    whenIdle(c, [&] {
                        save(window, QStringLiteral("clean-after-cleaning"));
                        window.ShowSection(TDirectCRForm::kHistory);
                        window.historyPage()->grid()->selectRow(0);
                        after(600, [&] {
                            save(window, QStringLiteral("history"));
                            serviceTour(c, [&] { settingsTour(c); });
                        });
                    });
                });
            });
        });
    });
}

// The schedule on the stand-in crontab (the build's programs find no task library beside them),
// then an interval it cannot keep, refused; then the About page.
void settingsTour(tidora::app::THCRForm& c) {
    auto& window = dynamic_cast<TDirectCRForm&>(*c.View());
    if (c.Schedule()->Load(QStringLiteral(TIDORA_TASK_LIBRARY))) {
        c.Schedule()->RegisterAtStartUp();
    }
    window.ShowSection(TDirectCRForm::kSettings);
    after(300, [&] {
        save(window, QStringLiteral("settings"));
        auto* page = window.findChild<QWidget*>(QStringLiteral("tb_Settings"));
        page->findChild<QSpinBox*>(QStringLiteral("spinBox_PlanInterval"))->setValue(5);
        onNextModal(QStringLiteral("dialog-schedule-refused"), [&] {
            window.ShowSection(TDirectCRForm::kAbout);
            after(300, [&] {
                save(window, QStringLiteral("about"));
                dialogTour(c);
            });
        });
        page->findChild<QAbstractButton*>(QStringLiteral("btn_planApply"))->click();
    });
}

// Message dialogs with texts the program shows.
void dialogTour(tidora::app::THCRForm& c) {
    static tidora::ui::WindowDialogs dialogs;
    onNextModal(QStringLiteral("dialog-error"), [&c] {
        onNextModal(QStringLiteral("dialog-question"), [&c] {
            onNextModal(QStringLiteral("dialog-information"), [&c] {
                onNextModal(QStringLiteral("dialog-list"), [&c] { c.aExit(); });
                tidora::ui::ShowMessageList(
                    QStringLiteral("Ошибки выполнения действий"),
                    {QStringLiteral("В процессе деинсталляции возникли следующие ошибки:"),
                     QString(), QStringLiteral("Demo Tool=Программа удаления не найдена")},
                    4);
            });
            tidora::ui::ShowMessageText(
                QStringLiteral("Информация для пользователя"),
                QStringLiteral("Доступна новая версия программы.\r\nРекомендуем открыть пункт "
                               "меню \"О программе\",\r\nперейти на web-сайт программы и "
                               "выполнить обновление."));
        });
        dialogs.AskYesNo(QStringLiteral("Error 5 Ошибка при обращении к данным при очистке"));
    });
    dialogs.ShowError(QStringLiteral("Ошибка при попытке сохранить данные анализа"));
}

void scheduledRun(tidora::app::THCRForm& c) {
    onNextModal(QStringLiteral("report-scheduled"), [&c] {
        if (QWidget* dialog = dynamic_cast<QWidget*>(c.View())) {
            save(*dialog, QStringLiteral("progress-dialog"));
        }
        c.aExit();
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    bool scheduled = false;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            outDir = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--suffix" && i + 1 < argc) {
            suffix = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--scheduled") {
            scheduled = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    static char s[] = "S";
    if (scheduled) {
        args.push_back(s);
    }
    if (outDir.isEmpty()) {
        std::cerr << "usage: tidora-screenshots --prefix DIR --out DIR [--suffix TEXT] "
                     "[--scheduled]\n";
        return 2;
    }
    QDir().mkpath(outDir);
    // A screen of a common laptop's size, in device pixels at the scale asked for.
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    const QString config =
        outDir + QStringLiteral("/offscreen-screen") + suffix + QStringLiteral(".json");
    QFile file(config);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1,
            "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                       .arg(qRound(1366 * scale))
                       .arg(qRound(768 * scale))
                       .toUtf8());
        file.close();
    }
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    // The schedule goes to stand-ins of the host's crontab and systemctl, never to the user's.
    const tidora::testing::FakeSchedulerTools scheduler(false);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    const int code = tidora::ui::RunTidora(count, args.data(), [scheduled](auto& c) {
        scheduled ? scheduledRun(c) : mainWindowTour(c);
    });
    for (const QString& path : saved) {
        std::cout << path.toStdString() << '\n';
    }
    return code;
}
