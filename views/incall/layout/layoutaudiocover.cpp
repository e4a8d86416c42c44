/*
 * Draws the audio-only surface with a round button in its centre and passes clicks and mouse
 * events on as signals, deciding nothing itself. The scale set by updateScale() sizes both the
 * button and the watermark.
 */
#include "views/incall/layout/layoutaudiocover.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include "views/common/celldrawing.h"

namespace kx_app::views {

CLayoutAudioCover::CLayoutAudioCover(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CAudioModeWidget"));
    setAttribute(Qt::WA_StyledBackground);
    // Without tracking, Qt sends move events only while a button is held, and sigMouseMove would
    // miss plain pointer movement.
    setMouseTracking(true);
    auto *layout = new QHBoxLayout(this);
    layout->addStretch(1);
    m_pExitAudioBtn = new QPushButton(tr("Switch to video"), this);
    m_pExitAudioBtn->setObjectName(QStringLiteral("m_pExitAudioBtn"));
    m_pExitAudioBtn->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_pExitAudioBtn);
    layout->addStretch(1);
    setStyleSheet(QStringLiteral("#CAudioModeWidget{background-color: #313131;} "
                                 "#m_pExitAudioBtn{color: #ffffff; border: 2px solid #4381ff; border-radius: 140px;"
                                 " background-color: #1c1e20;}"));
    updateScale(1.0);
    connect(m_pExitAudioBtn, &QPushButton::clicked, this, &CLayoutAudioCover::sigExitAudioMode);
}

void CLayoutAudioCover::setWaterMark(bool enabled, const QString &text)
{
    m_bWaterMark = enabled;
    m_waterMarkText = text;
    update();
}

void CLayoutAudioCover::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    // The radius is half the side, which makes the button a circle: scale 1.5 gives side 420,
    // radius 210 and a 30 px font. The button's own sheet overrides the radius set in the cover's
    // sheet.
    const int side = int(280 * m_scale);
    m_pExitAudioBtn->setFixedSize(side, side);
    m_pExitAudioBtn->setStyleSheet(QStringLiteral("border-radius: %1px; font-size: %2px;")
                                       .arg(side / 2)
                                       .arg(int(20 * m_scale)));
}

void CLayoutAudioCover::paintEvent(QPaintEvent *)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    // A QWidget subclass with its own paintEvent() must draw this itself, or the style sheet's
    // background would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    if (m_bWaterMark && !m_waterMarkText.trimmed().isEmpty())
        drawWatermark(&p, m_waterMarkText, width(), height(), m_scale);
}

void CLayoutAudioCover::mouseMoveEvent(QMouseEvent *event) { emit sigMouseMove(event); }

void CLayoutAudioCover::mousePressEvent(QMouseEvent *event) { emit sigMousePress(event); }

} // namespace kx_app::views
