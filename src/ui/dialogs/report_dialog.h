// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRectF>
#include <QString>

#include "ui/dialogs/cleaner_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tidora::ui {

// The report of a finished analysis or cleaning: its text and the run's coefficient.
class TReportCRForm : public CleanerDialog {
    Q_OBJECT

public:
    explicit TReportCRForm(QWidget* owner);

    // coefficient -1: the coefficient box stays hidden.
    void SetReport(double coefficient, const QString& text);
    // The dialog centres itself in this area when shown.
    void SetParentRect(const QRectF& area) { dl_ParRect = area; }

    QPlainTextEdit* memo() const { return Memo1_; }
    QLabel* coefficientLabel() const { return L_koeff_; }
    QWidget* coefficientBox() const { return Rect_koeff_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* Memo1_ = nullptr;
    QLabel* L_1_ = nullptr;
    QWidget* Rect_koeff_ = nullptr;
    QLabel* L_koeff_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QRectF dl_ParRect;
};

// Shows the report modally over the owner window, centred on it when it is visible and on the
// screen otherwise.
void ShowResultReport(QWidget* owner, double coefficient, const QString& text);

}  // namespace tidora::ui
