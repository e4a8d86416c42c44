#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/common/celldrawing.h"
#include "views/common/incallpalette.h"
#include "views/video/renderpalette.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace kx_app::views {

namespace {
// The window the engine paints into. Qt neither paints nor clears it (it has
// no backing store), and the mouse belongs to the cell: input passes through
// it, and whatever the window system still reports here is handed to the cell.
class CCellVideoWindow : public QWindow
{
public:
    CCellVideoWindow(QWindow *parent, QWidget *cell) : QWindow(parent), m_cell(cell)
    {
        setObjectName(QStringLiteral("m_pWgtVideo"));
        setFlag(Qt::WindowTransparentForInput);
    }

protected:
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(e);
            const QPointF local = me->localPos() + QPointF(position());
            QMouseEvent forwarded(me->type(), local, local, me->screenPos(), me->button(), me->buttons(),
                                  me->modifiers());
            if (m_cell)
                QCoreApplication::sendEvent(m_cell, &forwarded);
            return true;
        }
        default:
            return QWindow::event(e);
        }
    }

private:
    QPointer<QWidget> m_cell;
};
} // namespace

void setWindowGeometry(QWidget *window, const QRect &r, bool fixed)
{
    const bool sized = !fixed || (window->minimumSize() == r.size() && window->maximumSize() == r.size());
    if (sized && window->geometry() == r)
        return;
    if (!sized) {
        // Bounds that hold both sizes: neither bound resizes the window itself.
        const QSize now = window->size();
        window->setMinimumSize(now.boundedTo(r.size()));
        window->setMaximumSize(now.expandedTo(r.size()));
    }
    window->setGeometry(r);
    if (!sized) {
        window->setMinimumSize(r.size());
        window->setMaximumSize(r.size());
    }
}

CLayoutCellDlg::CLayoutCellDlg(QWidget *parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CLayoutCellDlg"));
    resize(400, 300);
    setMinimumSize(0, 0);
    setMaximumSize(4096, 3112);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet(QStringLiteral("#CLayoutCellDlg{background-color: %1;}").arg(incallpalette::barBackground().name()));
    setMouseTracking(true);

    // The cover is painted by the cell itself, under a video window shaped
    // around it: a window of its own would double the windows the toolkit
    // moves, sizes and asks the X server about at each layout change.
    m_pCover = new CLayoutCellCoverDlg(nullptr);
    m_pCover->setParent(this, Qt::Widget);
    m_pCover->setGeometry(rect());
    m_pCover->show();
    connect(m_pCover, &CLayoutCellCoverDlg::sigShapeChanged, this, &CLayoutCellDlg::shapeVideoWindow);
    connect(m_pCover, &CLayoutCellCoverDlg::sigMouseMove, this, &CLayoutCellDlg::sigMouseMove);
    connect(m_pCover, &CLayoutCellCoverDlg::sigMousePress, this, &CLayoutCellDlg::slotOnCoverMousePress);
    connect(m_pCover, &CLayoutCellCoverDlg::sigMouseDoubleClick, this, &CLayoutCellDlg::slotOnMouseDoubleClick);
}

CLayoutCellDlg::~CLayoutCellDlg() = default;

