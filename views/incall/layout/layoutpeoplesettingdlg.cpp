// Construction, geometry and placement of the engine-drawn layout manager; its
// reactions to the engine, the call and the user are in the _events file.
#include "views/incall/layout/layoutpeoplesettingdlg.h"
#include "views/common/windowplacement.h"

#include <QApplication>
#include <QDebug>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "app/windowtitles.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/common/alertdlg.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/common/incallpalette.h"
#include "views/incall/layout/incallsidewindows.h"
#include "views/incall/nativecell/layoutcelldlg.h"
#include "views/incall/nativecell/layoutcoverdlg.h"
#include "views/incall/nativecell/layoutfloatingcellsdlg.h"
#include "views/incall/statusstrip/layoutstatusdlg.h"
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "views/incall/toolbar/layouttoolbardlg.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/overlay/promptwidget.h"

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CCallController;
using models::CMeetingModel;
using namespace models::enums;
using layoutgeometry::CellKind;

namespace {
// Cells take their border colour as a string; the draws pass an empty one to a cell that is not
// the speaker's.
const QString kSpeakerBorder = incallpalette::speakerBorder().name();
const QString kLocalBorder = incallpalette::localBorder().name();
const QString kWhiteboardBorder = QStringLiteral("#f00");
// A window type, so a widget given a parent with these flags stays a window of its own, owned by
// that parent, instead of being drawn inside it.
constexpr Qt::WindowFlags kOwned = Qt::SplashScreen;
constexpr Qt::WindowFlags kOwnedFrameless = Qt::SplashScreen | Qt::FramelessWindowHint;
// The cells are created once, up front, and reused by each draw, so the handles given to the
// engine stay the same while layouts change.
constexpr int kPeopleCells = 25;
const char *const kStyle = ":/resources/qss/layout/layout-people-setting-dlg.qss";
} // namespace

// The order matters: initPageCtrls needs the toolbar and the cover from initWidgets as owners, and
// initConnections connects to the windows that both of them built.
CLayoutPeopleSettingDlg::CLayoutPeopleSettingDlg(QWidget *window, CCallController *call, models::CLoginManager *login,
                                                 models::CMeetingModel *meeting)
    : CBaseScaleDlg(window), m_pCall(call), m_pLogin(login), m_pMeeting(meeting)
{
    initWidgets();
    initPageCtrls();
    initConnections();
    initNotices();
    initContentWindows();
    initSideWindows();
}

CLayoutPeopleSettingDlg::~CLayoutPeopleSettingDlg()
{
    qDebug() << "m_vPeopleCells.size:" << m_vPeopleCells.size();
    m_pHideToolbarTimer->stop();
    delete m_pSideWindows; // its windows may live on windows deleted below
    m_pSideWindows = nullptr;
    delete m_pContentWindows; // stops the capture thread first
    m_pContentWindows = nullptr;
    // Cells are native windows the engine paints from its own threads: they go
    // only with the manager. The floating strip holds some of them as its
    // children, so they are taken back before it goes.
    std::vector<CLayoutCellDlg *> cells = m_vPeopleCells;
    // The self view can sit in the strip too, but it is not in m_vPeopleCells, so it is added to
    // this copy before the loop.
    cells.push_back(m_pLocalCell);
    for (CLayoutCellDlg *cell : cells)
        if (cell->parentWidget() != this)
            cell->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
    delete m_pFloatingCellsDlg;
    m_pFloatingCellsDlg = nullptr;
    // Owned by the cover, which is deleted last; the guarded pointer is null if the widget has
    // already gone, and deleting null does nothing.
    delete m_pPromptWidget.data();
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        delete cell;
    m_vPeopleCells.clear();
    delete m_pLocalCell;
    delete m_pRemoteContentCell;
    delete m_pRemoteWhiteBoardCell;
    // The page windows are owned by the toolbar and the cover, so they go before both.
    m_pPages->deleteWindows();
    // The cover is this widget's parent and would delete it too. Deleted after the cover, this
    // plain pointer would be freed twice.
    delete m_pAudioWidget;
    delete m_pStatusDlg;
    delete m_pTitlebarDlg;
    delete m_pToolbarDlg;
    delete m_pLayoutCoverDlg;
    qDebug() << "done";
}

void CLayoutPeopleSettingDlg::initWidgets()
{
    setObjectName(QStringLiteral("CLayoutPeopleSettingDlg"));
    resize(400, 300);
    setMaximumSize(4096, 3112);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // An ordinary child widget of the in-call window.
    setWindowFlags(Qt::Widget);
    setAttribute(Qt::WA_StyledBackground);
    m_bCenterOnFirstShow = false;
    setScaledStyle(QString::fromLatin1(kStyle));

    m_pLayoutCoverDlg = new CLayoutCoverDlg(nullptr);
    // setParent replaces the whole set of window flags, so those the cover already has are read
    // and passed back with the window type added.
    m_pLayoutCoverDlg->setParent(this, m_pLayoutCoverDlg->windowFlags() | kOwned);
    // eventFilter hides and shows the banner along with the cover.
    m_pLayoutCoverDlg->installEventFilter(this);

    // Builds the pool of people cells. The parent is set before the handle is read, because a new
    // owner can give the widget a new native handle and the map would then hold a dead one.
    for (int i = 0; i < kPeopleCells; ++i) {
        auto *cell = new CLayoutCellDlg(nullptr);
        cell->setParent(this, kOwnedFrameless);
        cell->setObjectName(QStringLiteral("m_vPeopleCells%1").arg(i));
        CWindowTitleKeeper::setPurpose(cell, tr("Participant video"));
        void *wid = cell->getVideoWinId();
        qDebug() << "layout cell:" << i << ", cell:" << cell << ", video handle:" << wid << ", wid";
        m_vPeopleCells.push_back(cell);
        // The engine names a site's cell by this handle, and cellForWindow finds the cell again
        // through this map.
        m_mapWinId2Cell[wid] = cell;
    }
    // The self view is kept out of the map and of m_vPeopleCells, so loops over the people cells
    // miss it and it has to be handled by name. Its border colour is set once here, and
    // setStatusAndPos4Cell leaves it alone.
    m_pLocalCell = new CLayoutCellDlg(nullptr);
    m_pLocalCell->setParent(this, kOwnedFrameless);
    m_pLocalCell->setObjectName(QStringLiteral("m_pLocalCell"));
    CWindowTitleKeeper::setPurpose(m_pLocalCell, tr("Self view"));
    m_pLocalCell->setBorderColor(kLocalBorder);
    m_pLocalCell->setCellType(CLayoutCellCoverDlg::LocalCell);

    m_pHideToolbarTimer = new QTimer(this);
    m_pHideToolbarTimer->setInterval(layoutlogic::kToolbarHideMsec);
    m_pHideToolbarTimer->setSingleShot(true);

    m_pLayoutCoverDlg->raise();
    m_pToolbarDlg = new CLayoutToolbarDlg(m_pCall, m_pLogin, m_pMeeting, nullptr);
    m_pToolbarDlg->setParent(videoOwner(), kOwnedFrameless);
    m_pTitlebarDlg = new CLayoutTitlebarDlg(m_pMeeting, nullptr);
    m_pTitlebarDlg->setParent(videoOwner(), kOwnedFrameless);
    // The status window's position depends on whether the title bar is visible, so eventFilter
    // watches the bar come and go.
    m_pTitlebarDlg->installEventFilter(this);
    m_pToolbarDlg->hide();
    m_pTitlebarDlg->hide();
    m_pFloatingCellsDlg = new CLayoutFloatingCellsDlg(m_pCall, m_pMeeting, nullptr);
    m_pFloatingCellsDlg->setParent(videoOwner(), Qt::Tool | Qt::FramelessWindowHint);
    m_pFloatingCellsDlg->hide();
    m_pStatusDlg = new CLayoutStatusDlg(nullptr);
    m_pStatusDlg->setParent(videoOwner(), kOwnedFrameless);
    m_pStatusDlg->hide();
    setIsLocalRemoteMuted(false);

    m_pRemoteWhiteBoardCell = new CLayoutCellDlg(nullptr);
    m_pRemoteWhiteBoardCell->setParent(this, kOwnedFrameless);
    m_pRemoteWhiteBoardCell->setObjectName(QStringLiteral("m_pRemoteWhiteBoardCell"));

    m_pAudioWidget = new CAudioModeWidget(nullptr);
    // Owned by the cover, so that it stays above it. For the same reason the cover has to be shown
    // before this widget can be seen.
    m_pAudioWidget->setParent(m_pLayoutCoverDlg, kOwnedFrameless);
    m_pAudioWidget->hide();

    // A tool-tip window over whatever window is in front.
    m_pPromptWidget = new CPromptWidget(nullptr);
    m_pPromptWidget->setParent(m_pLayoutCoverDlg, Qt::ToolTip | Qt::FramelessWindowHint);
    m_pPromptWidget->hide();
    // Comes last because updateScale uses the windows built above without checking them. It also
    // sets m_scale and the style sheet, which initPageCtrls reads next.
    updateScale(1.0);
}

