// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QAction;
class QPushButton;
class QWidget;

namespace tidora::ui {

// A push button that shows, enables and presses its action. role picks the button's look in the
// style sheet ("analysis", "cleaning"; empty for the plain one).
QPushButton* ActionButton(QAction* action, const char* name, const char* role, QWidget* parent);

}  // namespace tidora::ui
