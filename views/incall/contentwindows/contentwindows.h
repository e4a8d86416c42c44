#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

#include "models/modeltypes.h"
#include "views/whiteboard/received/remotecontentdlg.h"
#include "views/whiteboard/received/remotecontentdrawing.h"
#include "views/whiteboard/received/remotedisplaydlg.h"
#include "views/whiteboard/window/whiteboarddlg.h"

namespace kx_app::models {
class CCallController;
class CMeetingModel;
class ScreenThread;
}

namespace kx_app::views {

namespace clientlayout {
class IFrameSink;
}

class CLayoutToolbarDlg;
class CLocalScreenSharing;
class CRemoteContentDlg;
class CRemoteDisplayDlg;
class RemoteContentDrawing;
class WhiteBoardDlg;
class CbackgroundWidget;

// The windows a layout manager opens for what is not people video: the sharing
// overlay while the local screen is sent, the whiteboard window (sent, or
// received into a window of its own), the whiteboard shown inside the layout,
// the separate window for content another site sends and the annotation layer
// over the received content shown in the layout. Both managers own one
// and feed it the content stream status; the managers keep the layout modes.
class CContentWindows : public QObject
{
    Q_OBJECT
public:
    enum Flavour { EngineDrawn, ClientDrawn };

    // call: the call model whose content stream the windows reset and whose
    // video they ask to be drawn again; meeting: the meeting model the sharing
    // and the whiteboard follow and ask. Both handed in by the manager.
    CContentWindows(Flavour flavour, QWidget *manager, CLayoutToolbarDlg *toolbar, models::CCallController *call,
                    models::CMeetingModel *meeting);
    // Stops the capture thread (waiting for it) and deletes every window.
    ~CContentWindows() override;

    Flavour flavour() const { return m_flavour; }
    void setEventFilter(QObject *filter) { m_pEventFilter = filter; }
    // Read when a call starts.
    void setSettings(bool balance, bool separateWindow);
    bool balance() const { return m_bBalance; }
    bool separateWindow() const { return m_bSeparate; }
    // Bounds-checked: an index outside the current screens means the primary screen.
    void setSelectedScreen(int index);
    int selectedScreen() const { return m_iSelectedScreen; }
    void setScale(double scale);
    // The floating cells window of the manager: the show-picture controls of the
    // overlay and of the sending whiteboard's top bar follow it. The manager relays
    // the window's hiding and showing to sigFloatingWindowHidden and
    // sigFloatingWindowShown; hiddenByUser tells whether the user closed it.
    void setFloatingWindow(std::function<bool()> hiddenByUser);

    // The windows' part of a content stream status change. False when a received
    // whiteboard cannot be shown in its own window (no token and no native-board
    // capability): the caller then does nothing more for this change.
    bool onContentStreamStatusChanged(const models::structs::CContentStreamInfo &info);
    // The call left the connected states: everything above the layout closes.
    void closeAll();

    // Sharing overlay (status 3).
    void closeScreenDrawing();
    bool sharingOverlayExists() const;
    CbackgroundWidget *overlay() const;
    QWidget *overlayBoard() const;

    // Whiteboard in a window of its own (sending, or received with the separate setting).
    void openWhiteBoardDlg(bool sending);
    void hideWhiteBoardDlg();
    bool sendingWhiteboardExists() const;
    WhiteBoardDlg *whiteBoardDlg() const { return m_whiteBoardDlg; }
    models::ScreenThread *screenThread() const { return m_pScreenThread; }

    // Received whiteboard inside the layout. owner: the window it is kept over
    // (the whiteboard cell's cover, or the manager).
    void prepareLayoutWhiteboard(QWidget *owner);
    void hideWhiteBoardDlgForLayout();
    // Shows it over a rectangle of the screen (or hides it when show is false).
    void placeLayoutWhiteboard(const QRect &globalRect, bool show);
    WhiteBoardDlg *layoutWhiteboard() const { return m_whiteBoardDlgForLayout; }
    bool layoutWhiteboardActive() const { return m_bLayoutWhiteboardActive; }

