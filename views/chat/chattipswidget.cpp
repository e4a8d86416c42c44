/*
 * Draws a one-label tip as a frameless tooltip window: setText fits the window to its text, and
 * paintEvent paints the rounded box behind the label.
 */
#include "views/chat/chattipswidget.h"
#include "views/common/seethroughshape.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kx_app {
namespace views {

CChatTipsWidget::CChatTipsWidget(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    CSeeThroughShape::attach(this);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(15, m_verticalMargin, 15, m_verticalMargin + 2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    // Markup in a tip is shown as typed instead of being rendered.
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
}

void CChatTipsWidget::setText(const QString &text)
{
    m_label->setText(text);
    adjustSize();
}

QString CChatTipsWidget::text() const
{
    return m_label->text();
}

void CChatTipsWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setPen(QColor(225, 225, 225));
    p.setBrush(Qt::white);
    // The top m_verticalMargin pixels stay unpainted as a gap above the bubble: in a window 30
    // high, the box starts at 5 and is 25 high.
    p.drawRoundedRect(QRect(0, m_verticalMargin, width(), height() - m_verticalMargin), m_radius, m_radius);
}

} // namespace views
} // namespace kx_app
