#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class QWidget;

namespace kx_app::models {
class CCallController;
class CKXSdkManagerRef;
class CLoginManager;
class CMeetingModel;
}

namespace kx_app::views {

class CLayoutStatusDlg;
class CLayoutTitlebarDlg;
class CLayoutToolbarDlg;

// What the in-call window asks of the layout manager that draws its video
// area: a child widget placed at (2, T) inside the window, whichever draws the
// video. Each manager owns its title bar, status strip and toolbar.
class CInCallLayoutManager
{
public:
    virtual ~CInCallLayoutManager() = default;

    // The manager's widget (child widget or tool window).
    virtual QWidget *widget() = 0;
    // True: a child widget of the window; false: a separate tool window.
    virtual bool isChildOfWindow() const = 0;

    virtual CLayoutTitlebarDlg *getTitlebarDlg() = 0;
    virtual CLayoutStatusDlg *getStatusDlg() = 0;
    virtual CLayoutToolbarDlg *getToolbarDlg() = 0;

    // The manager leaves n pixels for the window's title strip.
    virtual void setParentTitleBarHeight(int n) = 0;
    // The manager leaves n pixels at the right for the window's right page.
    virtual void setParentRightMargin(int n) = 0;
    // The manager fits itself to the window's geometry.
    virtual void onParentResized(const QRect &windowGeometry) = 0;
    // The window's screen position: floating windows follow, the toolbar timer restarts.
    virtual void onParentMoved(int x, int y) = 0;
    // The window was minimised: floating windows hide.
    virtual void onParentMinimized() = 0;
    virtual void initFloatingDlgPos() = 0;
    // Customer-toolbar edition: re-place the toolbar and title bar.
    virtual void updateFixedToolbarPos() = 0;
    // The shared event filter goes on the manager and its top-level companions.
    virtual void installEventFilter4Windows(QObject *filter) = 0;
    virtual void showMediaStatisticsDlg() = 0;
    virtual void updateScale(double scale) = 0;
    // The full-screen sharing board, or null.
    virtual QWidget *screenDrawingWidget() const = 0;
    // Calls `show` in `receiver`'s thread whenever the manager wants the
    // window's full-screen button shown or hidden (hidden while a call rings).
    virtual QMetaObject::Connection onFullScreenButtonVisible(QObject *receiver, std::function<void(bool)> show) = 0;
};

// The manager for a render mode (0 engine-drawn, 1 and 2 client-drawn), built
// for the in-call window `window`, following the call model `call` and the
// sign-in model `login` and the meeting model `meeting`, and talking to the
// engine adapter `engine`. Defined by the layout feature.
CInCallLayoutManager *createInCallLayoutManager(int renderMode, QWidget *window, models::CCallController *call,
                                                models::CLoginManager *login, models::CMeetingModel *meeting,
                                                const models::CKXSdkManagerRef &engine);

} // namespace kx_app::views
