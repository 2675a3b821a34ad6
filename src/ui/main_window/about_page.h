#pragma once

#include <QWidget>

class QLabel;

namespace tidora::ui {

// The About page: the program's name and icon, its version and its notice line.
class TAboutPage : public QWidget {
public:
    TAboutPage(const QString& version, const QString& notice, QWidget* parent = nullptr);

    QLabel* versionLabel() const { return Label_AboutVersion_; }
    QLabel* noticeLabel() const { return Label_AboutCR_; }

private:
    QLabel* Label_AboutVersion_ = nullptr;
    QLabel* Label_AboutCR_ = nullptr;
};

}  // namespace tidora::ui
