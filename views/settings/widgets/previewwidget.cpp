#include "views/settings/widgets/previewwidget.h"

#include "views/settings/widgets/settingspalette.h"

#include <QPainter>

#include <libyuv.h>

namespace kx_app::views {

using kx::engine::KXFrame;

namespace {
// Pictures larger than this are refused: a corrupt size must not make us allocate
// gigabytes.
constexpr int kMaxSide = 8192;
} // namespace

CSettingsPreviewWidget::CSettingsPreviewWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage CSettingsPreviewWidget::convertFrame(const KXFrame &frame, QImage *reuse)
{
    const int w = frame.size.width;
    const int h = frame.size.height;
    if (!frame.data || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return QImage();
    const int64_t needed = kx::engine::kxFrameBytesNeeded(frame.pix_fmt, w, h);
    if (needed <= 0 || int64_t(frame.data_size) < needed)
        return QImage();
    const int64_t available = int64_t(frame.data_size);
    const bool bgra = frame.pix_fmt == kx::engine::KX_PIX_FMT_BGRA32;
    // Stride of the first plane when given, tightly packed otherwise; the buffer
    // must hold every row at that stride. Checked before anything is written.
    const int stride = frame.frame_int1 > 0 ? frame.frame_int1 : (bgra ? w * 4 : w);
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const int cstride = (bgra || stride == w) ? cw : (stride + 1) / 2;
    if (bgra) {
        if (stride < w * 4 || int64_t(stride) * (h - 1) + int64_t(w) * 4 > available)
            return QImage();
    } else {
        if (stride < w || int64_t(stride) * h + 2 * int64_t(cstride) * ch > available)
            return QImage();
    }

    QImage out;
    if (reuse && reuse->width() == w && reuse->height() == h && reuse->format() == QImage::Format_RGB32)
        out = std::move(*reuse);
    else
        out = QImage(w, h, QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    const auto *src = static_cast<const uint8_t *>(frame.data);
    if (bgra) {
        // BGRA in memory is libyuv's ARGB and Qt's RGB32 on little-endian machines.
        libyuv::ARGBCopy(src, stride, out.bits(), int(out.bytesPerLine()), w, h);
    } else {
        const uint8_t *y = src;
        const uint8_t *u = src + int64_t(stride) * h;
        const uint8_t *v = u + int64_t(cstride) * ch;
        libyuv::I420ToARGB(y, stride, u, cstride, v, cstride, out.bits(), int(out.bytesPerLine()), w, h);
    }
    return out;
}

bool CSettingsPreviewWidget::setFrame(const KXFrame &frame)
{
    // The previous picture's buffer is reused; a refused frame leaves it alone.
    QImage next = convertFrame(frame, &m_image);
    if (next.isNull()) {
        ++m_refused;
        return false;
    }
    m_image = std::move(next);
    ++m_accepted;
    update();
    return true;
}

void CSettingsPreviewWidget::setImage(const QImage &image)
{
    if (image.isNull())
        return;
    m_image = image;
    ++m_accepted;
    update();
}

void CSettingsPreviewWidget::clear()
{
    m_image = QImage();
    update();
}

void CSettingsPreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), settingspalette::kPreviewBackground);
    if (m_image.isNull()) {
        p.setPen(settingspalette::kPreviewText);
        p.drawText(rect(), Qt::AlignCenter, tr("Camera preview"));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, m_image);
}

} // namespace kx_app::views
