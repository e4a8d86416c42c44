/*
 * Builds a surface with one centred button and passes what happens on it to the owner: a click
 * becomes sigExitAudioMode, and mouse events are re-emitted as signals. The owner pushes state in
 * through setWaterMark and updateScale. The stored text, flag and scale are used when the next
 * paint draws the watermark. Texts are set once during construction and again whenever the
 * linguist reports a language change.
 */
#include "views/panels/calls/audiomodewidget.h"

#include "app/linguist.h"
#include "helpers/generalutils.h"
#include "views/common/celldrawing.h"
#include "views/panels/calls/audiomodebutton.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>

namespace kx_app::views {

CAudioModeWidget::CAudioModeWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CAudioModeWidget"));
    resize(466, 387);
    setMaximumSize(4096, 3112);
    // A plain QWidget subclass needs this attribute for a style sheet background to be painted.
    setAttribute(Qt::WA_StyledBackground);
    auto *h = new QHBoxLayout(this);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    m_exitBtn = new CAudioModeButton(this);
    m_exitBtn->setObjectName(QStringLiteral("m_pExitAudioBtn"));
    m_exitBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_exitBtn->setFixedSize(280, 280);
    m_exitBtn->setCursor(Qt::PointingHandCursor);
    h->addItem(new QSpacerItem(79, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_exitBtn);
    h->addItem(new QSpacerItem(79, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Sets the first texts; the button must already exist because the slot writes to it.
    slotOnLanguageChanged();

    helpers::CGeneralUtils::setScaledStyle(this, QStringLiteral(":/resources/qss/audio-mode-widget.qss"), 1.0);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    connect(m_exitBtn, &QPushButton::clicked, this, &CAudioModeWidget::sigExitAudioMode);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CAudioModeWidget::slotOnLanguageChanged);
}

CAudioModeWidget::~CAudioModeWidget()
{
    qInfo() << "~CAudioModeWidget";
    qInfo() << "done";
}

void CAudioModeWidget::slotOnLanguageChanged()
{
    setWindowTitle(QCoreApplication::translate("CAudioModeWidget", "Form"));
    m_exitBtn->setText(QCoreApplication::translate("CAudioModeWidget", "Switch to video"));
}

void CAudioModeWidget::setWaterMark(bool enabled, const QString &text)
{
    m_bWaterMark = enabled;
    m_waterMarkText = text;
    update();
}

void CAudioModeWidget::updateScale(double scale)
{
    m_scale = scale;
    QFont font = m_exitBtn->font();
    // Font and button grow from the same base values: a scale of 1.5 gives 36 pixel text on a 420
    // pixel button, and fractions are cut off.
    font.setPixelSize(int(24 * scale));
    m_exitBtn->setFont(font);
    const int side = int(280 * scale);
    m_exitBtn->setFixedSize(side, side);
}

void CAudioModeWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The event still belongs to Qt and lives only for this call, so receivers need a direct
    // connection and must not keep the pointer.
    emit sigMousePress(event);
}

void CAudioModeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    emit sigMouseRelease(event);
}

void CAudioModeWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    emit sigMouseMove(event);
}

void CAudioModeWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // The dark surface is the styled background Qt paints before this.
    m_bPaintedWaterMark = false;
    // A text of nothing but blanks counts as no watermark, and the painted flag then stays false.
    if (m_bWaterMark && !m_waterMarkText.trimmed().isEmpty()) {
        QPainter painter(this);
        drawWatermark(&painter, m_waterMarkText, width(), height(), m_scale);
        m_bPaintedWaterMark = true;
    }
}

} // namespace kx_app::views
