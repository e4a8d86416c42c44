#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <string>

#include "engine/kxmetatypes.h"

class QWidget;

namespace kx_app::models {
class CCallController;
class CMeetingModel;
}

namespace kx_app::views {

class AlertDlg;
class CMessageOverlayWidget;
class CPromptWidget;

// The notices both layout managers give in a call: short prompts for the
// engine's and the toolbar's events, the warnings (no microphone, the host
// asking to unmute), the attendance check-in and device changes. The call
// status comes from the call model and a check-in goes to the meeting it came
// from; the manager says through its hooks where a prompt goes and which window
// is in front. The dialogs are kept here so a second request replaces the first.
class CInCallNotices : public QObject
{
    Q_OBJECT
public:
    struct Hooks {
        // Shows a translated prompt for msec; false when it had no owner.
        std::function<bool(const QString &, int)> prompt;
        // The toolbar shows the microphone as on.
        std::function<bool()> micButtonChecked;
        // Mute or unmute through the window in front (sharing overlay,
        // sending whiteboard or toolbar); false when that window is missing.
        std::function<bool()> muteFromFront;
        std::function<void()> unmuteFromFront;
        // Owners of the modal no-microphone alert, the unmute question and
        // the check-in dialog.
        std::function<QWidget *()> alertOwner;
        std::function<QWidget *()> unmuteOwner;
        std::function<QWidget *()> checkInOwner;
    };

    // call: the call model whose status decides which notices may show.
    CInCallNotices(Hooks hooks, models::CCallController *call, QObject *parent = nullptr);
    ~CInCallNotices() override;

    // Hears the meeting's reports it gives notices for (camera, muted while
    // speaking, warnings, device changes, attendance check-in, content), so
    // neither layout manager relays them; a check-in the user confirms goes
    // back to this meeting. Null: nothing to hear and nowhere to check in.
    void follow(models::CMeetingModel *meeting);

    void onMicMutedShow(bool muted);
    void onVideoMutedShow(int videoMuted);
    void onMuteSpeakingDetected();
    void onRequestSpeak();
    void onWarn(const kx::engine::KXWarn &warn);
    void onCurrentDeviceChanged(const kx::engine::KXDevice &device);
    void onAttendenceCheckIn(const std::string &id);
    void onContent(const kx::engine::KXContentInfo &info);
    // The prompts a refused layout change or a pin gives.
    void promptLayoutLocked();
    void promptLayoutChangeDisabled();
    void promptPinned(bool pinned);
    // Closes the check-in and unmute dialogs (the call left the connected state).
    void closeDialogs();

    AlertDlg *checkInDialog() const;
    AlertDlg *unmuteDialog() const;
    bool noMicAlertShowing() const { return m_bNoMicAlertShowing; }

    // The prompt window is made on first use (a frameless tool-tip window of
    // owner), moved to a new owner when it changes, watched by filter, and
    // shows text for msec.
    static void showPromptOn(QPointer<CPromptWidget> &prompt, QWidget *owner, QObject *filter, const QString &text, int msec);
    // The host's banner settings onto the banner (colours by name, opacity and
    // position as percentages counted from the other side), then it runs.
    static void applyMessageOverlay(CMessageOverlayWidget *banner, const kx::engine::KXMessageOverlay &overlay);
    // The user's DisablePrompt setting (on when there is no user yet).
    static bool promptsDisabled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Hooks m_hooks;
    QPointer<models::CCallController> m_pCall;
    QPointer<models::CMeetingModel> m_pMeeting;
    QPointer<AlertDlg> m_pCheckInDlg;
    QPointer<AlertDlg> m_pUnmuteDlg;
    bool m_bNoMicAlertShowing = false;
};

} // namespace kx_app::views
