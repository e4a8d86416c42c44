/*
 * Draws the meeting video in the client and keeps the windows that float over it in step with the
 * call. An engine layout comes in as a signal, passes the indication book's check, selects the UI
 * mode, goes to the frame router and is drawn as cells in the render widget and the floating
 * window; frames then reach those two through the router's sinks. User choices go out as requests
 * and take effect with the engine's next layout, except the content and whiteboard modes, which
 * are redrawn at once from the layout in the book. Paging, pinning, resizing and showing share
 * that book. The in-call window has to push its position and size through onParentMoved and
 * onParentResized, because the places of the bars, page buttons and floating window are computed
 * from those values.
 */
#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "helpers/peertext.h"
#include "app/logging.h"
#include "views/common/celldrawing.h"
#include "app/windowtitles.h"
#include "views/common/windowplacement.h"

#include <QDebug>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <type_traits>
#include <utility>

#include "models/callcontroller.h"
#include "models/eloginmanager.h"
#include "models/meetingmodel.h"
#include "views/chat/hot/chathotgroup.h"
#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/incall/layout/incallnotices.h"
#include "views/incall/layout/incallsidewindows.h"
#include "views/incall/contentwindows/contentwindows.h"
#include "views/incall/layout/layoutmodelogic.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutgeometry.h"
#include "views/video/layoutopenglrenderdlg.h"
#include "views/video/layoutqimagerenderdlg.h"
#include "views/video/videoframestore.h"
#include "views/panels/calls/audiomodewidget.h"
#include "views/panels/calls/callp2pwidget.h"
#include "views/settings/containersettingsformwidget.h"
#include "views/incall/window/ownedwindows.h"

namespace kx_app::views {

using namespace clientlayout;
using kx::engine::KXFrame;
using kx::engine::KXLayoutIndication;
using kx::engine::KXSite;

namespace {

// Ten seconds of a resting pointer. showToolbar restarts the count even when the bars are already
// up, so they stay while the pointer keeps moving.
constexpr int kHideToolbarMs = 10000;
const char *kStyleSheet = ":/resources/qss/layout-manage-dlg.qss";

bool showsVideo(enums::CallStatus callStatus)
{
    // WaitingForPeer counts as well, so names, self view and layout are set up before the peer is
    // there. showToolbar is stricter and asks for Connected.
    return callStatus == enums::Connected || callStatus == enums::WaitingForPeer;
}

bool hasPaging(int mode)
{
    // For the modes not listed, showPageInfoCtrls refuses to show the controls whatever number of
    // pages the engine reports.
    return mode == enums::GALLERY_MODE || mode == enums::TRADITIONAL_SPEAKER_MODE ||
           mode == enums::PREFERRED_CONTENT_MODE || mode == enums::PREFERRED_WHITEBOARD_MODE;
}

// Gives the router a uniform way to reach the render widget. It holds a plain pointer, so it has
// to leave the router before the widget is deleted.
class CRendererSink : public IFrameSink
{
public:
    explicit CRendererSink(CLayoutSelfRenderDlg *r) : m_r(r) {}
    void onReceiveFrame(int key, KXFrame &frame) override { m_r->onReceiveFrame(key, frame); }
    void onReceiveImage(int key, const QImage &image) override { m_r->onReceiveImage(key, image); }
    bool showsKey(int key) const override { return m_r->hasCell(key); }
    bool takeFramePicture(int key, const KXFrame &frame) override { return m_r->onReceiveFramePicture(key, frame); }

private:
    CLayoutSelfRenderDlg *m_r;
};

class CFloatingSink : public IFrameSink
{
public:
    explicit CFloatingSink(CLayoutFloatingDisplayDlg *f) : m_f(f) {}
    void onReceiveFrame(int key, KXFrame &frame) override { m_f->onReceiveFrame(key, frame); }
    void onReceiveImage(int key, const QImage &image) override { m_f->onReceiveImage(key, image); }
    bool showsKey(int key) const override
    {
        // The floating window may be without a render widget. It then shows no key, and
        // takeFramePicture likewise answers false.
        return m_f->getRenderWidget() && m_f->getRenderWidget()->hasCell(key);
    }
    bool takeFramePicture(int key, const KXFrame &frame) override
    {
        return m_f->getRenderWidget() && m_f->getRenderWidget()->onReceiveFramePicture(key, frame);
    }

private:
    CLayoutFloatingDisplayDlg *m_f;
};

} // namespace

// If both are given, services wins over owned. One of them must be there, because the render mode
// is asked for during construction. The order of the steps counts too: the floating window and the
// render widget have to exist before the sinks and the mouse connections that point at them.
CLayoutManageDlg::CLayoutManageDlg(QWidget *parent, CClientLayoutServices *services,
                                   std::unique_ptr<CClientLayoutServices> owned)
    : CBaseScaleDlg(parent), m_pServices(services ? services : owned.get())
{
    // Services the manager keeps outlive its child windows, which may still
    // call back into the manager while the widget base deletes them.
    if (owned) {
        CClientLayoutServices *kept = owned.release();
        connect(this, &QObject::destroyed, [kept] { delete kept; });
    }
    setupUi();
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setScaledStyle(kStyleSheet);
    m_bCenterOnFirstShow = false;

    // Kept in a member because three places must agree on it: the choice of renderer below, the
    // floating window, and the openGL flag that updateRouterState gives the router.
    m_renderMode = m_pServices->renderMode();
    // Only the value 2 selects OpenGL here; any other value gets the image renderer.
    if (m_renderMode == 2)
        m_pRenderWidget = new CLayoutOpenGLRenderDlg(m_pFrame);
    else
        m_pRenderWidget = new CLayoutQImageRenderDlg(this);
    // Adding the widget to the frame's layout also makes the frame its parent, whichever parent
    // its constructor was given.
    m_pVerticalLayoutFrame->addWidget(m_pRenderWidget);
    m_pRenderWidget->setMouseTracking(true);
    m_pRenderWidget->setShowLocalBorder(true);

    m_pHideToolbarTimer = new QTimer(this);
    m_pHideToolbarTimer->setInterval(kHideToolbarMs);
    connect(m_pHideToolbarTimer, &QTimer::timeout, this, &CLayoutManageDlg::slotTimerHideToolbar);

    m_pFloatingDlg =
            new CLayoutFloatingDisplayDlg(m_pServices->meeting(), nullptr, m_renderMode);
    // With window flags, setParent makes this a top-level window owned by the video area, not a
    // widget embedded in it. setFloatingParent uses the same flags when it brings the window back
    // from sharing.
    m_pFloatingDlg->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
    m_pFloatingDlg->hide();
    // Its size changes with its cells and its own scale, its place when the
    // user drags it: each time it is brought back over the video.
    m_pFloatingDlg->installEventFilter(this);
    // setCompanions later reaches into both the page controls and the side windows without a test,
    // so both are built here.
    initPageCtrls();
    initSideWindows();

    m_pMainSink = new CRendererSink(m_pRenderWidget);
    m_pFloatingSink = new CFloatingSink(m_pFloatingDlg);
    m_router.setSink(CClientFrameRouter::Main, m_pMainSink);
    m_router.setSink(CClientFrameRouter::Floating, m_pFloatingSink);

    // The render widget and the floating window report the mouse alike.
    const auto followMouse = [this](auto *source) {
        using Source = std::remove_pointer_t<decltype(source)>;
        // The signals are looked up on the type of the argument at compile time, so a source that
        // lacks one of the four does not build.
        connect(source, &Source::signalMouseMove, this, &CLayoutManageDlg::slotMouseMove);
        connect(source, &Source::signalMousePress, this, &CLayoutManageDlg::slotMousePress);
        connect(source, &Source::signalMouseRelease, this, &CLayoutManageDlg::slotMouseRelease);
        connect(source, &Source::signalMouseDoubleClick, this, &CLayoutManageDlg::slotMouseDoubleClick);
    };
    followMouse(m_pRenderWidget);
    followMouse(m_pFloatingDlg);

    // The meeting may be null. The manager then still works, but gets no layouts, pages or
    // speakers by signal.
    if (models::CMeetingModel *meeting = m_pServices->meeting()) {
        using M = models::CMeetingModel;
        connect(meeting, &M::sigLayout, this, &CLayoutManageDlg::slotOnLayoutIndication);
        connect(meeting, &M::sigPageInfo, this, &CLayoutManageDlg::slotOnPageInfo);
        connect(meeting, &M::sigSite, this, &CLayoutManageDlg::slotOnLayoutSiteIndication);
        connect(meeting, &M::sigSpeaker, this, &CLayoutManageDlg::slotOnLayoutSpeakerIndication);
        connect(meeting, &M::sigWatermarkOptions, this, &CLayoutManageDlg::slotOnPeopleWatermarkOptions);
    }
    // The services hand out a bare QObject. The cast gives null for a null pointer as well as for
    // an object of another class, and the call signals are then left unconnected.
    if (auto *call = qobject_cast<models::CCallController *>(m_pServices->callController())) {
        using C = models::CCallController;
        connect(call, &C::sigCallStatusChanged, this,
                [this](models::enums::CallStatus status) { slotOnCallStatusChanged(status); });
        connect(call, &C::sigCallPeerConnected, this, &CLayoutManageDlg::slotCallPeerConnected);
        connect(call, &C::sigLocalVideoChanged, this, &CLayoutManageDlg::applyLocalVideo);
        connect(call, &C::sigContentSenderNameChanged, this, &CLayoutManageDlg::slotOnContentSenderNameChanged);
        connect(call, &C::sigContentStreamStatusChanged, this,
                [this](models::structs::CContentStreamInfo info) { onContentStreamStatus(info); });
    }
    if (CVideoFrameStore *store = m_pServices->frameStore()) {
        connect(store, &CVideoFrameStore::sigDeliverFrame, this, &CLayoutManageDlg::slotOnDeliverFrame);
        // The OpenGL renderers read the held frames of the same store when they paint.
        for (QWidget *w : {static_cast<QWidget *>(m_pRenderWidget), static_cast<QWidget *>(m_pFloatingDlg->getRenderWidget())})
            if (auto *gl = qobject_cast<CLayoutOpenGLRenderDlg *>(w))
                gl->setFrameStore(store);
    }
}

// The teardown runs from the users to the used: content windows first, then the sinks leave the
// router, and only then go the floating window and the sink objects, so that no frame can be
// routed to something already deleted. Content windows are deleted only if this manager is their
// parent; otherwise it just lets go of them.
CLayoutManageDlg::~CLayoutManageDlg()
{
    qInfo() << "CLayoutManageDlg::~CLayoutManageDlg";
    // The content windows' destroyed handler writes to this manager and its
    // router: children would only go in QWidget's destructor, after both.
    if (m_pContentWindows && m_pContentWindows->parent() == this)
        delete m_pContentWindows;
    else
        setContentWindows(nullptr);
    m_router.setSink(CClientFrameRouter::Main, nullptr);
    m_router.setSink(CClientFrameRouter::Floating, nullptr);
    // Windows that may have moved under another owner go with the manager.
    delete m_pSideWindows;
    m_pSideWindows = nullptr;
    setSettingsPreviewSink(nullptr);
    // The filter comes off first, so that events sent while the form is being deleted do not reach
    // a manager that is itself half gone.
    if (m_pSettingForm)
        m_pSettingForm->removeEventFilter(this);
    delete m_pSettingForm.data();
    delete m_pSettingsPreviewSink;
    // The floating window may at this moment have no owner at all, as during sharing, so it cannot
    // be left to the deletion of children.
    delete m_pFloatingDlg;
    m_pFloatingDlg = nullptr;
    delete m_pMainSink;
    delete m_pFloatingSink;
    qInfo() << "done";
}

void CLayoutManageDlg::setupUi()
{
    setObjectName(QStringLiteral("CLayoutManageDlg"));
    // A starting size. The first onParentResized replaces it with a fixed size taken from the
    // in-call window.
    resize(953, 488);
    setWindowTitle(QStringLiteral("Dialog"));
    CWindowTitleKeeper::setPurpose(this, tr("Meeting video"));
    auto *h = new QHBoxLayout(this);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    // No spacing or margins here or in the frame, so the render widget covers the whole manager.
    // calculateLayoutSize relies on that when it hands width() and height() to the renderer as the
    // drawing area.
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    m_pFrame->setFrameShape(QFrame::NoFrame);
    m_pFrame->setFrameShadow(QFrame::Raised);
    m_pVerticalLayoutFrame = new QVBoxLayout(m_pFrame);
    m_pVerticalLayoutFrame->setObjectName(QStringLiteral("verticalLayout_frame"));
    m_pVerticalLayoutFrame->setSpacing(0);
    m_pVerticalLayoutFrame->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_pFrame);
}

