/*
 * Runs the window laid over the shared screen: a toolbar at the top, a frame around the edge and a
 * canvas to draw on. Outside drawing, updateInputShape limits the window to toolbar and frame so
 * that clicks reach the screen beneath; while drawing, setCanvasActive opens the whole area. The
 * tool windows report through signals to the drawing slots, which set pen, cursor and model of
 * paintWidget. Toolbar slots pass requests to call and meeting, then set the buttons from the
 * outcome. Without a compositor, drawing goes on over a grabbed picture of the screen.
 */
#include "views/share/overlay/backgroundwidget.h"

#include "app/linguist.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "platform/x11inputshape.h"
#include "views/common/alertdlg.h"
#include "views/common/seethroughshape.h"
#include "views/share/annotation/annotationpalette.h"
#include "views/share/annotation/colorwidget.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/share/annotation/paintwidget.h"
#include "views/share/annotation/selectbgcolorwidget.h"
#include "views/share/overlay/buttonshare.h"
#include "views/share/overlay/regionboard.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/panels/menus/menuaudiowidget.h"
#include "views/panels/menus/menuvideowidget.h"
#include "views/panels/overlay/numberbutton.h"
#include "views/panels/popups/controlvolumewidget.h"
#include "views/share/overlay/sharebarform.h"
#include "views/share/overlay/whiteboardsurface.h"
#include "views/share/sharepalette.h"

