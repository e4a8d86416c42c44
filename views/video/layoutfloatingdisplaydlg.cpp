/*
 * Builds a frameless tool window with a title bar above one render widget, and works out how large
 * the window and its video cells must be. Owners store sites and local-camera state through the
 * setters, then call redrawCells, which turns that state into a cell map, hands it to the render
 * widget and fixes the window size. Frames and speaker updates go straight on to the render
 * widget. Page numbers arrive from the meeting model, and the page buttons send their requests
 * back to it. applyScale sets the full cell size from which redrawCells starts.
 */
#include "views/video/layoutfloatingdisplaydlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "app/windowtitles.h"
#include "helpers/appconfigutils.h"
#include "models/meetingmodel.h"
#include "views/video/layoutopenglrenderdlg.h"
#include "views/video/layoutqimagerenderdlg.h"

namespace kx_app::views {

using kx::engine::KXPageInfo;
using kx::engine::KXSite;

namespace {

// Key of the local camera's cell in the map given to the render widget, where the other keys are
// site indexes. setLocalMuted and setLocalName address the cell by it.
constexpr int kLocalKey = kx::engine::KX_FRAME_KEY_PREVIEW;
const char *kStyleSheet = ":/resources/qss/layout-floating-display-dlg.qss";

} // namespace

CLayoutFloatingDisplayDlg::CLayoutFloatingDisplayDlg(models::CMeetingModel *meeting, QWidget *parent,
                                                     int renderMode)
    : CBaseScaleDlg(parent), m_pMeeting(meeting)
{
    // Has to come first: the lines below use the title bar and the video area it creates.
    setupUi();
    setScaledStyle(kStyleSheet);
    m_bCenterOnFirstShow = false;
    m_dragAreaHeight = m_pTopTitleBarWidget->height();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);

    const int mode = renderMode >= 0 ? renderMode : helpers::CAppConfigUtils::getInstance()->getRenderMode();
    m_bOpenGL = mode == helpers::CAppConfigUtils::RenderByOpenGL;
    if (m_bOpenGL) {
        m_pRenderWidget = new CLayoutOpenGLRenderDlg(m_pVideoArea);
        // Spare pixels under the cells. redrawCells counts them both in the room left for cells
        // and in the window height, so the two stay in step.
        m_iBottomMargin = 2;
    } else {
        m_pRenderWidget = new CLayoutQImageRenderDlg(m_pVideoArea);
        m_iBottomMargin = 4;
    }
    // Both renderers are held through CLayoutSelfRenderDlg, so from here on the window treats them
    // alike.
    m_pVlyVideoDisplay->addWidget(m_pRenderWidget);
    m_pRenderWidget->setMouseTracking(true);
    // Mouse events are passed on signal to signal, so an owner connects to this window and need
    // not know which renderer is in use.
    connect(m_pRenderWidget, &CLayoutSelfRenderDlg::signalMouseMove, this,
            &CLayoutFloatingDisplayDlg::signalMouseMove);
    connect(m_pRenderWidget, &CLayoutSelfRenderDlg::signalMousePress, this,
            &CLayoutFloatingDisplayDlg::signalMousePress);
    connect(m_pRenderWidget, &CLayoutSelfRenderDlg::signalMouseRelease, this,
            &CLayoutFloatingDisplayDlg::signalMouseRelease);
    connect(m_pRenderWidget, &CLayoutSelfRenderDlg::signalMouseDoubleClick, this,
            &CLayoutFloatingDisplayDlg::signalMouseDoubleClick);

