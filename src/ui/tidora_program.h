// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>

#include "app/run_view.h"

namespace tidora::app {
class THCRForm;
}

namespace tidora::ui {

// The windows the controller opens: the main window, and the progress dialog of a scheduled run
// (its buttons wired to the controller's actions).
std::unique_ptr<app::RunView> MakeMainWindow(app::THCRForm& controller);
std::unique_ptr<app::RunView> MakeProgressDialog(app::THCRForm& controller);

// The program `tidora` with its command line (--prefix DIR, --help, and the run regimes); its
// exit code. onStarted, when given, sees the controller once its window shows, before the event
// loop runs.
int RunTidora(int argc, char** argv,
              const std::function<void(app::THCRForm&)>& onStarted = nullptr);

}  // namespace tidora::ui