#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx_app {
namespace views {

using models::CCallController;
using models::CMeetingModel;

namespace {

// Qt's style sheets take an alpha only in rgba(); "rgb(r, g, b, a)" is refused as a whole.
// And they read an alpha of 1 as the fraction 1.0, an opaque grey sheet over the
// screen: the drawing canvas's alpha of 1 out of 255 is written as that fraction.
const char kCanvasIdle[] = "#w{background-color: rgba(0, 0, 0, 0);}";
// The selector matches the object name given in setupForm, so the fill goes to the canvas and not
// to its children.
const char kCanvasActive[] = "#w{background-color: rgba(190,190,190,0.004);}";

QString drawingImage(const char *name)
{
    return QStringLiteral(":/resources/images/share/ScreenDrawing/%1").arg(QLatin1String(name));
}

QString img(const char *folder, const char *name)
{
    return CShareBarForm::image(folder, name);
}

// The one system on which the content source is set again, in onBtnExitClicked and slotOnContent.
bool isWindows7Sp1()
{
    return QSysInfo::productType() == QLatin1String("windows") && QSysInfo::productVersion() == QLatin1String("7sp1");
}

} // namespace

CbackgroundWidget::CbackgroundWidget(CCallController *call, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleWgt(parent), m_pCall(call), m_pMeeting(meeting), m_popups(this, meeting)
{
    // The order matters: initWidget uses the widgets setupForm makes, and the refresh calls below
    // set the states of those buttons.
    setupForm();
    initWidget();
    refreshShareVoiceStatus();
    refreshEnableMicBtnStatus();
    refreshEnableCameraBtnStatus();
    refreshShareControlBtnStatus(false);
    // Closing the window deletes it, so a holder must not use its pointer after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_titleTimer = new QTimer(this);
    m_titleTimer->setInterval(5000);
    connect(m_titleTimer, &QTimer::timeout, this, &CbackgroundWidget::slot_titleTimeOut);
    // Lets eventFilter follow the toolbar's geometry and the pointer entering or leaving it.
    PropertyWidget->installEventFilter(this);
    // Keeps m_composited up to date while the window lives, even in the middle of a drawing.
    CSeeThroughShape::followCompositing(this, [this](bool on) { setComposited(on); });
}

CbackgroundWidget::~CbackgroundWidget()
{
    // These windows have the overlay as their event filter. They are deleted here, while
    // eventFilter and the members it reads are still intact.
    for (QWidget *child : {static_cast<QWidget *>(m_pPaintList), static_cast<QWidget *>(m_pColorWidget),
                           static_cast<QWidget *>(m_pSelectBg)}) {
        if (child) {
            child->setParent(nullptr);
            delete child;
        }
    }
    m_pPaintList = nullptr;
    m_pColorWidget = nullptr;
    m_pSelectBg = nullptr;
    m_titleTimer->stop();
}

// Nests the widgets as overlay, w, paintWidget, and inside that the top strip with the toolbar
// above an empty area. Because the toolbar is a descendant of paintWidget, hiding paintWidget
// hides it too.
void CbackgroundWidget::setupForm()
{
    setObjectName(QStringLiteral("CbackgroundWidget"));
    resize(1078, 466);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    w = new QWidget(this);
    w->setObjectName(QStringLiteral("w"));
    w->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(w);
    auto *wGrid = new QGridLayout(w);
    wGrid->setSpacing(0);
    wGrid->setContentsMargins(0, 0, 0, 0);
    paintWidget = new PaintWidget(w);
    paintWidget->setObjectName(QStringLiteral("paintWidget"));
    wGrid->addWidget(paintWidget, 0, 0);
    auto *pGrid = new QGridLayout(paintWidget);
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    widget = new QWidget(paintWidget);
    widget->setObjectName(QStringLiteral("widget"));
    auto *top = new QHBoxLayout(widget);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    // Expanding spacers on both sides keep the toolbar centred and only as wide as it needs to be.
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    PropertyWidget = new QWidget(widget);
    PropertyWidget->setObjectName(QStringLiteral("PropertyWidget"));
    top->addWidget(PropertyWidget);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pGrid->addWidget(widget, 0, 0);
    horizontalWidget = new QWidget(paintWidget);
    horizontalWidget->setObjectName(QStringLiteral("horizontalWidget"));
    horizontalWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Mouse events over the empty area pass through to paintWidget behind it, where the drawing
    // happens.
    horizontalWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    new QVBoxLayout(horizontalWidget);
    pGrid->addWidget(horizontalWidget, 1, 0);

    auto *prop = new QVBoxLayout(PropertyWidget);
    prop->setSpacing(0);
    prop->setContentsMargins(0, 0, 0, 0);
    horizontalBtn = new QFrame(PropertyWidget);
    horizontalBtn->setObjectName(QStringLiteral("horizontalBtn"));
    // These 28 pixels and the 64 of the button row make up the 92 that applyHeightRule works with.
    horizontalBtn->setFixedHeight(28);
    auto *hb = new QHBoxLayout(horizontalBtn);
    hb->setSpacing(0);
    hb->setContentsMargins(0, 0, 0, 0);
    hb->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    shareBtnView = new Button_share(horizontalBtn);
    shareBtnView->setObjectName(QStringLiteral("shareBtnView"));
    hb->addWidget(shareBtnView);
    hb->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    prop->addWidget(horizontalBtn);

    m_pFrameToolbar = new QFrame(PropertyWidget);
    m_pFrameToolbar->setObjectName(QStringLiteral("m_pFrameToolbar"));
    m_pFrameToolbar->setFixedHeight(64);
    auto *row = new QHBoxLayout(m_pFrameToolbar);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    CShareBarForm form(m_pFrameToolbar, row);
    Button_Voice = form.tool("Button_Voice", true);
    form.gap();
    Button_Mute = form.tool("Button_Mute", false);
    m_pBtnSelectMicUp = form.arrow("m_pBtnSelectMicUp");
    form.gap();
    Button_Camera = form.tool("Button_Camera", true);
    m_pBtnSelectCameraUp = form.arrow("m_pBtnSelectCameraUp");
    form.gap();
    Button_Manager = form.manager("Button_Manager");
    form.gap();
    m_pBtnVolume = form.tool("m_pBtnVolume", false);
    form.gap();
    Button_Draw = form.tool("Button_Draw", false);
    form.gap();
    m_pBtnShareControl = form.tool("m_pBtnShareControl", false);
    form.gap();
    Button_Close = form.tool("Button_Close", false);
    widget_ShowPic = form.showPictureGroup(&line, &m_pBtnShowPic);
    row->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    prop->addWidget(m_pFrameToolbar);
}

void CbackgroundWidget::initWidget()
{
    // Starts idle, with a clear canvas. There is no native window yet, so the input shape is only
    // stored and is applied on show.
    setCanvasActive(false);
    // Draw and Close are left out: they start an action and have no on and off state to show.
    for (CLayoutToolBarButton *b : {Button_Voice, Button_Mute, Button_Camera, m_pBtnVolume, m_pBtnShareControl})
        b->setCheckable(true);
    Button_Voice->setImageStyleSheets(img("ScreenDrawing", "icon_sharevoice.svg"),
                                      img("ScreenDrawing", "icon_sharevoice-off.svg"));
    Button_Mute->setImageStyleSheets(img("layout-operationbar", "icon_mute.svg"),
                                     img("layout-operationbar", "icon_unmute.svg"));
    Button_Camera->setImageStyleSheets(img("layout-operationbar", "icon_suspend-camera.svg"),
                                       img("layout-operationbar", "icon_resume-camera.svg"));
    m_pBtnVolume->setImageStyleSheets(img("layout-operationbar", "icon_volume.svg"),
                                      img("layout-operationbar", "icon_volumeoff.svg"));
    Button_Draw->setImageStyleSheets(img("ScreenDrawing", "icon_draw.svg"), QString());
    m_pBtnShareControl->setImageStyleSheets(img("layout-operationbar", "icon_stopcontent.svg"),
                                            img("layout-operationbar", "icon_continuecontent.svg"));
    Button_Close->setImageStyleSheets(img("ScreenDrawing", "icon_stopshare.svg"), QString());
    retranslateToolBar();
    m_pBtnShowPic->setText(tr("Show PIP"));

    // Made without a parent; the loop below gives them one together with their window flags.
    m_pPaintList = new PaintListWidget(m_pCall, nullptr);
    m_pColorWidget = new ColorWidget(nullptr);
    m_pSelectBg = new SelectBgColorWidget(nullptr);
    for (QWidget *tw : {static_cast<QWidget *>(m_pPaintList), static_cast<QWidget *>(m_pColorWidget),
                        static_cast<QWidget *>(m_pSelectBg)}) {
        // Separate windows owned by the overlay; they go with it.
        tw->setAttribute(Qt::WA_DeleteOnClose, false);
        // Passing window flags along with the parent keeps them windows of their own instead of
        // embedding them in the overlay.
        tw->setParent(this, tw->windowFlags() | Qt::SplashScreen | Qt::WindowStaysOnTopHint);
        tw->hide();
        // Esc is the overlay's wherever the keyboard is among its windows.
        tw->installEventFilter(this);
    }

    connect(Button_Draw, &CLayoutToolBarButton::clicked, this, &CbackgroundWidget::showPaintWindow);
    connect(Button_Close, &CLayoutToolBarButton::clicked, this, &CbackgroundWidget::stopShare);
    connect(m_pPaintList, &PaintListWidget::enabelMouse, this, &CbackgroundWidget::slotOnMouse);
    connect(m_pPaintList, &PaintListWidget::penClicked, this, &CbackgroundWidget::onBtnPenClicked);
    connect(m_pPaintList, &PaintListWidget::nitePenClicked, this, &CbackgroundWidget::onBtnNitePenClicked);
    connect(m_pPaintList, &PaintListWidget::eraserClicked, this, &CbackgroundWidget::onBtnEraserClicked);
    connect(m_pPaintList, &PaintListWidget::revokeClicked, this, &CbackgroundWidget::onBtnRevokeClicked);
    connect(m_pPaintList, &PaintListWidget::bgClicked, this, &CbackgroundWidget::onBtnBgClicked);
    connect(m_pPaintList, &PaintListWidget::clearClicked, this, &CbackgroundWidget::onBtnClearClicked);
    connect(m_pPaintList, &PaintListWidget::exitClicked, this, &CbackgroundWidget::onBtnExitClicked);
    connect(m_pPaintList, &PaintListWidget::selectPenClicked, this, &CbackgroundWidget::onBtnSelectPenClicked);
    connect(m_pPaintList, &PaintListWidget::selectNitePenClicked, this, &CbackgroundWidget::onBtnSelectNitePenClicked);
    connect(m_pPaintList, &PaintListWidget::sigSaveClicked, this, &CbackgroundWidget::slotBtnSaveClicked);
    connect(m_pColorWidget, &ColorWidget::changeColor, this, &CbackgroundWidget::changePenColor);
    connect(m_pColorWidget, &ColorWidget::changeSize, this, &CbackgroundWidget::changePenLineSize);
    connect(m_pSelectBg, &SelectBgColorWidget::changeDrawBg, this, &CbackgroundWidget::c_changeDrawBg);
    // A press on the canvas closes an open picker.
    connect(paintWidget, &PaintWidget::LeftButtonPressed, this, [this] {
        m_pColorWidget->hide();
        m_pSelectBg->hide();
    });

    connect(shareBtnView, &Button_share::mySignal, this, &CbackgroundWidget::entershareBtn);
    connect(Button_Voice, &CLayoutToolBarButton::clicked, this, &CbackgroundWidget::slotSwitchVoice);
    connect(Button_Mute, &CLayoutToolBarButton::clicked, this, &CbackgroundWidget::slotSwitchMic);
    connect(Button_Camera, &CLayoutToolBarButton::clicked, this, &CbackgroundWidget::slotSwitchCamera);
    connect(m_pBtnShareControl, &CLayoutToolBarButton::clicked, this, &CbackgroundWidget::slotShareControl);
    connect(Button_Manager, &CNumberButton::clicked, this, &CbackgroundWidget::slotClickedManagerButton);
    connect(m_pBtnSelectMicUp, &QPushButton::clicked, this, &CbackgroundWidget::slotOnBtnSelectMicClicked);
    connect(m_pBtnSelectCameraUp, &QPushButton::clicked, this, &CbackgroundWidget::slotOnBtnSelectCameraClicked);
    connect(m_pBtnVolume, &CLayoutToolBarButton::clicked, this, &CbackgroundWidget::slotOnBtnVolumClicked);
    connect(m_pBtnShowPic, &QToolButton::clicked, this, &CbackgroundWidget::slotOnBtnShowPicture);

    connect(m_pMeeting, &CMeetingModel::sigParticipants, this, &CbackgroundWidget::slotOnParticipant);
    connect(m_pMeeting, &CMeetingModel::sigParticipantsOnHold, this, &CbackgroundWidget::slotOnParticipantHold);
    connect(m_pMeeting, &CMeetingModel::sigVolume, this, &CbackgroundWidget::slotVolume);
    connect(m_pMeeting, &CMeetingModel::sigMicMuted, this, &CbackgroundWidget::slotOnMicMutedShow);
    connect(m_pMeeting, &CMeetingModel::sigContent, this, &CbackgroundWidget::slotOnContent);
    connect(m_pMeeting, &CMeetingModel::sigContentSourceStatus, this,
            &CbackgroundWidget::slotContentSourceStatusChange);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CbackgroundWidget::slotOnLanguageChanged);
}

// Finds a button by its object name; null if none has it.
CLayoutToolBarButton *CbackgroundWidget::toolButton(const QString &name) const
{
    return findChild<CLayoutToolBarButton *>(name);
}

QWidget *CbackgroundWidget::volumePopup() const { return m_popups.volume(); }
QWidget *CbackgroundWidget::audioMenu() const { return m_popups.audioMenu(); }
QWidget *CbackgroundWidget::cameraMenu() const { return m_popups.cameraMenu(); }

QString CbackgroundWidget::canvasStyleSheet() const
{
    return w->styleSheet();
}

void CbackgroundWidget::retranslateToolBar()
{
    Button_Voice->setTexts(tr("Share Sound"), tr("Stop Sound"));
    Button_Mute->setTexts(tr("Unmute"), tr("Mute"));
    Button_Camera->setTexts(tr("Enable Video"), tr("Stop Video"));
    m_pBtnVolume->setTexts(tr("Volume"), tr("Volume"));
    Button_Draw->setTexts(tr("Drawing"), QString());
    m_pBtnShareControl->setTexts(tr("Pause"), tr("Resume"));
    Button_Close->setTexts(tr("Stop"), QString());
}

void CbackgroundWidget::slotOnLanguageChanged()
{
    setWindowTitle(QString());
    m_pBtnSelectMicUp->setText(QString());
    m_pBtnSelectCameraUp->setText(QString());
    m_pBtnShowPic->setText(tr("Show PIP"));
    retranslateToolBar();
}

// ---------------------------------------------------------------------------
// Scale, input shape, painting

void CbackgroundWidget::moveEvent(QMoveEvent *event)
{
    m_scaleHelper.init(100, 80, widget);
    CBaseScaleWgt::moveEvent(event);
}

void CbackgroundWidget::resizeEvent(QResizeEvent *event)
{
    CBaseScaleWgt::resizeEvent(event);
    // The frame strips and, while drawing, the full area depend on the window's size.
    updateInputShape();
}

void CbackgroundWidget::onScreenChanged()
{
    qInfo() << "CbackgroundWidget OnDpiChanged";
    setScaledStyle(QStringLiteral(":/resources/qss/share/backgroundwidget.qss"));
    m_scaleHelper.rescaleChildren(m_scale, widget, false);
    applyHeightRule();
    shareBtnView->updateScale(m_scale);
    for (CLayoutToolBarButton *b : {Button_Voice, Button_Draw, Button_Mute, Button_Close, Button_Camera, m_pBtnVolume,
                                m_pBtnShareControl})
        b->updateScale(m_scale);
    Button_Manager->updateScale(m_scale);
    // The board exists only after the first source status, so before that there is nothing to
    // scale.
    if (m_pRegionBoard)
        m_pRegionBoard->setScale(m_scale);
    showFullScreen();
    // Starts the auto-hide interval again, so the row gets its full time after a change of screen.
    m_titleTimer->start();
}

void CbackgroundWidget::showEvent(QShowEvent *event)
{
    qInfo() << "CbackgroundWidget::showEvent";
    CBaseScaleWgt::showEvent(event);
    // Reads the compositor's state on each show. The shape follows because the native window now
    // exists.
    setComposited(CSeeThroughShape::compositing());
    updateInputShape();
}

void CbackgroundWidget::setComposited(bool composited)
{
    if (composited == m_composited)
        return;
    m_composited = composited;
    qInfo() << "composited:" << m_composited;
    // Drawing goes on over the picture taken when it began, or over the live
    // screen again.
    update();
}

// True while drawing without a compositor: the overlay cannot let the live screen through, so it
// paints the stored picture instead.
bool CbackgroundWidget::onStillPicture() const
{
    return m_drawing && !m_composited;
}

void CbackgroundWidget::hideEvent(QHideEvent *event)
{
    qInfo() << "CbackgroundWidget::hideEvent";
    CBaseScaleWgt::hideEvent(event);
}

void CbackgroundWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (onStillPicture()) {
        // What the content surface beneath shows with a compositor: an opaque
        // board colour, else the screen (as it stood when drawing began).
        const QColor board = WhiteBoard::backgroundColour(m_drawBg);
        // An invalid or fully transparent colour means no board, and the frozen screen is used.
        if (board.isValid() && board.alpha() > 0)
            p.fillRect(rect(), board);
        else if (!m_frozenScreen.isNull())
            p.drawPixmap(rect(), m_frozenScreen);
    }
    // Once a region board exists, it takes the place of the frame around the whole window.
    if (m_pRegionBoard)
        return;
    // The lines run along the outermost pixels, so of the pen's 5 pixels about 3 fall inside the
    // window, the thickness updateInputShape uses for its strips.
    p.setPen(QPen(kx_app::views::sharepalette::drawingFrame(), 5));
    const int wd = width(), h = height();
    p.drawLine(0, 0, wd - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.drawLine(wd - 1, 0, wd - 1, h - 1);
    p.drawLine(0, h - 1, wd - 1, h - 1);
}

// Decides which parts of the window take the mouse. It reads m_drawing, m_pRegionBoard and the
// toolbar's geometry, so it has to run after a change to one of them.
void CbackgroundWidget::updateInputShape()
{
    QRegion region;
    if (m_drawing) {
        // While drawing, the whole window takes the mouse so that strokes can start anywhere.
        region = QRegion(rect());
    } else {
        // The toolbar and, while the blue frame shows, the frame lines.
        region = QRegion(QRect(PropertyWidget->mapTo(this, QPoint(0, 0)), PropertyWidget->size()));
        if (!m_pRegionBoard) {
            const int t = 3;
            region += QRect(0, 0, width(), t);
            region += QRect(0, height() - t, width(), t);
            region += QRect(0, 0, t, height());
            region += QRect(width() - t, 0, t, height());
        }
    }
    // Kept even where it cannot be applied, on other platforms or before the window exists.
    m_inputShape = region;
    // The created test comes first because winId() would itself force a native window into being.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !testAttribute(Qt::WA_WState_Created))
        return;
    QVector<QRect> rects;
    for (const QRect &r : CSeeThroughShape::toNative(region, devicePixelRatioF()))
        rects.append(r);
    const auto id = static_cast<unsigned long>(winId());
    m_inputShapeApplied = platform::CX11InputShape::setInputRegion(id, rects);
    // The window is cut to the same parts: without a compositor the rest would show
    // black, and a window manager's frame around the window would catch the clicks
    // that the input shape lets through.
    m_boundingShaped = platform::CX11InputShape::setBoundingRegion(id, rects);
}

void CbackgroundWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        escapePressed();
        return;
    }
    CBaseScaleWgt::keyPressEvent(event);
}

