// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/about_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

#include "app/controller.h"
#include "app/network_services.h"
#include "diagnostics/app_log.h"
#include "frame/app_environment.h"
#include "frame/network_settings.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

// The icon standing on a faint reflection of itself, drawn at the screen's own resolution.
class IconWithReflection : public QWidget {
public:
    explicit IconWithReflection(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("img_AboutIcon"));
        // The widget is one and a half sides tall: 112 for the icon and 56 below it for the
        // reflection.
        setFixedSize(kSide, kSide + kSide / 2);
        setAccessibleName(QString::fromUtf16(texts::kNameAboutIcon));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The pixmap is fetched at the device pixel ratio so the SVG renders sharp on high-density
        // screens.
        const qreal ratio = devicePixelRatioF();
        const QPixmap icon =
            QIcon(QStringLiteral(":/icons/tidora.svg")).pixmap(QSize(kSide, kSide), ratio);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(0, 0, kSide, kSide), icon);
        // The reflection buffer is sized in device pixels, and setting its ratio lets it be
        // painted in logical units like the icon.
        QImage mirror(QSize(kSide, kSide / 2) * ratio, QImage::Format_ARGB32_Premultiplied);
        mirror.setDevicePixelRatio(ratio);
        mirror.fill(Qt::transparent);
        QPainter m(&mirror);
        // The transform maps icon row y to kSide − y. Row 112 lands at 0 and row 56 at 56, so the
        // 56-high buffer holds the icon's lower half upside down.
        m.setTransform(QTransform::fromScale(1, -1).translate(0, -kSide));
        m.drawPixmap(QRect(0, 0, kSide, kSide), icon);
        m.resetTransform();
        // DestinationIn keeps the reflection's pixels weighted by the gradient's alpha, from
        // 70/255 at the top down to nothing at the bottom.
        m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, 0, 0, kSide / 2.0);
        fade.setColorAt(0, QColor(0, 0, 0, 70));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        m.fillRect(QRect(0, 0, kSide, kSide / 2), fade);
        m.end();
        // The reflection starts 2 px below the icon.
        p.drawImage(QPoint(0, kSide + 2), mirror);
    }

private:
    static constexpr int kSide = 112;
};

}  // namespace

