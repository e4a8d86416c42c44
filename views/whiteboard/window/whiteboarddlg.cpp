/*
 * Runs the whiteboard window: it holds one board view, turns clicks on the tool bar and its
 * pickers into calls on that board, and handles snapshots, background uploads and window
 * placement. createBoard picks the kind of board, then isSendWhiteBoard sets up the sending or
 * receiving side, and showing the window brings the floating parts along. Tool bar, pickers and
 * top bar are windows of their own, so their position, stacking and deletion are managed by hand.
 * An upload passes through several callbacks that share three pointers.
 */
#include "views/whiteboard/window/whiteboarddlg.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QHttpMultiPart>
#include <QLayout>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "helpers/boundedrequest.h"
#include "helpers/pictureloader.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "views/common/alertdlg.h"
#include "views/common/buttonplaces.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/incall/window/ownedwindows.h"
#include "views/web/webmodule.h"
#include "views/web/webpageform.h"
#include "views/whiteboard/native/whiteboardinteractivewidget.h"
#include "views/whiteboard/window/whiteboardbasewidget.h"
#include "views/share/annotation/colorwidget.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/share/annotation/selectploygonwidget.h"
#include "views/share/annotation/whiteboardselectbgwidget.h"
#include "views/whiteboard/whiteboardtopwidget.h"

namespace kx_app::views {

namespace {

// These hooks are empty by default and shared by all dialogs. They replace the choice of board,
// the message box and the file dialog; setting an empty function brings the normal behaviour back.
WhiteBoardDlg::BoardFactory g_boardFactory;
WhiteBoardDlg::AlertHook g_alertHook;
WhiteBoardDlg::FileChooser g_fileChooser;

// changePenColor walks exactly eight entries of whichever table it picks, so both tables must keep
// that length.
const QColor kPenPalette[] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {0, 249, 0},
                              {255, 252, 0}, {255, 133, 23}, {255, 0, 0}, {255, 64, 255}};
const QColor kMarkerPalette[] = {{255, 252, 0}, {0, 249, 0}, {0, 253, 255}, {255, 64, 255},
                                 {255, 133, 23}, {170, 228, 100}, {169, 216, 255}, {255, 172, 213}};

// A parent given together with a window type makes the widget a window owned by the dialog, not a
// child drawn inside it. It is hidden so that building the dialog shows none of these parts.
template <typename W>
void makeSplashChild(W *w, QWidget *owner)
{
    w->setParent(owner, w->windowFlags() | Qt::SplashScreen);
    w->hide();
}

} // namespace

void WhiteBoardDlg::setBoardFactory(BoardFactory factory) { g_boardFactory = std::move(factory); }
void WhiteBoardDlg::setAlertHook(AlertHook hook) { g_alertHook = std::move(hook); }
void WhiteBoardDlg::setFileChooser(FileChooser chooser) { g_fileChooser = std::move(chooser); }

