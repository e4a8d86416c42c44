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
class CMessageOverlayWidget;

// The windows both layout managers lay over their video besides prompts: the
// host's scrolling banner, the floating chat bar and the point-to-point ringing
// screen with its hang-up button. The ringing screen shows the call model's
// peer and hangs up through it. The manager says through its hooks which
// window owns each of them and where they go; the steps are the same for both.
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
        // The toolbar: owner of the chat bar and of the ringing screen, and the
        // window the banner stays under (null while the manager has none: the
        // chat bar then belongs to the video area).
        std::function<QWidget *()> toolbar;
        std::function<void()> showToolbar;
        // The video area the chat bar lies over.
        std::function<QWidget *()> videoArea;
        // The screen rectangle the ringing screen covers.
        std::function<QRect()> overlayRect;
        std::function<double()> scale;
        std::function<QObject *()> eventFilter;
    };

    // call: the call model whose call type and peer the ringing screen follows.
    // chatSource: the chat window whose signals feed the chat bar (may be null).
    // ringingHome: the window that holds the ringing screen until it first rings.
    CInCallSideWindows(Hooks hooks, models::CCallController *call, QObject *chatSource, QWidget *ringingHome,
                       QObject *parent = nullptr);
    ~CInCallSideWindows() override;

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
    // comes back, the banner goes on top again), rescaled.
    void relocate();
    void hideWithManager();
    void showWithManager();
    void rescale();

private:
    void placeRinging();

    Hooks m_hooks;
    QPointer<models::CCallController> m_pCall;
    QPointer<QObject> m_pChatSource;
    QPointer<CMessageOverlayWidget> m_pBanner;
    QPointer<CChatHotGroup> m_pChatBar;
    QPointer<CallP2pWidget> m_pRinging;
};

} // namespace kx_app::views