// Esc works in two steps: with the tool bar open it leaves drawing, otherwise it asks whether to
// stop sharing.
void CbackgroundWidget::escapePressed()
{
    qInfo() << "Esc on the sharing overlay, drawing:" << m_pPaintList->isVisible();
    if (m_pPaintList->isVisible()) {
        onBtnExitClicked();
        return;
    }
    // The question runs a loop of its own: not inside the key handling.
    QMetaObject::invokeMethod(this, &CbackgroundWidget::stopShare, Qt::QueuedConnection);
}

// Switches between drawing and letting clicks through. A picture of the screen is taken on the
// first activation while the window is visible; later tool changes find m_frozenScreen set and
// keep it. Deactivating drops it, so the next activation grabs afresh. The grab position is
// relative to the screen: a window at x 1920 on a screen starting at 1920 is grabbed from 0.
void CbackgroundWidget::setCanvasActive(bool active)
{
    if (active && m_frozenScreen.isNull() && isVisible()) {
        // Taken before the window covers the screen, with or without a compositor:
        // one that stops while the user draws leaves this picture to draw on.
        if (QScreen *s = screen())
            m_frozenScreen = s->grabWindow(0, x() - s->geometry().x(), y() - s->geometry().y(), width(), height());
        // The first picture of a drawing session. It outlasts the mouse tool and is dropped when
        // drawing ends.
        if (m_sessionScreen.isNull()) {
            m_sessionScreen = m_frozenScreen;
        } else if (m_pPaintList->isVisible() && !m_frozenScreen.isNull()) {
            // Back from the mouse tool the tool bar stands on the screen: beneath
            // it goes what lay there when drawing began, not its own picture.
            const QRect under(m_pPaintList->geometry().topLeft() - pos(), m_pPaintList->size());
            // The source rectangle of drawPixmap counts device pixels. At a ratio of 2, a tool bar
            // at (100, 50) of 300 by 40 is read from (200, 100) at 600 by 80.
            const qreal dpr = m_sessionScreen.devicePixelRatio();
            QPainter p(&m_frozenScreen);
            p.drawPixmap(under, m_sessionScreen, QRect(under.topLeft() * dpr, under.size() * dpr));
        }
    } else if (!active) {
        m_frozenScreen = QPixmap();
    }
    w->setStyleSheet(QLatin1String(active ? kCanvasActive : kCanvasIdle));
    // Set before updateInputShape and the repaint, which both read it.
    m_drawing = active;
    updateInputShape();
    update();
}