    // The page controls stay hidden until updatePageControls finds a layout mode that has pages.
    m_pBtnPreviousPage->hide();
    m_pBtnNextPage->hide();
    m_pLblPageInfo->hide();
    connect(m_pBtnPreviousPage, &QPushButton::clicked, this, &CLayoutFloatingDisplayDlg::slotBtnPreviousPage);
    connect(m_pBtnNextPage, &QPushButton::clicked, this, &CLayoutFloatingDisplayDlg::slotBtnNextPage);
    connect(m_pBtnMin, &QPushButton::clicked, this, &CLayoutFloatingDisplayDlg::slotOnHideWin);
    if (meeting)
        connect(meeting, &models::CMeetingModel::sigPageInfo, this, &CLayoutFloatingDisplayDlg::slotOnPageInfo);
    // Replaces the provisional 260 by 300 from setupUi. With the local cell alone and the image
    // renderer the window becomes 256 + 4 = 260 wide and 28 + 144 + 4 = 176 high.
    redrawCells();
}

CLayoutFloatingDisplayDlg::~CLayoutFloatingDisplayDlg() = default;

// Builds the widgets at scale 1; applyScale later resizes the title bar, its buttons and the
// label. Every widget gets a parent inside this window, so Qt deletes them together with it.
void CLayoutFloatingDisplayDlg::setupUi()
{
    setObjectName(QStringLiteral("CLayoutFloatingDisplayDlg"));
    resize(260, 300);
    setWindowTitle(tr("Dialog"));
    CWindowTitleKeeper::setPurpose(this, tr("Self view"));
    m_pVerticalLayout = new QVBoxLayout(this);
    m_pVerticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pVerticalLayout->setSpacing(0);
    // The 2 pixels at each side are the 4 that redrawCells adds to the cell width and applyScale
    // takes off the window width. Change them together.
    m_pVerticalLayout->setContentsMargins(2, 0, 2, 0);

    m_pTopTitleBarWidget = new QWidget(this);
    m_pTopTitleBarWidget->setObjectName(QStringLiteral("TopTitleBarWidget"));
    m_pTopTitleBarWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pTopTitleBarWidget->setFixedHeight(28);
    m_pTitleLayout = new QHBoxLayout(m_pTopTitleBarWidget);
    m_pTitleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pTitleLayout->setSpacing(4);
    m_pTitleLayout->setContentsMargins(0, 0, 0, 0);
    // Takes the free width, which pushes the page controls and the minimise button to the right
    // edge.
    m_pTitleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto makeButton = [this](const char *name, int side) {
        auto *b = new QPushButton(m_pTopTitleBarWidget);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(side, side);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_pBtnPreviousPage = makeButton("btnPreviousPage", 16);
    m_pLblPageInfo = new QLabel(m_pTopTitleBarWidget);
    m_pLblPageInfo->setObjectName(QStringLiteral("LblPageInfo"));
    m_pLblPageInfo->setFixedHeight(28);
    m_pLblPageInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pBtnNextPage = makeButton("btnNextPage", 16);
    m_pBtnMin = makeButton("btnMin", 28);
    m_pTitleLayout->addWidget(m_pBtnPreviousPage);
    m_pTitleLayout->addWidget(m_pLblPageInfo);
    m_pTitleLayout->addWidget(m_pBtnNextPage);
    m_pTitleLayout->addWidget(m_pBtnMin);
    m_pVerticalLayout->addWidget(m_pTopTitleBarWidget);

    m_pVideoArea = new QWidget(this);
    m_pVideoArea->setObjectName(QStringLiteral("widget"));
    m_pVlyVideoDisplay = new QVBoxLayout(m_pVideoArea);
    m_pVlyVideoDisplay->setObjectName(QStringLiteral("vlyVideoDisplay"));
    m_pVlyVideoDisplay->setSpacing(0);
    m_pVlyVideoDisplay->setContentsMargins(0, 0, 0, 0);
    m_pVerticalLayout->addWidget(m_pVideoArea);
    // Absorbs leftover height, so the video area stays directly below the title bar.
    m_pVerticalLayout->addStretch();
}

// Follows the scale, because applyScale changes the bar's fixed height: 28 at scale 1, 42 at 1.5.
int CLayoutFloatingDisplayDlg::titleBarHeight() const
{
    return m_pTopTitleBarWidget->height();
}

// --------------------------------------------------------------------------
// Forwards
// --------------------------------------------------------------------------

void CLayoutFloatingDisplayDlg::onReceiveImage(int index, QImage image)
{
    if (m_pRenderWidget)
        m_pRenderWidget->onReceiveImage(index, std::move(image));
}

// The frame is handed on by reference, with no copy made here, so the renderer works on the
// caller's own frame.
void CLayoutFloatingDisplayDlg::onReceiveFrame(int index, kx::engine::KXFrame &frame)
{
    if (m_pRenderWidget)
        m_pRenderWidget->onReceiveFrame(index, frame);
}

// Only stores the sites. The cells and the window size change at the next redrawCells.
void CLayoutFloatingDisplayDlg::setSites(QMap<int, KXSite> sites)
{
    m_mapSites = std::move(sites);
}

void CLayoutFloatingDisplayDlg::clearSites()
{
    m_mapSites.clear();
}

// The flag takes effect on the rows at the next redrawCells, where a shown local cell moves the
// sites down by one.
void CLayoutFloatingDisplayDlg::setShowLocalCell(bool show)
{
    m_bShowLocalCell = show;
    if (m_pRenderWidget)
        m_pRenderWidget->setShowLocalBorder(true);
}

// The state is kept even while the local cell is hidden, so that redrawCells can use it once the
// cell appears. A visible cell is updated at once, without a new layout.
void CLayoutFloatingDisplayDlg::setLocalMuted(bool muted)
{
    m_bLocalMuted = muted;
    if (m_bShowLocalCell && m_pRenderWidget)
        m_pRenderWidget->setCellMuted(kLocalKey, muted);
}

void CLayoutFloatingDisplayDlg::setLocalName(QString name)
{
    m_qstrLocalName = name;
    if (m_bShowLocalCell && m_pRenderWidget)
        m_pRenderWidget->setCellName(kLocalKey, name);
}

void CLayoutFloatingDisplayDlg::setSpeakerIndex(int index)
{
    if (m_pRenderWidget)
        m_pRenderWidget->setSpeakerIndex(index);
}

void CLayoutFloatingDisplayDlg::updateSiteInfoByDeviceId(qint64 deviceId, const std::string &name, bool muted)
{
    if (m_pRenderWidget)
        m_pRenderWidget->updateSiteInfoByDeviceId(deviceId, name, muted);
}

void CLayoutFloatingDisplayDlg::initSiteNameStyle()
{
    if (m_pRenderWidget)
        m_pRenderWidget->initSiteNameStyle();
}

// Resets the stored sites and local state as well as the renderer's data, but keeps the page
// numbers, the layout mode and the window size. The window takes its new height at the next
// redrawCells.
void CLayoutFloatingDisplayDlg::clearAllData()
{
    m_hideFlag = false;
    m_mapSites.clear();
    m_bLocalMuted = false;
    m_qstrLocalName.clear();
    if (m_pRenderWidget)
        m_pRenderWidget->clearAllData();
}

// --------------------------------------------------------------------------
// Cells
// --------------------------------------------------------------------------

void CLayoutFloatingDisplayDlg::setMaximumStripHeight(int height)
{
    // A negative height counts as 0, which means no limit. An unchanged limit returns before the
    // layout is rebuilt.
    const int limit = qMax(0, height);
    if (limit == m_iMaxStripHeight)
        return;
    m_iMaxStripHeight = limit;
    redrawCells();
}

// Rebuilds the cell map and both sizes from the stored state, so it has to run after a change of
// sites, scale or local-cell visibility. Shrinking works on local copies: m_iCellWidth and
// m_iCellHeight keep the full size, and the cells grow back when there is room again.
void CLayoutFloatingDisplayDlg::redrawCells()
{
    const int n = int(m_mapSites.size()) + (m_bShowLocalCell ? 1 : 0);
    int cellWidth = m_iCellWidth;
    int cellHeight = m_iCellHeight;
    // Four sites and the self view at their scaled size are taller than a
    // video area of 1080 pixels or less: the strip would reach below the
    // meeting window, where no one sees those cells.
    const int room = m_iMaxStripHeight - titleBarHeight() - m_iBottomMargin;
    // The test on m_iCellHeight also guards the division by it below. Example with a limit of 600,
    // a title bar of 28, a margin of 4 and five cells of 256 by 144: room is 568, less than the
    // 720 needed, so cells become 568 / 5 = 113 high and 113 * 256 / 144 = 200 wide.
    if (m_iMaxStripHeight > 0 && n > 0 && n * cellHeight > room && m_iCellHeight > 0) {
        // When the title bar and margin use up the whole limit, room is zero or negative; the
        // lower bound of 1 keeps the sizes valid.
        cellHeight = qMax(1, room / n);
        cellWidth = qMax(1, cellHeight * m_iCellWidth / m_iCellHeight);
    }
    setFixedWidth(cellWidth + 4);
    QMap<int, CVideoInfo> cells;
    // Row 0 is kept for the local cell if it is shown. The sites follow in ascending key order,
    // which is the order QMap iterates in.
    int row = m_bShowLocalCell ? 1 : 0;
    for (auto it = m_mapSites.cbegin(); it != m_mapSites.cend(); ++it, ++row) {
        CVideoInfo info;
        info.index = it.key();
        info.deviceId = static_cast<qint64>(it.value().device_id);
        info.siteName = QString::fromStdString(it.value().name);
        // A site is marked muted if either of the two flags is set.
        info.isMuted = it.value().mic_muted || it.value().remote_muted;
        info.rect = QRectF(0, cellHeight * row, cellWidth, cellHeight);
        cells.insert(info.index, info);
    }
    if (m_bShowLocalCell) {
        CVideoInfo local;
        local.index = kLocalKey;
        local.siteName = m_qstrLocalName;
        local.isMuted = m_bLocalMuted;
        local.rect = QRectF(0, 0, cellWidth, cellHeight);
        cells.insert(kLocalKey, local);
    }
    // With no cells at all, n is 0 and only the title bar and the bottom margin remain.
    setFixedHeight(titleBarHeight() + n * cellHeight + m_iBottomMargin);
    if (!m_pRenderWidget)
        return;
    // The render widget covers the cells alone, so the cell rectangles start at its own top left
    // corner and leave out the title bar.
    const QSize area(cellWidth, n * cellHeight);
    m_pRenderWidget->setLayoutSize(area);
    m_pRenderWidget->setIndexToVideoInfoMap(cells);
    m_pRenderWidget->setFixedSize(area);
}

// Lays everything out again with the scale already held in m_scale.
void CLayoutFloatingDisplayDlg::onScreenChanged()
{
    applyScale(m_scale);
}

// Derives every size from its value at scale 1, so repeated calls do not add up rounding errors. A
// scale of zero or less is taken as 1. At 1.5 the window is 390 wide, the title bar 42 high and a
// full cell 386 by 216.
void CLayoutFloatingDisplayDlg::applyScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    const double s = m_scale;
    setStyleSheet(QString());
    setScaledStyle(kStyleSheet);
    setFixedWidth(static_cast<int>(260 * s));
    const int title = static_cast<int>(28 * s);
    m_pTopTitleBarWidget->setFixedHeight(title);
    m_pBtnMin->setFixedSize(title, title);
    m_pBtnPreviousPage->setFixedSize(static_cast<int>(16 * s), static_cast<int>(16 * s));
    m_pBtnNextPage->setFixedSize(static_cast<int>(16 * s), static_cast<int>(16 * s));
    m_pLblPageInfo->setFixedHeight(title);
    // Reads the width fixed a few lines above, so it must stay after that call; redrawCells may
    // narrow the window again later.
    m_iCellWidth = width() - 4;
    m_iCellHeight = static_cast<int>(144 * s);
    m_dragAreaHeight = title;
    if (m_pRenderWidget)
        m_pRenderWidget->applyScale(s);
    // Comes last, since it needs the new title bar height and the new full cell size.
    redrawCells();
}