// Builds the previous and next buttons and the page number as windows over the video. It runs from
// the constructor, before there are companions, so nothing here may depend on the toolbar.
void CLayoutManageDlg::initPageCtrls()
{
    CLayoutPageControls::Setup setup;
    setup.buttonsOwner = videoOwner();
    setup.buttonsFlags = Qt::SplashScreen | Qt::FramelessWindowHint;
    setup.numberOwner = this;
    setup.numberFlags = Qt::SplashScreen | Qt::FramelessWindowHint;
    setup.previousName = QStringLiteral("m_pWgtPreviousPage");
    setup.nextName = QStringLiteral("m_pWgtNextPage");
    setup.numberName = QStringLiteral("m_pWgtPageInfoDisplay");
    setup.numberRaisedLast = true;
    // Style and scale are those of the moment; updateScale passes both on again when the scale
    // changes.
    setup.styleSheet = styleSheet();
    setup.scale = m_scale;
    m_pPages = new CLayoutPageControls(setup, this);
    connect(m_pPages, &CLayoutPageControls::previousClicked, this, &CLayoutManageDlg::slotPreviousPageClicked);
    connect(m_pPages, &CLayoutPageControls::nextClicked, this, &CLayoutManageDlg::slotNextPageClicked);
}

// Connects the manager to its bars, or cuts it off when given null. The companions hear the
// current mode at once, since they may arrive after the mode was set and would otherwise show the
// wrong choice until the next change.
void CLayoutManageDlg::setCompanions(CLayoutCompanions *companions)
{
    m_pCompanions = companions;
    m_pSideWindows->setToolbar(m_pCompanions ? m_pCompanions->toolbar() : nullptr);
    m_pPages->setButtonsOwner(videoOwner(), Qt::SplashScreen | Qt::FramelessWindowHint);
    if (m_pCompanions)
        m_pCompanions->onLayoutModeChanged(m_layoutMode);
    if (QWidget *title = m_pCompanions ? m_pCompanions->titleBar() : nullptr)
        title->installEventFilter(this);
}

QWidget *CLayoutManageDlg::floatingOwner() const
{
    // Without a toolbar the manager itself serves as owner, so callers get a usable parent in
    // either case.
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    return toolbar ? toolbar : const_cast<CLayoutManageDlg *>(this);
}

QWidget *CLayoutManageDlg::videoOwner() const
{
    // The video area, not the toolbar: an X11 window manager keeps a window
    // above its owner (WM_TRANSIENT_FOR) only while the owner is mapped, and
    // the toolbar hides whenever the pointer rests. Owned by a hidden toolbar
    // the self view became a window of its own, which a maximised or full-
    // screen meeting window, or a click on the video, covered.
    return const_cast<CLayoutManageDlg *>(this);
}

void CLayoutManageDlg::installEventFilter4Windows(QObject *filter)
{
    // Remembered as well as installed, because setFloatingParent puts it on the floating window
    // again after a change of owner. A null filter is remembered and passed to the side windows,
    // and nothing is installed.
    m_pEventFilter = filter;
    m_pSideWindows->setEventFilter(filter);
    if (!filter)
        return;
    installEventFilter(filter);
    m_pFloatingDlg->installEventFilter(filter);
    if (QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr)
        toolbar->installEventFilter(filter);
}

void CLayoutManageDlg::updateFixedToolbarPos()
{
    // Matters only for the toolbar that stays in place. The other kind is placed by showToolbar
    // each time it appears.
    if (m_pServices->specificToolbar4Qel())
        placeToolbarAndTitleBar();
}

void CLayoutManageDlg::setIsLocalRemoteMuted(bool muted)
{
    qInfo() << "bIsLocalRemoteMuted:" << muted << ", m_bIsLocalRemoteMuted:" << m_bIsLocalRemoteMuted;
    // An unchanged value stops here, so the companions hear of real changes only. resetForCallEnd
    // passes false, which tells them just when the local side was muted as the call ended.
    if (muted == m_bIsLocalRemoteMuted)
        return;
    m_bIsLocalRemoteMuted = muted;
    if (m_pCompanions)
        m_pCompanions->updateMoreModeVisibility(muted);
}

void CLayoutManageDlg::setSelectScreenIndex(int index)
{
    qInfo() << "index:" << index;
    m_iSelectScreenIndex = index;
}

// The router gets a plain pointer, so whoever owns the sink has to pass null here before deleting
// it.
void CLayoutManageDlg::setSeparateContentSink(IFrameSink *sink)
{
    m_router.setSink(CClientFrameRouter::SeparateContent, sink);
}

void CLayoutManageDlg::setSettingsPreviewSink(IFrameSink *sink)
{
    m_router.setSink(CClientFrameRouter::SettingsPreview, sink);
}

void CLayoutManageDlg::setSettingsPreviewOpen(bool open)
{
    // Nothing happens at once: updateRouterState copies the flag to the router when the next frame
    // comes.
    m_bSettingsPreviewOpen = open;
}

// --------------------------------------------------------------------------
// Mode state
// --------------------------------------------------------------------------

void CLayoutManageDlg::setLayoutModeValue(int mode)
{
    // Member, floating window and companions change together. Assigning m_layoutMode by itself
    // would leave the toolbar's choice and the floating window in the old mode.
    m_layoutMode = mode;
    m_pFloatingDlg->setLayoutMode(mode);
    if (m_pCompanions)
        m_pCompanions->onLayoutModeChanged(mode);
}

void CLayoutManageDlg::setPresetLayoutMode(int layoutMode)
{
    // A mode that is not a preset is dropped, and the earlier preset stays in force.
    if (!layoutlogic::isPresetMode(layoutMode)) {
        qInfo() << "Can not set m_presetLayoutMode for invalid layoutMode" << layoutMode;
        return;
    }
    qInfo() << "m_presetLayoutMode:" << m_presetLayoutMode << ", layoutMode:" << layoutMode;
    m_presetLayoutMode = layoutMode;
}

