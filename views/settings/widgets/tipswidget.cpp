/*
 * Shows a wrapped text in a frameless window with a painted rounded border. setTips() sets font,
 * text and width together, and the height then follows from the wrapped text.
 */
#include "views/settings/widgets/tipswidget.h"

#include "views/settings/widgets/settingspalette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

CTipsWidget::CTipsWidget(QWidget *parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CTipsWidget"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_label->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(0);
    layout->addWidget(m_label);
    setFixedWidth(256);
}

void CTipsWidget::setTips(const QString &text, double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    m_label->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;").arg(int(12 * m_scale)).arg(settingspalette::kItemText.name()));
    m_label->setText(text);
    // The width must be fixed before adjustSize(), which finds the height for the text wrapped at
    // that width. Scale 1.5 gives 384 pixels and an 18 pixel font.
    setFixedWidth(int(256 * m_scale));
    adjustSize();
}

QString CTipsWidget::tips() const { return m_label->text(); }

void CTipsWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(settingspalette::kTipBorder);
    p.setBrush(settingspalette::kTipFill);
    // One pixel less on the right and bottom keeps the border inside the widget.
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 2, 2);
}