void CLayoutPeopleSettingDlg::initPageCtrls()
{
    CLayoutPageControls::Setup setup;
    // The buttons go and come with the toolbar, the number with the cover.
    setup.buttonsOwner = m_pToolbarDlg;
    setup.buttonsFlags = kOwnedFrameless;
    setup.numberOwner = m_pLayoutCoverDlg;
    setup.numberFlags = kOwnedFrameless;
    setup.fillByLayout = true;
    setup.buttonsWithoutFocus = true;
    setup.styleSheet = styleSheet();
    setup.scale = m_scale;
    m_pPages = new CLayoutPageControls(setup, this);
}

// Needs the windows from initWidgets and initPageCtrls. The remote content cell does not exist yet
// at this point; setRemoteContentWindow connects it when it creates it.
void CLayoutPeopleSettingDlg::initConnections()
{
    CCallController *cc = m_pCall;
    connect(cc, &CCallController::sigContentStreamStatusChanged, this,
            &CLayoutPeopleSettingDlg::slotOnContentStreamStatusChanged);
    connect(cc, &CCallController::sigCallPeerConnected, this, &CLayoutPeopleSettingDlg::slotCallPeerConnected);
    connect(cc, &CCallController::sigCallStatusChanged, this, &CLayoutPeopleSettingDlg::slotOnCallStatusChanged);
    connect(cc, &CCallController::sig_TransferAudioMode, this, &CLayoutPeopleSettingDlg::slot_TransferAudioMode);
    // The signal says whether video is on and the cell wants to know whether it is off, hence the
    // negation.
    connect(cc, &CCallController::sigLocalVideoChanged, this,
            [this](bool on) { m_pLocalCell->setVideoOff(!on); });
    connect(m_pMeeting, &CMeetingModel::sigLayout, this, &CLayoutPeopleSettingDlg::slotOnLayoutIndication);
    connect(m_pMeeting, &CMeetingModel::sigSpeaker, this, &CLayoutPeopleSettingDlg::slotOnLayoutSpeakerIndication);
    connect(m_pMeeting, &CMeetingModel::sigSite, this, &CLayoutPeopleSettingDlg::slotOnLayoutSiteIndication);
    connect(m_pMeeting, &CMeetingModel::sigRecording, this, &CLayoutPeopleSettingDlg::slotOnRecordingIndication);
    connect(m_pMeeting, &CMeetingModel::sigPageInfo, this, &CLayoutPeopleSettingDlg::slotOnPageInfo);
    connect(m_pMeeting, &CMeetingModel::sigWatermarkOptions, this,
            &CLayoutPeopleSettingDlg::slotOnPeopleWatermarkOptions);
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigChangeLayoutMode, this,
            &CLayoutPeopleSettingDlg::slotOnChangeLayoutMode);
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigIsLocalMicEnabled, this,
            &CLayoutPeopleSettingDlg::slotOnIsLocalMicEnabled);
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigAudioMode, this, &CLayoutPeopleSettingDlg::slotOnChangeAudioMode);
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigrequestSpeakPrompt, this,
            &CLayoutPeopleSettingDlg::slotOnRequestSpeak);
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigSelectedScreen4LocalContent, this,
            &CLayoutPeopleSettingDlg::slotOnSelectedScreen4LocalContent);
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigShowToolBar, this, &CLayoutPeopleSettingDlg::showToolbar);
    connect(m_pHideToolbarTimer, &QTimer::timeout, this, &CLayoutPeopleSettingDlg::slotOnTimerHideToolbar);
    connect(m_pPages, &CLayoutPageControls::previousClicked, this, &CLayoutPeopleSettingDlg::slotOnPreviousPage);
    connect(m_pPages, &CLayoutPageControls::nextClicked, this, &CLayoutPeopleSettingDlg::slotOnNextPage);
    connect(m_pLayoutCoverDlg, &CLayoutCoverDlg::sigMouseMove, this, &CLayoutPeopleSettingDlg::slotOnCellCoverMouseMove);
    connect(m_pLayoutCoverDlg, &CLayoutCoverDlg::sigMousePress, this,
            &CLayoutPeopleSettingDlg::slotOnCellCoverMousePress);
    auto *audio = m_pAudioWidget;
    connect(audio, &CAudioModeWidget::sigMouseMove, this, &CLayoutPeopleSettingDlg::slotOnCellCoverMouseMove);
    connect(audio, &CAudioModeWidget::sigMousePress, this, &CLayoutPeopleSettingDlg::slotOnCellCoverMousePress);
    connect(audio, &CAudioModeWidget::sigExitAudioMode, this, &CLayoutPeopleSettingDlg::slotOnExitAudioMode);
    qDebug() << "Begin to connect remote videos";
    auto connectCell = [this](CLayoutCellDlg *cell) {
        connect(cell, &CLayoutCellDlg::sigMouseMove, this, &CLayoutPeopleSettingDlg::slotOnCellCoverMouseMove);
        connect(cell, &CLayoutCellDlg::sigMousePress, this, &CLayoutPeopleSettingDlg::slotOnMousePress4Cell);
        connect(cell, &CLayoutCellDlg::sigMouseDoubleClick, this, &CLayoutPeopleSettingDlg::slotOnCellMouseDoubleClick);
    };
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        connectCell(cell);
    qDebug() << "End to connect remote videos";
    // The self view gets the move and press connections of the other cells but no double click.
    connect(m_pLocalCell, &CLayoutCellDlg::sigMouseMove, this, &CLayoutPeopleSettingDlg::slotOnCellCoverMouseMove);
    connect(m_pLocalCell, &CLayoutCellDlg::sigMousePress, this, &CLayoutPeopleSettingDlg::slotOnMousePress4Cell);
    connect(m_pStatusDlg, &CLayoutStatusDlg::sigCancelPinnedVideoClicked, this,
            &CLayoutPeopleSettingDlg::slotOnCancelPinnedVideoClicked);
    // The next three connections keep the toolbar's picture button and the strip in step: the
    // toolbar asks for the strip, and the strip reports back when it has been shown or hidden.
    connect(m_pToolbarDlg, &CLayoutToolbarDlg::sigOnShowPicture, m_pFloatingCellsDlg,
            &CLayoutFloatingCellsDlg::slotOnShowWin);
    connect(m_pFloatingCellsDlg, &CLayoutFloatingCellsDlg::sigWinHide, m_pToolbarDlg,
            &CLayoutToolbarDlg::slotHidePicture);
    connect(m_pFloatingCellsDlg, &CLayoutFloatingCellsDlg::sigWinShow, m_pToolbarDlg,
            &CLayoutToolbarDlg::slotShowPicture);
}

