#include "models/screenthread.h"

#include "engine/kxsdkmanager.h"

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
    do {
        grabAndSend();
        if (m_bAbandon.load(std::memory_order_relaxed))
            break;
        msleep(kIntervalMs);
    } while (!m_bIsStopped.load(std::memory_order_relaxed));
    m_bIsStopped.store(false, std::memory_order_relaxed);
    qInfo() << "done, m_bIsStopped:" << m_bIsStopped.load(std::memory_order_relaxed);
}

void ScreenThread::grabAndSend()
{
    auto slot = std::make_shared<GrabSlot>();
    const bool whiteBoard = m_bIsWhiteBoard.load(std::memory_order_relaxed);
    const WId winId = WId(m_winId.load(std::memory_order_relaxed));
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

    const QImage picture = slot->image.isNull()
                               ? QImage()
                               : slot->image.convertToFormat(QImage::Format_ARGB32);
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
