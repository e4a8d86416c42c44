/*
 * Shows a picture that can be dragged and zoomed within the widget and delivers the visible part
 * as a pixmap. Loading checks the header at once, then reads the picture asynchronously and
 * reports through sigPictureLoaded. The mouse and wheel handlers only change the picture's
 * rectangle, m_x, m_y, m_w and m_h, and request a repaint. Painting and getPixmap both draw that
 * rectangle through renderCrop, so the delivered crop follows what is on screen.
 */
#include "views/home/profile/pictureeditwidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QWheelEvent>

#include "helpers/pictureloader.h"

namespace {
const char *const kEmptyPicture = ":/resources/images/home/my-info/bg_upload.svg";
const QColor kFrameColour(0xd1, 0xd1, 0xd1);
// 36 million pixels, roughly 144 MB at four bytes each.
const qint64 kMaxCachedPixels = 6000LL * 6000LL;
} // namespace

CPictureEditWidget::CPictureEditWidget(QWidget *parent) : QWidget(parent), m_pSource(new QPixmap)
{
    setObjectName(QStringLiteral("widget"));
}

CPictureEditWidget::~CPictureEditWidget()
{
    qInfo() << "CPictureEditWidget::~CPictureEditWidget" << __LINE__;
    delete m_pSource;
    delete m_pCrop;
    qInfo() << "done";
}

bool CPictureEditWidget::loadPicture(QString path)
{
    if (path.trimmed().isEmpty())
        return false;
    const kx_app::helpers::PictureRead header = kx_app::helpers::readPictureHeader(path);
    if (!header.ok()) {
        qWarning().noquote() << "Not a usable picture:" << header.why;
        return false;
    }
    // Numbers each accepted choice, so that when a slow load finishes after a newer one was
    // started, its result is dropped.
    const quint64 request = ++m_loadRequest;
    kx_app::helpers::readPictureAsync(
        path, QSize(kMaxSourceSide, kMaxSourceSide), Qt::KeepAspectRatio, this,
        [this, request](const kx_app::helpers::PictureRead &read) {
            if (request != m_loadRequest)
                return; // a later choice is on its way
            m_loadDone = request;
            if (!read.ok()) {
                qWarning().noquote() << "Picture not loaded:" << read.why;
                emit sigPictureLoaded(false);
                return;
            }
            *m_pSource = QPixmap::fromImage(read.image);
            m_w = read.size.width();
            m_h = read.size.height();
            // Centres the picture; one wider than the widget gets a negative offset, such as (230
            // - 800) / 2 = -285.
            m_x = (width() - m_w) / 2;
            m_y = (height() - m_h) / 2;
            // The scaled copy is recognised by its size alone, so without this reset a new picture
            // of equal size would show the old one.
            m_scaled = QPixmap();
            m_scaledSize = QSize();
            m_bLoaded = true;
            update();
            emit sigPictureLoaded(true);
        });
    return true;
}

QPixmap CPictureEditWidget::getPixmap()
{
    if (!m_bLoaded)
        return QPixmap();
    renderCrop();
    return m_pCrop ? *m_pCrop : QPixmap();
}

void CPictureEditWidget::mousePressEvent(QMouseEvent *event)
{
    m_lastX = event->x();
    m_lastY = event->y();
    m_bDragging = event->button() == Qt::LeftButton;
    setCursor(Qt::SizeAllCursor);
}

void CPictureEditWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bDragging)
        return;
    m_x += event->x() - m_lastX;
    m_y += event->y() - m_lastY;
    m_lastX = event->x();
    m_lastY = event->y();
    update();
}

void CPictureEditWidget::mouseReleaseEvent(QMouseEvent *)
{
    setCursor(Qt::ArrowCursor);
    m_bDragging = false;
}

void CPictureEditWidget::wheelEvent(QWheelEvent *event)
{
    const int d = event->angleDelta().y();
    const QPoint p = event->position().toPoint();
    const int px = p.x();
    const int py = p.y();
    if (d > 0) {
        m_w = static_cast<int>(m_w * 1.1);
        m_h = static_cast<int>(m_h * 1.1);
        // Keeps the point under the pointer still. With m_x = -285, m_w = 800 and px = 115, the
        // pointer is 400 into the picture; the width becomes 880 and m_x -325, which puts it 440
        // in, the same spot.
        m_x = static_cast<int>(m_x - (px - m_x) * 0.1);
        m_y = static_cast<int>(m_y - (py - m_y) * 0.1);
    } else {
        const int w = static_cast<int>(m_w * 0.9);
        // Tested before any member changes, so a refused step moves nothing: width 112 still
        // shrinks to 100, while 111 would give 99 and stays.
        if (w < 100)
            return;
        m_w = w;
        m_h = static_cast<int>(m_h * 0.9);
        m_x = static_cast<int>(m_x + (px - m_x) * 0.1);
        m_y = static_cast<int>(m_y + (py - m_y) * 0.1);
    }
    update();
}

void CPictureEditWidget::renderCrop()
{
    if (!m_pCrop)
        m_pCrop = new QPixmap(size());
    m_pCrop->fill(Qt::white);
    if (!m_bLoaded || m_pSource->width() <= 0 || m_pSource->height() <= 0 || m_w <= 0 || m_h <= 0)
        return;
    QPainter painter(m_pCrop);
    painter.setRenderHint(QPainter::Antialiasing);
    // Zooming in has no limit: beyond this size only the visible part is
    // scaled at each paint instead of keeping a huge scaled copy.
    if (static_cast<qint64>(m_w) * m_h > kMaxCachedPixels) {
        m_scaled = QPixmap();
        m_scaledSize = QSize();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRect(m_x, m_y, m_w, m_h), *m_pSource);
        return;
    }
    // Dragging changes only the offset, so the smooth scaling is repeated just after a zoom or a
    // new picture.
    if (m_scaledSize != QSize(m_w, m_h)) {
        m_scaled = m_pSource->scaled(m_w, m_h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledSize = QSize(m_w, m_h);
        ++m_scaleCount;
    }
    painter.drawPixmap(m_x, m_y, m_scaled);
}

void CPictureEditWidget::paintEvent(QPaintEvent *)
{
    renderCrop();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kFrameColour);
    if (m_bLoaded && m_pSource->width() > 0 && m_pSource->height() > 0) {
        // The one pixel inset leaves the fill colour visible as a frame.
        painter.drawPixmap(QRect(1, 1, width() - 2, height() - 2), *m_pCrop);
    } else {
        // At width 230 the placeholder is 69 pixels wide and starts at 80.
        const int s = static_cast<int>(width() * 0.3);
        QSvgRenderer svg(QString::fromLatin1(kEmptyPicture));
        svg.render(&painter, QRectF((width() - s) / 2, (height() - s) / 2, s, s));
    }
}