// ---------------------------------------------------------------------------
// Drawing

QPen CbackgroundWidget::makePen(QColor color, int width) const
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// An empty path restores the arrow; otherwise the SVG is drawn at 32 pixels times the scale.
void CbackgroundWidget::setToolCursor(const QString &svg)
{
    if (svg.isEmpty()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int side = int(32 * m_scale);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is turned into a cursor.
        QPainter p(&pm);
        QSvgRenderer renderer(svg);
        renderer.render(&p, QRectF(0, 0, side, side));
    }
    // The hot spot is the middle of the picture: at scale 1.5 the side is 48 and the spot (24,
    // 24).
    setCursor(QCursor(pm, side / 2, side / 2));
}

void CbackgroundWidget::hidePickers()
{
    m_pColorWidget->hide();
    m_pSelectBg->hide();
}

// Puts the picker above the tool bar if the bar is in the lower half, else below it, with a gap of
// 10. At a height of 1080, a 40-pixel bar at y 160 puts it at 210; a bar at y 900 puts a 100-pixel
// picker at 790. buttonX is counted from the bar's left edge.
void CbackgroundWidget::placePicker(QWidget *picker, int buttonX)
{
    const QRect l = m_pPaintList->geometry();
    const QScreen *primary = QGuiApplication::primaryScreen();
    const int h = primary ? primary->availableVirtualGeometry().height() : 0;
    const int y = l.y() > h / 2 ? l.y() - picker->height() - 10 : l.y() + l.height() + 10;
    picker->move(l.x() + buttonX, y);
}

