// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/run_view.h"
#include "ui/base/cleaner_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace tidora::ui {

class Spinner;

// Takes the main window's place in a scheduled run: the progress and result of the run, and a
// button to cancel it. Closing it ends the program.
class TProgressCRForm : public TCleanerRForm, public app::RunView {
    Q_OBJECT

public:
    explicit TProgressCRForm(QWidget* parent = nullptr);

    // Announces an analysis (aRegime 0) or a cleaning, with the regime's name in the caption.
    void SetHomedata(int aRegime, const QString& argDescCaption, int ahPos) override;

    void SetPositionData(const app::TwProgressRecord& aProgressRec) override;
    void SetResultData(const app::TwResultRecord& aresRec) override;
    void ShowResultReport(double coefficient, const QString& text) override;
    void ViewsRefreshed() override {}
    void BringToFront() override;

    QLabel* numsLabel() const { return L_Nums_; }
    QLabel* itemsLabel() const { return L_Items_; }
    QLabel* descLabel() const { return L_Desc_; }
    QLabel* percentLabel() const { return L_Progress_; }
    QProgressBar* bar() const { return prBar_; }
    Spinner* spinner() const { return pnl_Rt_; }
    QPushButton* cancelButton() const { return Button1_; }

signals:
    void cancelRequested();
    void exitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* L_Nums_ = nullptr;
    QLabel* L_Items_ = nullptr;
    QLabel* L_Desc_ = nullptr;
    QProgressBar* prBar_ = nullptr;
    QLabel* L_Progress_ = nullptr;
    Spinner* pnl_Rt_ = nullptr;
    QPushButton* Button1_ = nullptr;
};

}  // namespace tidora::ui
