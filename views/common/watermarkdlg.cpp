/*
 * Paints one line of text, centred and rotated, and leaves the rest of the window untouched.
 * setWaterMark and updateScale store the state that paintEvent reads. Where no compositor runs,
 * the window's shape is found by rendering this same widget into an image, so paintEvent also runs
 * for that, and whatever else it drew would become part of the shape.
 */
#include "views/common/watermarkdlg.h"

#include "views/common/celldrawing.h"
#include "views/common/commonpalette.h"
#include "views/common/seethroughshape.h"

#include <QFontMetrics>
#include <QPainter>

namespace kx_app {
namespace views {

CWatermarkDlg::CWatermarkDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CWatermarkDlg"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Dialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Only the text shows where no compositor blends the rest; faint as it is,
    // every pixel of it counts.
    CSeeThroughShape::attach(this, [this] { return CSeeThroughShape::paintedRegion(this, 1); });
}

void CWatermarkDlg::setWaterMark(bool enable, const QString &newText)
{
    if (enable == enabled && newText == text)
        return;
    enabled = enable;
    text = newText;
    update();
}

void CWatermarkDlg::updateScale(double newScale)
{
    // Only stored; the new size shows at the next paint.
    scale = newScale;
}

void CWatermarkDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (!enabled || text.trimmed().isEmpty() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("SourceHanSansCN-Bold"));
    // A factor of 0.5 gives 80 pixels; the floor of 1 is there because QFont refuses a pixel size
    // of zero or less.
    font.setPixelSize(std::max(1, int(160 * scale)));
    painter.setFont(font);
    const QFontMetrics fm(font);
    const int textWidth = fm.horizontalAdvance(text);
    const int textHeight = fm.height();
    painter.setPen(kx_app::views::commonpalette::watermarkOnWindow());
    // With the origin moved to the centre first, the rotation turns about it, and the text
    // rectangle lies symmetrically around it.
    painter.translate(width() / 2, height() / 2);
    painter.rotate(watermarkAngle(width(), height()));
    painter.drawText(QRect(-textWidth / 2, -textHeight / 2, textWidth, textHeight),
                     Qt::AlignCenter, text);
}

} // namespace views
} // namespace kx_app
