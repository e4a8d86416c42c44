#include "views/share/overlay/whiteboardsurface.h"

#include <QDebug>
#include <QRegularExpression>
#include <QVBoxLayout>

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
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::Tool);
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

void WhiteBoard::setBackgroundColor(const QString &color)
{
    bg->setStyleSheet(QStringLiteral("#bg{background-color: ") + sheetColour(color) + QStringLiteral("}"));
}

void WhiteBoard::clearBackgroundColor()
{
    bg->setStyleSheet(QStringLiteral("#bg{background-color: rgba(255,255,255,0)}"));
}

void WhiteBoard::showEvent(QShowEvent *event)
{
    qInfo() << "WhiteBoard::showEvent";
    QWidget::showEvent(event);
}

void WhiteBoard::hideEvent(QHideEvent *event)
{
    qInfo() << "WhiteBoard::hideEvent";
    QWidget::hideEvent(event);
}
