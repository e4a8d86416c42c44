/*
 * Keeps a frameless strip and separate cell windows lined up as one column: the title bar, the
 * local cell in row 0, the remote cells from row 1. Changes of cells, scale or room height go
 * through fitCells, which picks one size for all rows, and then adoptCell and placeCell, which
 * apply that size and derive each place from the strip's own position. Moving the strip carries
 * the cells along in moveEvent, and drags begun on a cell come back through slotDragPosChanged.
 * Page clicks go to the meeting model, and the page controls are set from the page info it
 * signals.
 */
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/windowtitles.h"
#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/incall/nativecell/layoutcoverdlg.h"

namespace kx_app::views {

using models::CCallController;
using models::CMeetingModel;

CLayoutFloatingCellsDlg::CLayoutFloatingCellsDlg(CCallController *call, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleDlg(parent), m_pCall(call), m_pMeeting(meeting)
{
    qDebug() << "CLayoutFloatingCellsDlg::initWidgets";
    setObjectName(QStringLiteral("CLayoutFloatingCellsDlg"));
    resize(260, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pWgtTopTitleBar = new QWidget(this);
    m_pWgtTopTitleBar->setObjectName(QStringLiteral("m_pWgtTopTitleBar"));
    m_pWgtTopTitleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The unscaled height, equal to the start value of m_titleHeight; applyScale sets both anew.
    m_pWgtTopTitleBar->setFixedHeight(28);
    auto *bar = new QHBoxLayout(m_pWgtTopTitleBar);
    bar->setSpacing(4);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch(1);
    auto makeButton = [this](const char *name, int side) {
        auto *b = new QPushButton(m_pWgtTopTitleBar);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(side, side);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_pBtnPreviousPage = makeButton("m_pBtnPreviousPage", 16);
    m_pLblPageInfo = new QLabel(m_pWgtTopTitleBar);
    m_pLblPageInfo->setObjectName(QStringLiteral("m_pLblPageInfo"));
    m_pLblPageInfo->setFixedHeight(28);
    m_pLblPageInfo->setAlignment(Qt::AlignCenter);
    m_pBtnNextPage = makeButton("m_pBtnNextPage", 16);
    m_pBtMin = makeButton("m_pBtMin", 28);
    m_pBtMin->setToolTip(tr("Minimize"));
    bar->addWidget(m_pBtnPreviousPage);
    bar->addWidget(m_pLblPageInfo);
    bar->addWidget(m_pBtnNextPage);
    bar->addWidget(m_pBtMin);
    layout->addWidget(m_pWgtTopTitleBar);
    // The stretch holds the title bar at the top. The area below stays empty of child widgets,
    // because the cells are windows of their own that lie over it.
    layout->addStretch(1);

    setScaledStyle(QStringLiteral(":/resources/qss/layout/layout-floating-cells-dlg.qss"));
    m_pLayoutCoverDlg = new CLayoutCoverDlg(nullptr);
    // Passing window flags with the parent keeps the cover a top-level window that the strip owns
    // and destroys. The form without flags would clear the window type and embed the cover as a
    // child widget, and its moves to screen positions would then be wrong.
    m_pLayoutCoverDlg->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
    m_pLayoutCoverDlg->raise();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    CWindowTitleKeeper::setPurpose(this, tr("Video strip"));
    m_bCenterOnFirstShow = false;
    // Must equal the title bar's height; applyScale keeps the two in step.
    m_dragAreaHeight = m_titleHeight;
    m_pBtnPreviousPage->hide();
    m_pLblPageInfo->hide();
    m_pBtnNextPage->hide();

    connect(m_pBtnPreviousPage, &QPushButton::clicked, this, &CLayoutFloatingCellsDlg::slotOnBtnPreviousPage);
    connect(m_pBtnNextPage, &QPushButton::clicked, this, &CLayoutFloatingCellsDlg::slotOnBtnNextPage);
    connect(m_pMeeting, &CMeetingModel::sigPageInfo, this, &CLayoutFloatingCellsDlg::slotOnPageInfo);
    connect(m_pBtMin, &QPushButton::clicked, this, &CLayoutFloatingCellsDlg::slotOnHideWin);
}

CLayoutFloatingCellsDlg::~CLayoutFloatingCellsDlg() = default;

// Row 0 is counted even when there is no local cell, so its room stays reserved. With a title of
// 28, cells of 144 and two remote cells the result is 28 + 3 * 144 = 460.
int CLayoutFloatingCellsDlg::expectedHeight() const
{
    return m_titleHeight + int(m_remoteCells.size() + 1) * m_cellHeight;
}

bool CLayoutFloatingCellsDlg::containsCell(QWidget *cell) const
{
    // Needed because m_pLocalCell may be null as well: a null argument would otherwise match it
    // and count as contained.
    if (!cell)
        return false;
    if (cell == m_pLocalCell)
        return true;
    for (CLayoutCellDlg *c : m_remoteCells)
        if (c == cell)
            return true;
    return false;
}

void CLayoutFloatingCellsDlg::adoptCell(CLayoutCellDlg *cell)
{
    // The cell stays owned by the layout manager: moving a native window to
    // another owner makes the toolkit create it anew, and the engine would go
    // on painting into the old handle. The strip only places and stacks it.
    cell->setCoverParent(m_pLayoutCoverDlg);
    cell->setFixedSize(m_cellWidth, m_cellHeight);
    cell->setDraggable(true);
    cell->setCoverScale(m_scale);
    // Read from the strip's present flags, so that a cell joining later gets the same on-top state
    // that setTopWindow or setNonTopWindow gave to the others.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        cell->setTopWindow();
    else
        cell->setNonTopWindow();
    // The same cell is adopted again when the strip is shown or the cell size changes. Without the
    // unique connection each round would add another call of the slot, and one drag step would
    // move the strip several times.
    connect(cell->cover(), &CBaseScaleDlg::sigDragPosChanged, this, &CLayoutFloatingCellsDlg::slotDragPosChanged,
            Qt::UniqueConnection);
}

// Sets the offset within the strip first, then the strip's position; setLayoutCoverPos later
// passes the position alone and relies on that offset. Row 2 with a title of 28 and cells of 144
// gets the offset 2, 28 + 288 = 316.
void CLayoutFloatingCellsDlg::placeCell(CLayoutCellDlg *cell, int row)
{
    cell->setPosOffset(kCellLeftOffset, m_titleHeight + row * m_cellHeight);
    cell->moveTo(x(), y());
}

void CLayoutFloatingCellsDlg::setLocalVideoCell(CLayoutCellDlg *cell)
{
    qDebug() << "cell:" << cell;
    // A second cell is ignored while one is set: to exchange it, call clearLocalVideoCell first.
    if (!cell || m_pLocalCell)
        return;
    // Hidden while it is sized and moved, so it is not seen jumping from its old place; setVisible
    // below brings it back if the strip is visible.
    if (cell->isVisible())
        cell->hide();
    m_pLocalCell = cell;
    adoptCell(cell);
    qDebug() << "m_pWgtTopTitleBar height:" << m_titleHeight;
    placeCell(cell, 0);
    cell->setVisible(isVisible());
    setLayoutCoverSize();
}

// Takes the complete new list in display order, the first entry going to row 1. No entry may be
// null, as each is used unchecked.
void CLayoutFloatingCellsDlg::setRemoteVideoCells(std::vector<CLayoutCellDlg *> cells)
{
    qDebug() << "cells:" << cells.size();
    m_remoteCells = std::move(cells);
    // The number of rows may have changed the size of every cell, so this runs before any remote
    // cell is placed. The local cell needs placing again only if the size did change.
    if (fitCells() && m_pLocalCell) {
        adoptCell(m_pLocalCell);
        placeCell(m_pLocalCell, 0);
    }
    if (height() != expectedHeight())
        setFixedHeight(expectedHeight());
    // Showing a native window may run queued events that hand over new cells:
    // walk a copy.
    const std::vector<CLayoutCellDlg *> list = m_remoteCells;
    int row = 1;
    for (CLayoutCellDlg *cell : list) {
        adoptCell(cell);
        placeCell(cell, row++);
        cell->setVisible(isVisible());
    }
    setLayoutCoverSize();
}

// Lets go of the cell without hiding or deleting it. The strip's height stays the same, because
// expectedHeight counts row 0 with or without a local cell.
void CLayoutFloatingCellsDlg::clearLocalVideoCell()
{
    // The cell lives on outside the strip, so drags on its cover must no longer move the strip.
    if (m_pLocalCell)
        disconnect(m_pLocalCell->cover(), &CBaseScaleDlg::sigDragPosChanged, this,
                   &CLayoutFloatingCellsDlg::slotDragPosChanged);
    m_pLocalCell = nullptr;
    setLayoutCoverSize();
}

void CLayoutFloatingCellsDlg::clearRemoteVideoCells()
{
    if (m_remoteCells.empty()) {
        qDebug() << "Empty remote video cell";
        return;
    }
    for (CLayoutCellDlg *cell : m_remoteCells)
        disconnect(cell->cover(), &CBaseScaleDlg::sigDragPosChanged, this, &CLayoutFloatingCellsDlg::slotDragPosChanged);
    m_remoteCells.clear();
    // With fewer rows the cells may grow back towards the size the scale gives, and the local cell
    // has to follow.
    if (fitCells() && m_pLocalCell) {
        adoptCell(m_pLocalCell);
        placeCell(m_pLocalCell, 0);
    }
    setFixedHeight(expectedHeight());
    setLayoutCoverSize();
}

void CLayoutFloatingCellsDlg::setLayoutMode(int mode)
{
    m_layoutMode = mode;
    updatePageCtrls();
}

// Without a window manager nothing keeps owned windows above their owner:
// the cells and their name bars are put above the strip after each change.
void CLayoutFloatingCellsDlg::restack()
{
    if (!isVisible())
        return;
    // Three passes from bottom to top: the cells, the shared cover, then each cell's own cover.
    // Raising the shared cover last would put it over the cells' covers.
    std::vector<CLayoutCellDlg *> cells = m_remoteCells;
    if (m_pLocalCell)
        cells.insert(cells.begin(), m_pLocalCell);
    for (CLayoutCellDlg *cell : cells)
        if (cell->isVisible())
            cell->raise();
    m_pLayoutCoverDlg->raise();
    for (CLayoutCellDlg *cell : cells)
        if (cell->cover()->isVisible())
            cell->cover()->raise();
}

void CLayoutFloatingCellsDlg::raiseWithCells()
{
    if (!isVisible())
        return;
    raise();
    restack();
}

void CLayoutFloatingCellsDlg::setLayoutCoverSize()
{
    // A hidden strip leaves its cover as it is; showEvent calls this again when the strip counts
    // as visible.
    if (!isVisible()) {
        qDebug() << "do not set size for invisible";
        return;
    }
    // Queued so that it runs after the caller has finished with the cells and after the raise at
    // the end of this method, which lifts the shared cover above the cells' own covers.
    QMetaObject::invokeMethod(this, &CLayoutFloatingCellsDlg::restack, Qt::QueuedConnection);
    const int h = (m_pLocalCell ? m_cellHeight : 0) + int(m_remoteCells.size()) * m_cellHeight;
    m_pLayoutCoverDlg->setFixedSize(width(), qMax(0, h));
    qDebug() << "m_pLayoutCoverDlg size:" << m_pLayoutCoverDlg->size();
    if (!m_pLayoutCoverDlg->isVisible())
        m_pLayoutCoverDlg->show();
    m_pLayoutCoverDlg->raise();
}

// Moves the remote cells by the offsets placeCell gave them. The local cell is left out: each
// caller has already placed it.
void CLayoutFloatingCellsDlg::setLayoutCoverPos()
{
    for (CLayoutCellDlg *cell : m_remoteCells)
        cell->moveTo(x(), y());
    // The cover begins below the title bar, so the bar's buttons and drag area stay reachable by
    // the mouse.
    m_pLayoutCoverDlg->move(x(), y() + m_titleHeight);
    qDebug() << "this pos:" << pos() << ", m_pLayoutCoverDlg pos:" << m_pLayoutCoverDlg->pos();
}

void CLayoutFloatingCellsDlg::repaintVideo()
{
    // The call model may be null; the strip then places its cells without asking for a new
    // picture. applyScale makes the same check.
    if (CCallController *cc = m_pCall)
        cc->repaintVideo();
}

void CLayoutFloatingCellsDlg::moveEvent(QMoveEvent *event)
{
    CBaseScaleDlg::moveEvent(event);
    if (m_pLocalCell) {
        m_pLocalCell->setFixedSize(m_cellWidth, m_cellHeight);
        placeCell(m_pLocalCell, 0);
    }
    setLayoutCoverPos();
    repaintVideo();
}

void CLayoutFloatingCellsDlg::showEvent(QShowEvent *event)
{
    qDebug() << "m_hideFlag:" << m_hideFlag << ", windowState:" << windowState();
    // After slotOnHideWin the strip turns down shows from elsewhere until slotOnShowWin or
    // clearHideFlag resets the flag. Returning early keeps the cells hidden too, and the hide is
    // queued because the show is still under way here.
    if (m_hideFlag) {
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        return;
    }
    CBaseScaleDlg::showEvent(event);
    const int h = expectedHeight();
    if (height() != h) {
        qDebug() << "this->height():" << height() << ", height:" << h << ", isVisible" << isVisible();
        // Every row whole: a unit less leaves the last cell hanging out of
        // the strip's frame (and out of the room the strip was sized for).
        setFixedHeight(h);
    }
    if (m_pLocalCell) {
        adoptCell(m_pLocalCell);
        placeCell(m_pLocalCell, 0);
        m_pLocalCell->show();
    }
    for (CLayoutCellDlg *cell : m_remoteCells)
        cell->show();
    // Position before size: setLayoutCoverSize also shows the cover, which then appears in its
    // final place. Both follow the showing of the cells, since restack passes over hidden ones.
    setLayoutCoverPos();
    setLayoutCoverSize();
    repaintVideo();
}

void CLayoutFloatingCellsDlg::hideEvent(QHideEvent *event)
{
    qDebug() << "hide";
    CBaseScaleDlg::hideEvent(event);
    // The strip does not own the cells, so hiding it would leave them standing on the screen.
    if (m_pLocalCell)
        m_pLocalCell->hide();
    for (CLayoutCellDlg *cell : m_remoteCells)
        cell->hide();
    m_pLayoutCoverDlg->hide();
}

void CLayoutFloatingCellsDlg::applyScale(double s)
{
    // Zero or a negative scale counts as 1.0, so that no size below collapses to nothing.
    m_scale = s > 0 ? s : 1.0;
    setScaledStyle(QStringLiteral(":/resources/qss/layout/layout-floating-cells-dlg.qss"));
    // Sizes are cut down to whole pixels. At a scale of 1.25 the title is 35 high, the page
    // buttons 20 and a full cell 320 by 180. The title height has to be set before fitCells, which
    // subtracts it from the room.
    m_titleHeight = int(28 * m_scale);
    m_pWgtTopTitleBar->setFixedHeight(m_titleHeight);
    m_pBtnPreviousPage->setFixedSize(int(16 * m_scale), int(16 * m_scale));
    m_pBtnNextPage->setFixedSize(int(16 * m_scale), int(16 * m_scale));
    m_pBtMin->setFixedSize(int(28 * m_scale), int(28 * m_scale));
    m_pLblPageInfo->setFixedHeight(m_titleHeight);
    fitCells();
    m_dragAreaHeight = m_titleHeight;
    m_pLayoutCoverDlg->updateScale(m_scale);
    // Outside a connected call the new size is only stored, and a cell receives it the next time
    // it is adopted.
    if (CCallController *cc = m_pCall; cc && cc->getCallStatus() == models::enums::Connected)
        replaceCells();
    setFixedHeight(expectedHeight());
}

void CLayoutFloatingCellsDlg::setRoomHeight(int height)
{
    if (height == m_roomHeight)
        return;
    // A negative height becomes 0, which means no limit.
    m_roomHeight = qMax(0, height);
    if (fitCells()) {
        qDebug() << "room height:" << m_roomHeight << "cell size:" << m_cellWidth << m_cellHeight;
        replaceCells();
    }
    setFixedHeight(expectedHeight());
}

// The cell size of the scale, made smaller (in the same 16:9 shape) when the
// title bar and every row would not fit into the room; the strip's width
// follows the cells. True when the cell size changed.
bool CLayoutFloatingCellsDlg::fitCells()
{
    int w = int(256 * m_scale);
    int h = int(144 * m_scale);
    const int rows = int(m_remoteCells.size()) + 1;
    // At scale 1.0 with four remote cells the strip needs 28 + 5 * 144 = 748. In a room of 600 the
    // cell height becomes (600 - 28) / 5 = 114 and the width 114 * 16 / 9 = 202, so the strip
    // takes 28 + 5 * 114 = 598.
    if (m_roomHeight > 0 && m_titleHeight + rows * h > m_roomHeight) {
        // Rounding down keeps the rows within the room; the lower bound of 1 applies when the
        // title bar alone nearly fills it.
        h = qMax(1, (m_roomHeight - m_titleHeight) / rows);
        w = h * 16 / 9;
    }
    // The margin beside the cells follows the scale, not the shrunken cells: at scale 1.0 it is
    // 260 - 256 = 4, so cells 202 wide make a strip 206 wide.
    setFixedWidth(w + int(260 * m_scale) - int(256 * m_scale));
    if (w == m_cellWidth && h == m_cellHeight)
        return false;
    m_cellWidth = w;
    m_cellHeight = h;
    return true;
}

// Sizes and places every cell again after the cell size changed.
void CLayoutFloatingCellsDlg::replaceCells()
{
    if (m_pLocalCell) {
        adoptCell(m_pLocalCell);
        placeCell(m_pLocalCell, 0);
        // Cells are shown only along with a visible strip; otherwise showEvent does it later.
        if (isVisible())
            m_pLocalCell->show();
    }
    int row = 1;
    for (CLayoutCellDlg *cell : m_remoteCells) {
        adoptCell(cell);
        placeCell(cell, row++);
        if (isVisible())
            cell->show();
    }
    setLayoutCoverPos();
    setLayoutCoverSize();
    repaintVideo();
}

void CLayoutFloatingCellsDlg::onScreenChanged()
{
    qDebug() << "CLayoutFloatingCellsDlg onScreenChanged" << "m_scale:" << m_scale;
    // Runs the whole of applyScale even if the value is the same, so that style, sizes and cell
    // places are all set again for the new screen.
    applyScale(m_scale);
}

void CLayoutFloatingCellsDlg::slotOnHideWin()
{
    qInfo() << "hide the floating cells";
    emit sigWinHide();
    m_hideFlag = true;
    hide();
}

void CLayoutFloatingCellsDlg::slotOnShowWin()
{
    qInfo() << "show the floating cells";
    emit sigWinShow();
    // Cleared before show(), or showEvent would hide the strip again at once.
    m_hideFlag = false;
    show();
}

void CLayoutFloatingCellsDlg::slotOnBtnPreviousPage()
{
    // Pages count from 1. The stored page info is not changed here but in slotOnPageInfo, when the
    // model reports the page.
    if (m_pageInfo.current_page > 1) {
        m_pMeeting->setPage(m_pageInfo.current_page - 1);
        return;
    }
    qInfo() << "can not go to previous page for current_page:" << m_pageInfo.current_page << ", pages_number"
            << m_pageInfo.pages_number;
}

void CLayoutFloatingCellsDlg::slotOnBtnNextPage()
{
    // The last page is pages_number itself: from page 2 of 3 a step is allowed, from page 3 it is
    // not.
    if (m_pageInfo.current_page < m_pageInfo.pages_number) {
        m_pMeeting->setPage(m_pageInfo.current_page + 1);
        return;
    }
    qInfo() << "can not go to next page for current_page:" << m_pageInfo.current_page << ", pages_number"
            << m_pageInfo.pages_number;
}

void CLayoutFloatingCellsDlg::slotOnPageInfo(kx::engine::KXPageInfo info)
{
    qDebug() << "current_page:" << info.current_page << ", pages_number:" << info.pages_number;
    m_pageInfo = info;
    updatePageCtrls();
}

void CLayoutFloatingCellsDlg::updatePageCtrls()
{
    m_pLblPageInfo->setText(QStringLiteral("%1/%2").arg(m_pageInfo.current_page).arg(m_pageInfo.pages_number));
    // Only these modes have page controls; the start value -1 is not among them. On page 1 of 3
    // the label reads 1/3 and just the next button shows.
    const bool paged = m_layoutMode == 2 || m_layoutMode == 4 || m_layoutMode == 6 || m_layoutMode == 7
                       || m_layoutMode == 8;
    m_pLblPageInfo->setVisible(paged);
    m_pBtnPreviousPage->setVisible(paged && m_pageInfo.current_page > 1);
    m_pBtnNextPage->setVisible(paged && m_pageInfo.current_page < m_pageInfo.pages_number);
}

// The values are a distance, not a position. Moving the strip raises moveEvent, which brings the
// cells and the cover after it.
void CLayoutFloatingCellsDlg::slotDragPosChanged(QWidget *, int relativeX, int relativeY)
{
    move(x() + relativeX, y() + relativeY);
}

void CLayoutFloatingCellsDlg::setTopWindow()
{
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        return;
    // Read before the flags change, because setWindowFlags hides a visible window and show() is
    // needed to bring it back.
    const bool wasVisible = isVisible();
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::Tool);
    qDebug() << "m_hideFlag:" << m_hideFlag << ", isTop:" << true << ", isVisible:" << wasVisible;
    if (m_pLocalCell)
        m_pLocalCell->setTopWindow();
    for (CLayoutCellDlg *cell : m_remoteCells)
        cell->setTopWindow();
    // The cover needs no show() here: the strip's showEvent shows it through setLayoutCoverSize.
    m_pLayoutCoverDlg->setWindowFlags(m_pLayoutCoverDlg->windowFlags() | Qt::WindowStaysOnTopHint);
    if (wasVisible && !m_hideFlag)
        show();
}

void CLayoutFloatingCellsDlg::setNonTopWindow()
{
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool wasVisible = isVisible();
    setWindowFlags((windowFlags() & ~Qt::WindowStaysOnTopHint) | Qt::Tool);
    if (m_pLocalCell)
        m_pLocalCell->setNonTopWindow();
    for (CLayoutCellDlg *cell : m_remoteCells)
        cell->setNonTopWindow();
    m_pLayoutCoverDlg->setWindowFlags(m_pLayoutCoverDlg->windowFlags() & ~Qt::WindowStaysOnTopHint);
    if (wasVisible)
        show();
}

} // namespace kx_app::views
