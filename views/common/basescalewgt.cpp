/*
 * Gives plain widgets the scaling that the dialog base gives dialogs, using the same
 * computeScale() rule, but without the event loop. Each move goes through refreshScale(), which
 * calls onScreenChanged() only when the size of the available area differs from the last one seen.
 * Centring is left to the caller.
 */
#include "views/common/basescalewgt.h"

#include "helpers/generalutils.h"
#include "views/common/basescaledlg.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>

namespace kx_app {
namespace views {

CBaseScaleWgt::CBaseScaleWgt(QWidget *parent)
    : QWidget(nullptr, Qt::WindowFlags())
{
    Q_UNUSED(parent);
}

CBaseScaleWgt::~CBaseScaleWgt() = default;

void CBaseScaleWgt::onScreenChanged()
{
    qDebug() << "CBaseScaleWgt::onScreenChanged";
}

QRect CBaseScaleWgt::availableScreenGeometry() const
{
    return availableGeometryOfWidget(this);
}

void CBaseScaleWgt::moveEvent(QMoveEvent *event)
{
    refreshScale();
    QWidget::moveEvent(event);
}

// The new area is stored before onScreenChanged() runs, so a move made inside an override finds
// nothing changed on the same screen and doesn't recurse. While no screen is found, the area stays
// 0 x 0, equal to the initial values, and no callback comes.
void CBaseScaleWgt::refreshScale()
{
    m_bScreenChanged = false;
    QRect avail = availableScreenGeometry();
    if (avail.width() != m_lastAvailableWidth || avail.height() != m_lastAvailableHeight) {
        m_lastAvailableWidth = avail.width();
        m_lastAvailableHeight = avail.height();
        m_bScreenChanged = true;
        // An area with an empty side is read once more; if it is still empty, computeScale()
        // yields 1.0.
        if (m_lastAvailableWidth == 0 || m_lastAvailableHeight == 0) {
            avail = availableScreenGeometry();
            m_lastAvailableWidth = avail.width();
            m_lastAvailableHeight = avail.height();
        }
        m_scale = CBaseScaleDlg::computeScale(m_lastAvailableWidth, m_lastAvailableHeight,
                                              m_scaleFactor);
        onScreenChanged();
    }
}

void CBaseScaleWgt::setScaledStyle(const QString &path)
{
    helpers::CGeneralUtils::setScaledStyle(this, path, m_scale);
}

// Returns null only when there is no primary screen either; centerWindow() then leaves the widget
// where it is.
QScreen *CBaseScaleWgt::getDisplayScreen() const
{
    qDebug() << this;
    const QPoint centre(x() + width() / 2, y() + height() / 2);
    if (QScreen *screen = QGuiApplication::screenAt(centre))
        return screen;
    qWarning() << "Can not get valid screen by center point:" << centre;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        return primary;
    qWarning() << "primaryScreen is invalid";
    return nullptr;
}

// Uses the present size, so the scale and any resize must come first. An 800 x 600 widget in 1920
// x 1040 at the origin goes to 560, 220.
void CBaseScaleWgt::centerWindow()
{
    qDebug() << this;
    QScreen *screen = getDisplayScreen();
    if (!screen) {
        qWarning() << "Can not get valid screen";
        return;
    }
    const QRect avail = screen->availableGeometry();
    qInfo() << "screen name:" << screen->name()
            << ", logicalDotsPerInchX: " << screen->logicalDotsPerInchX()
            << "logicalDotsPerInchY: " << screen->logicalDotsPerInchY();
    qInfo() << "Current screen availableGeometry:" << avail << ", geometry:" << screen->geometry();
    const int x = avail.left() + (avail.width() - width()) / 2;
    const int y = avail.top() + (avail.height() - height()) / 2;
    qInfo() << "Move window to " << x << y;
    move(x, y);
}

} // namespace views
} // namespace kx_app