// Gives null for a handle that belongs to none of the people cells; applySiteToCell then skips
// that site.
CLayoutCellDlg *CLayoutPeopleSettingDlg::cellForWindow(void *window) const
{
    auto it = m_mapWinId2Cell.find(window);
    return it == m_mapWinId2Cell.end() ? nullptr : it->second;
}

// Hands over the handles of the whole pool in creation order, whether or not the cells are shown.
// They have to be the same handles that initWidgets stored in the map, or the sites of a layout
// could not be matched to cells.
void CLayoutPeopleSettingDlg::setRemoteVideoWindows()
{
    QList<void *> windows;
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        windows << cell->getVideoWinId();
    qInfo() << "Remote video window count:" << windows.size();
    m_pCall->setRemoteVideoWindow(windows);
    m_bRemoteWindowsGiven = true;
}

void CLayoutPeopleSettingDlg::setRemoteContentWindow()
{
    // Both settings are read again on each call, so a change in the configuration takes effect the
    // next time the window is given.
    m_bBalanceMode4PeoplePlusContent = CAppConfigUtils::getInstance()->getBalanceMode4PeoplePlusContent();
    m_bSeperateWindow4RemoteContent = CUserConfigUtils::getInstance()->getOpenNewWinInContentStream();
    qInfo() << "m_bBalanceMode4PeoplePlusContent:" << m_bBalanceMode4PeoplePlusContent
            << ", m_bSeperateWindow4RemoteContent:" << m_bSeperateWindow4RemoteContent;
    // The content cell is created on the first call and reused later. Until then the pointer is
    // null, which is why the draws, relocateWindows and updateScale test it.
    if (!m_pRemoteContentCell) {
        m_pRemoteContentCell = new CLayoutCellDlg(nullptr);
        m_pRemoteContentCell->setParent(this, kOwnedFrameless);
        m_pRemoteContentCell->setObjectName(QStringLiteral("m_pRemoteContentCell"));
        m_pRemoteContentCell->setCellType(CLayoutCellCoverDlg::ContentCell);
        connect(m_pRemoteContentCell, &CLayoutCellDlg::sigMouseMove, this,
                &CLayoutPeopleSettingDlg::slotOnCellCoverMouseMove);
        connect(m_pRemoteContentCell, &CLayoutCellDlg::sigMousePress, this,
                &CLayoutPeopleSettingDlg::slotOnMousePress4Cell);
        connect(m_pRemoteContentCell, &CLayoutCellDlg::sigMouseDoubleClick, this,
                &CLayoutPeopleSettingDlg::slotOnCellMouseDoubleClick);
        // The cell missed the updateScale calls made before it existed, so it is brought to the
        // current scale here.
        m_pRemoteContentCell->setCoverScale(m_scale);
    }
    giveRemoteContentWindow();
}

// ---------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------

void CLayoutPeopleSettingDlg::recomputeGlobalPos()
{
    // The layout area's corner on the screen, to which each cell adds its own offset. With the
    // parent at (100, 50), a title strip of 30 and an area at (0, 40) the result is (102, 122). It
    // has to be computed again whenever one of these inputs changes, before any cell is moved.
    m_iLayoutGlobalX = m_area.x + m_iParentX + 2;
    m_iLayoutGlobalY = m_area.y + m_iParentY + m_iParentTitleBarHeight + 2;
}

void CLayoutPeopleSettingDlg::calculateLayoutSize(int mode)
{
    // The tiled layouts lie between the title bar's band and the toolbar's:
    // both come back over the top and the bottom of the video at every
    // pointer move, where the rows of cells show faces and names. Kept while
    // the bars hide, so that the cells do not jump as they come and go.
    const bool tiled = mode == GALLERY_MODE || mode == TRADITIONAL_SPEAKER_MODE
                       || mode == BALANCE_PEOPLE_PLUS_CONTENT_MODE || mode == PREFERRED_CONTENT_MODE
                       || mode == PREFERRED_WHITEBOARD_MODE;
    const int top = tiled ? m_pTitlebarDlg->height() : 0;
    const int bottom = tiled ? m_pToolbarDlg->height() : 0;
    // The area is computed as if the free band began at 0 and is then moved down by the title
    // bar's height. With a height of 800 and bars of 40 and 64, the layout gets 696 and its y
    // grows by 40. The lower limit of 1 covers a window shorter than its two bars.
    m_area = layoutgeometry::calculateLayoutArea(mode, width(), qMax(1, height() - top - bottom));
    m_area.y += top;
    // The origin on the screen includes m_area, which has just changed.
    recomputeGlobalPos();
    qDebug() << "m_iLayoutWidth:" << m_area.width << "m_iLayoutHeight:" << m_area.height
             << "m_iLayoutRelativeX:" << m_area.x << "m_iLayoutRelativeY:" << m_area.y;
}

void CLayoutPeopleSettingDlg::reownBars(QWidget *owner)
{
    // The three windows change owner together, so the toolbar's owner stands for all of them.
    // Returning early also keeps an ordinary redraw from hiding the bars.
    if (m_pToolbarDlg->parentWidget() == owner)
        return;
    // Read before setParent, which hides the windows; afterwards the earlier state would be lost.
    const bool shown = m_pToolbarDlg->isVisible();
    m_pToolbarDlg->setParent(owner, kOwnedFrameless);
    m_pTitlebarDlg->setParent(owner, kOwnedFrameless);
    m_pStatusDlg->setParent(owner, kOwnedFrameless);
    qDebug() << "set m_pToolbarDlg parent done, current:" << owner
             << ", m_currentShownLayoutMode:" << m_currentShownLayoutMode;
    if (shown) {
        m_pToolbarDlg->show();
        m_pTitlebarDlg->show();
        setPos4ToolbarAndTitlebar();
    }
}

void CLayoutPeopleSettingDlg::redrawLayout(int mode, const kx::engine::KXLayoutIndication &indicationIn)
{
    // Showing native windows can run queued engine events, whose handlers
    // redraw too: such a redraw waits for the running one and then draws the
    // newest state once.
    if (m_bRedrawing) {
        m_bRedrawAgain = true;
        return;
    }
    // A copy, because handlers that run during the draw may replace the indication the caller
    // passed in.
    const kx::engine::KXLayoutIndication indication = indicationIn;
    m_bRedrawing = true;
    drawOnce(mode, indication);
    m_bRedrawing = false;
    // Any number of requests made during a draw lead to one more draw. It uses the current mode
    // and indication, not those of the postponed calls. The flag is cleared first, so that a
    // request made during that further draw is noticed too.
    if (m_bRedrawAgain) {
        m_bRedrawAgain = false;
        redrawLayout(m_layoutMode, m_book.indication());
    }
}