void CbackgroundWidget::showPaintWindow()
{
    // A second click on Draw while the tool bar is open must not reset the tool in use.
    if (m_pPaintList->isVisible())
        return;
    paintWidget->setPaintEnabled(true);
    // The screen's picture is taken first: the tool bar is no part of it.
    setCanvasActive(true);
    m_pPaintList->show();
    // The tool bar opens on the screen with the pointer, or on the primary one if the pointer is
    // on none.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect();
    m_pPaintList->move(s.x() + (s.width() - m_pPaintList->width()) / 2, s.y() + int(160 * m_scale));
    m_pPaintList->setPenChecked();
    setToolCursor(drawingImage("icon_brush_check.svg"));
    // The keyboard comes here while drawing, so that Esc leaves it.
    m_pPaintList->raise();
    activateWindow();
}

void CbackgroundWidget::onBtnPenClicked()
{
    hidePickers();
    // The picker is switched to the pen before colour and size are read from it.
    m_pColorWidget->setNitePen(false);
    QColor c = m_pColorWidget->getColor();
    // The pen is fully opaque, whatever alpha the picker's colour has; the marker sets
    // kMarkerAlpha instead.
    c.setAlpha(255);
    paintWidget->setPen(makePen(c, m_pColorWidget->getSize()));
    setCanvasActive(true);
    paintWidget->setPaintEnabled(true);
    setToolCursor(drawingImage("icon_brush_check.svg"));
    paintWidget->setModelType(PW::Pen);
}

// Same path as the pen, but with the picker in its marker mode and a colour that carries the
// marker's alpha.
void CbackgroundWidget::onBtnNitePenClicked()
{
    hidePickers();
    m_pColorWidget->setNitePen(true);
    QColor c = m_pColorWidget->getColor();
    c.setAlpha(annotation::kMarkerAlpha);
    paintWidget->setPen(makePen(c, m_pColorWidget->getSize()));
    paintWidget->setPaintEnabled(true);
    setCanvasActive(true);
    setToolCursor(drawingImage("icon_highlighter_check.svg"));
    paintWidget->setModelType(PW::NitePen);
}

void CbackgroundWidget::onBtnEraserClicked()
{
    hidePickers();
    setToolCursor(drawingImage("icon_eraser_check.svg"));
    paintWidget->setPaintEnabled(true);
    setCanvasActive(true);
    // Only the width changes and the colour is kept. The next click on pen or marker builds its
    // pen from the picker again, so the eraser's width does not stick.
    paintWidget->setPen(makePen(paintWidget->getPen().color(), annotation::kEraserWidth));
    paintWidget->setModelType(PW::Eraser);
}

// Applies the picker's values to whichever of pen and marker it stands for, and checks that tool
// in the bar. The pickers are left open, so several colours can be tried in a row.
void CbackgroundWidget::changePenColor()
{
    setToolCursor(drawingImage("icon_brush_check.svg"));
    QColor c = m_pColorWidget->getColor();
    PW::ModelType model;
    if (m_pColorWidget->isNitePen()) {
        m_pPaintList->setNitePenChecked();
        c.setAlpha(annotation::kMarkerAlpha);
        model = PW::NitePen;
    } else {
        m_pPaintList->setPenChecked();
        c.setAlpha(255);
        model = PW::Pen;
    }
    paintWidget->setModelType(model);
    paintWidget->setPen(makePen(c, m_pColorWidget->getSize()));
}

void CbackgroundWidget::changePenLineSize()
{
    // The pen is rebuilt from colour and size together, so one path serves both changes.
    changePenColor();
}