void CLayoutManageDlg::setLayout(int page, int layoutMode)
{
    // Turns the UI mode into the engine's mode and the largest layout type to ask for. The
    // participant limit is read anew each time, so a changed setting counts from the next request
    // on.
    const layoutgeometry::EngineLayoutRequest r =
        layoutgeometry::engineRequestFor(layoutMode, m_pServices->maxGalleryParticipants());
    setLayout(page, r.kxMode, r.maxType);
}

// Sends a request and draws nothing. The mode on screen changes when the engine answers with a
// layout indication, so after a refusal the picture and m_layoutMode still match.
void CLayoutManageDlg::setLayout(int page, int kxLayoutMode, int maxLayoutType)
{
    qInfo() << "page:" << page << ", kxLayoutMode:" << kxLayoutMode << ", maxLayoutType:" << maxLayoutType;
    kx::engine::KXLayoutRequest request;
    request.mode = kxLayoutMode;
    request.max_type = maxLayoutType;
    request.page = page;
    m_pServices->setLayout(request);
}

void CLayoutManageDlg::updateUiLayoutMode(int kxLayoutMode, int kxLayoutSettingMode)
{
    qInfo() << "kxLayoutMode:" << kxLayoutMode << ", kxLayoutSettingMode:" << kxLayoutSettingMode
            << ", m_layoutMode:" << m_layoutMode;
    // Layouts keep coming from the engine while the user is in audio-only mode, and none of them
    // may bring the video modes back.
    if (m_layoutMode == enums::AUDIO_ONLY_MODE) {
        qInfo() << "do not updateUiLayoutMode for audio only mode";
        return;
    }
    // The same choice as the engine-drawn manager's; this manager has no
    // sharing overlay or sending whiteboard of its own.
    layoutlogic::ModeInputs in;
    // The choice depends on these inputs alone, collected fresh for each layout. When content
    // starts or stops, the next indication can therefore lead to another mode although the
    // engine's own mode stayed the same.
    in.currentMode = m_layoutMode;
    in.contentStreamStatus = m_pServices->contentStreamStatus();
    in.balance = m_bBalanceMode4PeoplePlusContent;
    in.separateWindow = m_bSeperateWindow4RemoteContent;
    in.whiteboardAllowed = m_pServices->canShowReceivedWhiteboard();
    // Without content windows there can be neither a sharing overlay nor a whiteboard being sent,
    // so both inputs are false.
    in.sharingOverlay = m_pContentWindows && m_pContentWindows->sharingOverlayExists();
    in.sendingWhiteboard = m_pContentWindows && m_pContentWindows->sendingWhiteboardExists();
    const layoutlogic::ModeChoice choice = layoutlogic::chooseLayoutMode(kxLayoutMode, kxLayoutSettingMode, in);
    // Most layouts do not change the mode. The test keeps the companions from being told the same
    // mode again with each of them.
    if (choice.mode != m_layoutMode)
        setLayoutModeValue(choice.mode);
    qInfo() << "m_layoutMode is set to:" << m_layoutMode;
}

// --------------------------------------------------------------------------
// Engine indications
// --------------------------------------------------------------------------

void CLayoutManageDlg::slotOnLayoutIndication(KXLayoutIndication layoutIndication)
{
    qInfo() << "sites_size:" << layoutIndication.sites_size;
    // The book decides from call type and status whether this layout is drawn. A hot line or an
    // outgoing two-party call, for example, can hold the drawing back.
    const layoutlogic::LayoutAcceptance accepted =
        m_book.accept(layoutIndication, m_pServices->callType(), m_pServices->callStatus());
    if (!accepted.draw()) {
        qInfo() << "do not handle layout indication, is HotLine:" << accepted.hotLine
                << ", is P2pOutgoing:" << accepted.p2pOutgoing;
        // Not drawn, but the router still gets the book's indication so that the two agree on the
        // sites. slotCallPeerConnected draws from the same book later.
        m_router.setLayoutIndication(m_book.indication());
        qInfo() << "m_layoutIndication.sites_size:" << m_book.indication().sites_size;
        return;
    }
    for (int i = 0; i < layoutlogic::CLayoutIndicationBook::sitesOf(layoutIndication); ++i) {
        const KXSite &s = layoutIndication.sites[i];
        qInfo() << "site" << i << ", device_id:" << s.device_id << ", name:" << logging::outsideForLog(QString::fromStdString(s.name))
                << ", mic_muted:" << s.mic_muted << ", remote_muted:" << s.remote_muted;
    }
    // The mode, the speaker index and the router come before the drawing. redrawLayout reads
    // m_layoutMode and takes the speaker index from the book, so in another order the new sites
    // would appear in the old mode with the border on the wrong cell.
    updateUiLayoutMode(layoutIndication.mode, layoutIndication.setting_mode);
    m_book.setSpeakerIndex(layoutIndication.speaker_index);
    m_router.setLayoutIndication(layoutIndication);
    // The new indication is handed over directly, because the book is given it with keep() only
    // after the pin and the lock have been dealt with.
    redrawLayout(m_layoutMode, layoutIndication);
    KXSite pin;
    // Second half of a pin by double-click: slotMouseDoubleClick stored the device and asked for
    // the speaker mode, and now that the mode is known the pin can be sent.
    if (m_book.takePendingPin(m_layoutMode, pin))
        setHasPinnedVideo(true, static_cast<qint64>(pin.device_id));
    // Runs after the pin step, so a pin taken just above is cancelled again when the same layout
    // reports the host's lock.
    onDisableLayoutChanged(!layoutIndication.mode_settable);
    onSpeakerChanged(layoutIndication.speaker_name, layoutIndication.speaker_index);
    m_book.keep(layoutIndication);
    // Comes last since it may send a new request: by now the current layout is drawn and kept, and
    // the answer starts the sequence afresh.
    askForShownVideoOnly(layoutIndication);
    qInfo() << "sites:" << m_book.indication().sites_size << "done";
}

void CLayoutManageDlg::askForShownVideoOnly(const KXLayoutIndication &layoutIndication)
{
    // A layout the host has locked is left as the host set it.
    if (!layoutIndication.mode_settable)
        return;
    const int sites = layoutlogic::CLayoutIndicationBook::sitesOf(layoutIndication);
    // An empty result means there is nothing to ask. Otherwise the result is already in the
    // engine's terms, hence the setLayout overload that takes mode and maximum type without
    // translating them.
    if (auto narrower = m_receivedVideo.onLayout(m_layoutMode, sites, m_pServices->maxGalleryParticipants())) {
        qInfo() << "layout of" << sites << "sites is more than mode" << m_layoutMode << "shows, ask for"
                << narrower->maxType;
        setLayout(0, narrower->kxMode, narrower->maxType);
    }
}

void CLayoutManageDlg::slotOnLayoutSpeakerIndication(kx::engine::KXLayoutSpeakerIndication speaker)
{
    qInfo() << "speaker_name:" << logging::outsideForLog(QString::fromStdString(speaker.speaker_name)) << ", speaker_index"
            << speaker.speaker_index;
    // The borders move only if the book takes the indication, whereas the speaker's name goes to
    // the companions in both cases.
    if (m_book.applySpeaker(speaker)) {
        m_pRenderWidget->setSpeakerIndex(speaker.speaker_index);
        m_pFloatingDlg->setSpeakerIndex(speaker.speaker_index);
    }
    onSpeakerChanged(speaker.speaker_name, speaker.speaker_index);
}

void CLayoutManageDlg::onSpeakerChanged(const std::string &name, int index)
{
    if (!m_pCompanions)
        return;
    // An index of 0 or more means the speaker has a cell with a border, so the text is emptied.
    // With -1 the speaker is outside the layout, and the text is the only sign of who is talking.
    if (index >= 0) {
        qInfo() << "Do not show speaker name in video mode for speaker with speaker border is in the layout, "
                   "spaker_index is:"
                << index;
        m_pCompanions->setSpeakerName(QString());
    } else {
        m_pCompanions->setSpeakerName(tr("%1 is speaking").arg(helpers::peerName(QString::fromStdString(name))));
    }
}

void CLayoutManageDlg::slotOnLayoutSiteIndication(KXSite site)
{
    const QString name = QString::fromStdString(site.name);
    qInfo() << "is_local:" << site.is_local << ", device_id:" << site.device_id << ", mic_muted:" << site.mic_muted
            << ", remote_muted:" << site.remote_muted << ", name:" << name;
    // The local site has copies of its name in many places: the watermarks, the self view in both
    // renderers and the chat identity. A rename has to reach them all here, since the update by
    // device further down deals with cells alone.
    if (site.is_local) {
        if (site.remote_muted != m_bIsLocalRemoteMuted)
            setIsLocalRemoteMuted(site.remote_muted);
        // The watermark text follows the local name even while the watermark is off.
        m_pRenderWidget->setWaterMarkText(name);
        // Asked first because setWaterMark(true, ...) would also switch on a watermark that is
        // off.
        if (m_pAudioWidget->isWaterMarkEnabled())
            m_pAudioWidget->setWaterMark(true, m_pServices->displayName());
        if (m_pContentWindows)
            m_pContentWindows->updateSeparateWindowWatermarkText(name);
        m_pRenderWidget->setCellName(kx::engine::KX_FRAME_KEY_PREVIEW, name);
        m_pFloatingDlg->setLocalName(name);
        // The chat identity follows a rename at once.
        models::CELoginManager::getInstance()->changeEMDisplayName(site.name);
    }
    // The book is updated and not just the cells, because redraws on resize or show start from the
    // book and would bring the old name or mute state back.
    m_book.mergeSite(site, false);
    m_router.setLayoutIndication(m_book.indication());
    // A cell does not tell whether the participant or the host muted the microphone. redrawLayout
    // joins the two flags in the same way; if the rules differed, the icon would change at the
    // next redraw.
    const bool muted = site.mic_muted || site.remote_muted;
    m_pRenderWidget->updateSiteInfoByDeviceId(static_cast<qint64>(site.device_id), site.name, muted);
    m_pFloatingDlg->updateSiteInfoByDeviceId(static_cast<qint64>(site.device_id), site.name, muted);
    qInfo() << "done";
}