// Draws one layout from start to end: area, owner of the bars, cells, stacking, toolbar state and
// page controls. It is called through redrawLayout, which keeps two draws from running inside each
// other.
void CLayoutPeopleSettingDlg::drawOnce(int mode, const kx::engine::KXLayoutIndication &indication)
{
    qInfo() << "layoutMode:" << mode << ", sites_size:" << indication.sites_size;
    // An indication without sites leaves the previous layout on the screen and
    // m_currentShownLayoutMode as it was.
    if (indication.sites_size == 0) {
        qWarning() << "Can not draw layout for sites_size is 0";
        return;
    }
    ++m_redrawCount;
    // Audio-only places no cells, so the area of the last video layout is kept.
    if (mode != AUDIO_ONLY_MODE)
        calculateLayoutSize(mode);
    reownBars(barsOwnerFor(mode));
    // A mode change shows only the new layout's cells. Those it keeps are moved
    // and sized where they stand and every other cell is hidden at the end of
    // the draw (hideUnusedCells): hiding all of them first and showing them
    // again ends in the same windows at the same places, at the price of an
    // unmap, a map, a repaint of the cover and four X round trips per cell.
    switch (mode) {
    case GALLERY_MODE:
    case TRADITIONAL_SPEAKER_MODE:
    case BALANCE_PEOPLE_PLUS_CONTENT_MODE:
    case PREFERRED_CONTENT_MODE:
    case PREFERRED_WHITEBOARD_MODE:
        drawTiledLayout(mode, indication);
        break;
    case NEW_SPEAKER_MODE:
        drawLayout4NewSpeakerMode(indication);
        break;
    // Takes the content-only, whiteboard-only, local content, local whiteboard and audio-only
    // modes, which drawFloatingPeopleLayout tells apart.
    default:
        drawFloatingPeopleLayout(mode, indication);
        break;
    }
    // m_layoutMode is the mode to draw and this is the mode last drawn; the two can differ until
    // the draw gets here.
    m_currentShownLayoutMode = static_cast<LayoutModeType>(mode);
    // Cells shown by the draw may have landed above the cover, so the stack is rebuilt from the
    // bottom up: cover, title bar, toolbar, status window. The local sharing modes hide this
    // window and audio-only shows the cover from showEvent, so they are left out.
    if (mode != LOCAL_CONTENT_MODE && mode != LOCAL_WHITEBOARD_MODE && mode != AUDIO_ONLY_MODE && isVisible()) {
        if (!m_pLayoutCoverDlg->isVisible())
            m_pLayoutCoverDlg->show();
        m_pLayoutCoverDlg->raise();
        m_pTitlebarDlg->raise();
        m_pToolbarDlg->raise();
        // "Cancel pinned video" stays over the cells the draw has shown.
        if (m_pStatusDlg->isVisible())
            m_pStatusDlg->raise();
    }
    if (mode != AUDIO_ONLY_MODE)
        m_pCall->repaintVideo();
    // The two preferred modes run without the strip, which drawTiledLayout has hidden, so the
    // toolbar gets a plain false. In other modes it follows the strip's own hide flag.
    if (mode == PREFERRED_CONTENT_MODE || mode == PREFERRED_WHITEBOARD_MODE)
        m_pToolbarDlg->updateShowPicture(false);
    else
        m_pToolbarDlg->updateShowPicture(m_pFloatingCellsDlg->getHideFlag());
    // Comes after the cells and the cover, as the controls are placed from the new area and raised
    // above what has just been raised.
    updatePageCtrls();
    qDebug() << "done";
}

// Puts one cell at `r`, which is relative to the layout area, and records it in `used`. A cell
// that is drawn but not recorded would be hidden again by hideUnusedCells at the end of the draw.
void CLayoutPeopleSettingDlg::setStatusAndPos4Cell(CLayoutCellDlg *cell, const QRect &r, bool highlighted,
                                                   std::vector<CLayoutCellDlg *> &used)
{
    // The cell may still belong to the strip from an earlier layout. The owner is changed just
    // when needed, since that hides the cell and can change its native handle.
    if (cell->parentWidget() != this)
        cell->setParent(this, kOwnedFrameless);
    cell->setDraggable(false);
    cell->setCoverParent(m_pLayoutCoverDlg);
    // The cell keeps this offset, so relocateWindows can later move it by passing nothing but the
    // new origin of the area.
    cell->setPosOffset(r.x(), r.y());
    // Sized and moved before it is shown, in one request per window.
    cell->resizeAndMoveTo(r.size(), m_iLayoutGlobalX, m_iLayoutGlobalY);
    // While this window is hidden the cell is placed but not shown; the redraw in showEvent shows
    // it later.
    if (!cell->isVisible() && isVisible())
        cell->show();
    // These two cells have border colours of their own, set by initWidgets and placeLayoutCells,
    // which the speaker highlight must not overwrite.
    if (cell != m_pLocalCell && cell != m_pRemoteWhiteBoardCell)
        cell->setBorderColor(highlighted ? kSpeakerBorder : QString());
    used.push_back(cell);
}

// Names and marks the cell of site `index`; false (with a warning) when the
// engine named a window that is none of ours.
bool CLayoutPeopleSettingDlg::applySiteToCell(const kx::engine::KXLayoutIndication &indication, int index,
                                              CLayoutCellDlg *&cell)
{
    // The caller must keep `index` below sites_size; it is not checked here. When the result is
    // false, `cell` is null and must not be used.
    const kx::engine::KXSite &site = indication.sites[index];
    cell = cellForWindow(site.window);
    if (!cell) {
        qWarning() << "unknown window for site" << index << ", window:" << site.window;
        return false;
    }
    cell->setDeviceId(qint64(site.device_id));
    cell->setSiteName(site.name.c_str());
    // A site counts as muted when either flag is set, whichever side did the muting.
    cell->setIsMuted(site.mic_muted || site.remote_muted);
    return true;
}

// Asks the geometry code for a list of places and puts the matching window on each one. The list
// holds kinds and rectangles only; choosing, naming and showing the windows happens here.
void CLayoutPeopleSettingDlg::placeLayoutCells(int mode, const kx::engine::KXLayoutIndication &indication,
                                               std::vector<CLayoutCellDlg *> &used)
{
    // The balanced arrangement needs three things at once: gallery mode, the setting, and content
    // being received at this moment.
    const bool balance = mode == GALLERY_MODE && m_bBalanceMode4PeoplePlusContent
                         && m_pCall->getContentStreamStatus() == ReceivingContent;
    const auto places = layoutgeometry::placeCells(mode, int(indication.sites_size), indication.type, m_area, balance);
    for (const layoutgeometry::CellPlace &p : places) {
        switch (p.kind) {
        case CellKind::Site: {
            CLayoutCellDlg *cell = nullptr;
            // This break leaves the switch, not the loop, so one unknown window costs its own
            // place and the other sites are still drawn.
            if (!applySiteToCell(indication, p.site, cell))
                break;
            qDebug() << "name:" << cell->getSiteName() << ", relativeX:" << p.rect.x() << ", relativeY:" << p.rect.y()
                     << ", width:" << p.rect.width() << ", height:" << p.rect.height();
            setStatusAndPos4Cell(cell, p.rect, p.site == m_book.speakerIndex(), used);
            break;
        }
        case CellKind::Local:
            setStatusAndPos4Cell(m_pLocalCell, p.rect, false, used);
            break;
        case CellKind::Content:
            // If content is placed before setRemoteContentWindow has created its cell, the place
            // stays empty.
            if (m_pRemoteContentCell)
                setStatusAndPos4Cell(m_pRemoteContentCell, p.rect, false, used);
            break;
        case CellKind::Whiteboard:
            // Set here because setStatusAndPos4Cell passes over the whiteboard cell's border.
            m_pRemoteWhiteBoardCell->setBorderColor(kWhiteboardBorder);
            setStatusAndPos4Cell(m_pRemoteWhiteBoardCell, p.rect, false, used);
            break;
        }
    }
}