void CbackgroundWidget::onBtnSelectPenClicked()
{
    // Both states are read first, because onBtnPenClicked hides the picker and leaves marker mode.
    const bool wasNite = m_pColorWidget->isNitePen();
    const bool wasHidden = m_pColorWidget->isHidden();
    onBtnPenClicked();
    // Coming from the marker, the click only changes the tool. With the pen already set it opens
    // the picker, and with the picker open it just closes it.
    if (!wasNite && wasHidden) {
        placePicker(m_pColorWidget, m_pPaintList->getPenBtnX());
        m_pColorWidget->show();
    }
}

void CbackgroundWidget::onBtnSelectNitePenClicked()
{
    const bool wasNite = m_pColorWidget->isNitePen();
    const bool wasHidden = m_pColorWidget->isHidden();
    onBtnNitePenClicked();
    // The mirror case: the picker opens only if the marker was already the tool and the picker was
    // closed.
    if (wasNite && wasHidden) {
        placePicker(m_pColorWidget, m_pPaintList->getNitePenBtnX());
        m_pColorWidget->show();
    }
}

void CbackgroundWidget::onBtnBgClicked()
{
    // Only the colour picker is hidden here, because the background picker's own visibility
    // decides below whether it opens or closes.
    m_pColorWidget->hide();
    placePicker(m_pSelectBg, m_pPaintList->getBgBtnX());
    m_pSelectBg->setVisible(!m_pSelectBg->isVisible());
}

void CbackgroundWidget::onBtnRevokeClicked()
{
    hidePickers();
    paintWidget->revokeLastItem();
}

void CbackgroundWidget::onBtnClearClicked()
{
    // Clearing also brings the canvas back if the mouse tool had switched it off.
    setCanvasActive(true);
    hidePickers();
    paintWidget->clear();
}

// Gives the mouse back to the screen while the tool bar stays open. m_sessionScreen is kept, since
// setCanvasActive needs it to fill in the area under the bar when drawing resumes.
void CbackgroundWidget::slotOnMouse()
{
    hidePickers();
    setToolCursor(QString());
    paintWidget->setPaintEnabled(false);
    setCanvasActive(false);
    m_pSelectBg->resetToClear();
    // Read after the reset, so it holds the clear colour that changeBgColor then announces.
    m_drawBg = m_pSelectBg->getBgColor();
    emit changeBgColor();
}

// A new background also returns to the pen or the marker, whichever the picker stands for, even if
// the eraser or mouse tool was in use.
void CbackgroundWidget::c_changeDrawBg(QString color)
{
    // Stored first, since the repaint and the listeners of changeBgColor work from it.
    m_drawBg = color;
    if (m_pColorWidget->isNitePen()) {
        m_pPaintList->setNitePenChecked();
        onBtnNitePenClicked();
    } else {
        m_pPaintList->setPenChecked();
        onBtnPenClicked();
    }
    emit changeBgColor();
}

void CbackgroundWidget::onBtnExitClicked()
{
    // Without an open tool bar there is no drawing to leave, and stopDraw must not go out.
    if (!m_pPaintList->isVisible())
        return;
    hidePickers();
    setToolCursor(QString());
    paintWidget->setPaintEnabled(false);
    m_pPaintList->hide();
    setCanvasActive(false);
    // Ends the session, so the next drawing starts with a new picture of the screen.
    m_sessionScreen = QPixmap();
    emit stopDraw();
    if (isWindows7Sp1())
        m_pMeeting->setContentSource(m_pCall->getContentSourceInfo());
}

// Milliseconds in the name keep apart two pictures saved within the same second.
QString CbackgroundWidget::snapshotFileName(const QString &folder, const QDateTime &when)
{
    return folder + QStringLiteral("/") + tr("Screenshot") + when.toString(QStringLiteral("_yyyy-MM-dd_hh-mm-ss.zzz")) +
           QStringLiteral(".jpg");
}

// Saves the whole screen the pointer is on and reports the outcome in a dialog. The reason for a
// failure goes to the log only.
void CbackgroundWidget::slotBtnSaveClicked()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    QString folder = helpers::CUserConfigUtils::getInstance()
                         ? helpers::CUserConfigUtils::getInstance()->getScreenPicPathUtf8()
                         : QString();
    // With no folder configured, the download folder is used.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    qInfo() << "savePath:" << folder;
    const QString file = snapshotFileName(folder, QDateTime::currentDateTime());
    bool ok = false;
    QString reason;
    // The checks run in order: a picture was grabbed, the folder exists or can be made, the file
    // can be written. The first failure sets the reason.
    if (shot.isNull()) {
        reason = QStringLiteral("nothing grabbed");
    } else if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        // A folder that cannot be made is reported, never skipped in silence.
        reason = QStringLiteral("folder missing and cannot be created");
    } else {
        ok = shot.save(file, "jpg");
        if (!ok)
            reason = QStringLiteral("cannot write the file");
    }
    if (ok) {
        // Holds the path of the last picture only if saving worked; a failure empties it.
        m_lastSnapshot = file;
        qInfo() << "saved:" << file;
    } else {
        m_lastSnapshot.clear();
        qWarning() << "snapshot not saved:" << file << reason;
    }
    AlertDlg::showAlertWithButtons(this, tr("Note"), ok ? tr("Save successfully") : tr("Save failed"),
                                   QDialogButtonBox::Yes);
}

// Used when the share itself ends. Unlike onBtnExitClicked it does not ask whether the tool bar is
// open, and it hides paintWidget, taking the toolbar with it.
void CbackgroundWidget::endDrawing()
{
    hidePickers();
    setCanvasActive(false);
    m_sessionScreen = QPixmap();
    setToolCursor(QString());
    m_pPaintList->hide();
    paintWidget->hide();
    emit stopDraw();
}

void CbackgroundWidget::stopShare()
{
    // Anything but Yes leaves the share and a running drawing as they were.
    if (AlertDlg::showAlertWithButtons(this, tr("Note"), tr("Are you sure to stop?"),
                                       QDialogButtonBox::Yes | QDialogButtonBox::No,
                                       QDialogButtonBox::Yes) != QDialogButtonBox::Yes)
        return;
    endDrawing();
    emit sigClose();
}

