// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "frame/update_check.h"
#include "ui/dialogs/cleaner_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tidora::ui {

// The offer of a newer version: its version line and list of changes, the box that skips this
// version, and the buttons to the download page (result 1) and to cancel (2); the caption's
// close button and Escape give 3.
class UpdateOfferForm : public CleanerDialog {
    Q_OBJECT

public:
    UpdateOfferForm(const frame::UpdateOffer& offer, QWidget* owner);

    QCheckBox* skipBox() const { return chk_Skip_; }
    QPushButton* downloadButton() const { return btn_Download_; }
    QPushButton* cancelButton() const { return btn_Cancel_; }
    QLabel* versionLabel() const { return L_Version_; }
    QLabel* changesLabel() const { return L_Changes_; }

private:
    QLabel* L_Version_ = nullptr;
    QLabel* L_Changes_ = nullptr;
    QCheckBox* chk_Skip_ = nullptr;
    QPushButton* btn_Download_ = nullptr;
    QPushButton* btn_Cancel_ = nullptr;
};

// Shows the offer modally; the box is read whichever way the dialog ends.
frame::OfferAnswer ShowUpdateOffer(const frame::UpdateOffer& offer);

}  // namespace tidora::ui
