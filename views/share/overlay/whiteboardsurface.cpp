#include "views/share/overlay/whiteboardsurface.h"

#include <QDebug>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "platform/x11inputshape.h"
#include "views/common/seethroughshape.h"

WhiteBoard::WhiteBoard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WhiteBoard"));
    resize(837, 514);
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 6);
    bg = new QWidget(this);
    bg->setObjectName(QStringLiteral("bg"));
    auto *inner = new QVBoxLayout(bg);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->addWidget(bg);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // Clicks go through to the shared screen; the overlay above takes what it needs.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowTransparentForInput);
}

WhiteBoard::~WhiteBoard()
{
    qInfo() << "WhiteBoard::~WhiteBoard";
    qInfo() << "WhiteBoard::~WhiteBoard" << "done";
}

namespace {

// The annotation background texts are "rgb(r,g,b,a)"; Qt's style sheets refuse an alpha
// inside rgb() and would leave the old colour, so such a text is written as rgba().
QString sheetColour(const QString &color)
{
    static const QRegularExpression fourParts(
        QStringLiteral("^\\s*rgb\\s*\\(([^,()]+,[^,()]+,[^,()]+,[^,()]+)\\)\\s*$"));
    const QRegularExpressionMatch m = fourParts.match(color);
    return m.hasMatch() ? QStringLiteral("rgba(") + m.captured(1) + QStringLiteral(")") : color;
}

} // namespace

QColor WhiteBoard::backgroundColour(const QString &text)
{
    static const QRegularExpression parts(QStringLiteral("^\\s*rgba?\\s*\\(([^()]*)\\)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = parts.match(text);
    if (!m.hasMatch())
        return QColor(text.trimmed());
    const QStringList values = m.captured(1).split(QLatin1Char(','));
    if (values.size() != 3 && values.size() != 4)
        return QColor();
    int rgba[4] = {0, 0, 0, 255};
    for (int i = 0; i < values.size(); ++i) {
        bool ok = false;
        double v = values.at(i).trimmed().toDouble(&ok);
        if (!ok)
            return QColor();
        // An alpha written as a fraction, as style sheets also take it.
        if (i == 3 && values.at(i).contains(QLatin1Char('.')) && v <= 1.0)
            v *= 255;
        rgba[i] = qBound(0, int(v), 255);
    }
    return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void WhiteBoard::setBackgroundColor(const QString &color)
{
    const QString sheet = sheetColour(color);
    bg->setStyleSheet(QStringLiteral("#bg{background-color: ") + sheet + QStringLiteral("}"));
    const QColor shown = backgroundColour(color);
    m_seeThrough = shown.isValid() && shown.alpha() == 0;
    applyShape();
}

void WhiteBoard::clearBackgroundColor()
{
    bg->setStyleSheet(QStringLiteral("#bg{background-color: rgba(255,255,255,0)}"));
    m_seeThrough = true;
    applyShape();
}

void WhiteBoard::applyShape()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = static_cast<unsigned long>(winId());
    // Cut away while transparent: black without a compositor, and under a window
    // manager its frame would take the clicks meant for the screen beneath.
    if (m_seeThrough)
        kx_app::platform::CX11InputShape::setBoundingRegion(id, {});
    else
        kx_app::platform::CX11InputShape::resetBoundingRegion(id);
}

void WhiteBoard::showEvent(QShowEvent *event)
{
    qInfo() << "WhiteBoard::showEvent";
    QWidget::showEvent(event);
    m_composited = kx_app::views::CSeeThroughShape::compositing();
    applyShape();
}

void WhiteBoard::hideEvent(QHideEvent *event)
{
    qInfo() << "WhiteBoard::hideEvent";
    QWidget::hideEvent(event);
}
