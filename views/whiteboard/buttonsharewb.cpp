/*
 * Shows one line of text in a styled strip that takes its size from that text. Each change of text
 * or scale adjusts the label first and then the widget around it, so the outer size follows the
 * new content.
 */
#include "views/whiteboard/buttonsharewb.h"

#include <QHBoxLayout>
#include <QLabel>

#include "helpers/generalutils.h"

namespace {
const char kStyle[] = ":/resources/qss/whiteboard/button-share-wb.qss";
} // namespace

Button_share_wb::Button_share_wb(QWidget *parent) : QWidget(parent)
{
    // A QWidget subclass paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Preferred));
    m_label = new QLabel(this);
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_label);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Preferred));
    kx_app::helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kStyle), 1.0);
}

QString Button_share_wb::text() const
{
    return m_label->text();
}

void Button_share_wb::setShareText(const QString &text)
{
    // text() gives back the padded string: "Ann" returns with two spaces before it and three
    // after.
    m_label->setText(QStringLiteral("  ") + text + QStringLiteral("   "));
    m_label->adjustSize();
    adjustSize();
}

void Button_share_wb::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    kx_app::helpers::CGeneralUtils::setScaledStyle(this, QLatin1String(kStyle), m_scale);
    m_label->adjustSize();
    adjustSize();
}

void Button_share_wb::enterEvent(QEvent *event)
{
    emit mySignal();
    QWidget::enterEvent(event);
}