// --------------------------------------------------------------------------
// Window
// --------------------------------------------------------------------------

void CLayoutFloatingDisplayDlg::slotOnHideWin()
{
    qInfo() << "slotOnHideWin";
    // Set before the signal goes out, so a directly connected receiver already reads true from
    // getHideFlag. A plain hide() leaves the flag alone, which lets owners tell the minimise
    // button from other ways of hiding.
    m_hideFlag = true;
    emit signalWinHide();
    hide();
}

void CLayoutFloatingDisplayDlg::slotOnShowWin()
{
    qInfo() << "slotOnShowWin";
    m_hideFlag = false;
    show();
}

void CLayoutFloatingDisplayDlg::setTopWindow()
{
    qInfo() << "setTopWindow";
    // Stops here when the flag is already set, because changing window flags makes Qt hide the
    // window.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        return;
    // setWindowFlags hides a visible window, so its state is remembered and the window shown
    // again. One that was hidden stays hidden.
    const bool visible = isVisible();
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::Tool);
    if (visible)
        show();
}

void CLayoutFloatingDisplayDlg::setNonTopWindow()
{
    qInfo() << "setNonTopWindow";
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const bool visible = isVisible();
    // Only the stay-on-top bit is removed; the frameless bit remains as it was.
    setWindowFlags((windowFlags() & ~Qt::WindowStaysOnTopHint) | Qt::Tool);
    if (visible)
        show();
}