void CLayoutManageDlg::slotOnContentSenderNameChanged(QString qstrSenderName)
{
    qInfo() << "sender name:" << qstrSenderName;
    // Changes the content cell in place. A full redraw asks the services for the sender's name
    // again, so both ways lead to the same text.
    m_pRenderWidget->setCellName(kx::engine::KX_FRAME_KEY_CONTENT, qstrSenderName);
}

void CLayoutManageDlg::slotIsLocalMicEnabled(bool isLocalMicEnabled)
{
    qInfo() << "isLocalMicEnabled:" << isLocalMicEnabled;
    // The signal reports enabled, the cells need muted, hence the inversion. redrawLayout reads
    // the member when it builds the local cell.
    m_bIsLocalMicMuted = !isLocalMicEnabled;
    m_pFloatingDlg->setLocalMuted(m_bIsLocalMicMuted);
    // In these two modes redrawLayout hides the floating window, so the self view in the main
    // render widget has to carry the icon.
    if (m_layoutMode == enums::PREFERRED_CONTENT_MODE || m_layoutMode == enums::PREFERRED_WHITEBOARD_MODE)
        m_pRenderWidget->setCellMuted(kx::engine::KX_FRAME_KEY_PREVIEW, m_bIsLocalMicMuted);
}

void CLayoutManageDlg::slotOnPeopleWatermarkOptions(kx::engine::KXWatermarkOptions options)
{
    qInfo() << "enable:" << options.enable;
    // Acts on switching on; an indication with the option off changes nothing here.
    if (!options.enable)
        return;
    // The watermark has three surfaces: the video, the audio-only page and, if there is one, the
    // separate content window. All get the same text, so the mark stays when the user moves
    // between them.
    m_pRenderWidget->setWaterMarkEnabled(true);
    m_pRenderWidget->setWaterMarkText(m_pServices->displayName());
    m_pAudioWidget->setWaterMark(true, m_pServices->displayName());
    if (m_pContentWindows)
        m_pContentWindows->setSeparateWindowWatermark(true, m_pServices->displayName());
}

// --------------------------------------------------------------------------
// User choices
// --------------------------------------------------------------------------

void CLayoutManageDlg::slotChangeLayoutMode(int layoutMode)
{
    qInfo() << "layoutMode:" << layoutMode << ", m_layoutMode" << m_layoutMode;
    // Under the host's lock two content modes remain open to the user. They are drawn from the
    // layout at hand and ask the engine for nothing.
    if (m_book.layoutChangeDisabled() && layoutMode != enums::PREFERRED_CONTENT_MODE &&
        layoutMode != enums::CONTENT_ONLY_MODE) {
        qInfo() << "Disabled change layout";
        m_pNotices->promptLayoutChangeDisabled();
        // The toolbar's layout choice goes back to the mode that stays.
        if (m_pCompanions)
            m_pCompanions->onLayoutModeChanged(m_layoutMode);
        return;
    }
    // Tested after the lock, so under the lock the user gets the notice even when choosing the
    // mode that is already on.
    if (layoutMode == m_layoutMode) {
        qInfo() << "m_layoutMode already is:" << m_layoutMode;
        return;
    }
    // A pin holds the mode until the user cancels it. A change now would make redrawLayout drop
    // the pin without the user having asked for that.
    if (m_book.pinned()) {
        qInfo() << "Has pinned video";
        m_pNotices->promptLayoutLocked();
        // The toolbar's layout choice goes back to the mode that stays.
        if (m_pCompanions)
            m_pCompanions->onLayoutModeChanged(m_layoutMode);
        return;
    }
    // Reached only after all the refusals above, so a choice that is turned down leaves the drawn
    // annotations alone.
    if (RemoteContentDrawing *layer = m_pContentWindows ? m_pContentWindows->annotationLayer() : nullptr;
        layer && layer->isVisible())
        layer->clearPaintData();
    // Content and whiteboard modes rearrange what the client already has and are switched here.
    // The people modes may need other sites or sizes from the engine, so for them just a request
    // goes out and m_layoutMode keeps its value.
    switch (layoutMode) {
    case enums::PREFERRED_CONTENT_MODE:
    case enums::CONTENT_ONLY_MODE:
    case enums::PREFERRED_WHITEBOARD_MODE:
    case enums::WHITEBOARD_ONLY_MODE:
    case enums::BALANCE_PEOPLE_PLUS_CONTENT_MODE:
        setLayoutModeValue(layoutMode);
        redrawLayout(m_layoutMode, m_book.indication());
        break;
    case enums::GALLERY_MODE:
    case enums::TRADITIONAL_SPEAKER_MODE:
    case enums::NEW_SPEAKER_MODE:
        // The engine's next layout indication brings the new mode.
        setLayout(0, layoutMode);
        break;
    default:
        break;
    }
}

void CLayoutManageDlg::slotMouseDoubleClick(QMouseEvent *, qint64 nDeviceId)
{
    // A negative id names no device, so there is nothing to pin.
    if (nDeviceId < 0)
        return;
    // Pinning works in the new speaker mode. From the other two modes the pin is held in the book,
    // the mode is requested, and slotOnLayoutIndication sends the pin once the layout has arrived.
    if (m_layoutMode == enums::GALLERY_MODE || m_layoutMode == enums::TRADITIONAL_SPEAKER_MODE) {
        // Drawn by the client, a cell knows its device only: that is all a pin needs.
        KXSite site;
        site.device_id = static_cast<quint64>(nDeviceId);
        m_book.holdPin(site);
        slotChangeLayoutMode(enums::NEW_SPEAKER_MODE);
    } else if (m_layoutMode == enums::NEW_SPEAKER_MODE) {
        setHasPinnedVideo(true, nDeviceId);
    }
}

// Pins the given device or lifts the pin. Both directions go through here, so that the engine, the
// book, the notice and the companions stay in agreement.
void CLayoutManageDlg::setHasPinnedVideo(bool pinned, qint64 deviceId)
{
    qInfo() << "bHasPinnedVideo:" << pinned;
    // Left as constructed, the setting names no device, and that is what an unpin sends. A pin
    // fills in the maximum type of the current mode and puts the device in the first slot.
    kx::engine::KXPageSetting setting;
    if (pinned && deviceId >= 0) {
        setting.max_type =
            layoutgeometry::engineRequestFor(m_layoutMode, m_pServices->maxGalleryParticipants()).maxType;
        setting.device_ids[0] = deviceId;
        qInfo() << "pinned video device id:" << deviceId;
    }
    m_pServices->setPageSetting(setting);
    // The book's answer decides whether the user sees a notice. The companions are told in any
    // case, so their cancel control matches the state.
    if (m_book.setPinned(pinned))
        m_pNotices->promptPinned(pinned);
    if (m_pCompanions)
        m_pCompanions->setPinnedVideo(pinned);
}

void CLayoutManageDlg::slotOnCancelPinnedVideoClicked()
{
    qInfo() << "slotOnCancelPinnedVideoClicked";
    setHasPinnedVideo(false, -1);
}

// Runs for each layout that is drawn, not just when the lock changes, so it also refreshes the
// page controls of an unlocked layout.
void CLayoutManageDlg::onDisableLayoutChanged(bool disabled)
{
    qInfo() << "disabled:" << disabled;
    // Stored first, because showPageInfoCtrls asks the book for the lock and refuses to show
    // anything under it.
    m_book.setLayoutChangeDisabled(disabled);
    if (disabled) {
        if (m_book.pinned())
            setHasPinnedVideo(false, -1);
        showPageInfoCtrls(false);
        return;
    }
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    if (toolbar && toolbar->isVisible()) {
        // The copy starts from the book, is refreshed through the services and goes back into the
        // book, where showPageInfoCtrls will read the number of pages.
        kx::engine::KXPageInfo info = m_book.pageInfo();
        m_pServices->getPageInfo(info);
        m_book.setPageInfo(info);
        if (info.pages_number > 1)
            showPageInfoCtrls(true);
    }
}

// --------------------------------------------------------------------------
// Pages
// --------------------------------------------------------------------------

