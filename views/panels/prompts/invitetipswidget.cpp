/*
 * Shows a speech bubble with a hint that hides itself after five seconds. A flag records whether
 * the hint is still wanted: showTips(true) sets it, showTips(false) obeys it, and the timeout
 * clears it. So an unforced call can bring the hint back during its time but not after it has
 * expired. The outline, a rounded body with an arrow below, is painted by hand, and the layout's
 * bottom margin keeps the label clear of the arrow.
 */
#include "views/panels/prompts/invitetipswidget.h"

#include "app/linguist.h"
#include "views/panels/panelpalette.h"
#include "views/common/seethroughshape.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace kx_app::views {

CInviteTipsWidget::CInviteTipsWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setParent(parent);
    setObjectName(QStringLiteral("CInviteTipsWidget"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *h = new QHBoxLayout(this);
    h->setSpacing(0);
    // The extra bottom margin is the strip in which the arrow is drawn.
    h->setContentsMargins(12, 8, 12, m_arrowHeight + 8);
    h->addWidget(m_label);
    setFixedHeight(48);
    slotOnLanguageChanged();
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CInviteTipsWidget::slotOnLanguageChanged);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setInterval(5000);
    connect(m_hideTimer, &QTimer::timeout, this, &CInviteTipsWidget::slot_timeout);
    CSeeThroughShape::attach(this);
}

CInviteTipsWidget::~CInviteTipsWidget()
{
    qInfo() << "~CInviteTipsWidget";
    m_hideTimer->stop();
    // Deleting a child removes it from its parent's list, so it is not deleted a second time with
    // the other children.
    delete m_hideTimer;
    m_hideTimer = nullptr;
    qInfo() << "done";
}

void CInviteTipsWidget::showTips(bool force)
{
    if (force)
        m_bWanted = true;
    else if (!m_bWanted)
        return;
    // A running timer keeps the first deadline of this display.
    if (!m_hideTimer->isActive())
        m_hideTimer->start();
    // Reached on repeated calls too, so a hint that was hidden meanwhile reappears for the rest of
    // its time.
    show();
}

void CInviteTipsWidget::updateQss(double scale)
{
    qInfo() << "CInviteTipsWidget::updateQss" << scale;
    // Zero or a negative scale counts as 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    setScaledStyle(QStringLiteral(":/resources/qss/invite-tips-widget.qss"));
    layout()->setContentsMargins(int(12 * m_scale), int(8 * m_scale), int(12 * m_scale),
                                 int((m_arrowHeight + 8) * m_scale));
    // Computed from the unscaled 48, so scale 1.5 gives 72 however often this runs.
    setFixedHeight(int(48 * m_scale));
    // The height is fixed, so this fits the width to the text and the new margins.
    adjustSize();
}

void CInviteTipsWidget::slot_timeout()
{
    // The timer repeats by default and has to be stopped here, or it would fire every five
    // seconds.
    m_hideTimer->stop();
    m_bWanted = false;
    hide();
}

void CInviteTipsWidget::slotOnLanguageChanged()
{
    m_label->setText(tr("Invite more participants."));
}

QPainterPath CInviteTipsWidget::bubblePath(int w, int h) const
{
    QPainterPath body;
    body.addRoundedRect(QRectF(0, 0, w, h - m_arrowHeight), m_radius, m_radius);
    QPainterPath arrow;
    // The arrow's base lies on the body's lower edge, centred, and its tip touches the bottom of
    // the widget; at a width of 200 the tip is at x 100.
    arrow.moveTo(w / 2.0 - m_arrowWidth / 2.0, h - m_arrowHeight);
    arrow.lineTo(w / 2.0, h);
    arrow.lineTo(w / 2.0 + m_arrowWidth / 2.0, h - m_arrowHeight);
    arrow.closeSubpath();
    // Uniting the shapes gives one outline without an inner edge between body and arrow.
    return body.united(arrow);
}

void CInviteTipsWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.fillPath(bubblePath(width(), height()), panelpalette::tipBlue());
}

} // namespace kx_app::views
