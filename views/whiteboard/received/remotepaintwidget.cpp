/*
 * Records strokes and shapes from mouse events, paints them stretched to the current size and
 * removes them once the chosen time is over. While the button is held, each move rewrites one item
 * under m_itemKey, and the release normally moves on to the next key. m_items and m_stamps share
 * their keys and must change together, since the stamp holds the canvas size and time needed to
 * scale and expire the item. A timer looks for expired items, and changes to the picture are
 * announced with sigPictureChanged.
 */
#include "views/whiteboard/received/remotepaintwidget.h"

#include <QDateTime>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "helpers/userconfigutils.h"

namespace kx_app::views {

namespace {
// Shared by all canvases in the process; while it is empty the system time is used.
std::function<qint64()> g_clock;
} // namespace

RemotePaintWidget::RemotePaintWidget(QWidget *parent) : QWidget(parent)
{
    m_pen = QPen(annotation::startPen());
    m_pen.setWidth(3);
    // The timer has no parent, so the destructor has to delete it.
    m_pRefreshTimer = new QTimer;
    m_pRefreshTimer->setInterval(20);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &RemotePaintWidget::slotOnTimerRefreshWhiteBoardData);
    m_pRefreshTimer->start();
}

RemotePaintWidget::~RemotePaintWidget()
{
    m_pRefreshTimer->stop();
    delete m_pRefreshTimer;
}

void RemotePaintWidget::setClock(std::function<qint64()> clock)
{
    g_clock = std::move(clock);
}

qint64 RemotePaintWidget::now()
{
    // The unit is whole seconds, and a replacement clock must use it too, because the result is
    // compared with expirySeconds().
    return g_clock ? g_clock() : qint64(QDateTime::currentDateTime().toTime_t());
}

bool RemotePaintWidget::refreshTimerActive() const
{
    return m_pRefreshTimer->isActive();
}

void RemotePaintWidget::clear()
{
    m_items.clear();
    m_stamps.clear();
    // Numbering can start over because no item is left whose key could clash.
    m_itemKey = 0;
    m_currentPoints.clear();
    // Nothing is left to expire; the next left press starts the timer again.
    m_pRefreshTimer->stop();
    update();
    emit sigPictureChanged();
}

void RemotePaintWidget::setPen(const QPen &pen)
{
    m_pen = pen;
    m_pen.setCapStyle(Qt::MPenCapStyle);
}

void RemotePaintWidget::deletePloygon(int key)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        if (it.key() == quint32(key))
            it->visible = false;
    update();
    emit sigPictureChanged();
}

int RemotePaintWidget::expirySeconds(int disableTime)
{
    switch (disableTime) {
    case 2: return 3;
    case 3: return 5;
    case 4: return 10;
    // A negative result means that items do not expire, and the timer slot then returns early.
    default: return -1;
    }
}

QPoint RemotePaintWidget::scalePoint(const QPoint &p, const QRect &recorded, const QRect &now)
{
    // A canvas without area when the item was built cannot be scaled from.
    if (recorded.width() <= 0 || recorded.height() <= 0)
        return p;
    // Multiplying in 64 bits avoids overflow, and dividing last keeps precision: x 100 on a canvas
    // 400 wide becomes 600 * 100 / 400 = 150 at a width of 600.
    return QPoint(int(qint64(now.width()) * p.x() / recorded.width()),
                  int(qint64(now.height()) * p.y() / recorded.height()));
}

void RemotePaintWidget::slotOnTimerRefreshWhiteBoardData()
{
    if (m_items.isEmpty())
        return;
    // Read once per tick: the setting cannot change between items of one tick.
    const int disableTime = helpers::CUserConfigUtils::getInstance()->getDisableTime();
    const int limit = expirySeconds(disableTime);
    if (limit < 0)
        return;
    const qint64 t = now();
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // The limit itself still counts as alive: with 3 seconds, an item stamped at 100 stays at
        // 103 and goes at 104.
        if (t - m_stamps.value(it.key()).builtAt > limit) {
            qInfo() << "slotOnTimerRefreshWhiteBoardData: removed item" << it.key() << "DisableTime:" << disableTime;
            removeItem(it.key());
            update();
            emit sigPictureChanged();
            // The removal invalidates the iterator, so the loop has to end here. One item goes per
            // 20 ms tick, so ten expired together take about 200 ms.
            return;
        }
    }
}

void RemotePaintWidget::removeItem(quint32 key)
{
    m_items.remove(key);
    m_stamps.remove(key);
}

void RemotePaintWidget::mousePressEvent(QMouseEvent *event)
{
    // QWidget's handler ignores the event, so Qt offers it to the parent as well. The layer above
    // relies on this to send the same stroke to the engine.
    QWidget::mousePressEvent(event);
    emit LeftButtonPressed();
    if (event->button() != Qt::LeftButton)
        return;
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
    m_bPressed = true;
    m_pressPoint = event->pos();
    m_currentPoints.append(event->pos());
}

void RemotePaintWidget::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (!m_bPaintEnabled || !m_bPressed)
        return;
    m_currentPoints.append(event->pos());
    // Tools the canvas does not know draw nothing; there is nothing to keep of them.
    if (m_modelType < PW::Pen || m_modelType > PW::Ploygon)
        return;
    const bool knownShape = m_ploygonType == PW::Rectangle || m_ploygonType == PW::Circle;
    if (m_modelType == PW::Ploygon && !knownShape)
        return;
    PaintItem item;
    item.pen = m_pen;
    if (m_modelType == PW::ColorEraser)
        item.pen.setColor(m_eraserColor);
    item.modelType = PW::ModelType(m_modelType);
    // The fallback matters only for tools other than Ploygon, and keeps an unknown number from
    // being cast to the enum.
    item.ploygonType = knownShape ? PW::PLOYGONTYPE(m_ploygonType) : PW::Rectangle;
    item.startPoint = m_pressPoint;
    item.endPoint = event->pos();
    item.points = m_currentPoints;
    // Inserting under an existing key replaces the item, so a stroke of 50 moves leaves one item
    // with all its points.
    m_items.insert(quint32(m_itemKey), item);
    // The stamp is renewed on each move, so the time to expiry counts from the last move, not from
    // the press.
    m_stamps.insert(quint32(m_itemKey), Stamp{rect(), now()});
    update();
    emit sigPictureChanged();
}

void RemotePaintWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = false;
    // The key stays when the pointer ends where it was pressed, and the next stroke then writes to
    // the same key.
    if (event->pos() != m_pressPoint)
        ++m_itemKey;
    m_currentPoints.clear();
}

void RemotePaintWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect canvas = rect();
    // Each item is drawn by its own rule, stretched from the canvas it was drawn on to
    // the canvas as it is now; strokes first, then every shape above them.
    auto scaled = [this, &canvas](quint32 key, const PaintItem &item) {
        const QRect recorded = m_stamps.value(key).canvasRect;
        // Scaling works on a copy, so the stored points keep their original coordinates and
        // rounding does not add up over repeated resizes. The pen width is not scaled.
        PaintItem s = item;
        for (QPoint &p : s.points)
            p = scalePoint(p, recorded, canvas);
        s.startPoint = scalePoint(item.startPoint, recorded, canvas);
        s.endPoint = scalePoint(item.endPoint, recorded, canvas);
        return s;
    };
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (it->modelType != PW::Ploygon)
            scaled(it.key(), *it).paint(painter);
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
        if (it->modelType == PW::Ploygon)
            scaled(it.key(), *it).paint(painter);
}

} // namespace kx_app::views
