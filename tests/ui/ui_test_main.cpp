// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "ui/base/tidora_style.h"
#include "ui/tidora_application.h"

// Window tests run on the offscreen platform, with the program's own look.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tidora::ui::TidoraApplication app(argc, argv);
    tidora::ui::ApplyTidoraStyle(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
