// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "fixtures/x_display.h"
#include "ui/base/tidora_style.h"
#include "ui/tidora_application.h"
#include "x_server.h"

// Window tests on a real X server, an Xvfb of their own, through Qt's xcb platform, with the
// program's own look. The application goes before its X server does. Without Xvfb the tests are
// skipped, except in CI, which installs it: there an X server that does not start fails them.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<tidora::testing::XvfbDisplay> display;
    try {
        display = std::make_unique<tidora::testing::XvfbDisplay>(1600, 900);
    } catch (const std::runtime_error& e) {
        if (std::getenv("CI") != nullptr) {
            std::cerr << "tidora_ui_x11_tests: " << e.what() << '\n';
            return 1;
        }
        MissingXServer() = e.what();
        return RUN_ALL_TESTS();
    }
    setenv("DISPLAY", display->name().c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "xcb");
    tidora::ui::TidoraApplication app(argc, argv);
    tidora::ui::ApplyTidoraStyle(app);
    return RUN_ALL_TESTS();
}