// Draws the modes whose cells fill the area in tiles. The strip is settled first, since a cell has
// to leave it before it can be placed as a tile.
void CLayoutPeopleSettingDlg::drawTiledLayout(int mode, const kx::engine::KXLayoutIndication &indication)
{
    qDebug() << "layoutMode:" << mode;
    setHasPinnedVideo(false, nullptr);
    // In the preferred modes the strip goes and lets go of the self view, which is then free for a
    // place in the layout itself. The other tiled modes keep the self view in the strip.
    if (mode == PREFERRED_CONTENT_MODE || mode == PREFERRED_WHITEBOARD_MODE) {
        m_pFloatingCellsDlg->hide();
        m_pFloatingCellsDlg->clearLocalVideoCell();
    } else {
        setLocalVideo2FloatingAndShow(videoOwner());
    }
    m_pFloatingCellsDlg->clearRemoteVideoCells();
    std::vector<CLayoutCellDlg *> used;
    // The balance mode borrows the cell arrangement of the traditional speaker mode, but m_area
    // was computed for its own mode number and so still differs.
    placeLayoutCells(mode == BALANCE_PEOPLE_PLUS_CONTENT_MODE ? TRADITIONAL_SPEAKER_MODE : mode, indication, used);
    hideUnusedCells(used);
}

// Draws the main picture through placeLayoutCells and puts the sites from index 1 on into the
// strip with the self view. Unlike the other two draws it leaves the pinned-video state alone.
void CLayoutPeopleSettingDlg::drawLayout4NewSpeakerMode(const kx::engine::KXLayoutIndication &indication)
{
    qDebug() << "sites_size:" << indication.sites_size;
    setLocalVideo2FloatingAndShow(videoOwner());
    int n = int(indication.sites_size);
    // The limit has one extra for site 0, which does not go into the strip. If the strip holds M
    // cells and M + 3 sites arrive, n becomes M + 1 and sites 1 to M go in; the last two are left
    // out.
    if (n > layoutgeometry::kFloatingRemoteCellsMax + 1) {
        qCritical() << "floating remote video cells count exceed the max count, sitesLength:" << n
                    << ", FLOATING_REMOTE_VIDEL_CELLS_MAX_COUNT:" << layoutgeometry::kFloatingRemoteCellsMax;
        n = layoutgeometry::kFloatingRemoteCellsMax + 1;
    }
    std::vector<CLayoutCellDlg *> used;
    placeLayoutCells(NEW_SPEAKER_MODE, indication, used);
    std::vector<CLayoutCellDlg *> floating;
    for (int i = 1; i < n; ++i) {
        CLayoutCellDlg *cell = nullptr;
        if (!applySiteToCell(indication, i, cell))
            continue;
        cell->setBorderColor(i == m_book.speakerIndex() ? kSpeakerBorder : QString());
        floating.push_back(cell);
        // Cells in the strip count as used too, or hideUnusedCells would hide them at the end of
        // this draw.
        used.push_back(cell);
    }
    m_pFloatingCellsDlg->setRemoteVideoCells(floating);
    // More rows make the strip taller: it may now reach past the window.
    keepFloatingInside();
    hideUnusedCells(used);
}

// Draws the modes in which remote people appear in the strip or not at all. The first branch sets
// up the main area and the self view; the loop then collects the people cells.
void CLayoutPeopleSettingDlg::drawFloatingPeopleLayout(int mode, const kx::engine::KXLayoutIndication &indication)
{
    qDebug() << "sites_size:" << indication.sites_size;
    setHasPinnedVideo(false, nullptr);
    std::vector<CLayoutCellDlg *> used;
    if (mode == CONTENT_ONLY_MODE || mode == WHITEBOARD_ONLY_MODE) {
        setLocalVideo2FloatingAndShow(videoOwner());
        placeLayoutCells(mode, indication, used);
    } else if (mode == LOCAL_CONTENT_MODE || mode == LOCAL_WHITEBOARD_MODE) {
        // No owner means that this window hides and the strip stands on the desktop by itself
        // while the user shares a screen or whiteboard.
        setLocalVideo2FloatingAndShow(nullptr);
    } else if (mode == AUDIO_ONLY_MODE) {
        // Audio-only has no strip and no self view. With both lists left empty, the calls below
        // clear the strip and hide the remaining cells.
        m_pFloatingCellsDlg->clearLocalVideoCell();
        m_pFloatingCellsDlg->hide();
        m_pLocalCell->hide();
    }
    std::vector<CLayoutCellDlg *> floating;
    if (mode != AUDIO_ONLY_MODE) {
        if (int(indication.sites_size) > layoutgeometry::kFloatingRemoteCellsMax)
            qCritical() << "floating remote video cells count exceed the max count, sitesLength:"
                        << indication.sites_size << ", FLOATING_REMOTE_VIDEL_CELLS_MAX_COUNT:"
                        << layoutgeometry::kFloatingRemoteCellsMax;
        // The limit counts the cells taken, not the sites looked at, so a local or unknown site
        // uses up no place. If the strip holds M and site 0 is local, sites 1 to M can still fill
        // it.
        for (int i = 0; i < int(indication.sites_size) && int(floating.size()) < layoutgeometry::kFloatingRemoteCellsMax;
             ++i) {
            // The self view is already in the strip as m_pLocalCell, so the local site would be
            // there twice.
            if (indication.sites[i].is_local) {
                qDebug() << "local window in sites, name:" << indication.sites[i].name.c_str()
                         << ",window:" << indication.sites[i].window;
                continue;
            }
            CLayoutCellDlg *cell = nullptr;
            if (!applySiteToCell(indication, i, cell))
                continue;
            cell->setBorderColor(i == m_book.speakerIndex() ? kSpeakerBorder : QString());
            floating.push_back(cell);
            used.push_back(cell);
        }
    }
    m_pFloatingCellsDlg->setRemoteVideoCells(floating);
    // More rows make the strip taller: it may now reach past the window.
    keepFloatingInside();
    hideUnusedCells(used);
}

// Hides the people, content and whiteboard cells that the draw did not record. The self view is
// not covered here; the draw methods and the strip look after it.
void CLayoutPeopleSettingDlg::hideUnusedCells(const std::vector<CLayoutCellDlg *> &used)
{
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        if (cell->isVisible() && std::find(used.begin(), used.end(), cell) == used.end())
            cell->hide();
    for (CLayoutCellDlg *cell : {m_pRemoteContentCell, m_pRemoteWhiteBoardCell})
        if (cell && cell->isVisible() && std::find(used.begin(), used.end(), cell) == used.end())
            cell->hide();
}

