/*
 * Shows a short text over its parent until a timer runs out. showPrompt() sets and styles the
 * text, then setActive() starts the timer, shows the bubble and places it; slot_Timer() ends the
 * display. hideIfActive() and showIfActive() change the visibility and leave the timer running, so
 * time spent hidden counts. The size comes from the measured text or, once a wrap width is set,
 * from the layout at that width, and updatePosition() refreshes it before placing the bubble.
 */
#include "views/panels/overlay/promptwidget.h"

#include "helpers/appconfigutils.h"

#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace kx_app::views {

CPromptWidget::CPromptWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setParent(parent);
    setObjectName(QStringLiteral("CPromptWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("m_text"));
    m_text->setStyleSheet(QStringLiteral("border: none; background: transparent; padding: 0px; margin: 0px;"));
    m_text->setTextFormat(Qt::PlainText);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &CPromptWidget::slot_Timer);
    m_renderMode = helpers::CAppConfigUtils::getInstance()->getRenderMode();
}

CPromptWidget::~CPromptWidget()
{
    qInfo() << "~CPromptWidget";
    m_timer->stop();
    // Without a parent the timer is no longer destroyed along with the children; deleteLater()
    // frees it from the event loop instead.
    m_timer->setParent(nullptr);
    m_timer->deleteLater();
    qInfo() << "done";
}

void CPromptWidget::adjustBubbleSize()
{
    if (m_bWordWrap) {
        // setWordWrapWidth() creates the layout before it turns wrapping on; the width is fixed
        // and the height follows from the wrapped text.
        setFixedSize(m_wordWrapWidth, layout() ? layout()->heightForWidth(m_wordWrapWidth) : height());
        return;
    }
    const QFontMetrics fm(m_text->font());
    const int textWidth = fm.horizontalAdvance(m_text->text());
    m_text->setFixedSize(textWidth, fm.height());
    // The padding grows with the scale and the text width is measured: 200 pixels of text at scale
    // 1.5 give a bubble of 245 by 75.
    setFixedSize(textWidth + int(30 * m_scale), int(50 * m_scale));
}

void CPromptWidget::applyTextStyle()
{
    m_text->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);")
                              .arg(m_textColor.red())
                              .arg(m_textColor.green())
                              .arg(m_textColor.blue()));
    QFont font = m_text->font();
    // QFont accepts only point sizes above 0, so anything lower becomes 1.
    font.setPointSize(m_fontSize > 0 ? m_fontSize : 1);
    m_text->setFont(font);
    adjustBubbleSize();
    updatePosition();
}

void CPromptWidget::updatePosition()
{
    QWidget *p = parentWidget();
    if (!p)
        return;
    adjustBubbleSize();
    const QRect pg = p->geometry();
    int x = 0;
    int y = 0;
    if (m_renderMode != 0) {
        x = pg.x() + (pg.width() - width()) / 2;
        // The percentage spreads over the height the bubble leaves free, so 0 is the top and 100
        // the bottom. With a parent 600 high, a bubble 50 high and 80 percent, the offset is 440.
        y = int((m_verticalPosition * (pg.height() - height())) * 0.01 + pg.y());
    } else {
        // Mode 0 starts from a screen position, mapped through the attached widget if there is one
        // and through the parent otherwise.
        const QPoint g = m_attachedWidget ? m_attachedWidget->mapToGlobal(p->pos()) : p->mapToGlobal(QPoint());
        x = g.x() + (pg.width() - width()) / 2;
        y = int((m_verticalPosition * (pg.height() - height())) * 0.01 + g.y());
    }
    move(x, y);
    update();
}

void CPromptWidget::showPrompt(const QString &text, int msec)
{
    m_text->setText(text);
    adjustBubbleSize();
    applyTextStyle();
    setActive(true, msec);
    raise();
    // Under a hidden parent the bubble is hidden again, but its timer already runs, so
    // showIfActive() can still bring it up for the time that is left.
    if (parentWidget() && parentWidget()->isHidden())
        hide();
}

void CPromptWidget::setActive(bool on, int msec)
{
    m_bActive = on;
    if (!on) {
        m_timer->stop();
        return;
    }
    m_timer->setInterval(msec);
    // Starting a running timer restarts it, so a new prompt gets its full time even when it
    // replaces an earlier one.
    m_timer->start();
    show();
    updatePosition();
    adjustBubbleSize();
    // Without wrapping the label is centred by hand; with wrapping the layout places it.
    if (!m_bWordWrap)
        m_text->move((width() - m_text->width()) / 2, (height() - m_text->height()) / 2);
}

void CPromptWidget::slot_Timer()
{
    m_bActive = false;
    m_timer->stop();
    hide();
}

void CPromptWidget::hideIfActive()
{
    if (m_timer->isActive())
        hide();
}

void CPromptWidget::showIfActive()
{
    if (m_timer->isActive())
        show();
}

void CPromptWidget::setWordWrapWidth(int width)
{
    if (width <= 0) {
        m_bWordWrap = false;
        m_wordWrapWidth = 0;
        return;
    }
    // The layout is made on the first positive width and reused by later calls.
    if (!layout()) {
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(10, 6, 10, 6);
        h->setSpacing(0);
        h->addWidget(m_text);
    }
    m_text->setMinimumSize(0, 0);
    // adjustBubbleSize() pins the label to a fixed size when not wrapping; these limits have to be
    // opened again before the layout can resize it.
    m_text->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_bWordWrap = true;
    m_wordWrapWidth = width;
}

void CPromptWidget::setFontSize(int points)
{
    m_fontSize = points;
    QFont font = m_text->font();
    font.setPointSize(points > 0 ? points : 1);
    m_text->setFont(font);
    adjustBubbleSize();
}

void CPromptWidget::setVerticalPosition(int percent)
{
    m_verticalPosition = percent;
    updatePosition();
}

void CPromptWidget::setAttachedWidget(QWidget *widget)
{
    m_attachedWidget = widget;
}

void CPromptWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QColor c = m_backgroundColor;
    // The alpha field replaces whatever alpha the background colour carries.
    c.setAlpha(m_backgroundAlpha);
    painter.fillRect(rect(), c);
}

void CPromptWidget::showEvent(QShowEvent *event)
{
    // The scale helper records the size at the first show; later shows must not overwrite it.
    if (!m_bRecorded) {
        m_bRecorded = true;
        m_scaleHelper.init(width(), height(), this);
    }
    CBaseScaleWgt::showEvent(event);
}

void CPromptWidget::onScreenChanged()
{
    qInfo() << "CPromptWidget::onScreenChanged";
    m_scaleHelper.rescaleChildren(m_scale, this, false);
    adjustBubbleSize();
}

} // namespace kx_app::views