// Ends the share without a question, for the case that the shared source no longer exists.
void CbackgroundWidget::stopShareAppContent()
{
    qInfo() << "stopShareAppContent";
    endDrawing();
    emit sigClose();
}

void CbackgroundWidget::slotOnContent(kx::engine::KXContentInfo contentInfo)
{
    qInfo() << "slotOnContent enabled:" << contentInfo.enabled;
    // Only content being switched off on that one Windows version leads to a new setContentSource.
    if (!isWindows7Sp1() || contentInfo.enabled)
        return;
    m_pMeeting->setContentSource(m_pCall->getContentSourceInfo());
    qInfo() << "QSysInfo().productType():" << QSysInfo::productType() << "QSysInfo().productVersion()"
            << QSysInfo::productVersion();
}

void CbackgroundWidget::slotContentSourceStatusChange(kx::engine::KXContentSourceStatus status)
{
    qInfo() << "slotContentSourceStatusChange";
    // The first status report means a region is tracked. The board replaces the full-window frame,
    // so both painting and input shape must be redone.
    if (!m_pRegionBoard) {
        m_pRegionBoard = new CRegionBoard(this);
        m_pRegionBoard->setScale(m_scale);
        m_pRegionBoard->show();
        update();
        updateInputShape();
    }
    // Either flag counts as hidden, and the share is then shown as paused on the button, in the
    // title and on the board.
    const bool hidden = status.isOverlaidorMinimized || status.isMinimized;
    m_pRegionBoard->setStatus(status.x, status.y, status.size.width, status.size.height, hidden, status.isAlive);
    m_pRegionBoard->setPaused(m_pBtnShareControl->isChecked());
    refreshShareControlBtnStatus(hidden);
    // Comes last, after board and button have been brought up to date, because it ends in
    // sigClose.
    if (!status.isAlive)
        stopShareAppContent();
}

// ---------------------------------------------------------------------------
// Toolbar

void CbackgroundWidget::applyHeightRule()
{
    // The strip holds the 28-pixel title alone or title and row, 28 + 64 = 92; at scale 1.5 that
    // is 42 or 138. isHidden() is used because isVisible() would be false as long as the window
    // itself is not shown.
    widget->setFixedHeight(m_pFrameToolbar->isHidden() ? int(m_scale * 28) : int(m_scale * 92));
    updateInputShape();
}

void CbackgroundWidget::showButtonRow()
{
    CShareBarForm::showRow(m_pFrameToolbar, horizontalBtn, m_titleTimer);
}

void CbackgroundWidget::entershareBtn()
{
    showButtonRow();
    applyHeightRule();
}

// Runs on every timer tick. The row is held while the pointer is over the toolbar, a popup is open
// or a still picture is in use, and the height is brought into line afterwards in either case.
void CbackgroundWidget::slot_titleTimeOut()
{
    // Drawing on the still picture keeps the row: the picture holds the row as
    // it stood, and the row hidden would leave its lifeless picture behind.
    CShareBarForm::autoHideTick(m_pFrameToolbar, horizontalBtn, m_titleTimer,
                                m_pointerOverToolbar || m_popups.isOpen() || onStillPicture());
    applyHeightRule();
}

// Serves the tool windows, the toolbar and the popups in turn. Esc from a tool window is used up
// here, while resizing or moving the toolbar only updates the shape and goes on to the later
// handlers.
bool CbackgroundWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && (watched == m_pPaintList || watched == m_pColorWidget || watched == m_pSelectBg)) {
        escapePressed();
        return true;
    }
    if (watched == PropertyWidget && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        // The toolbar's row shows and hides through the layout, later than the height
        // rule runs: the clickable (and, without a compositor, the visible) part of the
        // window follows the toolbar's real geometry.
        updateInputShape();
    }
    if (watched == PropertyWidget && CShareBarForm::filterBarEvent(event, &m_pointerOverToolbar))
        return true;
    if (m_popups.filter(watched, event))
        return true;
    return CBaseScaleWgt::eventFilter(watched, event);
}

void CbackgroundWidget::slotSwitchMic()
{
    CShareBarForm::requestMic(m_pCall, Button_Mute);
    refreshEnableMicBtnStatus();
}

void CbackgroundWidget::slotSwitchCamera()
{
    CShareBarForm::requestCamera(m_pCall, Button_Camera);
    refreshEnableCameraBtnStatus();
}

void CbackgroundWidget::slotSwitchVoice()
{
    qInfo() << "ischecked:" << Button_Voice->isChecked();
    m_pMeeting->enableContentAudio(Button_Voice->isChecked());
    // Sets the button from what the meeting reports, so a change that did not take effect is
    // undone on the button.
    refreshShareVoiceStatus();
}

void CbackgroundWidget::slotShareControl()
{
    // The click has already toggled the button, so its state is the one wanted.
    const bool checked = m_pBtnShareControl->isChecked();
    const bool ok = checked ? m_pMeeting->pauseContent() : m_pMeeting->resumeContent();
    // If the request fails, the button goes back: a failed pause has checked true and refreshes
    // with false.
    refreshShareControlBtnStatus(ok ? checked : !checked);
}

void CbackgroundWidget::refreshEnableMicBtnStatus()
{
    CShareBarForm::showMicState(m_pCall, Button_Mute);
    emit sigRefreshStatus();
}

void CbackgroundWidget::refreshEnableCameraBtnStatus()
{
    CShareBarForm::showCameraState(m_pCall, Button_Camera);
    emit sigRefreshStatus();
}

void CbackgroundWidget::refreshShareVoiceStatus()
{
    const bool enabled = m_pMeeting->contentAudioEnabled();
    qInfo() << "refreshShareVoiceStatus" << "enabled:" << enabled;
    Button_Voice->setChecked(enabled);
}