WhiteBoardDlg::WhiteBoardDlg(models::CCallController *call, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleDlg(parent), m_pCall(call), m_pMeeting(meeting)
{
    setObjectName(QStringLiteral("WhiteBoardDlg"));
    resize(1280, 748);
    setMaximumSize(4096, 3112);
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(1, 1, 1, 1);
    m_pWgtTitleBar = new QWidget(this);
    m_pWgtTitleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    m_pWgtTitleBar->setAttribute(Qt::WA_StyledBackground);
    m_pWgtTitleBar->setMinimumSize(0, 40);
    m_pWgtTitleBar->setMaximumSize(16777215, 40);
    auto *h = new QHBoxLayout(m_pWgtTitleBar);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    h->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto mk = [this, h](const char *name) {
        auto *b = new QPushButton(m_pWgtTitleBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(28, 28);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
        return b;
    };
    m_pBtnMin = mk("m_pBtnMin");
    m_pBtnMax = mk("m_pBtnMax");
    m_pBtnRestore = mk("m_pBtnRestore");
    v->addWidget(m_pWgtTitleBar);
    m_pLayout = new QWidget(this);
    m_pLayout->setObjectName(QStringLiteral("m_pLayout"));
    m_pLayoutContext = new QVBoxLayout(m_pLayout);
    m_pLayoutContext->setObjectName(QStringLiteral("m_pLayoutContext"));
    m_pLayoutContext->setSpacing(0);
    m_pLayoutContext->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_pLayout, 1);
    qInfo() << "kx_app::views::WhiteBoardDlg::WhiteBoardDlg";

    // Equal to the title bar's height set above; onScreenChanged keeps the two equal when it
    // rescales the bar.
    m_dragAreaHeight = 40;
    setWindowTitle(tr("PROD_NAME"));
    m_bCenterOnFirstShow = false;
    setScaledStyle(QStringLiteral(":/resources/qss/whiteboard/white-board-dlg.qss"));

    m_pToolBar = new PaintListWidget(m_pCall, nullptr);
    makeSplashChild(m_pToolBar, this);
    // On the tool bar the filter sees moves, which restart the log timer. On the three pickers
    // below it sees the loss of activation, which closes them.
    m_pToolBar->installEventFilter(this);
    m_pToolBar->setPloygonType(1);
    // A bar moved while shown (by a window manager, or dragged) has its
    // buttons' places written again once it rests.
    m_pToolPlacesLog = new QTimer(this);
    m_pToolPlacesLog->setSingleShot(true);
    m_pToolPlacesLog->setInterval(200);
    connect(m_pToolPlacesLog, &QTimer::timeout, this, &WhiteBoardDlg::logToolPlaces);
    m_pColorPicker = new ColorWidget(nullptr);
    makeSplashChild(m_pColorPicker, this);
    m_pColorPicker->installEventFilter(this);
    m_pBgPicker = new WhiteBoardSelectBgWidget(nullptr);
    makeSplashChild(m_pBgPicker, this);
    m_pBgPicker->installEventFilter(this);
    m_pShapePicker = new SelectPloygonWidget(nullptr);
    makeSplashChild(m_pShapePicker, this);
    m_pShapePicker->installEventFilter(this);

    connect(m_pBtnMin, &QPushButton::clicked, this, &WhiteBoardDlg::slotOnWinMin);
    connect(m_pBtnMax, &QPushButton::clicked, this, &WhiteBoardDlg::slotOnWinMax);
    connect(m_pBtnRestore, &QPushButton::clicked, this, &WhiteBoardDlg::slotOnWinRestore);
    connect(m_pToolBar, &PaintListWidget::penClicked, this, &WhiteBoardDlg::onBtnPenClicked);
    connect(m_pToolBar, &PaintListWidget::nitePenClicked, this, &WhiteBoardDlg::onBtnNitePenClicked);
    connect(m_pToolBar, &PaintListWidget::ploygonClicked, this, &WhiteBoardDlg::onBtnPloygonClicked);
    connect(m_pToolBar, &PaintListWidget::eraserClicked, this, &WhiteBoardDlg::onBtnEraserClicked);
    connect(m_pToolBar, &PaintListWidget::revokeClicked, this, &WhiteBoardDlg::onBtnRevokeClicked);
    connect(m_pToolBar, &PaintListWidget::bgClicked, this, &WhiteBoardDlg::onBtnBgClicked);
    connect(m_pToolBar, &PaintListWidget::clearClicked, this, &WhiteBoardDlg::onBtnClearClicked);
    connect(m_pToolBar, &PaintListWidget::exitClicked, this, &WhiteBoardDlg::onBtnExitClicked);
    connect(m_pToolBar, &PaintListWidget::selectPenClicked, this, &WhiteBoardDlg::onBtnSelectPenClicked);
    connect(m_pToolBar, &PaintListWidget::selectNitePenClicked, this, &WhiteBoardDlg::onBtnSelectNitePenClicked);
    connect(m_pToolBar, &PaintListWidget::selectPloygonClicked, this, &WhiteBoardDlg::onBtnSelectPloygonClicked);
    connect(m_pToolBar, &PaintListWidget::sigSaveClicked, this, &WhiteBoardDlg::slotBtnSaveClicked);
    connect(m_pToolBar, &PaintListWidget::sigMouseMove, this, &WhiteBoardDlg::slotOnMouseMove4PaintList);
    connect(m_pColorPicker, &ColorWidget::changeColor, this, &WhiteBoardDlg::changePenColor);
    connect(m_pColorPicker, &ColorWidget::changeSize, this, &WhiteBoardDlg::changePenLineSize);
    connect(m_pBgPicker, &WhiteBoardSelectBgWidget::sigClickedBlackBtn, this, &WhiteBoardDlg::slotClickedBlack);
    connect(m_pBgPicker, &WhiteBoardSelectBgWidget::sigClickedWhiteBtn, this, &WhiteBoardDlg::slotClickedWhite);
    connect(m_pBgPicker, &WhiteBoardSelectBgWidget::sigClickedSelectBtn, this, &WhiteBoardDlg::slotClickedSelect);
    connect(m_pShapePicker, &SelectPloygonWidget::signal_selected, this, &WhiteBoardDlg::slotSelectPloygon);
}

WhiteBoardDlg::~WhiteBoardDlg()
{
    qInfo() << "kx_app::views::WhiteBoardDlg::~WhiteBoardDlg";
    if (m_pBoard) {
        m_pBoard->setParent(nullptr);
        delete m_pBoard;
        m_pBoard = nullptr;
    }
    for (QWidget *w : {static_cast<QWidget *>(m_pBgPicker), static_cast<QWidget *>(m_pShapePicker),
                       static_cast<QWidget *>(m_pToolBar), static_cast<QWidget *>(m_pColorPicker)}) {
        // Connections are cut first, so nothing these parts emit while going down reaches this
        // dialog's slots. The tool bar may belong to the host given to setIsNewWindow, in which
        // case the dialog's own child cleanup would not reach it.
        w->disconnect(this);
        w->setParent(nullptr);
        delete w;
    }
    if (m_pTopBar) {
        m_pTopBar->disconnect(this);
        delete m_pTopBar;
    }
    if (m_pNam4UploadBackground) {
        m_pNam4UploadBackground->setParent(nullptr);
        m_pNam4UploadBackground->deleteLater();
        if (m_pUploadBody)
            m_pUploadBody->deleteLater();
        if (m_pUploadFile)
            m_pUploadFile->deleteLater();
    }
    qInfo() << "kx_app::views::WhiteBoardDlg::~WhiteBoardDlg done";
}

// Sending looks at what the call supports, receiving at what the call currently uses. Only one bit
// counts: a mode of 2 or 3 gives the native board, while 1 or 4 gives the web page.
bool WhiteBoardDlg::nativeBoardFor(bool sending) const
{
    auto *call = m_pCall;
    const int mode = sending ? call->getContentSupportedMode() : call->getContentMode();
    return (mode & 2) != 0;
}

// Replaces any board already there. The new board knows nothing of the role the old one had, so
// isSendWhiteBoard has to be called after this.
void WhiteBoardDlg::createBoard(bool sending)
{
    if (m_pBoard) {
        m_pBoard->setParent(nullptr);
        delete m_pBoard;
        m_pBoard = nullptr;
    }
    const bool native = nativeBoardFor(sending);
    qInfo() << "WhiteBoardDlg::createBoard sending:" << sending << "native:" << native;
    // The choice goes from the factory to the web page to the native board. A null from either of
    // the first two ends in the native board, so a board exists whenever this method returns.
    if (g_boardFactory)
        m_pBoard = g_boardFactory(native);
    else if (!native)
        m_pBoard = webmodule::get().createWhiteboard({m_pCall->signInModel(), m_pCall}, nullptr);
    // Without the web engine module the native board still lets the call draw.
    if (!m_pBoard)
        m_pBoard = new WhiteBoardInteractiveWidget(nullptr);
    // Adding the board to the layout makes m_pLayout its parent, which is why it can be created
    // without one.
    m_pLayoutContext->addWidget(m_pBoard);
}

void WhiteBoardDlg::updateWebPage()
{
    qInfo() << "WhiteBoardDlg::updateWebPage";
    if (m_pBoard)
        m_pBoard->updatePage();
}

void WhiteBoardDlg::setIsNewWindow(bool separate, QWidget *toolBarHost)
{
    m_bIsSeperateDlg = separate;
    QWidget *owner = separate ? this : toolBarHost;
    // A separate window owns the tool bar itself, an embedded board leaves it to the host.
    // Changing the parent hides the bar, so it has to be shown again afterwards, as showEvent does
    // through showToolBar.
    m_pToolBar->setParent(owner, m_pToolBar->windowFlags() | Qt::SplashScreen);
}

void WhiteBoardDlg::isSendWhiteBoard(bool sending)
{
    qInfo() << "WhiteBoardDlg::isSendWhiteBoard" << sending;
    m_bSending = sending;
    // The board has to exist by now to learn its role; without one, only the window and the bars
    // are set up.
    if (m_pBoard) {
        m_pBoard->setIsSendWhiteBoard(sending);
        m_pBoard->donotWait(sending);
    }
    m_pColorPicker->resetDefaults();
    if (sending) {
        // Changing the flags of a window hides it, here as in the receiving branch. The window has
        // to be shown again afterwards.
        setWindowFlags((windowFlags() & ~Qt::WindowFlags(0xb)) | Qt::FramelessWindowHint);
        m_pToolBar->setSendWhiteBoardType();
        // A second call for sending keeps the existing top bar and its connections, so no signal
        // is connected twice. Switching to receiving deletes the bar, and the other methods test
        // the pointer for that reason.
        if (!m_pTopBar) {
            m_pTopBar = new WhiteBoardTopWidget(m_pCall, m_pMeeting, nullptr);
            connect(m_pTopBar, &WhiteBoardTopWidget::sigOpenWhiteBoardTool, this, &WhiteBoardDlg::slotShowWhiteBoardTool);
            connect(m_pTopBar, &WhiteBoardTopWidget::sigClose, this, &WhiteBoardDlg::slotStopWhiteBoard);
            connect(m_pTopBar, &WhiteBoardTopWidget::sigRefreshStatus, this, &WhiteBoardDlg::sigRefreshStatus);
            connect(m_pTopBar, &WhiteBoardTopWidget::sigClickedManagerButton, this, &WhiteBoardDlg::sigClickManagerButton);
        }
        m_pTopBar->show();
        moveBoardTopWidgetPos();
        m_pTopBar->refreshParticipantNumber();
        m_pTopBar->refreshParticipantHoldNumber();
    } else {
        setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
        m_pToolBar->setReceiveWhiteBoardType();
        if (m_pTopBar) {
            m_pTopBar->disconnect(this);
            delete m_pTopBar;
            m_pTopBar = nullptr;
        }
    }
    // Type 1 is the circle and 0 the rectangle, as onBtnPloygonClicked reads them, so both roles
    // start with the circle.
    m_pToolBar->setPloygonType(1);
}

void WhiteBoardDlg::moveBoardTopWidgetPos()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    // screenAt gives null when the pointer lies on no screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect g = screen->geometry();
    // The screen is remembered because the bar's width changes once its scale is applied, and the
    // flag asks updateBoardTopWidgetSize to centre it again on the same screen. With a screen at x
    // 1920 that is 1920 wide, a bar of 957 goes to 1920 + (1920 - 957) / 2 = 2401.
    m_topScreenX = g.x();
    m_topScreenY = g.y();
    m_topScreenWidth = g.width();
    m_pTopBar->move(g.x() + (g.width() - m_pTopBar->width()) / 2, g.y());
    m_bTopNeedsPlacement = true;
}

