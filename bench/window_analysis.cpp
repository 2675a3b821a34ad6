// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

// Analyses a prefix through the window, as a user does: starts the program on the offscreen
// platform, ticks exactly the listed categories, presses "Анализ", closes the report when it
// comes, and ends. Prints the pass's own duration as the engine measures it ("analysis_ms=N"),
// which tidora-cli analyze --json gives as durationMs for the same pass without a window.
// usage: tidora-bench-window-analysis --prefix DIR --items ID,...
#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/controller.h"
#include "engine/clean_group.h"
#include "ui/main_window/clean_page.h"
#include "ui/main_window/main_window.h"
#include "ui/tidora_program.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char*> args;
    std::set<int> items;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--items" && i + 1 < argc) {
            for (const QString& id : QString::fromLatin1(argv[++i]).split(',')) {
                items.insert(id.toInt());
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    QTimer watch;
    bool reported = false;
    return tidora::ui::RunTidora(count, args.data(), [&](tidora::app::THCRForm& controller) {
        auto& window = dynamic_cast<tidora::ui::TDirectCRForm&>(*controller.View());
        tidora::ui::CleanPage& page = *window.cleanPage();
        for (QListWidget* list : {page.fileItems(), page.registryItems()}) {
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                item->setCheckState(items.count(item->data(Qt::UserRole).toInt()) ? Qt::Checked
                                                                                  : Qt::Unchecked);
            }
        }
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* report = QApplication::activeModalWidget();
            if (report && !reported) {
                reported = true;
                if (auto* ok = report->findChild<QAbstractButton*>(QStringLiteral("btnOK"))) {
                    ok->click();
                }
            } else if (reported && !controller.Running()) {
                watch.stop();
                std::printf("analysis_ms=%lld\n",
                            static_cast<long long>(controller.CurrCGroup()->DeltaTimeMSec()));
                QApplication::quit();
            }
        });
        watch.start(10);
        page.adf_Analyze()->trigger();
    });
}
