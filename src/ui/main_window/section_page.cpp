#include "ui/main_window/section_page.h"

namespace tidora::ui {

// Out of line, so that the class's tables and meta-object are built here once.
SectionPage::~SectionPage() = default;

}  // namespace tidora::ui
