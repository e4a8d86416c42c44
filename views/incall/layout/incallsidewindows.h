#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

#include "engine/kxmetatypes.h"
#include "helpers/statusenums.h"

class CChatHotGroup;
class QWidget;

namespace kx_app::models {
class CCallController;
class CMeetingModel;
}

namespace kx_app::views {

class CallP2pWidget;
class CBaseScaleDlg;
class CMessageOverlayWidget;

// The windows both layout managers lay over their video besides prompts: the
// host's scrolling banner, the floating chat bar and the point-to-point ringing
// screen with its hang-up button. The ringing screen shows the call model's
// peer and hangs up through it. The windows that stay for the manager's life
// are handed over once; the manager's hooks say what follows its state (which
// window owns the banner, where the ringing screen goes). The steps are the
// same for both managers.
class CInCallSideWindows : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // The window that owns the banner now, and the window whose width and
        // height it spans (the two differ over a whiteboard shown in the layout).
        std::function<QWidget *()> bannerOwner;
        std::function<QWidget *()> bannerArea;
        // The window under the banner is on screen, so the banner may show.
        std::function<bool()> bannerMayShow;
        // Brings the manager's bars up over a banner that just showed.
        std::function<void()> showToolbar;
        // The screen rectangle the ringing screen covers.
        std::function<QRect()> overlayRect;
    };

    // call: the call model whose call type and peer the ringing screen follows.
    // videoArea: the manager's video area (its own window in both managers),
    // which the chat bar lies over and whose scale the windows take.
    // chatSource: the chat window whose signals feed the chat bar (may be null).
    // ringingHome: the window that holds the ringing screen until it first rings.
    CInCallSideWindows(Hooks hooks, models::CCallController *call, CBaseScaleDlg *videoArea, QObject *chatSource,
                       QWidget *ringingHome, QObject *parent = nullptr);
    ~CInCallSideWindows() override;

    // The toolbar: owner of the ringing screen, and the window the banner
    // stays under (null while the manager has none).
    void setToolbar(QWidget *toolbar);
    // The in-call window's filter, installed on the banner and the ringing
    // screen as they come up (null: none).
    void setEventFilter(QObject *filter);

    // The host's banner: created on demand, deleted when the host turns it off.
    void onMessageOverlay(const kx::engine::KXMessageOverlay &overlay);
    // Hears the meeting's banner reports itself (null: nothing to hear).
    void follow(models::CMeetingModel *meeting);
    // The owner rule may have changed (audio-only mode, a whiteboard in the
    // layout): the banner moves to the window the rule names now.
    void reownBanner();
    void destroyBanner();
    // The window under the banner hid or showed again.
    void hideBanner();
    void showBannerIfActive();
    // A press on the video raised a cell over it.
    void raiseBanner();
    CMessageOverlayWidget *banner() const;

    // The chat window asks for the floating chat bar (true) or drops it.
    void setChatBarVisible(bool visible);
    CChatHotGroup *chatBar() const;

    // The point-to-point ringing screen follows the call status; previous is
    // the status before this one. Leaving a connected call also drops the banner.
    void onCallStatus(models::enums::CallStatus status, models::enums::CallStatus previous);
    void showRingingScreen();
    void hangUp();
    CallP2pWidget *ringingScreen() const;

    // Following the manager: moved or resized, hidden, shown (the chat bar
    // comes back, the banner goes on top again), rescaled to the video area's
    // scale.
    void relocate();
    void hideWithManager();
    void showWithManager();
    void rescale();

private:
    void placeRinging();
    double scale() const;

    Hooks m_hooks;
    QPointer<models::CCallController> m_pCall;
    QPointer<CBaseScaleDlg> m_pVideoArea;
    QPointer<QWidget> m_pToolbar;
    QPointer<QObject> m_pEventFilter;
    QPointer<QObject> m_pChatSource;
    QPointer<CMessageOverlayWidget> m_pBanner;
    QPointer<CChatHotGroup> m_pChatBar;
    QPointer<CallP2pWidget> m_pRinging;
};

} // namespace kx_app::views
