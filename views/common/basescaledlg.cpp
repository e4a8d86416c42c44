/*
 * Keeps a frameless dialog sized to the screen it stands on and lets the user drag it by a strip
 * at its top. A move records the available area under the window and, if its size changed, queues
 * a re-scale; the first show runs the same re-scale directly. That pass computes m_scale first and
 * then calls the virtual onScreenChanged(), where derived windows reload styles and sizes, and on
 * the first show it centres the result. Dragging is a small state machine: a press arms m_bDrag, a
 * move inside the strip turns it into m_bDragging, and the release ends both.
 */
#include "views/common/basescaledlg.h"

#include "app/repeatedline.h"

#include "helpers/generalutils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace kx_app {
namespace views {

// Falls back from the screen under the window's centre to the window's own screen, then to the
// primary one. With no widget or no screen the result is an empty rectangle, which computeScale()
// answers with 1.0.
QRect availableGeometryOfWidget(const QWidget *widget)
{
    if (!widget)
        return {};
    const QWidget *win = widget->window();
    const QRect g = win->frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(g.center());
    if (!screen)
        screen = win->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

static QScreen *screenUnderCentre(const QWidget *v)
{
    qDebug() << v;
    const QPoint centre(v->x() + v->width() / 2, v->y() + v->height() / 2);
    if (QScreen *screen = QGuiApplication::screenAt(centre))
        return screen;
    qWarning() << "Can not get valid screen by center point:" << centre;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        return primary;
    qWarning() << "primaryScreen is invalid";
    return nullptr;
}

CBaseScaleDlg::CBaseScaleDlg(QWidget *parent)
    : QDialog(parent, Qt::WindowFlags())
{
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/logo_about.png")));
    // Exactly frameless plus the minimize hint, without any window-type bits.
    setWindowFlags(Qt::WindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint));
    setMouseTracking(true);
}

CBaseScaleDlg::~CBaseScaleDlg() = default;

// For 1920 x 1040 the ratio 1.85 exceeds 16:9, so the height counts: 1040 / 1080 * 1.2 = 1.16. For
// 1280 x 1024 the width counts: 1280 / 1920 * 1.2 = 0.8. An empty area gives 1.0, which also
// avoids a division by zero.
double CBaseScaleDlg::computeScale(int availableWidth, int availableHeight, double factor)
{
    if (availableWidth <= 0 || availableHeight <= 0)
        return 1.0;
    const double ratio = double(availableWidth) / double(availableHeight);
    if (ratio > 1.7777777777777777)
        return availableHeight / 1080.0 * factor;
    return availableWidth / 1920.0 * factor;
}

QRect CBaseScaleDlg::availableScreenGeometry() const
{
    return availableGeometryOfWidget(this);
}

void CBaseScaleDlg::onScreenChanged()
{
    qDebug() << "CBaseScaleDlg::onScreenChanged";
}

void CBaseScaleDlg::setScreenChanged()
{
    // Normally moveEvent() has filled these already; this covers a first show that no move came
    // before.
    if (m_lastAvailableWidth == 0 || m_lastAvailableHeight == 0) {
        const QRect avail = availableScreenGeometry();
        m_lastAvailableWidth = avail.width();
        m_lastAvailableHeight = avail.height();
    }
    m_scale = computeScale(m_lastAvailableWidth, m_lastAvailableHeight, m_scaleFactor);
    m_scaledArea = QSize(m_lastAvailableWidth, m_lastAvailableHeight);
    onScreenChanged();

    // The flag is cleared before centring because that moves the window and so can re-enter
    // moveEvent(). Centring comes after onScreenChanged() because it uses the size the derived
    // window has just set.
    if (m_bFirstShow) {
        m_bFirstShow = false;
        qInfo() << "Dialog firstly show and center it:" << m_bCenterOnFirstShow << this
                << ", initial position:" << x() << y() << ", size:" << width() << height();
        if (m_bCenterOnFirstShow)
            centerWindowOnScreen(nullptr);
    }
}

// Uses m_scale as it is now, so a style loaded before the first re-scale gets 1.0;
// onScreenChanged() is the place to call it.
void CBaseScaleDlg::setScaledStyle(const QString &path)
{
    helpers::CGeneralUtils::setScaledStyle(this, path, m_scale);
}

QScreen *CBaseScaleDlg::getDisplayScreen(QWidget *reference) const
{
    const QWidget *v = reference ? reference : this;
    return screenUnderCentre(v);
}

// The reference only selects the screen; the dialog is centred in that screen's available area,
// not over the reference. A 600 x 400 dialog in 1920 x 1040 at the origin goes to 660, 320.
void CBaseScaleDlg::centerWindowOnScreen(QWidget *reference)
{
    qDebug() << reference;
    QScreen *screen = getDisplayScreen(reference);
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
    qInfo() << "Move window to" << x << y << ", window:" << this;
    move(x, y);
}

// Push buttons in a QDialog are auto-default, so Enter would click one of them. Only children that
// exist at the time of the call are reached, so it belongs after the buttons are created.
void CBaseScaleDlg::clearDefaultButtons()
{
    const auto buttons = findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }
}

