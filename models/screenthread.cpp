#include "models/screenthread.h"

#include "engine/kxsdkmanager.h"
#include "platform/x11capture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QScreen>
#include <QSemaphore>
#include <QtDebug>

#include <memory>

namespace kx_app {
namespace models {

namespace {

// One grab handed from the GUI thread to the capture thread.
struct GrabSlot
{
    QSemaphore ready;
    QImage image;
};

} // namespace

ScreenThread::ScreenThread(QObject *parent) : QThread(parent)
{
    qInfo() << "ScreenThread" << this << ", parent:" << parent;
}

ScreenThread::~ScreenThread()
{
    m_bAbandon.store(true, std::memory_order_relaxed);
    m_bIsStopped.store(true, std::memory_order_relaxed);
    wait();
}

void ScreenThread::setWhiteBoardAndWinId(bool isWhiteBoard, WId winid)
{
    qInfo() << "isWhiteBoard:" << isWhiteBoard << ", winid:" << winid;
    m_bIsWhiteBoard.store(isWhiteBoard, std::memory_order_relaxed);
    m_winId.store(quintptr(winid), std::memory_order_relaxed);
}

void ScreenThread::stop()
{
    qInfo() << "m_bIsStopped:" << m_bIsStopped.load(std::memory_order_relaxed);
    m_bStoppedBeforeStart.store(!isRunning(), std::memory_order_relaxed);
    m_bIsStopped.store(true, std::memory_order_relaxed);
    qInfo() << "done, m_bIsStopped:" << m_bIsStopped.load(std::memory_order_relaxed);
}

void ScreenThread::run()
{
    qInfo() << "m_bIsStopped:" << m_bIsStopped.load(std::memory_order_relaxed) << this;
    if (m_bIsStopped.load(std::memory_order_relaxed)
        && m_bStoppedBeforeStart.exchange(false, std::memory_order_relaxed)) {
        qWarning() << "Invalid m_bIsStopped, set its value to false";
        m_bIsStopped.store(false, std::memory_order_relaxed);
    }
    // A new run starts from nothing the engine is known to have.
    m_lastWhiteBoard = QImage();
    // The thread's own connection to the X server, when the program runs on one.
    std::unique_ptr<vym::x11::ScreenGrabber> grabber;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        grabber = std::make_unique<vym::x11::ScreenGrabber>();
        if (!grabber->isOpen())
            grabber.reset();
    }
    do {
        grabAndSend(grabber.get());
        if (m_bAbandon.load(std::memory_order_relaxed))
            break;
        msleep(kIntervalMs);
    } while (!m_bIsStopped.load(std::memory_order_relaxed));
    m_bIsStopped.store(false, std::memory_order_relaxed);
    qInfo() << "done, m_bIsStopped:" << m_bIsStopped.load(std::memory_order_relaxed);
}

void ScreenThread::grabAndSend(vym::x11::ScreenGrabber *grabber)
{
    auto slot = std::make_shared<GrabSlot>();
    const bool whiteBoard = m_bIsWhiteBoard.load(std::memory_order_relaxed);
    const WId winId = WId(m_winId.load(std::memory_order_relaxed));
    if (grabber) {
        const vym::x11::ScreenGrab grab = grabber->grab(whiteBoard ? static_cast<unsigned long>(winId) : 0);
        // The server's fourth byte is not an alpha: read as RGB32, then made
        // opaque ARGB32 as the toolkit's grab gives it.
        if (grab.width > 0)
            slot->image = QImage(grab.pixels, grab.width, grab.height, grab.stride, QImage::Format_RGB32)
                              .convertToFormat(QImage::Format_ARGB32);
        sendPicture(slot->image, whiteBoard);
        return;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [slot, whiteBoard, winId] {
            QScreen *screen = QGuiApplication::primaryScreen();
            if (screen) {
                const QPixmap grab =
                    whiteBoard ? screen->grabWindow(winId, 0, 0, -1, -1) : screen->grabWindow(0);
                slot->image = grab.toImage();
            }
            slot->ready.release();
        },
        Qt::QueuedConnection);
    // Wait for the GUI thread without blocking it for good: the owner may be
    // waiting for this thread to end.
    while (!slot->ready.tryAcquire(1, 20)) {
        if (m_bAbandon.load(std::memory_order_relaxed))
            return;
    }

    sendPicture(slot->image.isNull() ? QImage() : slot->image.convertToFormat(QImage::Format_ARGB32), whiteBoard);
}

void ScreenThread::sendPicture(const QImage &picture, bool whiteBoard)
{
    if (whiteBoard && !picture.isNull() && picture == m_lastWhiteBoard)
        return;
    m_lastWhiteBoard = whiteBoard ? picture : QImage();
    handOver(picture);
}

void ScreenThread::handOver(const QImage &picture)
{
    kx::engine::KXContentSourceInfo info;
    info.type = 3;
    info.windowTitle.clear();
    info.windowId = nullptr;
    info.keepRatio = false;
    info.captureX = 0;
    info.captureY = 0;
    info.captureSize.width = picture.width();
    info.captureSize.height = picture.height();
    // Format_ARGB32 lies in memory as blue, green, red, alpha on little-endian
    // machines: the engine's BGRA.
    info.data = picture.isNull() ? nullptr : const_cast<unsigned char *>(picture.constBits());
    info.stride = picture.isNull() ? 0 : picture.bytesPerLine();
    info.pixelFormat = kx::engine::KX_PIX_FMT_BGRA32;
    info.valid = !picture.isNull();
    info.content_int1 = picture.isNull() ? 0 : int(picture.sizeInBytes());
    CKXSdkManager::m_pInstance->setLocalContentSource(info);
}

} // namespace models
} // namespace kx_app
