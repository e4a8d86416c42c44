/*
 * Paints a push button entirely by itself as a colour disc, an SVG picture or a disc filled with a
 * picture. The setters only store state and ask for a repaint; paintEvent() then decides which
 * content wins. A picture path is never cleared again, so once one is set the plain colour is kept
 * but no longer drawn.
 */
#include "views/share/annotation/colorbutton.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

ColorButton::ColorButton(QWidget *parent) : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ColorButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ColorButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void ColorButton::setTransparentImage()
{
    m_transparentImage = QStringLiteral(":/resources/images/share/ScreenDrawing/bg_transparent_default.svg");
    m_imageSet = true;
    update();
}

void ColorButton::setUploadImage()
{
    m_uploadImage = QStringLiteral(":/resources/images/share/ScreenDrawing/btn_upload.svg");
    m_imageSet = true;
    update();
}

void ColorButton::setCircleImage()
{
    m_circleImage = QStringLiteral(":/resources/images/share/ScreenDrawing/icon_circle_ploygon.svg");
    m_imageSet = true;
    update();
}

// Shares its path with setCircleImage(), so whichever was called last shows; the rectangle pair
// works the same way.
void ColorButton::setCircleCheckedImage()
{
    m_circleImage = QStringLiteral(":/resources/images/share/ScreenDrawing/icon_circle_ploygon_check.svg");
    m_imageSet = true;
    update();
}

void ColorButton::setRectImage()
{
    m_rectImage = QStringLiteral(":/resources/images/share/ScreenDrawing/icon_rect_ploygon.svg");
    m_imageSet = true;
    update();
}

void ColorButton::setRectCheckedImage()
{
    m_rectImage = QStringLiteral(":/resources/images/share/ScreenDrawing/icon_rect_ploygon_check.svg");
    m_imageSet = true;
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
    const int w = width(), h = height();
    const int cx = w / 2, cy = h / 2;
    QString picture;
    // The order is the priority: upload, then rectangle, then circle. The first path that is not
    // blank is drawn.
    for (const QString &path : {m_uploadImage, m_rectImage, m_circleImage}) {
        if (!path.trimmed().isEmpty()) {
            picture = path;
            break;
        }
    }
    if (!picture.isEmpty()) {
        QSvgRenderer svg(picture);
        svg.render(&p, QRectF(4, 4, w - 8, h - 8));
    } else if (m_imageSet && !m_transparentImage.isEmpty()) {
        // The brush pattern starts at the widget's corner, so a pixmap of the full widget size
        // lines up with the disc and does not repeat inside it.
        QPixmap pm(w, h);
        pm.fill(Qt::transparent);
        {
            // This painter has to end before the pixmap is used as a brush, hence the inner scope.
            QPainter pp(&pm);
            QSvgRenderer svg(m_transparentImage);
            svg.render(&pp, QRectF(0, 0, w, h));
        }
        p.setBrush(QBrush(pm));
        p.drawEllipse(QPoint(cx, cy), cx - 4, cy - 4);
    } else {
        p.setBrush(QBrush(m_color));
        p.drawEllipse(QPoint(cx, cy), cx - 4, cy - 4);
    }
    // The ring goes on top of any content. On a 38 pixel button the disc has radius 15 and the
    // ring 18, which leaves a gap between them.
    if (m_selected) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p.drawEllipse(QPoint(cx, cy), cx - 1, cy - 1);
    }
}