// Gives the strip its owner and the self view, then decides whether it shows. An owner makes it
// follow the meeting window; null makes it a window by itself and hides this one.
void CLayoutPeopleSettingDlg::setLocalVideo2FloatingAndShow(QWidget *owner)
{
    qDebug() << "pFloatingParent:" << owner;
    QWidget *window = parentWidget();
    if (owner) {
        // show() runs showEvent, which may ask for a redraw. During a draw that request is just
        // noted by redrawLayout and carried out afterwards.
        if (isHidden() && window && window->isVisible() && !window->isMinimized())
            show();
    } else {
        hide();
    }
    // setParent hides the strip, so it is called on a real change of owner only; the tests further
    // down decide whether the strip shows again.
    if (m_pFloatingCellsDlg->parentWidget() != owner) {
        if (owner) {
            m_pFloatingCellsDlg->setNonTopWindow();
            m_pFloatingCellsDlg->setParent(owner, Qt::Tool | Qt::FramelessWindowHint);
            qDebug() << "set m_pFloatingCellsDlg Non Top Window";
        } else {
            m_pFloatingCellsDlg->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            m_pFloatingCellsDlg->setTopWindow();
            qDebug() << "set m_pFloatingCellsDlg Top Window";
        }
    }
    // Setting the cell again on each redraw is avoided while the strip already holds it.
    if (m_pFloatingCellsDlg->localCell() != m_pLocalCell) {
        m_pFloatingCellsDlg->clearLocalVideoCell();
        m_pFloatingCellsDlg->setLocalVideoCell(m_pLocalCell);
    }
    const int type = callType();
    // The first case that fits decides. A two-party call that is not connected hides the strip; a
    // hidden meeting window before connection leaves it as it is; otherwise the strip's own hide
    // flag counts. Once connected, the strip can therefore show even while the meeting window is
    // hidden, as sharing needs.
    if (isTwoPartyCall(type) && !isCallConnected()) {
        qDebug() << "hide m_pFloatingCellsDlg for call not connected and call type:" << type;
        m_pFloatingCellsDlg->hide();
    } else if (window && window->isHidden() && !isCallConnected()) {
        qDebug() << "Do not show m_pFloatingCellsDlg for parent minimized";
    } else if (!m_pFloatingCellsDlg->getHideFlag()) {
        qDebug() << "show m_pFloatingCellsDlg";
        m_pFloatingCellsDlg->show();
    } else {
        qDebug() << "not show m_pFloatingCellsDlg for hide";
    }
    // The first placement waits until the strip holds the self view, because initFloatingDlgPos
    // works from the strip's size.
    if (m_bFloatingPosPending) {
        m_bFloatingPosPending = false;
        initFloatingDlgPos();
    } else if (owner) {
        // The window may have changed while the strip was away (minimised,
        // full screen, maximised and restored): it comes back inside.
        keepFloatingInside();
    }
}

void CLayoutPeopleSettingDlg::initFloatingDlgPos()
{
    const QPoint me = mapToGlobal(QPoint(0, 0));
    const int fw = m_pFloatingCellsDlg->width();
    const int fh = m_pFloatingCellsDlg->height();
    // Leaves half a strip's width free on the right: with this window 1000 wide and the strip 200,
    // x is 700 from the left edge, so the strip ends 100 before the right one.
    int x = me.x() + int(width() - 1.5 * fw);
    int y = me.y() + 50;
    qDebug() << "this position" << me << "Prepare to set floating dialog to:" << x << y;
    QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without a screen there is nothing to check the position against, so the strip stays where it
    // is.
    if (!screen) {
        qWarning() << "pScreen is null. the pos is not valid.";
        return;
    }
    const QRect g = screen->geometry();
    // A position that leaves the screen is replaced, not clipped: x and y each fall back to the
    // same distances, measured from the screen instead of this window.
    if (x < g.x() || x > g.right() - fw)
        x = g.x() + int(g.width() - 1.5 * fw);
    if (y < g.y() || y > g.bottom() - fh)
        y = g.y() + 50;
    qDebug() << "Current screen geometry:" << g << "set m_pFloatingCellsDlg position:" << x << y;
    m_pFloatingCellsDlg->move(x, y);
    // The screen check does not know about the bars, so the strip is also fitted into the room
    // between them.
    keepFloatingInside();
}

QWidget *CLayoutPeopleSettingDlg::videoOwner()
{
    // The video area, not the toolbar: an X11 window manager keeps a window
    // above its owner only while the owner is mapped, and the toolbar hides
    // whenever the pointer rests. Owned by the hidden toolbar the strip became
    // a window of its own, which the maximised or full-screen meeting window
    // covered while the cells (owned by the video area) stayed above.
    return this;
}

QRect CLayoutPeopleSettingDlg::floatingRoom() const
{
    // The title bar and the toolbar come back over these bands at every
    // pointer move: a strip reaching into them would cover their buttons.
    QRect room(mapToGlobal(QPoint(0, 0)), size());
    // 40 and 64 are the bar heights used by setPos4ToolbarAndTitlebar and have to change together
    // with them. At scale 1.5 the bands are 60 and 96, so a window 800 high leaves a room of 644
    // before the screen's limits are applied.
    room.adjust(0, int(40 * m_scale), 0, -int(64 * m_scale));
    if (QScreen *screen = QGuiApplication::screenAt(room.center()))
        room &= screen->availableGeometry();
    return room;
}

// Moves the strip back into floatingRoom() after the window, the scale or the strip itself has
// changed. While this window is hidden it does nothing, so during local sharing the strip can
// stand anywhere on the desktop.
void CLayoutPeopleSettingDlg::keepFloatingInside()
{
    QWidget *owner = window();
    if (!owner || owner == this || isHidden())
        return;
    // A strip taller than its room would have its last rows cut off (or lie
    // over the bars) wherever it stands.
    const QRect room = floatingRoom();
    if (room.isEmpty())
        return;
    // Comes before the geometry is read, because limiting the height can change the strip's size
    // and with it the position that fits.
    m_pFloatingCellsDlg->setRoomHeight(room.height());
    const QPoint p = keptInside(m_pFloatingCellsDlg->geometry(), room);
    // Moving only on a real difference saves needless requests to the window system, as this runs
    // on many events.
    if (p != m_pFloatingCellsDlg->pos()) {
        qDebug() << "keep the floating window inside, from" << m_pFloatingCellsDlg->pos() << "to" << p;
        m_pFloatingCellsDlg->move(p);
    }
}

// ---------------------------------------------------------------------------
// Following the in-call window
// ---------------------------------------------------------------------------

void CLayoutPeopleSettingDlg::setParentTitleBarHeight(int n)
{
    // Updates the numbers only; the windows follow with the next relocation or redraw.
    qDebug() << "iParentTitleBarHeight:" << n;
    m_iParentTitleBarHeight = n;
    recomputeGlobalPos();
}

void CLayoutPeopleSettingDlg::onParentResized(const QRect &g)
{
    qDebug() << "rectParentGeometry:" << g;
    // Leaves out a frame of 4 across and 2 down, the title strip and the right page. A parent of
    // 1280 x 720 with a strip of 30 and no right page gives 1276 x 688. The lower limit of 0 keeps
    // a very small parent from producing a negative size.
    const QSize s(qMax(0, g.width() - 4 - m_iRightPageWidth), qMax(0, g.height() - 2 - m_iParentTitleBarHeight));
    // A real change leads through resizeEvent to onSizeChanged, which lays everything out again;
    // an equal size is skipped to spare that work.
    if (size() != s)
        setFixedSize(s);
    qDebug() << "setFixedSize done, this size:" << size();
    keepFloatingInside();
    slotOnTimerHideToolbar();
}

void CLayoutPeopleSettingDlg::onParentMoved(int x, int y)
{
    // Repeated reports of the same position end here, so they neither move windows nor hide the
    // bars.
    if (m_iParentX == x && m_iParentY == y)
        return;
    m_iParentX = x;
    m_iParentY = y;
    // The order counts: relocateWindows and the strip check below use the origin computed here.
    recomputeGlobalPos();
    relocateWindows();
    keepFloatingInside();
    slotOnTimerHideToolbar();
}

