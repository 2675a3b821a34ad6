// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/base/action_button.h"

#include <QAction>
#include <QPushButton>

namespace tidora::ui {

// The text is copied once; later, only the action's enabled and visible state follow through
// changed. Clicks trigger the action. The button is the lambda's context, so the connection ends
// with it. action must not be null.
QPushButton* ActionButton(QAction* action, const char* name, const char* role, QWidget* parent) {
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("role", QString::fromLatin1(role));
    button->setMinimumWidth(130);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    });
    return button;
}

}  // namespace tidora::ui
