/*
 * Draws a small status bar made of a round dot and a caption. The owner sets the sharing state
 * together with its text, which recolours the dot and refits the bar to the new caption. A scale
 * change reapplies the shared style sheet and the dot's own sheet, so the remembered state
 * survives it. When the pointer enters the bar, a signal tells the owner.
 */
#include "views/share/overlay/buttonshare.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "helpers/generalutils.h"
#include "views/share/sharepalette.h"

namespace sharepalette = kx_app::views::sharepalette;

namespace {
const char kStyle[] = ":/resources/qss/share/button-share.qss";
} // namespace

Button_share::Button_share(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Button_share"));
    resize(197, 28);
    // A QWidget subclass does not paint a style sheet background by itself without this attribute.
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
    kx_app::helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kStyle), 1.0);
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
    // Half the width as radius makes the square button a circle: 8 / 2 gives 4px.
    ShareBtn->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                                .arg((m_sharing ? sharepalette::sharingDot() : sharepalette::pausedDot()).name())
                                .arg(ShareBtn->width() / 2));
}

void Button_share::setShareStatus(bool sharing, const QString &text)
{
    m_sharing = sharing;
    applyDot();
    label_text->setText(text);
    // The label is fitted first, then the bar around it.
    label_text->adjustSize();
    adjustSize();
}

void Button_share::updateScale(double scale)
{
    // A zero or negative scale falls back to 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    applyDot();
    kx_app::helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kStyle), m_scale);
    label_text->adjustSize();
    adjustSize();
}

void Button_share::enterEvent(QEvent *event)
{
    emit mySignal();
    QWidget::enterEvent(event);
}
