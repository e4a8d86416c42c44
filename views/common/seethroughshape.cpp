#include "views/common/seethroughshape.h"

#include "platform/x11compositor.h"
#include "platform/x11inputshape.h"

#include <QBitmap>
#include <QEvent>
#include <QPlatformSurfaceEvent>
#include <QGuiApplication>
#include <QImage>
#include <QVector>
#include <QWidget>
#include <QWindow>
#include <QtMath>

namespace kx_app {
namespace views {

namespace {

bool onX11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

} // namespace

CSeeThroughShape *CSeeThroughShape::attach(QWidget *window, RegionFn visible)
{
    if (!window)
        return nullptr;
    if (CSeeThroughShape *existing = of(window))
        return existing;
    return new CSeeThroughShape(window, std::move(visible));
}

CSeeThroughShape *CSeeThroughShape::of(const QWidget *window)
{
    return window ? window->findChild<CSeeThroughShape *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CSeeThroughShape::CSeeThroughShape(QWidget *window, RegionFn visible)
    : QObject(window), m_window(window), m_visible(std::move(visible))
{
    window->installEventFilter(this);
    followCompositing(this, [this](bool running) {
        apply();
        emit sigCompositingChanged(running);
    });
    if (window->isVisible())
        apply();
}

bool CSeeThroughShape::compositing()
{
    return !onX11() || platform::CX11Compositor::instance()->isRunning();
}

void CSeeThroughShape::followCompositing(QObject *receiver, std::function<void(bool)> f)
{
    if (onX11())
        connect(platform::CX11Compositor::instance(), &platform::CX11Compositor::sigRunningChanged, receiver,
                std::move(f));
}

QRegion CSeeThroughShape::paintedRegion(QWidget *widget, int minAlpha)
{
    if (!widget || widget->size().isEmpty())
        return QRegion();
    QImage picture(widget->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // What the widget and its children paint themselves, nothing of the
    // backgrounds behind a child.
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    if (minAlpha == 128)
        return QRegion(QBitmap::fromImage(picture.createAlphaMask(Qt::ThresholdAlphaDither)));
    QImage mask(picture.size(), QImage::Format_MonoLSB);
    mask.setColor(0, qRgb(255, 255, 255));
    mask.setColor(1, qRgb(0, 0, 0));
    mask.fill(0);
    for (int y = 0; y < picture.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(line[x]) >= minAlpha)
                mask.setPixel(x, y, 1);
    }
    return QRegion(QBitmap::fromImage(mask));
}

QRegion CSeeThroughShape::toNative(const QRegion &logical, qreal devicePixelRatio)
{
    if (qFuzzyCompare(devicePixelRatio, 1.0))
        return logical;
    QRegion out;
    for (const QRect &r : logical)
        out += QRect(QPoint(qFloor(r.left() * devicePixelRatio), qFloor(r.top() * devicePixelRatio)),
                     QPoint(qCeil((r.right() + 1) * devicePixelRatio) - 1,
                            qCeil((r.bottom() + 1) * devicePixelRatio) - 1));
    return out;
}

void CSeeThroughShape::refresh()
{
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            apply();
        },
        Qt::QueuedConnection);
}

bool CSeeThroughShape::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::WinIdChange:
            // Before the window is mapped: it never shows its black parts.
            followNativeWindow();
            apply();
            break;
        case QEvent::UpdateRequest:
        case QEvent::Resize:
            // After the repaint that follows.
            refresh();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::PlatformSurface
               && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                      == QPlatformSurfaceEvent::SurfaceCreated) {
        // The toolkit makes the native window anew for some changes of the
        // window's flags, as late as while showing it, without telling the widget.
        refresh();
    }
    return QObject::eventFilter(watched, event);
}

void CSeeThroughShape::followNativeWindow()
{
    QWindow *native = m_window->windowHandle();
    if (native && native != m_native) {
        if (m_native)
            m_native->removeEventFilter(this);
        m_native = native;
        native->installEventFilter(this);
    }
}

void CSeeThroughShape::apply()
{
    // A widget inside another window is blended by the toolkit itself.
    if (!onX11() || !m_window->isWindow() || !m_window->testAttribute(Qt::WA_WState_Created)
        || !m_window->isVisible())
        return;
    // The native window as it is now (the widget's own id may be an old one).
    const auto id = static_cast<unsigned long>(m_window->windowHandle() ? m_window->windowHandle()->winId()
                                                                         : m_window->winId());
    if (compositing()) {
        if (m_cut && platform::CX11InputShape::resetBoundingRegion(id)) {
            m_cut = false;
            m_region = QRegion();
        }
        return;
    }
    const QRegion region = (m_visible ? m_visible() : paintedRegion(m_window)) & m_window->rect();
    // A window made anew (the toolkit does so for some changes of its flags or
    // attributes) has its whole shape again.
    if (m_cut && region == m_region && id == m_cutWindow)
        return;
    QVector<QRect> rects;
    for (const QRect &r : toNative(region, m_window->devicePixelRatioF()))
        rects.append(r);
    if (platform::CX11InputShape::setBoundingRegion(id, rects)) {
        m_cut = true;
        m_region = region;
        m_cutWindow = id;
    }
}

} // namespace views
} // namespace kx_app
