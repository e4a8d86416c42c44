/*
 * Paints a frameless, translucent help bubble around a single label. The label sits in a layout
 * whose margins keep it off the arrow, and setText resizes the window to the text, from which
 * paintEvent works out the shape anew.
 */
#include "views/share/chooser/arrowwidget.h"
#include "views/share/sharepalette.h"
#include "views/common/seethroughshape.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kx_app {
namespace views {

CArrowWidget::CArrowWidget(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    CSeeThroughShape::attach(this);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    // The bottom margin is the arrow's 5 pixels plus 2, so the text stays inside the rounded box.
    layout->setContentsMargins(15, m_arrowHeight, 15, m_arrowHeight + 2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(m_label);
}

CArrowWidget::~CArrowWidget() = default;

void CArrowWidget::setText(const QString &text)
{
    m_label->setText(text);
    adjustSize();
}

QString CArrowWidget::text() const
{
    return m_label->text();
}

void CArrowWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(kx_app::views::sharepalette::cardBorder());
    p.setBrush(Qt::white);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width(), height() - m_arrowHeight), m_radius, m_radius);
    QPainterPath arrow;
    // At a width of 100 the tip is at x 50 and the arrow's base runs from 46 to 54.
    const qreal mid = width() / 2.0;
    arrow.moveTo(mid - m_arrowWidth / 2, height() - m_arrowHeight);
    arrow.lineTo(mid, height());
    arrow.lineTo(mid + m_arrowWidth / 2, height() - m_arrowHeight);
    arrow.closeSubpath();
    // Uniting both shapes gives one outline, so no border line crosses the arrow's base.
    p.drawPath(path.united(arrow));
}

} // namespace views
} // namespace kx_app
