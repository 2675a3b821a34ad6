// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tidora_program.h"

int main(int argc, char** argv) {
    return tidora::ui::RunTidora(argc, argv);
}