void WhiteBoardDlg::updateBoardTopWidgetSize()
{
    if (!m_pTopBar || !m_bTopNeedsPlacement)
        return;
    // Clearing the flag makes this run once for each moveBoardTopWidgetPos, so later scale changes
    // do not pull the bar back.
    m_bTopNeedsPlacement = false;
    const double s = scale() > 0 ? scale() : 1.0;
    // Scaling comes before the move, as the new width decides the place: at 1.25 the bar is 1125
    // wide, and on a 1920 wide screen it starts 397 from the left edge.
    m_pTopBar->updateScale(s);
    m_pTopBar->move(m_topScreenX + (m_topScreenWidth - m_pTopBar->width()) / 2, m_topScreenY);
    logToolPlaces();
}

void WhiteBoardDlg::logToolPlaces()
{
    // This call writes the places now, so a write still waiting on the timer is dropped. Without a
    // top bar the stop and drawing entries are null.
    m_pToolPlacesLog->stop();
    QWidget *undo = m_pToolBar->button(QStringLiteral("button_revocation"));
    QWidget *clear = m_pToolBar->button(QStringLiteral("button_paintClear"));
    QWidget *save = m_pToolBar->button(QStringLiteral("button_save"));
    QWidget *stop = m_pTopBar ? m_pTopBar->findChild<QWidget *>(QStringLiteral("m_closeBtn")) : nullptr;
    QWidget *drawing = m_pTopBar ? m_pTopBar->findChild<QWidget *>(QStringLiteral("m_drawBtn")) : nullptr;
    logButtonPlacesLater(this,
                         {{"board undo", undo},
                          {"board clear", clear},
                          {"board save", save},
                          {"board stop", stop},
                          {"board drawing", drawing}});
}

