/*
 * Builds frames whose bytes are known, so that tests can compare drawn pixels with computed ones.
 * i420Frame() gives one flat colour, shaderColour() the RGB to expect for it, and
 * maxChannelError() the distance between the two. demoPicture() paints a recognisable image that
 * bgraFrameOf() and i420FrameOf() turn into frames of either pixel format. Each frame points into
 * the buffer stored beside it, so the pair has to stay together.
 */
#pragma once

// Pictures and frames with known pixels for the render widget tests.

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <libyuv/convert.h>
#include <libyuv/convert_from_argb.h>

#include <memory>
#include <vector>

#include "engine/kxsdk/kxrecords.h"
#include "helpers/userconfigutils.h"

namespace rendertest {

inline void initUserConfig()
{
    using kx_app::helpers::CUserConfigUtils;
    // The path comes from the application object, so one must exist by now. The instance is set up
    // before its configuration path is asked for.
    CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    QDir().mkpath(CUserConfigUtils::getUserConfigPath());
}

// A frame and the buffer it points into.
struct OwnedFrame
{
    std::vector<unsigned char> buffer;
    kx::engine::KXFrame frame;

    // Call this after the last change to the buffer's size, since growing it may move the bytes. A
    // moved OwnedFrame stays valid, but a copy still points into the source's buffer until bind()
    // is called on it.
    void bind()
    {
        frame.data = buffer.data();
        frame.data_size = static_cast<int>(buffer.size());
    }
};

inline OwnedFrame i420Frame(int w, int h, int y, int u, int v, bool remote = true, int deviceId = 7001)
{
    OwnedFrame f;
    // Chroma is halved in both directions and rounded up, so odd sizes keep their last column and
    // row. A 5 x 3 frame has 3 x 2 chroma planes and needs 15 + 2 * 6 = 27 bytes.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    f.buffer.assign(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch, 0);
    // The planes follow each other without padding: Y, then U, then V.
    std::fill(f.buffer.begin(), f.buffer.begin() + static_cast<long>(w) * h, static_cast<unsigned char>(y));
    auto *uStart = f.buffer.data() + static_cast<size_t>(w) * h;
    std::fill(uStart, uStart + static_cast<size_t>(cw) * ch, static_cast<unsigned char>(u));
    std::fill(uStart + static_cast<size_t>(cw) * ch, f.buffer.data() + f.buffer.size(), static_cast<unsigned char>(v));
    f.frame.stream_type = kx::engine::KX_STREAM_VIDEO;
    f.frame.pix_fmt = kx::engine::KX_PIX_FMT_YUV420P;
    f.frame.is_remote = remote;
    f.frame.device_id = deviceId;
    f.frame.size.width = w;
    f.frame.size.height = h;
    f.bind();
    return f;
}

// RGB the shader gives for full-range Y, U, V (BT.601 coefficients, no offset).
inline QColor shaderColour(int y, int u, int v)
{
    // The chroma centre is 127.5, so 128 is not quite neutral: Y = 100 with U = V = 128 gives
    // (101, 100, 101).
    const double Y = y / 255.0;
    const double U = u / 255.0 - 0.5;
    const double V = v / 255.0 - 0.5;
    // Adding 0.5 before the cast rounds to the nearest step, and the bounds catch strong chroma
    // that leaves the range 0 to 255.
    auto clamp = [](double c) { return qBound(0, static_cast<int>(c * 255.0 + 0.5), 255); };
    return QColor(clamp(Y + 1.13983 * V), clamp(Y - 0.39465 * U - 0.58060 * V), clamp(Y + 2.03211 * U));
}

// Takes the worst of red, green and blue, so one bound covers all three. Alpha is ignored.
inline int maxChannelError(QRgb a, const QColor &b)
{
    return qMax(qAbs(qRed(a) - b.red()), qMax(qAbs(qGreen(a) - b.green()), qAbs(qBlue(a) - b.blue())));
}

// A picture like the simulated engine's: a coloured field, the source's name in
// large letters and a bar whose place depends on the frame number.
inline QImage demoPicture(const QString &name, const QColor &colour, int frameNo = 0, QSize size = QSize(640, 360))
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont font;
    // A pixel size keeps the lettering independent of the screen's DPI; at the default height of
    // 360 it is 60.
    font.setPixelSize(size.height() / 6);
    font.setBold(true);
    p.setFont(font);
    p.drawText(img.rect(), Qt::AlignCenter, name);
    // The bar moves 16 pixels per frame and wraps at the width. At 640 it is back at the left edge
    // after 40 frames, and frame 41 puts it at 16.
    p.fillRect((frameNo * 16) % size.width(), size.height() - 24, 48, 12, QColor(255, 255, 255, 200));
    p.end();
    return img;
}

inline OwnedFrame bgraFrameOf(const QImage &picture, bool remote = true, int deviceId = 7001)
{
    // On a little-endian machine this format lies in memory as B, G, R, A, which is the order the
    // frame announces.
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    OwnedFrame f;
    f.buffer.resize(static_cast<size_t>(img.width()) * img.height() * 4);
    // Rows are copied one at a time, so the result is tightly packed whatever the stride of the
    // image.
    for (int y = 0; y < img.height(); ++y)
        memcpy(f.buffer.data() + static_cast<size_t>(y) * img.width() * 4, img.constScanLine(y),
               static_cast<size_t>(img.width()) * 4);
    f.frame.stream_type = kx::engine::KX_STREAM_VIDEO;
    f.frame.pix_fmt = kx::engine::KX_PIX_FMT_BGRA32;
    f.frame.is_remote = remote;
    f.frame.device_id = deviceId;
    f.frame.size.width = img.width();
    f.frame.size.height = img.height();
    f.bind();
    return f;
}

inline OwnedFrame i420FrameOf(const QImage &picture, bool remote = true, int deviceId = 7001)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    OwnedFrame f;
    f.buffer.resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
    uint8_t *y = f.buffer.data();
    uint8_t *u = y + static_cast<size_t>(w) * h;
    uint8_t *v = u + static_cast<size_t>(cw) * ch;
    // The J variant writes full-range values, the range shaderColour() assumes; ARGBToI420 would
    // write limited-range ones. The strides w, cw and cw match the unpadded planes laid out above.
    libyuv::ARGBToJ420(img.constBits(), img.bytesPerLine(), y, w, u, cw, v, cw, w, h);
    f.frame.stream_type = kx::engine::KX_STREAM_VIDEO;
    f.frame.pix_fmt = kx::engine::KX_PIX_FMT_YUV420P;
    f.frame.is_remote = remote;
    f.frame.device_id = deviceId;
    f.frame.size.width = w;
    f.frame.size.height = h;
    f.bind();
    return f;
}

} // namespace rendertest
