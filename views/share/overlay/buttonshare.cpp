#include "views/share/overlay/buttonshare.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Button_share::Button_share(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Button_share"));
    resize(197, 28);
    setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    outer->addWidget(verticalWidget);
    auto *inner = new QHBoxLayout(verticalWidget);
    inner->setSpacing(4);
    inner->setContentsMargins(16, 0, 16, 0);
    ShareBtn = new QPushButton(verticalWidget);
    ShareBtn->setObjectName(QStringLiteral("ShareBtn"));
    ShareBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ShareBtn->setFixedSize(8, 8);
    inner->addWidget(ShareBtn);
    label_text = new QLabel(verticalWidget);
    label_text->setObjectName(QStringLiteral("label_text"));
    inner->addWidget(label_text);
    setStyleSheet(QStringLiteral("background-color: #1c1e20;"));
    ShareBtn->setStyleSheet(QStringLiteral("background-color: #ff4747; border-radius: 4px;"));
    label_text->setStyleSheet(QStringLiteral("color: #ffffff; font-size: 14px; background: transparent;"));
}

QString Button_share::text() const
{
    return label_text->text();
}

QString Button_share::dotStyleSheet() const
{
    return ShareBtn->styleSheet();
}

void Button_share::applyDot()
{
    ShareBtn->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                                .arg(m_sharing ? QStringLiteral("#47ff65") : QStringLiteral("#ffae00"))
                                .arg(ShareBtn->width() / 2));
}

void Button_share::setShareStatus(bool sharing, const QString &text)
{
    m_sharing = sharing;
    applyDot();
    label_text->setText(text);
    label_text->adjustSize();
    adjustSize();
}

void Button_share::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    applyDot();
    label_text->setStyleSheet(
        QStringLiteral("color: #ffffff; font-size: %1px; background: transparent;").arg(int(14 * m_scale)));
    label_text->adjustSize();
    adjustSize();
}

void Button_share::enterEvent(QEvent *event)
{
    emit mySignal();
    QWidget::enterEvent(event);
}