void WhiteBoardDlg::hideTitleBar()
{
    m_pWgtTitleBar->hide();
}

void WhiteBoardDlg::updateWebScale(double)
{
    // The window's own factor: the caller's is the layout's.
    if (m_pBoard)
        m_pBoard->updateScale(scale());
}

void WhiteBoardDlg::clearCanvas()
{
    qInfo() << "WhiteBoardDlg::clearCanvas";
    onBtnClearClicked();
}

void WhiteBoardDlg::releaseWebPage()
{
    qInfo() << "WhiteBoardDlg::releaseWebPage";
    if (m_pBoard)
        m_pBoard->releaseCurrentPage();
}

void WhiteBoardDlg::muteAudio()
{
    qInfo() << "WhiteBoardDlg::muteAudio";
    // The microphone is reached through the top bar, so while receiving this does nothing beyond
    // the log line.
    if (m_pTopBar)
        m_pTopBar->muteAudio();
}

void WhiteBoardDlg::unmuteAudio()
{
    qInfo() << "WhiteBoardDlg::unmuteAudio";
    if (m_pTopBar)
        m_pTopBar->unmuteAudio();
}

void WhiteBoardDlg::hidePickers()
{
    m_pColorPicker->hide();
    m_pBgPicker->hide();
    m_pShapePicker->hide();
    // Any tool click ends the memory of a picker closed by deactivation. The methods that need the
    // flags therefore read them before they get here.
    m_bColorClosedByDeactivate = false;
    m_bShapeClosedByDeactivate = false;
}

// Puts the picker above the tool bar when the bar stands in the lower half of the desktop, else
// below it, with a gap of 10. With a height of 1080, a bar at y 900 places a picker 200 high at
// 690; a bar at y 100 that is 60 high places it at 170. buttonX counts from the bar's left edge.
void WhiteBoardDlg::placePicker(QWidget *picker, int buttonX)
{
    const int a = QGuiApplication::primaryScreen()->availableVirtualGeometry().height();
    const int y = m_pToolBar->y() > a / 2 ? m_pToolBar->y() - picker->height() - 10
                                          : m_pToolBar->y() + m_pToolBar->height() + 10;
    picker->move(m_pToolBar->x() + buttonX, y);
}

void WhiteBoardDlg::onBtnPenClicked()
{
    hidePickers();
    // The mode is set first because the size and colour helpers read it from the picker to choose
    // their table. Set later, a pen size would be checked against the marker's sizes.
    m_pColorPicker->setNitePen(false);
    changePenLineSize();
    changePenColor();
    if (m_pBoard)
        m_pBoard->didUsePencil();
}

void WhiteBoardDlg::onBtnNitePenClicked()
{
    hidePickers();
    m_pColorPicker->setNitePen(true);
    changePenLineSize();
    changePenColor();
    if (m_pBoard)
        m_pBoard->didUseNitePen();
}

void WhiteBoardDlg::onBtnPloygonClicked()
{
    hidePickers();
    // Shapes take the pen's settings, so the picker leaves marker mode here. A type other than 0
    // or 1 leaves the board's current tool as it is.
    m_pColorPicker->setNitePen(false);
    changePenLineSize();
    changePenColor();
    if (!m_pBoard)
        return;
    if (m_pToolBar->getPloygonType() == 0)
        m_pBoard->didChangeRectangle();
    else if (m_pToolBar->getPloygonType() == 1)
        m_pBoard->didChangeCircle();
}

void WhiteBoardDlg::onBtnEraserClicked()
{
    hidePickers();
    if (m_pBoard)
        m_pBoard->didUseEraser();
}

void WhiteBoardDlg::onBtnRevokeClicked()
{
    hidePickers();
    if (m_pBoard)
        m_pBoard->didRevokeOperation();
}

void WhiteBoardDlg::onBtnClearClicked()
{
    hidePickers();
    if (m_pBoard)
        m_pBoard->didClearUp();
}

// Only puts the tools away; the board itself gets no call. While sending, the top bar's drawing
// button brings the tool bar back through slotShowWhiteBoardTool.
void WhiteBoardDlg::onBtnExitClicked()
{
    qInfo() << "WhiteBoardDlg:stop WhiteBoard";
    m_pToolBar->hide();
    m_pColorPicker->hide();
    m_pBgPicker->hide();
    m_pShapePicker->hide();
}

