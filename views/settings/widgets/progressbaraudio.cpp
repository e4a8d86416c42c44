/*
 * Paints a level meter as evenly spaced rounded segments. Each paint draws the segments in black
 * on a white image, turns that image into a clip region, then fills the empty colour and, over it,
 * the level colour through the clip.
 */
#include "views/settings/widgets/progressbaraudio.h"

#include "views/settings/widgets/settingspalette.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QRegion>

CProgressBarAudio::CProgressBarAudio(QWidget *parent) : QProgressBar(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CProgressBarAudio::setScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    update();
}

void CProgressBarAudio::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), settingspalette::kMeterBackground);
    // At scale 1 segments are 8 wide and start every 16 pixels; the floor of 2 keeps the division
    // by step valid at tiny scales.
    const int step = qMax(2, int(16 * m_scale));
    QImage mask(size(), QImage::Format_ARGB32);
    mask.fill(Qt::white);
    {
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.setPen(Qt::NoPen);
        mp.setBrush(Qt::black);
        const qreal radius = 4 * m_scale;
        for (int i = 0; i <= width() / step; ++i)
            mp.drawRoundedRect(QRectF(i * step, 0, 8 * m_scale, height()), radius, radius);
    }
    // Only exact black counts as segment, so edge pixels softened by antialiasing fall to the
    // gaps.
    painter.setClipRegion(QRegion(QBitmap::fromImage(mask.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskOutColor))));
    painter.fillRect(rect(), settingspalette::kMeterEmpty);
    const int range = maximum() - minimum();
    if (range > 0) {
        // Width 160, range 0 to 100 and value 50 fill 80 pixels; the 64-bit product cannot
        // overflow before the division.
        const int filled = int(qint64(width()) * (value() - minimum()) / range);
        painter.fillRect(QRect(0, 0, filled, height()), settingspalette::kMeterLevel);
    }
}