// The page is laid out as the icon on the left and the texts beside it, with the texts column
// taking the spare width. The service box is built hidden and only eventFilter toggles it.
AboutPage::AboutPage(app::THCRForm& controller, const QString& version, const QString& notice,
                     QWidget* parent)
    : SectionPage(parent), controller_(controller) {
    setObjectName(QStringLiteral("tb_About"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(36);
    img_AboutIcon_ = new IconWithReflection(this);
    // The page filters the icon's events so that it can catch the Shift right click that toggles
    // the service box.
    img_AboutIcon_->installEventFilter(this);
    layout->addWidget(img_AboutIcon_, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(10);
    auto* name = new QLabel(QString::fromUtf16(texts::kProductName), this);
    name->setObjectName(QStringLiteral("L_AboutName"));
    QFont font = name->font();
    // The program's name is drawn 2.4 times the default point size, in bold.
    font.setPointSizeF(font.pointSizeF() * 2.4);
    font.setBold(true);
    name->setFont(font);
    texts->addWidget(name);
    Label_AboutVersion_ =
        new QLabel(QString::fromUtf16(texts::kAboutVersion) + QStringLiteral("  ") + version, this);
    Label_AboutVersion_->setObjectName(QStringLiteral("Label_AboutVersion"));
    texts->addWidget(Label_AboutVersion_);
    Label_AboutCR_ = new QLabel(notice, this);
    Label_AboutCR_->setObjectName(QStringLiteral("Label_AboutCR"));
    Label_AboutCR_->setWordWrap(true);
    texts->addWidget(Label_AboutCR_);
    auto* licence = new QLabel(QString::fromUtf16(texts::kAboutLicence), this);
    licence->setObjectName(QStringLiteral("L_AboutLicence"));
    licence->setWordWrap(true);
    texts->addWidget(licence);

    auto* links = new QHBoxLayout();
    auto* linkCaption = new QLabel(QString::fromUtf16(texts::kAboutProductSite), this);
    L_AboutLinks_App_ = new QLabel(this);
    L_AboutLinks_App_->setObjectName(QStringLiteral("L_AboutLinks_App"));
    // The displayed host comes from the ini's update host key.
    const QString host =
        frame::ConfiguredHost(controller_.Environment().Ini(), frame::kUpdateHostKey);
    // The href is only a placeholder: activating the link calls linkActivated, and the handler
    // opens the product page through the controller's network services. Without those services,
    // nothing happens.
    L_AboutLinks_App_->setText(QStringLiteral("<a href=\"#\" style=\"color:#0000FF\">") + host +
                               QStringLiteral("</a>"));
    L_AboutLinks_App_->setCursor(Qt::PointingHandCursor);
    connect(L_AboutLinks_App_, &QLabel::linkActivated, this, [this] {
        if (app::NetworkServices* network = controller_.Network()) {
            network->OpenProductPage();
        }
    });
    links->addWidget(linkCaption);
    links->addWidget(L_AboutLinks_App_);
    links->addStretch(1);
    texts->addLayout(links);
    // Without an update host there is no site to open.
    linkCaption->setVisible(!host.isEmpty());
    L_AboutLinks_App_->setVisible(!host.isEmpty());

    // makeServiceBox also creates the test buttons and the memo that the accessors return, so it
    // must run before those are used.
    GroupBox_TestData_ = makeServiceBox();
    GroupBox_TestData_->hide();
    texts->addWidget(GroupBox_TestData_);
    texts->addStretch(1);
    layout->addLayout(texts, 1);
}

// All of the box's widgets are parented to the box, so toggling its visibility shows or hides them
// together.
QGroupBox* AboutPage::makeServiceBox() {
    auto* box = new QGroupBox(QString::fromUtf16(texts::kServiceBox), this);
    box->setObjectName(QStringLiteral("GroupBox_TestData"));
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout();
    btn_TestError_ = new QPushButton(QString::fromUtf16(texts::kTestError), box);
    btn_TestEvent_ = new QPushButton(QString::fromUtf16(texts::kTestEvent), box);
    buttons->addWidget(btn_TestError_);
    buttons->addWidget(btn_TestEvent_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QString::fromUtf16(texts::kMailDataCaption), box));
    // The memo starts with "none", which replaceMailData treats as nothing to save.
    Memo_TestMailData_ = new QPlainTextEdit(QStringLiteral("none"), box);
    Memo_TestMailData_->setObjectName(QStringLiteral("Memo_TestMailData"));
    Memo_TestMailData_->setAccessibleName(QString::fromUtf16(texts::kMailDataCaption));
    Memo_TestMailData_->setMaximumHeight(70);
    layout->addWidget(Memo_TestMailData_);
    btn_ReplaceMailData_ = new QPushButton(QString::fromUtf16(texts::kReplaceMailData), box);
    layout->addWidget(btn_ReplaceMailData_, 0, Qt::AlignLeft);

    // Goes the way of every error the program does not handle: into a bug report.
    connect(btn_TestError_, &QPushButton::clicked, this,
            [] { throw std::runtime_error("Test Error Message"); });
    // The confirmation message appears even when no app log exists and the event was not logged.
    connect(btn_TestEvent_, &QPushButton::clicked, this, [] {
        if (diagnostics::TAppLoggingItems* log = diagnostics::AppLog()) {
            log->PDataEx(QStringLiteral("B12"), QStringLiteral("S1"), QStringLiteral("Event1"), 0,
                         0.41);
        }
        ShowMessageText(QString(), QString::fromUtf16(texts::kTestEventSent));
    });
    connect(btn_ReplaceMailData_, &QPushButton::clicked, this, [this] { replaceMailData(); });
    return box;
}

void AboutPage::replaceMailData() {
    QString text = Memo_TestMailData_->toPlainText();
    // "none", even with blank lines or spaces around it, leaves the stored mail data as it is.
    if (text.trimmed() == QLatin1String("none")) {
        return;
    }
    // Line breaks are removed rather than replaced, so "a\r\nb" becomes "ab", and a multi-line
    // paste is saved as one line.
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    text = text.trimmed();
    // Text that is empty after trimming is not saved, and neither is anything when network
    // services are missing.
    if (!text.isEmpty()) {
        if (app::NetworkServices* network = controller_.Network()) {
            network->SaveNewMailData(text, true);
        }
    }
}

bool AboutPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == img_AboutIcon_ && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The modifiers must be exactly Shift, so Ctrl+Shift with a right click does nothing here.
        // Returning true consumes the press.
        if (press->button() == Qt::RightButton && press->modifiers() == Qt::ShiftModifier) {
            GroupBox_TestData_->setVisible(!GroupBox_TestData_->isVisible());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tidora::ui