void WhiteBoardDlg::onBtnBgClicked()
{
    m_pColorPicker->hide();
    m_pShapePicker->hide();
    placePicker(m_pBgPicker, m_pToolBar->getBgBtnX());
    // The picker toggles: a click while it is visible hides it again, unlike the colour picker,
    // which follows the rules in onBtnSelectPenClicked.
    m_pBgPicker->setVisible(!m_pBgPicker->isVisible());
}

// Selects the pen, and opens the colour picker only when the pen was already the tool in use;
// coming from the marker, the first click just switches. If the picker was open, the click took
// the activation away and closed it already, so it stays closed and the arrow works as a toggle.
void WhiteBoardDlg::onBtnSelectPenClicked()
{
    // Both values must be read before onBtnPenClicked, which sets the picker to pen mode and
    // clears the flag through hidePickers.
    const bool wasMarker = m_pColorPicker->isNitePen();
    const bool justClosed = m_bColorClosedByDeactivate;
    onBtnPenClicked();
    if (wasMarker || justClosed)
        return;
    m_pColorPicker->show();
    placePicker(m_pColorPicker, m_pToolBar->getPenBtnX());
}

void WhiteBoardDlg::onBtnSelectNitePenClicked()
{
    const bool wasMarker = m_pColorPicker->isNitePen();
    const bool justClosed = m_bColorClosedByDeactivate;
    onBtnNitePenClicked();
    // The mirror of the pen's test: the picker opens only if the marker was in use before this
    // click.
    if (!wasMarker || justClosed)
        return;
    m_pColorPicker->show();
    placePicker(m_pColorPicker, m_pToolBar->getNitePenBtnX());
}

void WhiteBoardDlg::onBtnSelectPloygonClicked()
{
    const bool justClosed = m_bShapeClosedByDeactivate;
    onBtnPloygonClicked();
    // Shapes have no first click that only switches the tool; the picker opens at once unless this
    // same click has just closed it.
    if (justClosed)
        return;
    m_pShapePicker->setPloygonType(m_pToolBar->getPloygonType());
    m_pShapePicker->show();
    placePicker(m_pShapePicker, m_pToolBar->getPloygonBtnX());
}

void WhiteBoardDlg::slotSelectPloygon()
{
    // The tool bar keeps the chosen type, so later clicks on its shape button use the same shape
    // again.
    m_pToolBar->setPloygonType(m_pShapePicker->getPloygonType());
    if (!m_pBoard)
        return;
    if (m_pShapePicker->getPloygonType() == 0)
        m_pBoard->didChangeRectangle();
    else if (m_pShapePicker->getPloygonType() == 1)
        m_pBoard->didChangeCircle();
}

void WhiteBoardDlg::changePenColor()
{
    if (!m_pBoard)
        return;
    const QColor c = m_pColorPicker->getColor();
    const bool marker = m_pColorPicker->isNitePen();
    const QColor *palette = marker ? kMarkerPalette : kPenPalette;
    for (int i = 0; i < 8; ++i) {
        // rgb() leaves transparency out of the comparison. A colour that is not in the table is
        // not passed on, and the board keeps the one it had.
        if (palette[i].rgb() == c.rgb()) {
            m_pBoard->didChangeNitePenColor(c.red(), c.green(), c.blue());
            return;
        }
    }
}

// Turns the picker's size into a level from 1 to 4: marker sizes go in steps of 4, pen sizes in
// steps of 3. Size 12 thus means level 3 for the marker (12 / 4) but level 4 for the pen (12 / 3).
// Any other size is ignored, and the board keeps its last level.
void WhiteBoardDlg::changePenLineSize()
{
    if (!m_pBoard)
        return;
    const int size = m_pColorPicker->getSize();
    if (m_pColorPicker->isNitePen()) {
        if (size == 4 || size == 8 || size == 12 || size == 16)
            m_pBoard->didChangeNitePenLineWight(size / 4);
    } else if (size == 3 || size == 6 || size == 9 || size == 12) {
        m_pBoard->didChangePencilLineWight(size / 3);
    }
}

QString WhiteBoardDlg::snapshotFileName(const QDateTime &time)
{
    // Milliseconds keep two pictures from the same second apart, and the time uses dashes because
    // some file systems refuse colons in names.
    return tr("WhiteBoardshot") + time.toString(QStringLiteral("_yyyy-MM-dd_hh-mm-ss.zzz")) + QStringLiteral(".jpg");
}

void WhiteBoardDlg::slotBtnSaveClicked()
{
    const QString folder = helpers::CUserConfigUtils::getInstance()->getScreenPicPathUtf8();
    qInfo() << "savePath:" << folder;
    QPixmap shot;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(winId());
    // Platforms without window grabbing still give the window's own picture.
    if (shot.isNull())
        shot = grab();
    const QString path = folder + QLatin1Char('/') + snapshotFileName(QDateTime::currentDateTime());
    const bool ok = !shot.isNull() && shot.save(path, "jpg");
    // A failed save empties the path, so it does not go on naming an older picture.
    m_lastSnapshot = ok ? path : QString();
    const QString text = ok ? tr("Save successfully") : tr("Save failed");
    if (g_alertHook)
        g_alertHook(this, tr("Note"), text);
    else
        AlertDlg::showAlert(this, tr("Note"), text);
}

