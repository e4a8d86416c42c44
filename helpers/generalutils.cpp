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
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('.');
}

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

    const QRegularExpressionMatch match = digitRun().match(text);
    if (!match.hasMatch())
        return text;
    const QString number = match.captured(1);
    bool ok = false;
    const int n = number.toInt(&ok, 10);
    if (!ok || n == 0)
        return text;

    double scaled = std::trunc(double(n) * scale);
    if (!(scaled >= 1.0))
        scaled = 1.0;
    if (scaled > double(std::numeric_limits<int>::max()))
        scaled = double(std::numeric_limits<int>::max());
    const QString replacement = QString::number(int(scaled));

    QString out;
    out.reserve(text.size() + 8);
    int from = 0;
    int pos;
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
        sheet += scaleStyleLine(line, scale);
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
    widget->setStyleSheet(QString::fromUtf8(bytes));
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
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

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
    try {
        const QImage image(imagePath);
        if (image.isNull()) {
            qWarning() << "Not a readable picture:" << imagePath;
            return false;
        }
        QPixmap canvas(width, height);
        if (canvas.isNull()) {
            qWarning() << "Failed to create canvas";
            return false;
        }
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        if (!painter.isActive()) {
            qWarning() << "Failed to paint on canvas";
            return false;
        }
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, width, height), xRadius, yRadius, Qt::AbsoluteSize);
        painter.setClipPath(path);
        painter.drawImage(QRect(0, 0, width, height), image);
        if (shade) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 80));
            painter.drawRoundedRect(QRectF(0, 0, width, height), xRadius, yRadius, Qt::AbsoluteSize);
        }
        painter.end();
        label->setFixedSize(width, height);
        label->setPixmap(canvas);
    } catch (const std::exception &e) {
        qWarning() << "std::exception:" << e.what();
        return false;
    } catch (...) {
        qWarning() << "exception for draw image";
        return false;
    }
    qDebug() << "done";
    return true;
}

bool CGeneralUtils::drawRoundImageOnLabel(QLabel *label, const QString &imagePath, int width, int height)
{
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
