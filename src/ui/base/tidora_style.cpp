// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/tidora_style.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QStyleFactory>

namespace tidora::ui {

void ApplyTidoraStyle(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Without DejaVu Sans installed, the application keeps its default font.
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(10);
        app.setFont(font);
    }
    // A style sheet that is missing from the resources or cannot be read is skipped without an
    // error, and the Fusion style shows as it is.
    QFile sheet(QStringLiteral(":/tidora.qss"));
    if (sheet.open(QIODevice::ReadOnly)) {
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
}

}  // namespace tidora::ui