void WhiteBoardDlg::slotStopWhiteBoard()
{
    // The order matters: the automatic picture is taken while the strokes are still on the board,
    // then the board is disconnected and cleared. The signal comes last, when nothing is left to
    // do on the board.
    if (helpers::CUserConfigUtils::getInstance()->getAutoCaptureWin())
        slotBtnSaveClicked();
    if (m_pBoard)
        m_pBoard->didDisconnectWhiteboard();
    onBtnClearClicked();
    emit sigHiddenWhiteBoard();
}

void WhiteBoardDlg::slotShowWhiteBoardTool()
{
    showToolBar();
    // Shown again while already visible it may lie under the board (the board
    // came up later): it is asked for, so it goes on top.
    m_pToolBar->raise();
    logToolPlaces();
}

void WhiteBoardDlg::slotClickedBlack()
{
    if (m_pBoard)
        m_pBoard->didChangeBlackBackGround();
}

void WhiteBoardDlg::slotClickedWhite()
{
    if (m_pBoard)
        m_pBoard->didChangeWhiteBackGround();
}

// Accepts https for any host and plain http only for this machine, because the upload carries the
// sign-in token in a cookie that plain http would send unencrypted. Host names other than
// localhost are not looked up: one that is not a literal address makes an empty QHostAddress,
// which is not loopback.
bool WhiteBoardDlg::isUploadServerAllowed(const QUrl &server)
{
    if (!server.isValid() || server.host().isEmpty())
        return false;
    const QString scheme = server.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = server.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// Ends an upload at whatever stage it is and may be called with parts of it unset. It also runs
// inside the manager's own finished signal, so the objects are left to the event loop to delete.
// The cleared pointers let the next choice start and make a late decoding result drop out.
void WhiteBoardDlg::endUpload()
{
    if (m_pNam4UploadBackground) {
        m_pNam4UploadBackground->setParent(nullptr);
        m_pNam4UploadBackground->deleteLater();
    }
    if (m_pUploadBody)
        m_pUploadBody->deleteLater();
    if (m_pUploadFile)
        m_pUploadFile->deleteLater();
    m_pNam4UploadBackground = nullptr;
    m_pUploadBody = nullptr;
    m_pUploadFile = nullptr;
}

void WhiteBoardDlg::slotClickedSelect()
{
    // The manager pointer doubles as the busy mark. It is set before the file dialog opens, as
    // that dialog runs its own event loop and a second click could arrive meanwhile.
    if (m_pNam4UploadBackground) {
        qWarning() << "m_pNam4UploadBackground is not null, maybe another uploading is running";
        return;
    }
    auto *call = m_pCall;
    const QUrl server(call->getAcsServer());
    if (!isUploadServerAllowed(server)) {
        qWarning() << "WhiteBoardDlg::slotClickedSelect: whiteboard server refused for uploads (not https):"
                   << server.scheme() << server.host();
        emit sigBackgroundUploadDone(false, QStringLiteral("server"));
        return;
    }
    m_pNam4UploadBackground = new QNetworkAccessManager(this);
    connect(m_pNam4UploadBackground, &QNetworkAccessManager::finished, this,
            &WhiteBoardDlg::slotOnUploadBackgroundFinished);
    m_pUploadBody = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, QVariant(QStringLiteral("image/jpg;")));
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QStringLiteral("form-data; name=\"file\"; filename=\"background.jpg\"")));

    const QString path = g_fileChooser
        ? g_fileChooser(this)
        : QFileDialog::getOpenFileName(this, tr("Choose to upload picture"), QStringLiteral("./"),
                                       tr("Image files(*.jpg *.png *.jpeg);;All files (*.*)"));
    m_pUploadFile = new QFile(path);
    // The checks go from cheap to costly: opening, size, then the picture's header, with the full
    // decoding after them. The first failure names the refusal. A cancelled dialog gives an empty
    // path and counts as "open"; a file exactly at the size limit passes.
    QString refusal;
    if (path.isEmpty() || !m_pUploadFile->open(QIODevice::ReadOnly)) {
        qWarning() << "Open file error!!! strFilePath:" << path;
        refusal = QStringLiteral("open");
    } else if (m_pUploadFile->size() > kMaxBackgroundBytes) {
        qWarning() << "WhiteBoardDlg::slotClickedSelect: picture too large:" << m_pUploadFile->size();
        refusal = QStringLiteral("size");
    } else {
        const helpers::PictureRead header = helpers::readPictureHeader(path);
        if (!header.ok()) {
            qWarning().noquote() << "WhiteBoardDlg::slotClickedSelect: not a picture:" << header.why;
            refusal = QStringLiteral("image");
        }
    }
    if (!refusal.isEmpty()) {
        // Cleaned up before the signal, so a handler can start another upload at once.
        endUpload();
        emit sigBackgroundUploadDone(false, refusal);
        return;
    }
    // Only a file that decodes as a picture is sent. It is decoded on a
    // picture thread (a few megabytes can take seconds and a gigabyte to
    // decode); the upload stays under way meanwhile, so a second choice waits.
    QPointer<QFile> file(m_pUploadFile);
    // The small target size is enough, as the decoded picture serves only as a check and the file
    // itself is sent. The lambda holds its own copy of the part, because this method has returned
    // by the time it runs, and is mutable because it sets the part's body.
    helpers::readPictureAsync(
        path, QSize(64, 64), Qt::KeepAspectRatio, this, [this, file, part](const helpers::PictureRead &read) mutable {
            // The guarded pointer turns null once the file object is deleted; the comparison also
            // catches an old file that still awaits deletion while another upload has begun.
            if (!file || file != m_pUploadFile)
                return; // the upload was given up meanwhile
            if (!read.ok()) {
                qWarning().noquote() << "WhiteBoardDlg::slotClickedSelect: not a picture:" << read.why;
                endUpload();
                emit sigBackgroundUploadDone(false, QStringLiteral("image"));
                return;
            }
            auto *call = m_pCall;
            QNetworkCookie cookie(QByteArrayLiteral("jwt"), call->getAcsJsonWebToken().toUtf8());
            // Sending starts at the first byte. The part does not take over the file, which must
            // stay open and alive until the reply is in; endUpload releases it.
            m_pUploadFile->seek(0);
            part.setBodyDevice(m_pUploadFile);
            m_pUploadBody->append(part);
            QUrl url(call->getAcsServer() + QStringLiteral("/acs/upload"));
            QNetworkRequest request(url);
            request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(QList<QNetworkCookie>{cookie}));
            // The upload and its reply are bounded in size and time.
            QString refused;
            if (!helpers::sendBounded(m_pNam4UploadBackground, request, helpers::RequestKind::BackgroundUploadReply,
                                      &refused, m_pUploadBody)) {
                // A refused request is ended here at once, otherwise the busy mark would block
                // every later choice.
                endUpload();
                emit sigBackgroundUploadDone(false, QStringLiteral("server"));
            }
        });
}