void CLayoutCellDlg::ensureVideoWindow()
{
    if (m_pVideoWindow)
        return;
    winId();  // the cell's own native window, the video window's parent
    if (!windowHandle()) {
        qWarning() << "no native window for the cell";
        return;
    }
    m_pVideoWindow = new CCellVideoWindow(windowHandle(), this);
    // Qt's X11 plugin waits for the server after each move or resize of a
    // child window, unless the window names a transient parent (it guards
    // against scroll artefacts of painted native widgets; nothing paints this
    // window but the engine). Its parent is that transient parent anyway.
    m_pVideoWindow->setTransientParent(windowHandle());
    m_pVideoWindow->setGeometry(rect());
    shapeVideoWindow(m_pCover->visibleShape());
    // Mapped once: it shows and hides with the cell from now on (unless the
    // camera is off, see setVideoOff).
    if (!m_bVideoOff)
        m_pVideoWindow->show();
    // Only the cover's name bar and border can be seen of the cell from now
    // on, and the cover lays the background under them: filling the whole
    // cell at every resize would only touch memory nobody sees.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CLayoutCellDlg::shapeVideoWindow(const QRegion &coverShape)
{
    if (!m_pVideoWindow)
        return;
    // Where the cover shows, the cell's own painting is seen instead of the
    // engine's picture. An empty mask leaves the window unshaped.
    const QRegion shape = coverShape.isEmpty() ? QRegion() : QRegion(rect()).subtracted(coverShape);
    if (m_pVideoWindow->mask() != shape)
        m_pVideoWindow->setMask(shape);
}

void *CLayoutCellDlg::getVideoWinId()
{
    ensureVideoWindow();
    return m_pVideoWindow ? reinterpret_cast<void *>(m_pVideoWindow->winId()) : nullptr;
}

void CLayoutCellDlg::setPosOffset(int x, int y) { m_offset = QPoint(x, y); }

void CLayoutCellDlg::moveTo(int x, int y)
{
    m_position = QPoint(x, y) + m_offset;
    setWindowGeometry(this, QRect(m_position, size()), false);
}

void CLayoutCellDlg::resizeAndMoveTo(const QSize &size, int x, int y)
{
    m_position = QPoint(x, y) + m_offset;
    setWindowGeometry(this, QRect(m_position, size), true);
    applyDragArea();
}

void CLayoutCellDlg::setIsMuted(bool muted)
{
    if (m_pCover->isMuted() == muted && m_pCover->cellType() != CLayoutCellCoverDlg::ContentCell)
        return;
    qDebug() << "isMuted:" << muted;
    m_pCover->setIsMuted(muted);
}

void CLayoutCellDlg::setSiteName(const char *name)
{
    const QString n = QString::fromUtf8(name ? name : "");
    if (m_pCover->cellType() != CLayoutCellCoverDlg::ContentCell && m_pCover->siteName() == n)
        return;
    m_pCover->setSiteName(n);
}

QString CLayoutCellDlg::getSiteName() const { return m_pCover->siteName(); }

void CLayoutCellDlg::setBorderColor(const QString &colour) { m_pCover->setBorderColor(colour); }

void CLayoutCellDlg::setCellType(int type) { m_pCover->setCellType(type); }

void CLayoutCellDlg::setAutoHideTitlebar(bool autoHide) { m_pCover->setAutoHideTitlebar(autoHide); }

void CLayoutCellDlg::updateSiteNameLabel() { m_pCover->updateSiteNameLabel(); }

void CLayoutCellDlg::setCoverScale(double scale)
{
    m_faceScale = scale > 0 ? scale : 1.0;
    m_pCover->setCoverScale(scale);
}

void CLayoutCellDlg::setVideoOff(bool off)
{
    if (m_bVideoOff == off)
        return;
    qInfo() << "video off:" << off << ", cell:" << this;
    m_bVideoOff = off;
    if (m_pVideoWindow)
        m_pVideoWindow->setVisible(!off);
    update();
}

void CLayoutCellDlg::paintEvent(QPaintEvent *event)
{
    if (!m_bVideoOff) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawVideoOffFace(&painter, rect(), renderpalette::background(), renderpalette::videoOffInk(), m_faceScale);
}

void CLayoutCellDlg::applyDragArea() { m_pCover->m_dragAreaHeight = m_bDraggable ? height() : 0; }

void CLayoutCellDlg::setDraggable(bool draggable)
{
    m_bDraggable = draggable;
    applyDragArea();
}

void CLayoutCellDlg::setCoverParent(QWidget *parent)
{
    // The cover stays inside its cell (see the constructor) and goes with it;
    // the owner's window above the cells keeps the watermark and the mouse
    // between cells.
    Q_UNUSED(parent);
    applyDragArea();
}

void CLayoutCellDlg::setTopWindow() { setStaysOnTop(true); }

void CLayoutCellDlg::setNonTopWindow() { setStaysOnTop(false); }

void CLayoutCellDlg::setStaysOnTop(bool on)
{
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const Qt::WindowFlags flags =
            on ? (windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) : (windowFlags() & ~Qt::WindowStaysOnTopHint);
    // QWidget::setWindowFlags makes a window's native window anew, and with
    // it the video window the engine was handed and paints into. The flag
    // goes to the window that exists instead; a window made later takes it
    // from the widget.
    overrideWindowFlags(flags);
    if (QWindow *window = windowHandle())
        window->setFlags(flags);
}

void CLayoutCellDlg::slotOnCoverMousePress(QMouseEvent *event) { emit sigMousePress(this, event); }

void CLayoutCellDlg::slotOnMouseDoubleClick(QWidget *, QMouseEvent *event)
{
    qInfo() << "double click, cell:" << this;
    emit sigMouseDoubleClick(this, event);
}

void CLayoutCellDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_pVideoWindow && m_pVideoWindow->geometry() != rect())
        m_pVideoWindow->setGeometry(rect());
    // The cover's new shape follows from its resize.
    m_pCover->setGeometry(rect());
    shapeVideoWindow(m_pCover->visibleShape());
    applyDragArea();
}

// The cover is clipped to its name bar and border: the rest of the cell gets
// the mouse itself and reports it like the cover does.
void CLayoutCellDlg::mousePressEvent(QMouseEvent *event) { emit sigMousePress(this, event); }

void CLayoutCellDlg::mouseMoveEvent(QMouseEvent *event)
{
    m_pCover->showTitlebar();
    emit sigMouseMove(event);
}

// The cover is clipped to its parts, so the pointer over the picture is over
// the cell: the cell shows and hides an auto-hidden name bar.
void CLayoutCellDlg::enterEvent(QEvent *event)
{
    QDialog::enterEvent(event);
    m_pCover->showTitlebar();
}

void CLayoutCellDlg::leaveEvent(QEvent *event)
{
    QDialog::leaveEvent(event);
    m_pCover->hideAutoHiddenTitlebar();
}

void CLayoutCellDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit sigMouseDoubleClick(this, event);
}

} // namespace kx_app::views
