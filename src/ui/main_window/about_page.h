// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/main_window/section_page.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tidora::app {
class THCRForm;
}

namespace tidora::ui {

// The About page: the program's name and icon, its version and its notice line, the link to the
// product site (shown when an update host is configured) and the service box, which a right click
// on the icon with Shift shows and hides: a test error, a test event, and the crash-report mail
// parameters.
class AboutPage : public SectionPage {
public:
    AboutPage(app::THCRForm& controller, const QString& version, const QString& notice,
              QWidget* parent = nullptr);

    QLabel* versionLabel() const { return Label_AboutVersion_; }
    QLabel* noticeLabel() const { return Label_AboutCR_; }
    QLabel* productLink() const { return L_AboutLinks_App_; }
    QWidget* icon() const { return img_AboutIcon_; }
    QGroupBox* serviceBox() const { return GroupBox_TestData_; }
    QPlainTextEdit* mailDataMemo() const { return Memo_TestMailData_; }
    QPushButton* testErrorButton() const { return btn_TestError_; }
    QPushButton* testEventButton() const { return btn_TestEvent_; }
    QPushButton* replaceMailDataButton() const { return btn_ReplaceMailData_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* makeServiceBox();
    void replaceMailData();

    app::THCRForm& controller_;
    QWidget* img_AboutIcon_ = nullptr;
    QLabel* Label_AboutVersion_ = nullptr;
    QLabel* Label_AboutCR_ = nullptr;
    QLabel* L_AboutLinks_App_ = nullptr;
    QGroupBox* GroupBox_TestData_ = nullptr;
    QPlainTextEdit* Memo_TestMailData_ = nullptr;
    QPushButton* btn_TestError_ = nullptr;
    QPushButton* btn_TestEvent_ = nullptr;
    QPushButton* btn_ReplaceMailData_ = nullptr;
};

}  // namespace tidora::ui