void WhiteBoardDlg::slotOnUploadBackgroundFinished(QNetworkReply *reply)
{
    // Without an HTTP answer the attribute is empty and toInt gives 0. A 200 whose body breaks the
    // bounds is set to 0 as well, so both cases are reported as "0", while a 404 is reported as
    // "404".
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qInfo() << "statusCode:" << status;
    QByteArray body;
    QString why;
    if (status == 200 && !helpers::boundedReplyBody(reply, &body, &why)) {
        qWarning().noquote() << "background upload reply refused:" << why;
        status = 0;
    }
    // The board is told of the new background only after the server has accepted the picture and
    // the reply has passed its check.
    if (status == 200 && m_pBoard)
        m_pBoard->didChangeBackGround();
    // The reply is still in the middle of its finished signal, so it must not be deleted directly.
    reply->deleteLater();
    endUpload();
    emit sigBackgroundUploadDone(status == 200, status == 200 ? QStringLiteral("ok") : QString::number(status));
}

void WhiteBoardDlg::slotOnMouseMove4PaintList()
{
    emit sigMouseMove4PaintList();
}

void WhiteBoardDlg::slotOnWinMin()
{
    showMinimized();
}

void WhiteBoardDlg::slotOnWinMax()
{
    showMaximized();
    m_pBtnMax->hide();
    m_pBtnRestore->show();
}

void WhiteBoardDlg::slotOnWinRestore()
{
    showNormal();
    m_pBtnRestore->hide();
    m_pBtnMax->show();
}

bool WhiteBoardDlg::event(QEvent *event)
{
    const bool handled = CBaseScaleDlg::event(event);
    // Raised through the toolkit (the meeting keeps the board over its own
    // windows whenever the board is activated, and a stroke activates it).
    if (event->type() == QEvent::ZOrderChange)
        raiseFloatingParts();
    return handled;
}

void WhiteBoardDlg::raiseFloatingParts()
{
    // Raising windows can bring another ZOrderChange, which would call this method again; the flag
    // ends that loop. While the board is hidden there is nothing to keep above it.
    if (!isVisible() || m_bRaisingParts)
        return;
    m_bRaisingParts = true;
    // Through the native windows: a widget's raise tells the meeting, which
    // answers by raising the board again.
    auto raiseNative = [](QWidget *w) {
        if (w->isVisible() && w->windowHandle())
            w->windowHandle()->raise();
    };
    // Nothing but a window manager keeps these over the others.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            raiseNative(w);
    // The board's own last, owners before what they own: a note stands over
    // everything else.
    for (QWidget *owned : findChildren<QWidget *>())
        if (owned->isWindow())
            raiseNative(owned);
    m_bRaisingParts = false;
}

