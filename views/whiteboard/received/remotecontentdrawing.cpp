/*
 * Takes the mouse over received content and, depending on m_bDrawing, either emits it as signals
 * or sends it to the engine link as begin, move and end. The local picture comes from a
 * RemotePaintWidget laid over the whole layer, which handles the same events first and lets them
 * travel up to this widget. Tool choices go to that canvas and, while joined, to the engine in its
 * own units. Engine calls are skipped, not queued, while the conversation is not joined. Changes
 * to the canvas are reported outward as a region, at a limited rate.
 */
#include "views/whiteboard/received/remotecontentdrawing.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPen>
#include <QTimer>
#include <QVBoxLayout>

#include "helpers/generalutils.h"
#include "views/common/seethroughshape.h"
#include "views/whiteboard/native/whiteboardenginelink.h"
#include "views/whiteboard/received/remotepaintwidget.h"

namespace kx_app::views {

namespace {
const char kIdleSheet[] = ":/resources/qss/whiteboard/remote-content-drawing.qss";
} // namespace

RemoteContentDrawing::RemoteContentDrawing(QWidget *parent)
    : CBaseScaleWgt(parent), m_link(WhiteBoardEngineLink::instance())
{
    setObjectName(QStringLiteral("RemoteContentDrawing"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pW = new QWidget(this);
    m_pW->setObjectName(QStringLiteral("w"));
    layout->addWidget(m_pW);
    m_pPaintWidget = new RemotePaintWidget(m_pW);
    m_pPaintWidget->setObjectName(QStringLiteral("paintWidget"));
    // Only a starting size; resizeEvent later fits the canvas to the layer.
    m_pPaintWidget->setGeometry(0, 0, 951, 461);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool);
    // Qt keeps mouse tracking per widget. Without it a widget gets moves only while a button is
    // held, so it is set on the layer and on both widgets that cover it.
    setAttribute(Qt::WA_MouseTracking);
    m_pW->setAttribute(Qt::WA_MouseTracking);
    m_pPaintWidget->setAttribute(Qt::WA_MouseTracking);
    helpers::CGeneralUtils::setScaledStyle(m_pW, QString::fromLatin1(kIdleSheet), 1.0);
    m_pPaintWidget->hide();
    m_pPaintWidget->setPaintEnabled(false);
    m_pPaintWidget->setModelType(PW::Pen);

    // The painted area is worked out from a picture of the canvas: at most
    // once per this interval while a stroke grows.
    m_pAreaTimer = new QTimer(this);
    m_pAreaTimer->setSingleShot(true);
    m_pAreaTimer->setInterval(30);
    connect(m_pAreaTimer, &QTimer::timeout, this, [this] { emit sigPaintedAreaChanged(paintedArea()); });
    connect(m_pPaintWidget, &RemotePaintWidget::sigPictureChanged, this, &RemoteContentDrawing::schedulePaintedArea);
}

void RemoteContentDrawing::schedulePaintedArea()
{
    // A running timer is not restarted: doing so on each move would hold back the report until the
    // stroke paused for 30 ms.
    if (!m_pAreaTimer->isActive())
        m_pAreaTimer->start();
}

QRegion RemoteContentDrawing::paintedArea() const
{
    // These checks come first because working out the region means taking a picture of the canvas,
    // which is wasted when nothing can be visible.
    if (!m_bDrawing || m_pPaintWidget->isHidden() || m_pPaintWidget->items().isEmpty()
        || m_pPaintWidget->size().isEmpty())
        return QRegion();
    // The region is found in the canvas's coordinates and shifted into those of the layer.
    return CSeeThroughShape::paintedRegion(m_pPaintWidget).translated(m_pPaintWidget->mapTo(this, QPoint()));
}

RemoteContentDrawing::~RemoteContentDrawing()
{
    qInfo() << "kx_app::views::RemoteContentDrawing::~RemoteContentDrawing";
}

bool RemoteContentDrawing::joined() const
{
    return m_link->isJoined();
}

QPoint RemoteContentDrawing::engineCoordinates(QPoint local, int width, int height)
{
    const int x = local.x();
    const int y = local.y();
    const int hw = width / 2;
    const int hh = height / 2;
    // For a layer of 1200 by 800 the step is 3, so (700,100) becomes (703,100) and (700,500)
    // becomes (703,503). At 800 by 600 the step is 2, so (500,400) becomes (502,402).
    const int d = width >= 1000 ? 3 : 2;
    if (x > hw && y < hh)
        return {x + d, y};
    if (x < hw && y > hh)
        return {x, y + d};
    if (x > hw && y > hh)
        return {x + d, y + d};
    // Points exactly on a middle line end here too, because the comparisons are strict: (600,500)
    // in 1200 by 800 stays as it is.
    return {x, y};
}

int RemoteContentDrawing::engineLineWidth(int width)
{
    switch (width) {
    case 3: return 2;
    case 5: return 5;
    case 7: return 8;
    default: return width;
    }
}

void RemoteContentDrawing::mousePressEvent(QMouseEvent *event)
{
    qInfo() << " RemoteContentDrawing mousePressEvent x:" << event->pos().x() << "y:" << event->pos().y()
            << "rect width:" << width() << "rect height:" << height();
    if (!m_bDrawing) {
        emit sigMousePress(event);
        return;
    }
    if (joined()) {
        const QPoint p = engineCoordinates(event->pos(), width(), height());
        m_link->setMouseBegin(p.x(), p.y());
    }
}

void RemoteContentDrawing::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_bDrawing) {
        emit sigMouseMove(event);
        return;
    }
    qInfo() << " RemoteContentDrawing mouseMoveEvent x:" << event->pos().x() << "y:" << event->pos().y()
            << "rect width:" << width() << "rect height:" << height();
    if (joined()) {
        const QPoint p = engineCoordinates(event->pos(), width(), height());
        m_link->setMouseMove(p.x(), p.y());
    }
}