void CLayoutPeopleSettingDlg::onParentMinimized()
{
    qDebug() << "hide the floating cells";
    m_pFloatingCellsDlg->hide();
}

void CLayoutPeopleSettingDlg::moveEvent(QMoveEvent *event)
{
    CBaseScaleDlg::moveEvent(event);
    recomputeGlobalPos();
    // The video area moves inside the window when the title strip comes or
    // goes, with no move of the window itself where both states have the same
    // geometry (full screen and maximised on a screen without panels): the
    // windows placed from its place follow it here.
    if (isVisible()) {
        relocateWindows();
        keepFloatingInside();
    }
}

void CLayoutPeopleSettingDlg::relocateWindows()
{
    // Every cell stays owned by this window (a new owner would give the engine
    // a new handle), so ownership does not tell the layout's cells from the
    // strip's: the strip's cells keep their offsets in the strip and move
    // with it, moved here they landed at the layout's top-left corner.
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        if (cell->isVisible() && !m_pFloatingCellsDlg->containsCell(cell))
            cell->moveTo(m_iLayoutGlobalX, m_iLayoutGlobalY);
    // The draws never put these two into the strip, so unlike the people cells they need no
    // containsCell test.
    for (CLayoutCellDlg *cell : {m_pRemoteContentCell, m_pRemoteWhiteBoardCell})
        if (cell && cell->isVisible())
            cell->moveTo(m_iLayoutGlobalX, m_iLayoutGlobalY);
    if (!m_pFloatingCellsDlg->containsCell(m_pLocalCell))
        m_pLocalCell->moveTo(m_iLayoutGlobalX, m_iLayoutGlobalY);
    // The cover lies over the whole video area, not just the layout inside it, so m_area is left
    // out: a parent at (100, 50) with a strip of 30 gives (102, 82).
    const QPoint coverPos(m_iParentX + 2, m_iParentY + m_iParentTitleBarHeight + 2);
    m_pLayoutCoverDlg->move(coverPos);
    m_pAudioWidget->move(coverPos);
    if (m_pPromptWidget && m_pPromptWidget->isVisible())
        m_pPromptWidget->updatePosition();
    // The bars and the status window are moved just while visible; each gets its position again
    // when it is shown.
    if (m_pToolbarDlg->isVisible())
        setPos4ToolbarAndTitlebar();
    if (m_pStatusDlg->isVisible())
        updateStatusBarDlgPos();
    placeContentWindows();
    m_pSideWindows->relocate();
}

void CLayoutPeopleSettingDlg::resizeEvent(QResizeEvent *event)
{
    CBaseScaleDlg::resizeEvent(event);
    onSizeChanged();
}

// Brings the windows that match this one's size up to date and redraws the cells. The cells are
// sized by redrawLayout, so the new size must already be in force when this runs.
void CLayoutPeopleSettingDlg::onSizeChanged()
{
    qDebug() << "size:" << size();
    m_pLayoutCoverDlg->setFixedSize(size());
    m_pLayoutCoverDlg->move(m_iParentX + 2, m_iParentY + m_iParentTitleBarHeight + 2);
    // Outside these two states there is no running layout to redraw; the cover and the other
    // windows still follow the new size.
    const CallStatus st = m_pCall->getCallStatus();
    if (st == Connected || st == WaitingForPeer)
        redrawLayout(m_layoutMode, m_book.indication());
    if (m_pPromptWidget && m_pPromptWidget->isVisible())
        m_pPromptWidget->updatePosition();
    m_pAudioWidget->setFixedSize(size());
    m_pSideWindows->relocate();
    // Also while the meeting window is not on screen (minimised, or being
    // mapped again by the window manager): a bar not hidden shows again with
    // the geometry it has, and would keep the old width.
    if (!m_pToolbarDlg->isHidden())
        setPos4ToolbarAndTitlebar();
}

void CLayoutPeopleSettingDlg::setPos4ToolbarAndTitlebar()
{
    // 40 and 64 also appear in floatingRoom, and updateStatusBarDlgPos counts on the 40.
    const int th = int(40 * m_scale);
    const int bh = int(64 * m_scale);
    // y() is this widget's place inside the parent, so the sum is the top of the video on the
    // screen. With a parent at 50, y() 32, a height of 688 and scale 1, the title bar is at 82 and
    // the toolbar at 706.
    const int top = m_iParentY + y();
    // The 4 added to the width gives back what onParentResized took off, so the bars reach across
    // the full frame: 1276 becomes 1280.
    m_pToolbarDlg->setGeometry(m_iParentX, top + height() - bh, width() + 4, bh);
    m_pTitlebarDlg->setGeometry(m_iParentX, top, width() + 4, th);
    m_pToolbarDlg->updateInviteTipsPosition();
}

void CLayoutPeopleSettingDlg::updateFixedToolbarPos()
{
    // Without this setting the bars come and go, and showing them places them.
    if (CAppConfigUtils::getInstance()->getSpecificToolbar4Qel())
        setPos4ToolbarAndTitlebar();
}

void CLayoutPeopleSettingDlg::updateStatusBarDlgPos()
{
    // The text may have changed, so the window is fitted to its content before it is moved.
    m_pStatusDlg->adjustSize();
    // Keeps 8 below a visible title bar of 40, or 8 from the top when the bar is hidden. At scale
    // 1.5 that is 72 or 12, with 48 from the left.
    m_pStatusDlg->move(m_iParentX + int(32 * m_scale),
                       y() + m_iParentY + int(m_scale * (m_pTitlebarDlg->isVisible() ? 48 : 8)));
}

void CLayoutPeopleSettingDlg::updateStatusBarDlgVisible()
{
    const bool has = m_pStatusDlg->hasContent();
    qDebug() << "bHasContent:" << has;
    // Both conditions are needed: hideEvent calls this when isVisible() is already false, and that
    // takes the status window off the screen even though it has content.
    const bool visible = has && isVisible();
    m_pStatusDlg->setVisible(visible);
    if (visible) {
        updateStatusBarDlgPos();
        m_pStatusDlg->raise();
    }
}

void CLayoutPeopleSettingDlg::showPageInfoCtrls()
{
    // The controls are windows of their own and would otherwise appear on the desktop without the
    // meeting window behind them.
    if (!isVisible() || isMinimized() || (parentWidget() && parentWidget()->isMinimized())) {
        qDebug() << "Can not show page info for isVisible:" << isVisible() << ", isMinimized:" << isMinimized();
        return;
    }
    const int hh = m_pPages->buttonHeight();
    // Centres the buttons between the parent's top and the bottom of the video: height 688, y() 32
    // and buttons of 40 give 340, plus the parent's y.
    int py = (height() + y() - hh) / 2 + m_iParentY;
    const int toolbarY = m_pToolbarDlg->y();
    // With the parent at 50, y() 32, an area starting at 40, content 460 high, people 120 high and
    // buttons of 40, py is 622. Buttons that would reach past the toolbar's top are lifted to end
    // 20 above it.
    if (m_layoutMode == PREFERRED_CONTENT_MODE || m_layoutMode == PREFERRED_WHITEBOARD_MODE) {
        // Centred on the people strip, which ends above the toolbar's band.
        py = m_iParentY + y() + m_area.y + m_area.contentHeight + (m_area.peopleHeight - hh) / 2;
        if (py + hh > toolbarY)
            py = toolbarY - hh - 20;
    }
    m_pPages->place(m_iParentX, width(), py, toolbarY);
    // The buttons only with the toolbar and while the host lets layouts change.
    m_pPages->show(m_book.pageInfo(), m_pToolbarDlg->isVisible() && !m_book.layoutChangeDisabled());
    // show() does not settle the stacking, and the cover or a cell may have been raised since the
    // last time.
    m_pPages->raise();
}