bool WhiteBoardDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pToolBar && event->type() == QEvent::Move && m_pToolBar->isVisible()) {
        // Each move starts the 200 ms anew, so a drag leads to one entry at its end. Returning
        // false lets the bar handle the move as usual.
        m_pToolPlacesLog->start();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle()) {
        // A press on the board raises it: a window manager does at once, and
        // without one the meeting does once the press has activated it. The
        // floating windows come back over it after either.
        QTimer::singleShot(0, this, &WhiteBoardDlg::raiseFloatingParts);
        return false;
    }
    // A press on a picker's own arrow button deactivates the picker before the click arrives. The
    // flags tell that click that the picker was open until just now, so it does not open it again.
    if (event->type() == QEvent::WindowDeactivate) {
        if (watched == m_pColorPicker) {
            m_pColorPicker->hide();
            m_bColorClosedByDeactivate = true;
            return true;
        }
        if (watched == m_pShapePicker) {
            m_pShapePicker->hide();
            m_bShapeClosedByDeactivate = true;
            return true;
        }
        if (watched == m_pBgPicker) {
            m_pBgPicker->hide();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void WhiteBoardDlg::mousePressEvent(QMouseEvent *event)
{
    // A press on the board means a picker was not closed by its arrow button, so the next arrow
    // click may open it. An embedded board skips the base dialog's press handling, which is meant
    // for a window of its own.
    m_bColorClosedByDeactivate = false;
    m_bShapeClosedByDeactivate = false;
    if (m_bIsSeperateDlg)
        CBaseScaleDlg::mousePressEvent(event);
    else
        QWidget::mousePressEvent(event);
}

void WhiteBoardDlg::moveEvent(QMoveEvent *event)
{
    CBaseScaleDlg::moveEvent(event);
}

void WhiteBoardDlg::resizeEvent(QResizeEvent *event)
{
    qInfo() << "WhiteBoardDlg::resizeEvent" << size();
    CBaseScaleDlg::resizeEvent(event);
}

void WhiteBoardDlg::refreshWindowStateBtns()
{
    qInfo() << "windowState:" << int(windowState());
    // Tests the maximised bit alone, so a window that is minimised and maximised at once still
    // offers restore.
    const bool max = windowState() & Qt::WindowMaximized;
    m_pBtnRestore->setVisible(max);
    m_pBtnMax->setVisible(!max);
}

void WhiteBoardDlg::showEvent(QShowEvent *event)
{
    qInfo() << "WhiteBoardDlg::showEvent";
    setAttribute(Qt::WA_Mapped);
    CBaseScaleDlg::showEvent(event);
    // The native window may not exist before the first show, which is why this is done here and
    // not in the constructor.
    if (QWindow *win = windowHandle()) {
        // The tool bar and the top bar show before the board is mapped,
        // and a server without a window manager stacks the last mapped on top.
        if (CWhenExposed::installOnce(win, [this] { raiseFloatingParts(); }))
            win->installEventFilter(this);
    }
    // An embedded board is left where its host puts it.
    if (m_bIsSeperateDlg)
        centerWindowOnScreen();
    refreshWindowStateBtns();
    // Has to come after the centring, because the tool bar is placed from the window's position.
    showToolBar();
    if (m_pTopBar)
        m_pTopBar->show();
    logToolPlaces();
    qInfo() << "WhiteBoardDlg size:" << size();
}

void WhiteBoardDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "WhiteBoardDlg::hideEvent";
    QWidget::hideEvent(event);
    // Hiding a window does not hide the windows it owns, so each one is hidden by hand. The tool
    // bar and top bar come back in showEvent, the pickers only on a click.
    m_pToolBar->hide();
    m_pColorPicker->hide();
    m_pBgPicker->hide();
    m_pShapePicker->hide();
    if (m_pTopBar)
        m_pTopBar->hide();
    // Back to normal without showing the window again (showNormal would), so it
    // reopens normal.
    if (windowState() & Qt::WindowMaximized) {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        m_pBtnRestore->hide();
        m_pBtnMax->show();
    }
}

// Centres the tool bar under the title bar. At scale 1, with the window at (200, 100) and 1280
// wide, a title bar 40 high and a tool bar 600 wide, it goes to x 200 + 340 = 540 and y 47 + 100 +
// 10 = 157.
void WhiteBoardDlg::paintListWidgetPos()
{
    const double s = scale() > 0 ? scale() : 1.0;
    const QPoint p = pos();
    m_pToolBar->move(p.x() + (width() - m_pToolBar->width()) / 2,
                     int(int(m_pWgtTitleBar->height() + 7 * s) + p.y() + 10 * s));
}

void WhiteBoardDlg::showToolBar()
{
    // Placed before it is mapped, so a window manager maps it where the board
    // wants it. Mapped first, it took the manager's own place (the screen's
    // corner) and was moved from there afterwards: it flashed in the corner,
    // and its buttons' places could be written from there.
    if (!m_pToolBar->isVisible()) {
        // Its width, which its place depends on, follows the scale of the
        // screen it stands on.
        paintListWidgetPos();
        m_pToolBar->refreshScale();
        // Style and layout are settled before the second placement, so the bar is centred by its
        // final width and not by one from before the rescale.
        m_pToolBar->ensurePolished();
        if (QLayout *layout = m_pToolBar->layout())
            layout->activate();
        paintListWidgetPos();
    }
    m_pToolBar->show();
    // Also serves a bar that was already visible, for which the block above is skipped.
    paintListWidgetPos();
}

void WhiteBoardDlg::onScreenChanged()
{
    qInfo() << "WhiteBoardDlg::onScreenChanged separate:" << m_bIsSeperateDlg
            << "title bar visible:" << m_pWgtTitleBar->isVisible() << "height:" << m_pWgtTitleBar->height();
    // An embedded board takes its size from its host, so only a separate window is resized here.
    if (!m_bIsSeperateDlg)
        return;
    const double s = scale();
    // At scale 1.5 the title bar becomes 42 high and the window 1920 x 1122. The drag area is read
    // back from the bar after that, so the two stay equal.
    m_pWgtTitleBar->setFixedHeight(int(28 * s));
    setFixedSize(int(1280 * s), int(748 * s));
    m_dragAreaHeight = m_pWgtTitleBar->height();
    if (m_pBoard)
        m_pBoard->updateScale(s);
    // Has an effect only while a placement from moveBoardTopWidgetPos is still waiting for the
    // window's scale.
    updateBoardTopWidgetSize();
}

} // namespace kx_app::views
