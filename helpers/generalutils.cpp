/*
 * Sets style sheets and rounded pictures on widgets. Sheet text passes through resolveStyleColours
 * and, in the scaled variant, line by line through scaleStyleLine before it reaches the widget. A
 * picture is checked by its header on the calling thread, then decoded and drawn by roundedPicture
 * on a picture thread. The result comes back to the label on the GUI thread, where a request
 * number kept as a property of the label decides whether it is still wanted.
 */
#include "helpers/generalutils.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QTextStream>
#include <QWidget>

#include "helpers/pictureloader.h"
#include "helpers/stylecolours.h"

#include <cmath>
#include <exception>
#include <limits>

namespace kx_app {
namespace helpers {

namespace {

const QRegularExpression &digitRun()
{
    static const QRegularExpression re(QStringLiteral("([0-9]+)"));
    return re;
}

// A character that makes a digit run part of something longer: another number,
// a decimal fraction, an identifier or a colour code.
bool gluedBefore(QChar c)
{
    // A minus sign does not count as glue, so at scale 1.5 "-4px" keeps its sign and becomes
    // "-6px".
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('.');
}

// Letters may follow, unlike before the number, because a unit stands right behind it: 12px
// scales, 12.5 does not.
bool gluedAfter(QChar c)
{
    return c.isDigit() || c == QLatin1Char('.');
}

} // namespace

QString CGeneralUtils::scaleStyleLine(const QString &line, double scale)
{
    QString text = line.trimmed();
    if (!text.contains(QLatin1Char('$')))
        return text;
    text.remove(QLatin1Char('$'));

    // The first digit run alone picks the number: "margin: 4px 8px$" at scale 2 gives "margin: 8px
    // 8px".
    const QRegularExpressionMatch match = digitRun().match(text);
    if (!match.hasMatch())
        return text;
    const QString number = match.captured(1);
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    // Zero must leave here, since the lower bound below would turn it into 1. Digits that overflow
    // an int fail the conversion and leave too, both with the mark already removed.
    if (!ok || n == 0)
        return text;

    double scaled = std::trunc(double(n) * scale);
    // Written as a negation so that a NaN also ends at 1. A 1px border at 0.5 truncates to 0 and
    // is lifted back to 1.
    if (!(scaled >= 1.0))
        scaled = 1.0;
    // Bounded before the cast, because converting a double outside the range of int is undefined.
    if (scaled > double(std::numeric_limits<int>::max()))
        scaled = double(std::numeric_limits<int>::max());
    const QString replacement = QString::number(int(scaled));

    QString out;
    out.reserve(text.size() + 8);
    int from = 0;
    int pos;
    // Searches the source text and not the output, so a replacement is never scaled again. With N
    // = 12 at scale 2, "12px 120px" becomes "24px 120px": the second hit is followed by a digit
    // and is copied as it was.
    while ((pos = text.indexOf(number, from)) >= 0) {
        const int end = pos + number.size();
        const bool whole = (pos == 0 || !gluedBefore(text.at(pos - 1)))
            && (end >= text.size() || !gluedAfter(text.at(end)));
        out += text.midRef(from, pos - from);
        out += whole ? replacement : number;
        from = end;
    }
    out += text.midRef(from);
    return out;
}

void CGeneralUtils::setScaledStyle(QWidget *widget, const QString &qssPath, double scale)
{
    if (!widget)
        return;
    QFile file(qssPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QString sheet;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        // Colours go in first, so the digit search sees the line's final text.
        sheet += scaleStyleLine(resolveStyleColours(line), scale);
        sheet += QLatin1Char('\n');
    }
    file.close();
    widget->setStyleSheet(sheet);
}

void CGeneralUtils::setStyle(QWidget *widget, const QString &qssPath)
{
    if (!widget)
        return;
    qDebug() << widget->objectName();
    QFile file(qssPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "Failed to open qss file:" << qssPath;
        return;
    }
    QByteArray bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    // No scaling happens here; a sheet with "$" marks needs setScaledStyle, which takes them out.
    widget->setStyleSheet(resolveStyleColours(QString::fromUtf8(bytes)));
    file.close();
    qDebug() << "Succeeded to load qss file";
}

void CGeneralUtils::setLookState(QWidget *widget, const char *name, const QVariant &value)
{
    if (!widget)
        return;
    widget->setProperty(name, value);
    // As a new sheet would: a widget not polished yet takes the property at
    // its first polish, so nothing is polished ahead of time.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    QStyle *style = widget->style();
    // Qt does not match property selectors again when a dynamic property changes; the unpolish and
    // polish pair makes the style do so, after the new value is set.
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

namespace {
// The picture drawn into a w x h rounded rectangle, optionally darkened.
QImage roundedPicture(const QImage &picture, int width, int height, int xRadius, int yRadius, bool shade)
{
    // A QImage and not a QPixmap, because this runs off the GUI thread.
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return QImage();
    // A new QImage holds uninitialised pixels, and the corners outside the clip are never painted.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    if (!painter.isActive())
        return QImage();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), xRadius, yRadius, Qt::AbsoluteSize);
    painter.setClipPath(path);
    painter.drawImage(QRect(0, 0, width, height), picture);
    if (shade) {
        painter.setPen(Qt::NoPen);
        // Black at alpha 80 of 255 takes a white pixel from 255 down to 175.
        painter.setBrush(QColor(0, 0, 0, 80));
        painter.drawRoundedRect(QRectF(0, 0, width, height), xRadius, yRadius, Qt::AbsoluteSize);
    }
    painter.end();
    return canvas;
}

// The latest drawing asked of a label: an earlier one that finishes later
// must not cover it.
const char kPictureRequest[] = "vymPictureRequest";
} // namespace

bool CGeneralUtils::drawRectroundImageOnLabel(QLabel *label, const QString &imagePath, int width, int height,
                                              int xRadius, int yRadius, bool shade)
{
    const QFileInfo info(imagePath);
    if (!label || !info.isFile() || info.size() <= 0) {
        qWarning() << "Invalid faile, isFile" << info.isFile() << ", file size:" << info.size();
        return false;
    }
    if (width <= 0 || height <= 0) {
        qWarning() << "Invalid size for image:" << width << height;
        return false;
    }
    // The header first: a picture that would take too much memory, or is none,
    // is refused before anything is decoded.
    const PictureRead header = readPictureHeader(imagePath);
    if (!header.ok()) {
        qWarning().noquote() << "Not a usable picture:" << header.why;
        return false;
    }
    // Fixed at once, so the layout settles before the picture arrives, and stays so if decoding
    // fails later.
    label->setFixedSize(width, height);
    static quint64 requests = 0;
    const quint64 request = ++requests;
    label->setProperty(kPictureRequest, request);
    // The raw pointer is enough: readPictureAsync guards the receiver and skips this answer once
    // the label is gone.
    QLabel *target = label;
    readPictureAsync(
        imagePath, QSize(width, height), Qt::IgnoreAspectRatio, label,
        [target, request](const PictureRead &read) {
            // If request 8 follows request 7 before 7 is answered, the answer to 7 finds 8 in the
            // property and is dropped.
            if (target->property(kPictureRequest).toULongLong() != request)
                return;
            if (!read.ok() || read.image.isNull()) {
                qWarning().noquote() << "Picture not drawn:" << (read.ok() ? QStringLiteral("drawing failed") : read.why);
                return;
            }
            target->setPixmap(QPixmap::fromImage(read.image));
        },
        [width, height, xRadius, yRadius, shade](const QImage &picture) {
            return roundedPicture(picture, width, height, xRadius, yRadius, shade);
        });
    qDebug() << "drawing";
    // True means the request was accepted; a later decoding failure is only logged and leaves the
    // label's previous pixmap.
    return true;
}

bool CGeneralUtils::drawRoundImageOnLabel(QLabel *label, const QString &imagePath, int width, int height)
{
    // Integer halves: a side of 41 gives a radius of 20, leaving one straight pixel on the edge.
    return drawRectroundImageOnLabel(label, imagePath, width, height, width / 2, height / 2, false);
}

bool CGeneralUtils::isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool CGeneralUtils::isNullOrEmpty(const QString &text)
{
    return text.isNull() || text.isEmpty();
}

} // namespace helpers
} // namespace kx_app