void CLayoutManageDlg::slotOnPageInfo(kx::engine::KXPageInfo info)
{
    qInfo() << "current_page:" << info.current_page << ", pages_number:" << info.pages_number;
    // The book judges by the call type whether pages make sense at all. On a refusal, controls
    // left from before are hidden too.
    if (!m_book.acceptPageInfo(info, m_pServices->callType())) {
        qInfo() << "do not show page info for p2p calling or queue";
        showPageInfoCtrls(false);
        return;
    }
    // The text is set before the controls are shown, so the number does not appear with the old
    // page.
    m_pPages->setPageText(info);
    if (hasPaging(m_layoutMode) && info.pages_number > 1)
        showPageInfoCtrls(true);
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    // The buttons come and go with the toolbar. The page number is not touched here and may remain
    // on its own.
    if (!toolbar || !toolbar->isVisible())
        m_pPages->hideButtons();
}

// Hides all page controls, or shows and places them if the state allows. Callers may pass true
// freely, as the pointer handler does at each move: the conditions are checked here, and a
// repeated call just works out the place again.
void CLayoutManageDlg::showPageInfoCtrls(bool show)
{
    if (!show) {
        if (m_pPages->anyVisible())
            m_pPages->hideAll();
        return;
    }
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    const kx::engine::KXPageInfo &page = m_book.pageInfo();
    // The toolbar has to be visible not just for looks: its top edge is needed below as the limit
    // for the buttons. A single page shows nothing.
    if (!isVisible() || isMinimized() || m_book.layoutChangeDisabled() || !hasPaging(m_layoutMode) ||
        page.pages_number < 2 || !toolbar || !toolbar->isVisible())
        return;
    // The checks above keep all of them hidden without the toolbar or under the host's lock.
    m_pPages->show(page, true);

    const int px = m_iParentX;
    const int py = m_iParentY;
    const int th = m_iParentTitleBarHeight;
    const int wh = m_pPages->buttonHeight();
    // The toolbar is a window of its own, so this is a screen coordinate like the parent position
    // above, and the two can be compared directly.
    const int toolbarTop = toolbar->y();
    int y;
    if (m_layoutMode == enums::PREFERRED_CONTENT_MODE || m_layoutMode == enums::PREFERRED_WHITEBOARD_MODE) {
        // Centred on the people strip, which now ends above the toolbar and
        // lies where the area is centred in the manager.
        y = py + th + m_area.relativeY + m_area.contentHeight + (m_area.peopleHeight - wh) / 2;
        // Keeps the buttons clear of the toolbar. With y at 710, a button height of 40 and the
        // toolbar starting at 720, the lower edge would be 750, so y becomes 720 - 20 - 40 = 660,
        // which leaves a gap of 20 pixels.
        if (y + wh > toolbarTop)
            y = toolbarTop - 20 - wh;
    } else {
        // Halfway down the video: with the parent at 100, a title bar of 30, a height of 600 and
        // buttons of 40 this gives 100 + 30 + 280 = 410.
        y = py + th + (height() - wh) / 2;
    }
    m_pPages->place(px, width(), y, toolbarTop);
    m_pPages->raise();
}

void CLayoutManageDlg::slotPreviousPageClicked()
{
    // The buttons are windows of their own, so a click may take the activation away from the
    // video; this brings it back.
    activateWindow();
    const kx::engine::KXPageInfo &page = m_book.pageInfo();
    // Pages count from 1, so on page 1 no request goes out. The book is not changed here: the new
    // number arrives with the engine's page info.
    if (page.current_page > 1) {
        m_pServices->setPage(page.current_page - 1);
        return;
    }
    qInfo() << "can not go to previous page for current_page:" << page.current_page << ", pages_number"
            << page.pages_number;
}

void CLayoutManageDlg::slotNextPageClicked()
{
    activateWindow();
    const kx::engine::KXPageInfo &page = m_book.pageInfo();
    // The mirror case: on page 3 of 3 nothing is sent, on page 2 of 3 page 3 is requested.
    if (page.current_page < page.pages_number) {
        m_pServices->setPage(page.current_page + 1);
        return;
    }
    qInfo() << "can not go to next page for current_page:" << page.current_page << ", pages_number"
            << page.pages_number;
}

// --------------------------------------------------------------------------
// Drawing
// --------------------------------------------------------------------------

void CLayoutManageDlg::calculateLayoutSize(int layoutMode)
{
    // The tiled layouts lie between the title bar's band and the toolbar's:
    // both show at every pointer move, over the top and the bottom of the
    // video, where the gallery's rows, the speaker layout's strip of small
    // cells and the people strip under shared content are, with their names
    // and faces. Kept also while the bars hide, so that the cells do not jump
    // each time they come and go.
    const bool tiled = layoutMode == enums::GALLERY_MODE || layoutMode == enums::TRADITIONAL_SPEAKER_MODE
                       || layoutMode == enums::BALANCE_PEOPLE_PLUS_CONTENT_MODE
                       || layoutMode == enums::PREFERRED_CONTENT_MODE
                       || layoutMode == enums::PREFERRED_WHITEBOARD_MODE;
    // For the modes that are not tiled, both pointers stay null and both bands become 0, so a
    // single large picture uses the full height beneath the bars.
    const QWidget *title = tiled && m_pCompanions ? m_pCompanions->titleBar() : nullptr;
    const QWidget *toolbar = tiled && m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    const int top = title ? title->height() : 0;
    const int bottom = toolbar ? toolbar->height() : 0;
    // With a height of 700, a title bar of 40 and a toolbar of 60, the area is computed for 600
    // pixels. The lower limit of 1 covers a window smaller than its two bars.
    m_area = clientlayout::calculateLayoutSize(layoutMode, width(), qMax(1, height() - top - bottom));
    // The calculation knows nothing of the title bar and starts at 0, so the result is shifted
    // down by that band, by 40 in the example above.
    m_area.relativeY += top;
    qInfo() << "m_nLayoutWidth:" << m_area.width << ", m_nLayoutHeight:" << m_area.height
            << ", m_iLayoutRelativeX:" << m_area.relativeX << ", m_iLayoutRelativeY:" << m_area.relativeY;
    // The cells carry the area's offset inside the manager, so the image renderer
    // composes the whole drawing area: pointer positions and cells then agree.
    m_pRenderWidget->setLayoutSize(width(), height());
}

// Carries out a layout: computes the area, lets planLayout decide which site goes where, fills the
// main cells, then the floating window, and last the page controls, companions and content windows
// that depend on them. It takes the indication as an argument because a new one is drawn before
// the book keeps it.
void CLayoutManageDlg::redrawLayout(int layoutMode, const KXLayoutIndication &layoutIndication)
{
    qInfo() << "layoutMode:" << layoutMode << ", sites_size:" << layoutIndication.sites_size;
    // Nothing to draw from, as before the first layout of a call; what is on screen stays.
    if (layoutIndication.sites_size == 0) {
        qWarning() << "Can not draw layout for sites_size is 0";
        return;
    }
    // Audio-only mode has no video area, so m_area keeps the values of the last video mode.
    if (layoutMode != enums::AUDIO_ONLY_MODE)
        calculateLayoutSize(layoutMode);
    const CLayoutArea area = m_area;
    // The setting alone is not enough: the balanced arrangement applies while content is actually
    // being received.
    const bool balanceContent =
        m_bBalanceMode4PeoplePlusContent && m_pServices->contentStreamStatus() == enums::ReceivingContent;
    const CLayoutPlan plan = planLayout(layoutMode, area, layoutIndication, balanceContent);

    // A pin belongs to the new speaker mode. It also survives the user's own sharing and
    // audio-only mode, whereas drawing any other mode cancels it.
    const bool unpins = layoutMode != enums::NEW_SPEAKER_MODE && layoutMode != enums::LOCAL_CONTENT_MODE &&
                        layoutMode != enums::LOCAL_WHITEBOARD_MODE && layoutMode != enums::AUDIO_ONLY_MODE;
    if (unpins && m_book.pinned())
        setHasPinnedVideo(false, -1);

    // Some plans leave the main cells alone; the render widget then keeps the ones it has.
    if (plan.setsCells) {
        QMap<int, CVideoInfo> cells;
        for (auto it = plan.cells.cbegin(); it != plan.cells.cend(); ++it) {
            CVideoInfo info;
            info.index = it.key();
            info.rect = it.value();
            // The self view and the content have reserved keys and no entry among the sites, so
            // their names come from the services. For all other keys the key is the index of the
            // site, which is why plan and indication must belong together.
            if (it.key() == kLocalKey) {
                info.siteName = m_pServices->displayName();
                info.isMuted = m_bIsLocalMicMuted;
            } else if (it.key() == kContentKey) {
                info.siteName = m_pServices->contentSenderName();
            } else {
                const KXSite &s = layoutIndication.sites[it.key()];
                info.deviceId = static_cast<qint64>(s.device_id);
                info.siteName = QString::fromStdString(s.name);
                info.isMuted = s.mic_muted || s.remote_muted;
            }
            cells.insert(it.key(), info);
        }
        // Replaces the whole map, so a cell missing from the new plan disappears. The annotation
        // is placed afterwards, when the cells are where they will stay.
        m_pRenderWidget->setIndexToVideoInfoMap(cells);
        placeContentAnnotation();
    }

    QMap<int, KXSite> floating;
    // The sites keep their index in the layout as key. The speaker index set further down counts
    // the same way, so renumbering them would put the border on the wrong cell.
    for (int i : plan.floatingSites)
        floating.insert(i, layoutIndication.sites[i]);
    switch (layoutMode) {
    case enums::GALLERY_MODE:
    case enums::TRADITIONAL_SPEAKER_MODE:
    case enums::BALANCE_PEOPLE_PLUS_CONTENT_MODE:
        // No other participants float in these modes. The window itself stays over the video for
        // the self view.
        m_pFloatingDlg->clearSites();
        m_pFloatingDlg->redrawCells();
        setFloatingParent(videoOwner());
        break;
    case enums::NEW_SPEAKER_MODE:
        m_pFloatingDlg->setSites(floating);
        m_pFloatingDlg->redrawCells();
        setFloatingParent(videoOwner());
        break;
    case enums::PREFERRED_CONTENT_MODE:
    case enums::PREFERRED_WHITEBOARD_MODE:
    case enums::AUDIO_ONLY_MODE:
        // Neither the content modes with a people strip nor audio-only mode uses the floating
        // window, so it is emptied and hidden whatever its hide flag says.
        m_pFloatingDlg->clearSites();
        m_pFloatingDlg->hide();
        break;
    case enums::CONTENT_ONLY_MODE:
    case enums::WHITEBOARD_ONLY_MODE:
        setFloatingParent(videoOwner());
        m_pFloatingDlg->setSites(floating);
        m_pFloatingDlg->redrawCells();
        break;
    case enums::LOCAL_CONTENT_MODE:
    case enums::LOCAL_WHITEBOARD_MODE:
        // While the user shares, the video area goes away and the floating window stands alone
        // over the shared screen; a null parent asks for both.
        setFloatingParent(nullptr);
        m_pFloatingDlg->setSites(floating);
        m_pFloatingDlg->redrawCells();
        break;
    default:
        break;
    }

    // Comes after the new cells and sites have been set, so that the border is applied to the
    // cells now in place.
    m_pRenderWidget->setSpeakerIndex(m_book.speakerIndex());
    m_pFloatingDlg->setSpeakerIndex(m_book.speakerIndex());

    // Shows the controls again even if they are up, because the new layout may have moved the
    // strip they are centred on.
    if (hasPaging(m_layoutMode) && m_book.pageInfo().pages_number > 1)
        showPageInfoCtrls(true);
    else if (m_pPages->numberVisible())
        showPageInfoCtrls(false);
    if (m_pCompanions) {
        // In these two modes the layout itself hides the floating window, so its hide flag is not
        // passed on and the companions get false.
        const bool strip =
            m_layoutMode != enums::PREFERRED_CONTENT_MODE && m_layoutMode != enums::PREFERRED_WHITEBOARD_MODE;
        m_pCompanions->updateShowPicture(strip && m_pFloatingDlg->getHideFlag());
    }
    // Follows at the end, when the video and its cells have their final places.
    placeContentWindows();
}

