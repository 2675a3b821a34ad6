// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/section_page.h"

namespace tidora::ui {

// Out of line, so that the class's tables and meta-object are built here once.
SectionPage::~SectionPage() = default;

}  // namespace tidora::ui
