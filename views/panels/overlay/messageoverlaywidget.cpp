/*
 * Draws a one-line caption band over another widget, either scrolling from right to left or
 * standing still in the centre. startDisplay() picks the mode, and a timer moves the label while
 * the band is visible. m_bScrolling outlives hiding, so showEvent() resumes a scroll where
 * hideEvent() stopped it. m_remaining counts the passes left; when it reaches zero the band hides
 * itself, and showIfActive() then leaves it hidden until the count is set again.
 */
#include "views/panels/overlay/messageoverlaywidget.h"

#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace kx_app::views {

CMessageOverlayWidget::CMessageOverlayWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CMessageOverlayWidget"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_label = new QLabel(this);
    m_label->setStyleSheet(QStringLiteral("border: none; background: transparent; padding: 0px; margin: 0px;"));
    // Captions come from the host and are shown as they stand, never as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_timer = new QTimer(this);
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, &CMessageOverlayWidget::slot_Timer);
}

CMessageOverlayWidget::~CMessageOverlayWidget()
{
    qInfo() << "~CMessageOverlayWidget";
    m_timer->stop();
    m_timer->setParent(nullptr);
    m_timer->deleteLater();
    qInfo() << "done";
}

// Maps 2, 5 and 8 to steps of 3, 5 and 10 pixels per 40 ms tick; other speeds are used as the step
// itself.
double CMessageOverlayWidget::stepForSpeed(int speed)
{
    switch (speed) {
    case 2:
        return 3.0;
    case 5:
        return 5.0;
    case 8:
        return 10.0;
    default:
        return speed;
    }
}

void CMessageOverlayWidget::resizeLabel()
{
    const QFontMetrics fm(m_label->font());
    m_label->setFixedSize(fm.horizontalAdvance(m_label->text()) + 16, fm.height() + 4);
    setFixedHeight(fm.height() + 4);
}

void CMessageOverlayWidget::setContent(const QString &content)
{
    m_content = content;
    m_label->setText(content);
    resizeLabel();
}

void CMessageOverlayWidget::setForegroundColor(const QColor &color)
{
    m_textColor = color;
    // A new style sheet replaces the old one whole, so the base rules from the constructor are
    // repeated.
    m_label->setStyleSheet(QStringLiteral("border: none; background: transparent; padding: 0px; margin: 0px; "
                                          "color: rgb(%1, %2, %3);")
                               .arg(color.red())
                               .arg(color.green())
                               .arg(color.blue()));
}

void CMessageOverlayWidget::setFontSize(int points)
{
    m_fontSize = points;
    QFont font = m_label->font();
    if (points > 0)
        font.setPointSize(points);
    m_label->setFont(font);
    resizeLabel();
}

void CMessageOverlayWidget::setDisplayRepetitions(int repetitions)
{
    m_displayRepetitions = repetitions;
    m_remaining = repetitions;
}

void CMessageOverlayWidget::setDisplaySpeed(int speed)
{
    m_displaySpeed = speed;
}

void CMessageOverlayWidget::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void CMessageOverlayWidget::setOpacity(int percent)
{
    // The factor sits just above 2.55 so that 100 percent comes to 255; with plain 2.55 the
    // product falls just below 255 and truncates to 254.
    m_backgroundAlpha = int(percent * 2.5500000000000003);
    update();
}

void CMessageOverlayWidget::setVerticalPosition(int percent)
{
    m_verticalPosition = percent;
    updatePosition();
}

void CMessageOverlayWidget::setAttachedWidget(QWidget *widget)
{
    m_attachedWidget = widget;
}

void CMessageOverlayWidget::updatePosition()
{
    if (!m_attachedWidget)
        return;
    const QRect r = m_attachedWidget->geometry();
    const QPoint g = m_attachedWidget->mapToGlobal(QPoint(0, 0));
    setFixedWidth(r.width() - 4);
    // 0 puts the band at the top and 100 at the bottom. With a target height of 500, a band height
    // of 20 and 50 percent, it sits 240 pixels down.
    move(g.x() + 2, int(m_verticalPosition * (r.height() - height()) * 0.01 + g.y()));
    update();
}

void CMessageOverlayWidget::layoutStaticText()
{
    const QFontMetrics fm(m_label->font());
    int x = (width() - fm.horizontalAdvance(m_content)) / 2;
    const int y = (height() - m_label->height()) / 2;
    // Too wide to fit: m_content stays whole and only the label gets the shortened text, so a
    // later scroll can restore it.
    if (x < 0) {
        const QString elided = fm.elidedText(m_content, Qt::ElideRight, width());
        m_label->setText(elided);
        x = (width() - fm.horizontalAdvance(elided)) / 2;
    } else {
        m_label->setText(m_content);
    }
    m_label->move(x, y);
    m_textX = x;
}

void CMessageOverlayWidget::startDisplay(bool start)
{
    if (start) {
        m_remaining = m_displayRepetitions;
        m_label->setText(m_content);
        m_textX = width();
        m_label->move(width(), (height() - m_label->height()) / 2);
        m_bScrolling = true;
        // A hidden band does not tick; showEvent starts the timer.
        if (isVisible())
            m_timer->start();
    } else {
        m_bScrolling = false;
        m_timer->stop();
        layoutStaticText();
    }
}

void CMessageOverlayWidget::slot_Timer()
{
    if (m_displaySpeed <= 0) {
        layoutStaticText();
    } else {
        const double step = stepForSpeed(m_displaySpeed);
        // The cast drops the fraction: at speed 2, 100 becomes 96.5 and then 96, and -10 becomes
        // -13.5 and then -13.
        m_textX = int(m_textX - (step + 0.5));
        if (m_textX < -m_label->width()) {
            --m_remaining;
            // Tested for exactly zero after the decrement: 3 repetitions end after the third pass,
            // while 0 goes straight to -1 and keeps scrolling.
            if (m_remaining == 0) {
                m_bScrolling = false;
                m_timer->stop();
                layoutStaticText();
                hide();
                return;
            }
            m_textX = width();
        }
        m_label->move(m_textX, m_label->y());
    }
    // startDisplay() and layoutStaticText() change the text without resizing the label, and the
    // end-of-pass test needs the width of the text now shown.
    resizeLabel();
    update();
}

void CMessageOverlayWidget::showIfActive()
{
    // Stays hidden only after a positive repetition count has run out.
    if (m_remaining != 0 || m_displayRepetitions <= 0)
        show();
}

void CMessageOverlayWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QColor c = m_backgroundColor;
    c.setAlpha(m_backgroundAlpha);
    painter.fillRect(rect(), c);
}

void CMessageOverlayWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updatePosition();
    if (m_bScrolling && !m_timer->isActive())
        m_timer->start();
}

void CMessageOverlayWidget::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

} // namespace kx_app::views