void CLayoutManageDlg::drawFloatingPeopleLayout(const KXLayoutIndication &layoutIndication)
{
    QMap<int, KXSite> sites;
    // The limit counts positions in the layout, with the local site among them, so fewer than
    // kFloatingSitesMax cells may result.
    const int m = std::min(layoutlogic::CLayoutIndicationBook::sitesOf(layoutIndication), kFloatingSitesMax);
    for (int i = 0; i < m; ++i) {
        // The local site is skipped without moving the others up: if it is site 1, then sites 0
        // and 2 keep the keys 0 and 2.
        if (!layoutIndication.sites[i].is_local)
            sites.insert(i, layoutIndication.sites[i]);
    }
    m_pFloatingDlg->setSites(sites);
    m_pFloatingDlg->redrawCells();
}

bool CLayoutManageDlg::parentVisibleAndNotMinimized() const
{
    const QWidget *p = parentWidget();
    // No parent counts as not visible, so setFloatingParent does not show the video area by
    // itself.
    return p && p->isVisible() && !p->isMinimized();
}

// Moves the floating window between two lives: owned by the video area in a meeting, or a window
// of its own while sharing, when the parent is null. It also shows or hides the video area to
// match and then decides whether the floating window may be seen.
void CLayoutManageDlg::setFloatingParent(QWidget *parent)
{
    // Hiding the video area runs hideEvent, which hides the floating window too; the last part of
    // this method shows it again. Showing it runs showEvent, which may redraw and enter this
    // method once more with the area already visible.
    if (!parent) {
        if (isVisible())
            hide();
    } else if (!isVisible() && parentVisibleAndNotMinimized()) {
        show();
    }
    if (m_pFloatingDlg->parentWidget() != parent) {
        const bool visible = m_pFloatingDlg->isVisible();
        // Hidden through the whole change and shown once at the end: the flag
        // change and the new owner would each unmap and map the window again
        // within milliseconds, and a window manager still managing one map
        // when the next unmap arrives can leave the window unmapped for good
        // while the program believes it shown (openbox, coming back from
        // sharing: the self view was gone).
        m_pFloatingDlg->hide();
        if (!parent) {
            qInfo() << "set m_pFloatingCellsDlg Top Window";
            // setParent with flags replaces the window flags outright, so whatever setTopWindow
            // adds has to come after it.
            m_pFloatingDlg->setParent(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            m_pFloatingDlg->setTopWindow();
        } else {
            qInfo() << "set m_pFloatingCellsDlg Non Top Window";
            m_pFloatingDlg->setNonTopWindow();
            m_pFloatingDlg->setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
        }
        if (m_pEventFilter)
            m_pFloatingDlg->installEventFilter(m_pEventFilter);
        if (visible)
            m_pFloatingDlg->show();
    }
    const enums::CallStatus status = m_pServices->callStatus();
    const int type = m_pServices->callType();
    // In a two-party call the floating window waits until the call is connected.
    // slotCallPeerConnected redraws at that point, and the redraw comes back here.
    if (enums::isTwoPartyCall(type) && status != enums::Connected) {
        qInfo() << "hide m_pFloatingCellsDlg for call not connected and call type:" << type;
        m_pFloatingDlg->hide();
        return;
    }
    QWidget *p = m_pFloatingDlg->parentWidget();
    // Before the call is connected, a hidden owner keeps the window hidden. After that the hide
    // flag decides alone, so a window hidden on purpose does not return with the next redraw.
    if (p && !p->isVisible() && status != enums::Connected) {
        qInfo() << "Do not show m_pFloatingDlg for parent hide";
        m_pFloatingDlg->hide();
    } else if (m_pFloatingDlg->getHideFlag()) {
        qInfo() << "not show m_pFloatingDlg for hide";
        m_pFloatingDlg->hide();
    } else {
        qInfo() << "show m_pFloatingDlg";
        m_pFloatingDlg->show();
        // Shown again as its owner comes back (after sharing): the owner may
        // have been raised over it meanwhile.
        m_pFloatingDlg->raise();
    }
}

void CLayoutManageDlg::initFloatingDlgPos()
{
    const QPoint centre = mapToGlobal(rect().center());
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // Leaves half the window's width free at the right edge: with the left edge at 100, a width of
    // 1000 and a floating window of 200, x is 100 + 1000 - 300 = 800.
    int x = static_cast<int>(topLeft.x() + width() - 1.5 * m_pFloatingDlg->width());
    int y = topLeft.y() + 50;
    qInfo() << "this position" << topLeft << "Prepare to set floating dialog to:" << x << y;
    // The centre decides, so a meeting window lying across two screens uses the one that holds its
    // middle.
    QScreen *screen = QGuiApplication::screenAt(centre);
    // Returns without setting m_bFloatingPlaced, so the next call status that shows video tries
    // again.
    if (!screen) {
        qWarning() << "pScreen is null. the pos is not valid.";
        return;
    }
    const QRect g = screen->geometry();
    qInfo() << "Current screen geometry:" << g;
    // A start position off the screen, as with a meeting window pushed over the edge, is taken
    // from the screen's own right and top edges instead.
    if (x < g.left() || x > g.right() - m_pFloatingDlg->width())
        x = static_cast<int>(g.right() - 1.5 * m_pFloatingDlg->width());
    if (y < g.top() || y > g.bottom() - m_pFloatingDlg->height())
        y = g.top() + 50;
    qInfo() << "set m_pFloatingCellsDlg position:" << x << y;
    m_pFloatingDlg->move(x, y);
    // From now on later status changes leave the place alone, so they do not undo a drag by the
    // user. resetForCallEnd clears the flag for the next call.
    m_bFloatingPlaced = true;
    keepFloatingInside();
}

// The 2 belongs to the 4 pixels onParentResized takes off the width, 2 on either side: a parent at
// x 100 gives a video area starting at 102.
QRect CLayoutManageDlg::videoAreaRect() const
{
    // From the place the in-call window pushed: this window's own position
    // may still be the old one while the in-call window moves and resizes.
    return {QPoint(m_iParentX + 2, m_iParentY + m_iParentTitleBarHeight), size()};
}

QRect CLayoutManageDlg::floatingRoom() const
{
    // The title bar and the toolbar come back over the top and the bottom of
    // the video at every pointer move: a strip reaching into their bands lies
    // under the one or covers the buttons of the other.
    QRect room = videoAreaRect();
    const QWidget *title = m_pCompanions ? m_pCompanions->titleBar() : nullptr;
    const QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    // An area 600 high with a title bar of 40 and a toolbar of 60 leaves 500. If the bars leave
    // nothing at all, the whole area is used, so callers get a rectangle they can place a window
    // in.
    room.adjust(0, title ? title->height() : 0, 0, toolbar ? -toolbar->height() : 0);
    return room.isEmpty() ? videoAreaRect() : room;
}

void CLayoutManageDlg::keepFloatingInside()
{
    // Only while it floats over the video: while sharing it is a window of
    // its own over the shared screen.
    if (!m_pFloatingDlg || m_pFloatingDlg->parentWidget() != videoOwner())
        return;
    const QRect room = floatingRoom();
    // Its cells shrink where a whole strip would not fit between the bars.
    m_pFloatingDlg->setMaximumStripHeight(room.height());
    // The height limit is set before this because it may shrink the window; reading the geometry
    // afterwards gives the size that really has to fit.
    const QPoint p = keptInside(m_pFloatingDlg->geometry(), room);
    // The manager filters this window's events and corrects its place after a move. Moving it only
    // when the place differs lets that chain end after one correction.
    if (p != m_pFloatingDlg->pos()) {
        qInfo() << "keep the floating window inside, from" << m_pFloatingDlg->pos() << "to" << p << "of the room"
                << room << ", its size" << m_pFloatingDlg->size();
        m_pFloatingDlg->move(p);
    }
}

// --------------------------------------------------------------------------
// Frames
// --------------------------------------------------------------------------

void CLayoutManageDlg::updateRouterState()
{
    // The state is fetched again for each frame, so nobody has to tell the router about a changed
    // mode or call status. The balance and separate-window flags are the values noted as the call
    // began, not the present configuration.
    CClientFrameRouter::State &s = m_router.state();
    s.callStatus = m_pServices->callStatus();
    s.layoutMode = m_layoutMode;
    s.balanceMode = m_bBalanceMode4PeoplePlusContent;
    s.separateContentWindow = m_bSeperateWindow4RemoteContent;
    s.settingsPreview = m_bSettingsPreviewOpen;
    s.openGL = m_renderMode == 2;
}

void CLayoutManageDlg::slotOnDeliverFrame(KXFrame &frame)
{
    // Has to come before route(), which would otherwise send the frame by the mode and status of
    // the one before.
    updateRouterState();
    m_router.route(frame);
}

// --------------------------------------------------------------------------
// Call status
// --------------------------------------------------------------------------

void CLayoutManageDlg::applyLocalVideo(bool on)
{
    // The cells want to know whether the video is off, the signal says whether it is on. Both
    // renderers are told, since the self view lives in one or the other depending on the mode.
    m_pRenderWidget->setCellVideoOff(kLocalVideoCellId, !on);
    if (CLayoutSelfRenderDlg *strip = m_pFloatingDlg->getRenderWidget())
        strip->setCellVideoOff(kLocalVideoCellId, !on);
}

void CLayoutManageDlg::slotOnCallStatusChanged(enums::CallStatus callStatus)
{
    // Kept apart because the reset and the side windows below need to know which status the call
    // came from.
    const enums::CallStatus previous = m_lastCallStatus;
    qInfo() << "callStatus:" << int(callStatus);
    // The range relies on the order of the enum: it takes in whatever lies between Joining and
    // IncomingConfCall. The two settings are read here as the call is set up, so changing the
    // configuration later does not rearrange a running call through this path.
    if (callStatus >= enums::Joining && callStatus <= enums::IncomingConfCall) {
        m_bBalanceMode4PeoplePlusContent = m_pServices->balanceMode();
        m_bSeperateWindow4RemoteContent = m_pServices->separateContentWindow();
        qInfo() << "m_bBalanceMode4PeoplePlusContent:" << m_bBalanceMode4PeoplePlusContent
                << ", m_bSeperateWindow4RemoteContent:" << m_bSeperateWindow4RemoteContent;
    }
    if (callStatus == enums::Calling) {
        emit signalFullScreenButtonVisible(false);
        m_pFloatingDlg->hide();
    }
    // Runs for WaitingForPeer and again for Connected, so each step has to bear repetition; the
    // position is guarded by m_bFloatingPlaced.
    if (showsVideo(callStatus)) {
        m_pRenderWidget->initSiteNameStyle();
        m_pFloatingDlg->setShowLocalCell(true);
        m_pFloatingDlg->initSiteNameStyle();
        m_pFloatingDlg->setLocalName(m_pServices->displayName());
        if (!m_bFloatingPlaced)
            initFloatingDlgPos();
        // Either reason suffices to hide the self view: the setting against the local window, or
        // an account without camera support.
        if (!m_pServices->showLocalWindow() || !m_pServices->cameraEnabled())
            m_pFloatingDlg->slotOnHideWin();
        // The signal reports changes only, so the present camera state is fetched once for cells
        // that may have missed it.
        applyLocalVideo(m_pServices->localVideoOn());
    }
    if (callStatus == enums::Ended) {
        if (m_pCompanions)
            m_pCompanions->updateShowPicture(false);
        // Book, router and the record of requested video are cleared together; a leftover in one
        // of them would be matched against the layouts of the next call.
        if (m_book.indication().sites_size != 0) {
            qInfo() << "m_layoutIndication.sites_size is not 0, clear m_layoutIndication, m_layoutIndication.sites_size:"
                    << m_book.indication().sites_size;
            m_book.clearIndication();
            m_router.setLayoutIndication(m_book.indication());
            m_receivedVideo.reset();
        }
    }
    // Page numbers outlive these three statuses only. Cleared otherwise, they cannot bring up page
    // buttons in the next call.
    if (callStatus != enums::Connected && callStatus != enums::OnHold && callStatus != enums::WaitingForPeer)
        m_book.clearPageInfo();
    // Leaving Connected is what counts, so the reset runs once for a call that was connected and
    // not for an attempt that failed.
    if (previous == enums::Connected && callStatus != enums::Connected) {
        qInfo() << "Reset the value to initial status for call status changed from Connected to " << int(callStatus);
        resetForCallEnd();
    }
    onCallStatusForSideWindows(callStatus, previous);
    // Updated after the side windows have been told, and before the content windows, which get the
    // new status alone.
    m_lastCallStatus = callStatus;
    contentWindowsOnCallStatus(callStatus);
    qInfo() << "done";
}

void CLayoutManageDlg::resetForCallEnd()
{
    m_pFloatingDlg->clearAllData();
    m_pFloatingDlg->hide();
    // Hides the bars at once rather than when the ten seconds have run out.
    slotTimerHideToolbar();
    m_pRenderWidget->clearAllData();
    // Has to come before forgetCall: once the book has forgotten the pin, neither the engine nor
    // the companions would hear that it was lifted.
    if (m_book.pinned())
        setHasPinnedVideo(false, -1);
    m_book.forgetCall();
    // The router gets the emptied indication straight away, so late frames are not matched to
    // sites of the ended call.
    m_router.setLayoutIndication(m_book.indication());
    m_bFloatingPlaced = false;
    setIsLocalRemoteMuted(false);
    showPageInfoCtrls(false);
}

// Draws what was held back: layouts that came during an outgoing call were kept without being
// drawn, and the floating window of a two-party call stays hidden until the peer is connected.
void CLayoutManageDlg::slotCallPeerConnected()
{
    redrawLayout(m_layoutMode, m_book.indication());
}

// --------------------------------------------------------------------------
// Companions and the in-call window
// --------------------------------------------------------------------------

void CLayoutManageDlg::onParentMoved(int x, int y)
{
    // Stored before anything is moved, because each placement below computes from these two values
    // and not from the widget's own position.
    m_iParentX = x;
    m_iParentY = y;
    relocateWidgets();
    keepFloatingInside();
    // The bars go away after a move and return with the next pointer move, placed anew by
    // showToolbar.
    slotTimerHideToolbar();
}

void CLayoutManageDlg::onParentResized(QRect rect)
{
    qInfo() << "rectParentGeometry:" << rect;
    // Takes 4 off the width and 2 off the height besides the title bar and right margin: a window
    // of 1004 by 702 with a title bar of 30 and no margin gives 1000 by 670. If the size changes,
    // resizeEvent follows and redraws the layout.
    setFixedSize(qMax(1, rect.width() - 4 - m_iParentRightMargin), qMax(1, rect.height() - 2 - m_iParentTitleBarHeight));
    keepFloatingInside();
}

void CLayoutManageDlg::onParentMinimized()
{
    // The floating window is a window of its own and could otherwise remain on the desktop after
    // the meeting has been minimised.
    m_pFloatingDlg->hide();
}

void CLayoutManageDlg::placeToolbarAndTitleBar()
{
    if (!m_pCompanions)
        return;
    const int px = m_iParentX;
    const int py = m_iParentY;
    const int th = m_iParentTitleBarHeight;
    if (QWidget *toolbar = m_pCompanions->toolbar()) {
        // Gives back the 4 pixels onParentResized took off, so the bars span the whole in-call
        // window and not just the video.
        toolbar->setFixedSize(width() + 4, toolbar->height());
        // Lines up the lower edges: with the parent at 100, a title bar of 30, a video height of
        // 600 and a toolbar of 60 the toolbar starts at 670.
        toolbar->move(px, py + th + height() - toolbar->height());
    }
    if (QWidget *title = m_pCompanions->titleBar()) {
        title->setFixedSize(width() + 4, title->height());
        title->move(px, py + th);
    }
    if (QWidget *status = m_pCompanions->statusStrip()) {
        const QWidget *title = m_pCompanions->titleBar();
        // Leaves room for the title bar when it is visible and moves up when it is not. At a scale
        // of 1.5 the offsets are 72 and 12 pixels.
        const int k = title && title->isVisible() ? 48 : 8;
        status->move(static_cast<int>(px + 32 * scale()), static_cast<int>(py + th + k * scale()));
    }
}

void CLayoutManageDlg::relocateWidgets()
{
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    if (toolbar && toolbar->isVisible())
        placeToolbarAndTitleBar();
    // Asking to show the controls again is the way to have their place recomputed; if they may no
    // longer show, they are not moved.
    if (m_pPages->numberVisible())
        showPageInfoCtrls(true);
    relocateSideWindows();
    placeContentWindows();
}

void CLayoutManageDlg::showToolbar()
{
    if (!isVisible() || isMinimized()) {
        qInfo() << "Can not show toolbar for isVisible:" << isVisible() << ", isMinimized:" << isMinimized();
        return;
    }
    // Narrower than showsVideo: while waiting for the peer the video is up but the bars stay away.
    if (m_pServices->callStatus() != enums::Connected) {
        qInfo() << "Can not show toolbar for not Connected";
        return;
    }
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    // Showing, placing and raising happen once, when the bars appear. While they are up, a call
    // just restarts the timer.
    if (toolbar && !toolbar->isVisible()) {
        qInfo() << "show toolbar, m_pToolbarDlg->parent:" << toolbar->parent();
        toolbar->show();
        if (QWidget *title = m_pCompanions->titleBar())
            title->show();
        placeToolbarAndTitleBar();
        // Raised in this order, the toolbar comes above the title bar, and a visible status strip
        // ends on top of both.
        if (QWidget *title = m_pCompanions->titleBar())
            title->raise();
        toolbar->raise();
        if (QWidget *status = m_pCompanions->statusStrip(); status && status->isVisible())
            status->raise();
    }
    m_pHideToolbarTimer->start();
}

void CLayoutManageDlg::slotTimerHideToolbar()
{
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    // With a popup open or with the fixed toolbar the bars stay. The timer repeats and is not
    // stopped here, so the test is made again ten seconds later, when the popup may be closed.
    if (!toolbar || m_pCompanions->popupVisible() || m_pServices->specificToolbar4Qel())
        return;
    // Withdraws a showing still waiting in showBarsOverVideo, even if the toolbar is not up yet;
    // otherwise the bars would pop up after they were told to go.
    m_bBarsAtShow = false;
    if (!toolbar->isVisible())
        return;
    m_pHideToolbarTimer->stop();
    toolbar->hide();
    showPageInfoCtrls(false);
    if (QWidget *title = m_pCompanions->titleBar())
        title->hide();
}

void CLayoutManageDlg::slotMouseMove(QMouseEvent *)
{
    // A press may just have hidden the bars. Without this test the slightest drag with the button
    // down would bring them straight back.
    if (!m_bMouseDown)
        showToolbar();
    showPageInfoCtrls(true);
}

void CLayoutManageDlg::slotMousePress(QMouseEvent *)
{
    m_bMouseDown = true;
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    // A press works as a switch: visible bars are hidden at once, hidden ones are shown together
    // with the page controls.
    if (toolbar && toolbar->isVisible()) {
        slotTimerHideToolbar();
    } else {
        showToolbar();
        showPageInfoCtrls(true);
    }
}

void CLayoutManageDlg::slotMouseRelease(QMouseEvent *)
{
    m_bMouseDown = false;
}

void CLayoutManageDlg::showEvent(QShowEvent *event)
{
    const QWidget *p = parentWidget();
    // Stays hidden under a minimised window and skips the rest, so neither bars nor side windows
    // appear over the desktop.
    if (p && p->isMinimized()) {
        qInfo() << "parent is minimized and hide";
        hide();
        return;
    }
    // The handle is null as long as the widget has no native window; the hook that lifts the owned
    // windows after the first exposure is then left out.
    QWindow *win = windowHandle();
    if (win)
        CWhenExposed::installOnce(win, [this] {
            if (isVisible())
                raiseOwnedWindows(this);
        });
    CBaseScaleDlg::showEvent(event);
    m_pSideWindows->showWithManager();
    // The user's own sharing modes are left out because redrawing them calls
    // setFloatingParent(nullptr), which would hide this window in the middle of being shown.
    if (showsVideo(m_pServices->callStatus()) && m_layoutMode != enums::LOCAL_CONTENT_MODE &&
        m_layoutMode != enums::LOCAL_WHITEBOARD_MODE)
        redrawLayout(m_layoutMode, m_book.indication());
    if (m_layoutMode == enums::AUDIO_ONLY_MODE) {
        placeAudioModeWidget();
        m_pAudioWidget->show();
        m_pAudioWidget->raise();
    }
    // The in-call window places this window right after showing it, and the
    // placement hides the bars again: shown here, they were mapped and
    // unmapped within a few milliseconds, which left a compositor that missed
    // the short-lived frame painting the video under the meeting window.
    m_bBarsAtShow = !m_pServices->specificToolbar4Qel();
    // This window is mapped after this event. A bare X server stacks the window
    // mapped last on top, and a window manager keeps the bars above it only when
    // it already manages this window as they map (it reads whom a window belongs
    // to then): the fixed bars show, and all go on top, once it is mapped.
    QMetaObject::invokeMethod(this, &CLayoutManageDlg::showBarsOverVideo, Qt::QueuedConnection);
}

void CLayoutManageDlg::showBarsOverVideo()
{
    // Reads and clears the request in one step. If the bars were told to hide or the window was
    // hidden since the show event, the flag is already false and that decision stands.
    const bool barsAtShow = std::exchange(m_bBarsAtShow, false);
    // This call was queued, so the window may have been hidden, minimised or cut off from its
    // companions in the meantime.
    if (!isVisible() || isMinimized() || !m_pCompanions)
        return;
    if (barsAtShow)
        showToolbar();
    // The fixed toolbar is shown directly and not through showToolbar, which would insist on a
    // connected call and start the hide timer.
    if (m_pServices->specificToolbar4Qel()) {
        if (QWidget *toolbar = m_pCompanions->toolbar())
            toolbar->show();
        if (QWidget *title = m_pCompanions->titleBar())
            title->show();
        placeToolbarAndTitleBar();
    }
    // The order sets the stacking: the status strip is raised last and so lies above the other
    // two.
    for (QWidget *bar : {m_pCompanions->titleBar(), m_pCompanions->toolbar(), m_pCompanions->statusStrip()}) {
        if (bar && bar->isVisible())
            bar->raise();
    }
}

void CLayoutManageDlg::changeEvent(QEvent *event)
{
    // A click on the video raises this window; under a window manager that
    // did not take the bars and cells as owned by it, they would fall behind.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        raiseOwnedWindows(this);
    CBaseScaleDlg::changeEvent(event);
}

void CLayoutManageDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "hideEvent";
    // Calls off bars that a show event just before may have left pending.
    m_bBarsAtShow = false;
    if (m_pCompanions) {
        // The bars, floating window, page controls and side windows are separate top-level
        // windows, so hiding the video does not take them along; each has to be hidden here.
        if (QWidget *toolbar = m_pCompanions->toolbar())
            toolbar->hide();
        if (QWidget *title = m_pCompanions->titleBar())
            title->hide();
    }
    if (m_pFloatingDlg->isVisible()) {
        qInfo() << "hide m_pFloatingDlg";
        m_pFloatingDlg->hide();
    }
    m_pPages->hideAll();
    hideSideWindows();
    CBaseScaleDlg::hideEvent(event);
}