void CBaseScaleDlg::clearHoverState(QWidget *button)
{
    if (!button)
        return;
    // The attribute goes first so that the repaint caused by the leave event no longer finds the
    // button under the mouse.
    button->setAttribute(Qt::WA_UnderMouse, false);
    const QPointF pos(int(40 * m_scale), int(40 * m_scale));
    QHoverEvent leave(QEvent::HoverLeave, pos, QPointF(0, 0), Qt::NoModifier);
    QApplication::sendEvent(button, &leave);
}

void CBaseScaleDlg::mousePressEvent(QMouseEvent *event)
{
    const Qt::WindowStates st = windowState();
    const bool maximised = st == Qt::WindowMaximized;
    if (event->button() == Qt::LeftButton && !maximised && !(st & Qt::WindowFullScreen)) {
        // Windows that are drawn on (the whiteboard) come here with every
        // stroke: the first press, then a line a minute with the count.
        static kx_app::logging::CRepeatedLine line;
        if (line.pass())
            qDebug() << "LeftButton press and not maximized, set m_bDrag to true." << this
                     << ", presses since last line:" << line.heldBefore();
        m_bDrag = true;
        m_pressPos = event->pos();
    }
    QDialog::mousePressEvent(event);
}

// m_pressPos is the grab point inside the window, so subtracting it keeps that point under the
// mouse. Grabbed at 30, 10 with the mouse now at 530, 210, the window goes to 500, 200; the signal
// carries the step from the old position.
void CBaseScaleDlg::dragTo(const QPoint &globalPos)
{
    const QPoint old = pos();
    const QPoint target = globalPos - m_pressPos;
    move(target);
    emit sigDragPosChanged(this, target.x() - old.x(), target.y() - old.y());
}

void CBaseScaleDlg::mouseMoveEvent(QMouseEvent *event)
{
    // A running drag skips the strip test below, so it isn't lost when the mouse gets ahead of the
    // window.
    if (m_bDragging) {
        dragTo(event->globalPos());
        return;
    }
    if (m_dragAreaHeight <= 0 || event->pos().y() > m_dragAreaHeight)
        return;
    // Mouse tracking delivers moves with no button held as well, hence the check of buttons().
    if (m_bDrag && (event->buttons() & Qt::LeftButton)) {
        m_bDragging = true;
        dragTo(event->globalPos());
    }
    QDialog::mouseMoveEvent(event);
}

void CBaseScaleDlg::mouseReleaseEvent(QMouseEvent *event)
{
    m_bDrag = false;
    if (m_bDragging) {
        m_bDragging = false;
        dragTo(event->globalPos());
    }
    QDialog::mouseReleaseEvent(event);
}

void CBaseScaleDlg::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void CBaseScaleDlg::moveEvent(QMoveEvent *event)
{
    m_bScreenChanged = false;
    const QRect avail = availableScreenGeometry();
    // Only the size is compared, so a move between two screens with equal available areas causes
    // no re-scale.
    if (avail.width() != m_lastAvailableWidth || avail.height() != m_lastAvailableHeight) {
        m_lastAvailableWidth = avail.width();
        m_lastAvailableHeight = avail.height();
        m_bScreenChanged = true;
        // Re-scaling resizes the window; doing it inside the move would fight the
        // window system, so it runs once the move has been processed.
        QMetaObject::invokeMethod(this, [this] { onMovedToNewArea(); }, Qt::QueuedConnection);
    }
    QDialog::moveEvent(event);
}

// Runs from the event loop and compares with the newest recorded area. If the window went from
// area A to B and back before the loop ran, both queued calls find A again and, with
// m_bRescaleOnNewAreaOnly set, do nothing.
void CBaseScaleDlg::onMovedToNewArea()
{
    if (m_bRescaleOnNewAreaOnly && !m_bFirstShow
        && m_scaledArea == QSize(m_lastAvailableWidth, m_lastAvailableHeight))
        return;
    setScreenChanged();
}

void CBaseScaleDlg::showEvent(QShowEvent *event)
{
    if (m_bFirstShow)
        setScreenChanged();
    QDialog::showEvent(event);
}

} // namespace views
} // namespace kx_app