    // Engine-drawn: the separate content window and the annotation layer over
    // the content cell's cover.
    CRemoteContentDlg *ensureRemoteContentDlg();
    CRemoteContentDlg *remoteContentDlg() const { return m_pRemoteContentDlg; }
    // Creates the layer over the content cell's cover (kept to its size) once.
    RemoteContentDrawing *ensureAnnotationLayer(QWidget *contentCover);
    RemoteContentDrawing *annotationLayer() const { return m_pRemoteContentDrawing; }
    void stopAnnotation();
    // Client-drawn: lays the layer (made once) over the content cell of the render
    // widget, area in the widget's coordinates; an empty area hides it.
    RemoteContentDrawing *placeAnnotationLayer(QWidget *renderWidget, const QRect &area);
    // Drawing stops and the layer leaves the screen.
    void hideAnnotationLayer();

    // Client-drawn: the separate content window fed with content frames (key 601).
    CRemoteDisplayDlg *ensureRemoteDisplayDlg();
    CRemoteDisplayDlg *remoteDisplayDlg() const { return m_pRemoteDisplayDlg; }
    clientlayout::IFrameSink *remoteDisplaySink() const { return m_pDisplaySink; }

    // The people watermark on the separate content window (kept for a window
    // made later). A new local name reaches the engine-drawn window only while
    // its watermark is on, the client-drawn one always.
    void setSeparateWindowWatermark(bool on, const QString &text);
    void updateSeparateWindowWatermarkText(const QString &text);
    bool separateWindowWatermark() const { return m_bWatermark; }
    QString separateWindowWatermarkText() const { return m_watermarkText; }

    // The separate content window of either flavour (null when not made).
    QWidget *separateContentWindow() const;

signals:
    // Mouse movement over the whiteboard shown in the layout's tool bar.
    void sigMouseMove4LayoutWhiteboard();
    void sigRemoteDisplayCreated(kx_app::views::CRemoteDisplayDlg *dlg);
    // The sharing overlay or the whiteboard window hides or goes: whatever the
    // manager put into it (a prompt) must leave it first.
    void sigWindowClosing(QWidget *window);
    // The manager's floating cells window was hidden or shown.
    void sigFloatingWindowHidden();
    void sigFloatingWindowShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWhiteBoardDlg();
    RemoteContentDrawing *makeAnnotationLayer();
    void stopScreenThread();
    void onHiddenWhiteBoard();
    void connectTopBar();
    void disconnectTopBar();
    void releaseToolbar();
    void applyWatermark();
    bool floatingHidden() const { return m_floatingHidden ? m_floatingHidden() : false; }

    Flavour m_flavour;
    QWidget *m_pManager;
    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    QPointer<CLayoutToolbarDlg> m_pToolbar;
    QObject *m_pEventFilter = nullptr;
    bool m_bBalance = false;
    bool m_bSeparate = false;
    int m_iSelectedScreen = 0;
    double m_scale = 1.0;

    std::function<bool()> m_floatingHidden;

    CLocalScreenSharing *m_pSharing = nullptr;
    QPointer<WhiteBoardDlg> m_whiteBoardDlg;
    // The same window as a plain object, for the event filter: a window's base
    // destructors hide it, and QPointer<Derived>::data() would then cast to a
    // type the object no longer has.
    QPointer<QObject> m_whiteBoardObject;
    QPointer<QObject> m_overlayObject; // the sharing overlay, for the same reason
    QPointer<WhiteBoardDlg> m_whiteBoardDlgForLayout;
    QPointer<QWidget> m_pLayoutWhiteboardOwner;
    bool m_bLayoutWhiteboardActive = false;
    models::ScreenThread *m_pScreenThread = nullptr;
    QPointer<CRemoteContentDlg> m_pRemoteContentDlg;
    QPointer<RemoteContentDrawing> m_pRemoteContentDrawing;
    QPointer<QWidget> m_pContentCover;
    QPointer<CRemoteDisplayDlg> m_pRemoteDisplayDlg;
    clientlayout::IFrameSink *m_pDisplaySink = nullptr;
    bool m_bWatermark = false;
    QString m_watermarkText;
};

} // namespace kx_app::views