void CLayoutManageDlg::resizeEvent(QResizeEvent *event)
{
    CBaseScaleDlg::resizeEvent(event);
    // The limit goes first, because the redraw below lays out the floating cells and should do so
    // for the new height.
    m_pFloatingDlg->setMaximumStripHeight(floatingRoom().height());
    if (showsVideo(m_pServices->callStatus()))
        redrawLayout(m_layoutMode, m_book.indication());
    QWidget *toolbar = m_pCompanions ? m_pCompanions->toolbar() : nullptr;
    // Hidden bars are left alone, as showToolbar places them when they return.
    if (toolbar && toolbar->isVisible())
        placeToolbarAndTitleBar();
    relocateSideWindows();
}

void CLayoutManageDlg::moveEvent(QMoveEvent *event)
{
    CBaseScaleDlg::moveEvent(event);
    // The chat bar and the banner take their place from this window's own
    // position, which follows a move request of the in-call window only once
    // the X server (or the window manager) has carried it out: placed when
    // the request is made they can be left at the old place.
    relocateSideWindows();
}

void CLayoutManageDlg::updateScale(double scale)
{
    // Guards the placement code, which multiplies by this value: a scale of 0 or below counts as
    // 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    setScaledStyle(kStyleSheet);
    // Comes after setScaledStyle, so that styleSheet() returns the sheet for the new scale and not
    // the former one.
    m_pPages->rescale(m_scale, styleSheet());
    rescaleSideWindows();
}

} // namespace kx_app::views