// --------------------------------------------------------------------------
// Pages
// --------------------------------------------------------------------------

bool CLayoutFloatingDisplayDlg::modeHasPaging(int mode)
{
    return mode == 2 || mode == 4 || mode == 6 || mode == 7 || mode == 8;
}

// The mode starts at -1, which has no paging, so the page controls cannot appear before this call.
void CLayoutFloatingDisplayDlg::setLayoutMode(int mode)
{
    m_iLayoutMode = mode;
    updatePageControls();
}

void CLayoutFloatingDisplayDlg::slotOnPageInfo(KXPageInfo info)
{
    qInfo() << "current_page:" << info.current_page << ", pages_number:" << info.pages_number;
    m_pageInfo = info;
    updatePageControls();
}

// Decides visibility from the mode first and the page numbers second. In a paging mode, page 1 of
// 3 shows only the next button, page 3 of 3 only the previous one, and 1 of 1 just the label.
void CLayoutFloatingDisplayDlg::updatePageControls()
{
    m_pLblPageInfo->setText(QStringLiteral("%1/%2").arg(m_pageInfo.current_page).arg(m_pageInfo.pages_number));
    if (!modeHasPaging(m_iLayoutMode)) {
        m_pLblPageInfo->hide();
        m_pBtnPreviousPage->hide();
        m_pBtnNextPage->hide();
        return;
    }
    m_pLblPageInfo->show();
    m_pBtnPreviousPage->setVisible(m_pageInfo.current_page > 1);
    m_pBtnNextPage->setVisible(m_pageInfo.current_page < m_pageInfo.pages_number);
}

void CLayoutFloatingDisplayDlg::slotBtnPreviousPage()
{
    // Only asks the model for the page. m_pageInfo changes when slotOnPageInfo receives the
    // model's report, so further clicks before that ask for the same page.
    if (m_pageInfo.current_page > 1) {
        if (m_pMeeting)
            m_pMeeting->setPage(m_pageInfo.current_page - 1);
        return;
    }
    qInfo() << "can not go to previous page for current_page:" << m_pageInfo.current_page << ", pages_number"
            << m_pageInfo.pages_number;
}

void CLayoutFloatingDisplayDlg::slotBtnNextPage()
{
    // The same bound that updatePageControls uses to show the button, checked again because the
    // slot is public and can be called without a click.
    if (m_pageInfo.current_page < m_pageInfo.pages_number) {
        if (m_pMeeting)
            m_pMeeting->setPage(m_pageInfo.current_page + 1);
        return;
    }
    qInfo() << "can not go to next page for current_page:" << m_pageInfo.current_page << ", pages_number"
            << m_pageInfo.pages_number;
}

} // namespace kx_app::views