// Brings button, title and region board to the same state. setChecked does not emit clicked, so
// slotShareControl is not run again.
void CbackgroundWidget::refreshShareControlBtnStatus(bool paused)
{
    qInfo() << "refreshShareControlBtnStatus" << "enabled:" << paused;
    m_pBtnShareControl->setChecked(paused);
    const QString name = QString::fromStdString(m_pMeeting->displayName());
    shareBtnView->setShareStatus(!paused, paused ? name + tr(" has paused screenshare") : name + tr(" is sharing screen"));
    if (m_pRegionBoard)
        m_pRegionBoard->setPaused(paused);
}

void CbackgroundWidget::slotOnMicMutedShow(bool mic_muted)
{
    qInfo() << "slotOnMicMutedShow" << mic_muted;
    // The argument is only logged; the button is refreshed from the call.
    refreshEnableMicBtnStatus();
}

void CbackgroundWidget::muteAudio()
{
    qInfo() << "muteAudio";
    // Puts the button where a click would have left it, then runs the click's slot, since
    // setChecked alone does not emit clicked.
    Button_Mute->setChecked(false);
    slotSwitchMic();
}

void CbackgroundWidget::unmuteAudio()
{
    qInfo() << "unmuteAudio";
    Button_Mute->setChecked(true);
    slotSwitchMic();
}

void CbackgroundWidget::slotOnBtnVolumClicked()
{
    qInfo() << "slotOnBtnVolumClicked";
    const kx::engine::KXVolume vol = m_pMeeting->volume(kx::engine::KX_DEVICE_SPEAKER);
    // The click has toggled the button, but it is there to show whether the speaker is muted, so
    // that state is put back.
    m_pBtnVolume->setChecked(vol.mute != 0);
    m_popups.openVolume(m_scale, m_pBtnVolume, vol);
}

void CbackgroundWidget::slotVolume(kx::engine::KX_DEVICE_TYPE type, kx::engine::KXVolume vol)
{
    // The button stands for the speaker only; reports for other devices are ignored.
    if (type != kx::engine::KX_DEVICE_SPEAKER)
        return;
    m_pBtnVolume->setChecked(vol.mute != 0);
}

void CbackgroundWidget::slotOnBtnSelectMicClicked()
{
    qInfo() << "slotOnBtnSelectMicClicked";
    // A null result means there is no menu to connect.
    if (menuAudioWidget *menu = m_popups.openAudioMenu(m_scale, m_pBtnSelectMicUp))
        connect(menu, &menuAudioWidget::sigShowAudioSetting, this, &CbackgroundWidget::slotShowAudioSetting);
}

void CbackgroundWidget::slotOnBtnSelectCameraClicked()
{
    qInfo() << "slotOnBtnSelectCameraClicked";
    if (menuVideoWidget *menu = m_popups.openCameraMenu(m_scale, m_pBtnSelectCameraUp)) {
        connect(menu, &menuVideoWidget::sigShowVideoSetting, this, &CbackgroundWidget::slotShowVideoSetting);
        connect(menu, &menuVideoWidget::sigShowBackgroundSetting, this, &CbackgroundWidget::slotShowBackgroundSetting);
    }
}

void CbackgroundWidget::slotShowAudioSetting()
{
    qInfo() << "slotShowAudioSetting";
    showSetting(true);
    m_popups.closeAudioMenu();
}

void CbackgroundWidget::slotShowVideoSetting()
{
    qInfo() << "slotShowVideoSetting";
    showSetting(false);
    m_popups.closeCameraMenu();
}

void CbackgroundWidget::slotShowBackgroundSetting()
{
    qInfo() << "slotShowBackgroundSetting";
    showBackgroundSetting();
    m_popups.closeCameraMenu();
}

void CbackgroundWidget::showSetting(bool bIsAudioSetting)
{
    qInfo() << "showSetting" << bIsAudioSetting;
    // True asks for the audio settings, false for video.
    emit sigShowSetting(bIsAudioSetting);
    // Popups count as closed from here on, so they no longer hold the button row in
    // slot_titleTimeOut.
    m_popups.setOpen(false);
}

void CbackgroundWidget::showBackgroundSetting()
{
    qInfo() << "showBackgroundSetting";
    emit sigShowBackgroundSetting();
    m_popups.setOpen(false);
}

void CbackgroundWidget::slotOnParticipant(int number)
{
    Button_Manager->setParticipantNumber(QString::number(number));
}

void CbackgroundWidget::slotOnParticipantHold(int number)
{
    Button_Manager->setHoldNumber(QString::number(number));
    // With someone on hold the row is brought back so that the number can be seen; at zero only
    // the number changes.
    if (number < 1)
        return;
    showButtonRow();
    applyHeightRule();
}

void CbackgroundWidget::refreshParticipantNumber()
{
    Button_Manager->setParticipantNumber(m_pCall->getParticipantNumber());
}

void CbackgroundWidget::refreshParticipantHoldNumber()
{
    Button_Manager->setHoldNumber(m_pCall->getParticipantHoldNumber());
}

void CbackgroundWidget::slotClickedManagerButton()
{
    qInfo() << "slotClickedManagerButton";
    emit sigClickManagerButton();
}

void CbackgroundWidget::slotOnBtnShowPicture()
{
    emit sigOnShowPicture();
    // The button has done its work once the picture is asked for; slotHidePicture brings it back.
    widget_ShowPic->hide();
}

void CbackgroundWidget::slotHidePicture()
{
    qInfo() << "slotHidePicture";
    widget_ShowPic->show();
}

void CbackgroundWidget::slotShowPicture()
{
    qInfo() << "slotShowPicture";
    widget_ShowPic->hide();
}

// Sets the button's visibility directly and, unlike a click on it, emits nothing.
void CbackgroundWidget::updateShowPicture(bool visible)
{
    widget_ShowPic->setVisible(visible);
}

} // namespace views
} // namespace kx_app