void RemoteContentDrawing::mouseReleaseEvent(QMouseEvent *event)
{
    qInfo() << " RemoteContentDrawing mouseReleaseEvent";
    // There is no signal for releases, so while drawing is off they go no further.
    if (!m_bDrawing)
        return;
    if (joined()) {
        const QPoint p = engineCoordinates(event->pos(), width(), height());
        m_link->setMouseEnd(p.x(), p.y());
    }
}

void RemoteContentDrawing::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_bDrawing)
        emit sigMouseDoubleClick(this, event);
}

void RemoteContentDrawing::resizeEvent(QResizeEvent *event)
{
    CBaseScaleWgt::resizeEvent(event);
    // The engine gets points in layer pixels, so its canvas has to follow the layer's size.
    if (joined())
        m_link->resizeCanvas(width(), height());
    m_pPaintWidget->move(0, 0);
    m_pPaintWidget->setFixedSize(size());
    // The strokes are stretched to the new size, so the region reported earlier no longer fits.
    schedulePaintedArea();
}

void RemoteContentDrawing::slotOnEnableContentDrawing(bool isEnable)
{
    qInfo() << "RemoteContentDrawing::slotOnEnableContentDrawing" << isEnable;
    if (isEnable) {
        // Enabling twice changes nothing and emits nothing, whereas disabling always runs through
        // and emits both signals again.
        if (m_bDrawing)
            return;
        m_bDrawing = true;
        m_pPaintWidget->show();
        m_pPaintWidget->setPaintEnabled(true);
    } else {
        m_bDrawing = false;
        m_pPaintWidget->hide();
        m_pPaintWidget->setPaintEnabled(false);
    }
    // The canvas must already be shown or hidden here, because paintedArea() returns an empty
    // region for a hidden one.
    emit sigDrawingChanged(m_bDrawing);
    emit sigPaintedAreaChanged(paintedArea());
}

void RemoteContentDrawing::slotOnPenMode(QColor color, double width)
{
    qInfo() << "color:" << color << ", width:" << width;
    // The square cap does not last: the canvas's setPen puts its own cap style in its place.
    m_pPaintWidget->setPen(QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (!joined())
        return;
    // The fraction is cut off before the lookup, so 3.9 counts as 3 and is sent as 2.
    m_link->setLineWidth(engineLineWidth(int(width)));
    if (color.alpha() != 255)
        return;
    // rgb() fills the top byte with 0xff, which the mask removes: red 0xffff0000 becomes 0xff0000.
    // Four colours are passed on, with 0xfffc00 sent as full yellow; for others the engine keeps
    // its previous colour.
    const QRgb rgb = color.rgb() & 0xffffff;
    if (rgb == 0x000000)
        m_link->setPenColor(0, 0, 0, 1.0f);
    else if (rgb == 0xff0000)
        m_link->setPenColor(1.0f, 0, 0, 1.0f);
    else if (rgb == 0x0000ff)
        m_link->setPenColor(0, 0, 1.0f, 1.0f);
    else if (rgb == 0xfffc00)
        m_link->setPenColor(1.0f, 1.0f, 0, 1.0f);
}

void RemoteContentDrawing::slotOnShapeMode(int modelType, int ploygonType)
{
    qInfo() << "modelType:" << modelType << ", ploygonType:" << ploygonType;
    m_pPaintWidget->setModelType(modelType);
    m_pPaintWidget->setPloygonType(ploygonType);
    if (!joined())
        return;
    // The numbers are the engine's shape types, the same as kPencil, kCircle and kRectangle in
    // whiteboardstrokes.h. Any other combination leaves the engine on its last shape.
    if (modelType == PW::Pen)
        m_link->setShapeType(8);
    else if (modelType == PW::Ploygon && ploygonType == PW::Circle)
        m_link->setShapeType(2);
    else if (modelType == PW::Ploygon && ploygonType == PW::Rectangle)
        m_link->setShapeType(4);
}

void RemoteContentDrawing::slotOnBtnEraserClicked()
{
    qInfo() << "RemoteContentDrawing::slotOnBtnEraserClicked";
    m_pPaintWidget->clear();
    if (joined())
        m_link->clearCanvas();
}

void RemoteContentDrawing::stopDrawing()
{
    qInfo() << "kx_app::views::RemoteContentDrawing::stopDrawing";
    if (joined()) {
        m_link->setShapeType(8);
        m_link->setPenColor(0, 0, 0, 1.0f);
        // Equals engineLineWidth(3), so the engine matches the black pen of width 3 given to the
        // canvas below.
        m_link->setLineWidth(2);
    }
    m_bDrawing = false;
    m_pPaintWidget->clear();
    m_pPaintWidget->setPen(QPen(QBrush(Qt::black), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_pPaintWidget->setModelType(PW::Pen);
    m_pPaintWidget->hide();
    m_pPaintWidget->setPaintEnabled(false);
    helpers::CGeneralUtils::setScaledStyle(m_pW, QString::fromLatin1(kIdleSheet), 1.0);
    // clear() above has announced a changed picture and so may have started the timer. It is
    // stopped because the empty region is sent directly.
    m_pAreaTimer->stop();
    emit sigDrawingChanged(false);
    emit sigPaintedAreaChanged(QRegion());
}

void RemoteContentDrawing::clearPaintData()
{
    qInfo() << "kx_app::views::RemoteContentDrawing::clearPaintData";
    // Only the local picture goes: the engine's canvas and the drawing mode stay as they are. The
    // new region follows through the timer.
    m_pPaintWidget->clear();
}

} // namespace kx_app::views
