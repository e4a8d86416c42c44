#include "views/share/overlay/regionboard.h"
#include "views/common/seethroughshape.h"
#include "views/share/sharepalette.h"

#include <QPainter>
#include <QTimer>

namespace kx_app {
namespace views {

CRegionBoard::CRegionBoard(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The frame lies over the shared window, whose clicks must reach it: an
    // empty input shape is not enough under a window manager, which wraps a
    // managed window in a frame window of its own that takes the clicks
    // anyway. Bypassing the manager leaves the empty-shaped window alone on
    // the screen; kept above by raising it when the shared window moves.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                   | Qt::X11BypassWindowManagerHint);
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &CRegionBoard::slot_timeOut);
    CSeeThroughShape::attach(this, [this] { return marksRegion(); });
}

CRegionBoard::~CRegionBoard()
{
    m_timer->stop();
}

bool CRegionBoard::setStatus(int x, int y, int width, int height, bool hiddenByOthers, bool alive)
{
    m_hidden = hiddenByOthers;
    m_alive = alive;
    const bool changed = x != m_x || y != m_y || width != m_width || height != m_height;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_frameWidth = width + 8;
    m_frameHeight = height + 8;
    if (m_frameWidth > 0 && m_frameHeight > 0)
        setFixedSize(m_frameWidth, m_frameHeight);
    move(x - 4, y - 4);
    // The window manager leaves a window it does not manage where it is: a
    // shared window brought to the front would cover the frame.
    if (isVisible() && !hiddenByOthers)
        raise();
    if (changed) {
        m_timer->stop();
        m_savedWidth = m_width;
        m_savedHeight = m_height;
        m_savedX = m_x;
        m_savedY = m_y;
        m_timer->start();
        m_settled = false;
    }
    update();
    return changed;
}

void CRegionBoard::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    update();
}

void CRegionBoard::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

bool CRegionBoard::marksVisible() const
{
    return !m_hidden && m_alive && m_width > 0 && m_height > 0 && m_settled;
}

namespace {
// Length of a mark along each edge, from the corner.
constexpr int kMarkLength = 80;
} // namespace

QRegion CRegionBoard::marksRegion() const
{
    if (!marksVisible())
        return QRegion();
    // The lines lie on the window's edges with square caps: half the pen inside,
    // reaching half the pen past the mark's end.
    const int half = (int(m_scale * 20) + 1) / 2;
    const int len = kMarkLength + half;
    const int w = m_frameWidth, h = m_frameHeight;
    QRegion r;
    r += QRect(0, 0, len, half);
    r += QRect(0, 0, half, len);
    r += QRect(w - len, 0, len, half);
    r += QRect(w - half, 0, half, len);
    r += QRect(0, h - half, len, half);
    r += QRect(0, h - len, half, len);
    r += QRect(w - len, h - half, len, half);
    r += QRect(w - half, h - len, half, len);
    return r & QRect(0, 0, w, h);
}

void CRegionBoard::slot_timeOut()
{
    if (m_width == m_savedWidth && m_height == m_savedHeight && m_x == m_savedX && m_y == m_savedY) {
        m_timer->stop();
        m_settled = true;
        update();
        return;
    }
    m_savedWidth = m_width;
    m_savedHeight = m_height;
    m_savedX = m_x;
    m_savedY = m_y;
}

void CRegionBoard::paintEvent(QPaintEvent *)
{
    if (!marksVisible())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_paused ? kx_app::views::sharepalette::regionPaused() : kx_app::views::sharepalette::regionSharing(),
                  int(m_scale * 20)));
    const int w = m_frameWidth, h = m_frameHeight, len = kMarkLength;
    p.drawLine(0, 0, len, 0);
    p.drawLine(0, 0, 0, len);
    p.drawLine(w, 0, w - len, 0);
    p.drawLine(w, 0, w, len);
    p.drawLine(0, h, len, h);
    p.drawLine(0, h, 0, h - len);
    p.drawLine(w, h, w - len, h);
    p.drawLine(w, h, w, h - len);
}

} // namespace views
} // namespace kx_app
