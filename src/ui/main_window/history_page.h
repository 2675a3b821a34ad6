// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/main_window/section_page.h"

#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QPushButton;

namespace tidora::app {
class THCRForm;
}

namespace tidora::ui {

class GridView;
class PagedGridModel;

// The history page: the cleanings recorded so far, clearing them, and putting back the registry
// entries a cleaning removed.
class HistoryPage : public SectionPage {
    Q_OBJECT

public:
    explicit HistoryPage(app::THCRForm& controller, QWidget* parent = nullptr);
    ~HistoryPage() override;

    // The history is read again.
    void entered() override;
    void renewVisibleGridWidths() override;
    void prepareGrids() override;

    QLabel* caption() const { return Label_HistCaption_; }
    GridView* grid() const { return grd_History_; }
    QAction* ahist_Clear() const { return ahist_Clear_; }
    QPushButton* clearButton() const { return btn_HistClear_; }
    QPushButton* restoreButton() const { return btn_HistRestore_; }

private:
    void ahist_ClearUpdate();
    void ahist_ClearExecute();
    // The history entry of the row picked in the grid; -1 when none is.
    int64_t selectedEntry() const;
    void ahist_RestoreExecute();

    app::THCRForm& controller_;
    QLabel* Label_HistCaption_ = nullptr;
    int captionTag_ = 2;  // 2 nothing shown yet, 1 entries, 0 none
    GridView* grd_History_ = nullptr;
    std::unique_ptr<PagedGridModel> model_;
    QAction* ahist_Clear_ = nullptr;
    QPushButton* btn_HistClear_ = nullptr;
    QAction* ahist_Restore_ = nullptr;
    QPushButton* btn_HistRestore_ = nullptr;
    // The entry whose backup was last looked up, and whether it has one.
    int64_t backupEntry_ = -1;
    bool backupFound_ = false;
};

}  // namespace tidora::ui
