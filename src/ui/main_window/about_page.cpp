#include "ui/main_window/about_page.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

// The icon standing on a faint reflection of itself, drawn at the screen's own resolution.
class IconWithReflection : public QWidget {
public:
    explicit IconWithReflection(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("img_AboutIcon"));
        setFixedSize(kSide, kSide + kSide / 2);
        setAccessibleName(QString::fromUtf16(texts::kNameAboutIcon));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const qreal ratio = devicePixelRatioF();
        const QPixmap icon =
            QIcon(QStringLiteral(":/icons/tidora.svg")).pixmap(QSize(kSide, kSide), ratio);
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect(0, 0, kSide, kSide), icon);
        QImage mirror(QSize(kSide, kSide / 2) * ratio, QImage::Format_ARGB32_Premultiplied);
        mirror.setDevicePixelRatio(ratio);
        mirror.fill(Qt::transparent);
        QPainter m(&mirror);
        m.setTransform(QTransform::fromScale(1, -1).translate(0, -kSide));
        m.drawPixmap(QRect(0, 0, kSide, kSide), icon);
        m.resetTransform();
        m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(0, 0, 0, kSide / 2.0);
        fade.setColorAt(0, QColor(0, 0, 0, 70));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        m.fillRect(QRect(0, 0, kSide, kSide / 2), fade);
        m.end();
        p.drawImage(QPoint(0, kSide + 2), mirror);
    }

private:
    static constexpr int kSide = 112;
};

}  // namespace

TAboutPage::TAboutPage(const QString& version, const QString& notice, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tb_About"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(36);
    layout->addWidget(new IconWithReflection(this), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(10);
    auto* name = new QLabel(QString::fromUtf16(texts::kProductName), this);
    name->setObjectName(QStringLiteral("L_AboutName"));
    QFont font = name->font();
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
    texts->addStretch(1);
    layout->addLayout(texts, 1);
}

}  // namespace tidora::ui