void CLayoutPeopleSettingDlg::hidePageInfoCtrls()
{
    m_pPages->hideAll();
}

// The text is set even when the controls stay hidden, so that they never come up with an old page
// number. layoutPageControlsShown decides from the mode, the number of pages and the call type.
void CLayoutPeopleSettingDlg::updatePageCtrls()
{
    const kx::engine::KXPageInfo &page = m_book.pageInfo();
    m_pPages->setPageText(page);
    if (layoutlogic::layoutPageControlsShown(m_layoutMode, page.pages_number, callType()))
        showPageInfoCtrls();
    else
        hidePageInfoCtrls();
}

void CLayoutPeopleSettingDlg::updateScale(double scale)
{
    // A scale of zero or less would give windows without a size, so it is taken as 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    // Must come before the page controls are rescaled, since they are handed the style sheet that
    // results from it.
    setScaledStyle(QString::fromLatin1(kStyle));
    m_pLayoutCoverDlg->updateScale(m_scale);
    m_pAudioWidget->updateScale(m_scale);
    m_pTitlebarDlg->applyScale(m_scale);
    m_pStatusDlg->applyScale(m_scale);
    m_pToolbarDlg->applyScale(m_scale);
    m_pFloatingCellsDlg->applyScale(m_scale);
    keepFloatingInside();
    // Null during the first call from initWidgets, as are the side windows below.
    if (m_pContentWindows)
        m_pContentWindows->setScale(m_scale);
    if (m_pSideWindows)
        m_pSideWindows->rescale();
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        cell->setCoverScale(m_scale);
    // The content cell may not exist yet, so null entries in this list are skipped.
    for (CLayoutCellDlg *cell : {m_pLocalCell, m_pRemoteContentCell, m_pRemoteWhiteBoardCell})
        if (cell)
            cell->setCoverScale(m_scale);
    // Called once before the page controls exist, from initWidgets.
    if (m_pPages)
        m_pPages->rescale(m_scale, styleSheet());
    // The height of the bars follows the scale, so a bar that is not hidden needs its geometry
    // again.
    if (!m_pToolbarDlg->isHidden())
        setPos4ToolbarAndTitlebar();
}

void CLayoutPeopleSettingDlg::installEventFilter4Windows(QObject *filter)
{
    m_pEventFilter = filter;
    m_pSideWindows->setEventFilter(filter);
    if (m_pContentWindows)
        m_pContentWindows->setEventFilter(filter);
    installEventFilter(filter);
    // This manager already filters the cover. Qt calls the filter installed last first, so if the
    // one given here returns true, the banner handling in eventFilter does not see the event.
    m_pLayoutCoverDlg->installEventFilter(filter);
    m_pToolbarDlg->installEventFilter(filter);
    m_pAudioWidget->installEventFilter(filter);
    m_pFloatingCellsDlg->installEventFilter(filter);
    m_pStatusDlg->installEventFilter(filter);
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        cell->installEventFilter(filter);
}

void CLayoutPeopleSettingDlg::showMediaStatisticsDlg()
{
    // The statistics window is the panels' own; it is opened there once it exists.
    qInfo() << "media statistics window not available";
}

void CLayoutPeopleSettingDlg::showEvent(QShowEvent *event)
{
    qDebug() << "isVisible:" << isVisible();
    if (parentWidget() && parentWidget()->isMinimized()) {
        qDebug() << "parent is minimized and hide";
        // Queued, because hiding the window inside its own show event would interfere with the
        // show still in progress. Nothing else is shown in this case.
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
        return;
    }
    if (CAppConfigUtils::getInstance()->getSpecificToolbar4Qel()) {
        qDebug() << "show toolbar";
        m_pToolbarDlg->show();
        m_pTitlebarDlg->show();
        setPos4ToolbarAndTitlebar();
    }
    QDialog::showEvent(event);
    // Cells are not shown while this window is hidden, so the layout is drawn again now. The local
    // sharing modes are left out because their draw hides this window.
    const CallStatus st = m_pCall->getCallStatus();
    if ((st == Connected || st == WaitingForPeer) && m_layoutMode != LOCAL_CONTENT_MODE &&
        m_layoutMode != LOCAL_WHITEBOARD_MODE)
        redrawLayout(m_layoutMode, m_book.indication());
    updateStatusBarDlgVisible();
    // drawOnce leaves the cover alone in audio-only mode, so it is shown here, and before the
    // audio widget, which it owns.
    if (m_layoutMode == AUDIO_ONLY_MODE) {
        qDebug() << "m_pLayoutCoverDlg->isVisible:" << m_pLayoutCoverDlg->isVisible();
        m_pLayoutCoverDlg->show();
        m_pAudioWidget->show();
        m_pAudioWidget->raise();
    }
    m_pSideWindows->showWithManager();
    // The in-call window places this window right after showing it, and the
    // placement hides the bars again: shown here, they were mapped and
    // unmapped within a few milliseconds, a frame a compositor may miss.
    m_bBarsAtShow = true;
    // With `this` as the context, the call is dropped if the manager is destroyed first. Clearing
    // the flag by exchange means that several shows in a row bring up the bars once.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (std::exchange(m_bBarsAtShow, false))
                showToolbar();
        },
        Qt::QueuedConnection);
}

void CLayoutPeopleSettingDlg::hideEvent(QHideEvent *event)
{
    qDebug() << "isVisible:" << isVisible();
    QDialog::hideEvent(event);
    // Cancels the bars still waiting from showEvent; without this they could appear after the
    // window has gone.
    m_bBarsAtShow = false;
    m_pToolbarDlg->hide();
    m_pTitlebarDlg->hide();
    // Cells with another parent are left as they are, so those held by the strip can stay on the
    // screen while this window is hidden.
    for (CLayoutCellDlg *cell : m_vPeopleCells)
        if (cell->parentWidget() == this)
            cell->hide();
    m_pAudioWidget->hide();
    m_pLayoutCoverDlg->hide();
    if (m_pPromptWidget)
        m_pPromptWidget->hide();
    m_pSideWindows->hideWithManager();
    updateStatusBarDlgVisible();
    hidePageInfoCtrls();
}

bool CLayoutPeopleSettingDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pTitlebarDlg) {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            // The status window sits 48 or 8 below the top depending on the title bar, so it moves
            // whenever the bar comes or goes.
            if (m_pStatusDlg->isVisible())
                updateStatusBarDlgPos();
        } else if (event->type() == QEvent::WindowActivate) {
            // Activating the title bar can bring it forward alone, so the toolbar is raised along
            // with it.
            m_pToolbarDlg->raise();
        }
    } else if (watched == m_pLayoutCoverDlg && m_pSideWindows) {
        // The banner lies over the cover: it goes and comes back with it.
        if (event->type() == QEvent::Hide)
            m_pSideWindows->hideBanner();
        else if (event->type() == QEvent::Show)
            m_pSideWindows->showBannerIfActive();
    }
    // Nothing is swallowed here; the base class decides whether the event goes on to its window.
    return CBaseScaleDlg::eventFilter(watched, event);
}

// Waiting for the other side does not count as connected, so a two-party call keeps the strip
// hidden until then.
bool CLayoutPeopleSettingDlg::isCallConnected() const
{
    return m_pCall->getCallStatus() == Connected;
}

int CLayoutPeopleSettingDlg::callType() const { return m_pCall->getCallType(); }

} // namespace kx_app::views
