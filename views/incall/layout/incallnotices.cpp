/*
 * Turns meeting events into short prompts or dialogs. Signals connected in follow() reach the
 * handlers, which check the call status or the user's prompt setting where it matters and then
 * show text through the manager's hooks. Two questions, check-in and unmute, stay open as dialogs
 * held by QPointer, and their answers come back later through sigClickOk. The hooks are called
 * without a test, so the manager must fill them in before any event arrives.
 */
#include "views/incall/layout/incallnotices.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QEvent>

#include "helpers/statusenums.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/meetingmodel.h"
#include "views/common/alertdlg.h"
#include "views/incall/layout/layoutmodelogic.h"
#include "views/panels/overlay/messageoverlaywidget.h"
#include "views/panels/overlay/promptwidget.h"

namespace kx_app::views {

namespace {

// QColor reports a name it cannot parse, an empty one included, as invalid, and the fallback is
// used then.
QColor namedColour(const std::string &name, const QColor &fallback)
{
    const QColor c(QString::fromStdString(name));
    return c.isValid() ? c : fallback;
}
} // namespace

CInCallNotices::CInCallNotices(Hooks hooks, models::CCallController *call, QObject *parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_pCall(call)
{
}

void CInCallNotices::follow(models::CMeetingModel *meeting)
{
    // Stored before the null test, so passing null also clears the target of a later check-in
    // confirmation.
    m_pMeeting = meeting;
    if (!meeting)
        return;
    using M = models::CMeetingModel;
    // These connections are not unique: following the same meeting twice would show each notice
    // twice. Microphone mute and speech requests are not connected here, so their handlers have to
    // be called directly.
    connect(meeting, &M::sigMutedWhileSpeaking, this, &CInCallNotices::onMuteSpeakingDetected);
    connect(meeting, &M::sigContent, this, &CInCallNotices::onContent);
    connect(meeting, &M::sigCurrentDeviceChanged, this, &CInCallNotices::onCurrentDeviceChanged);
    connect(meeting, &M::sigCameraMuted, this, &CInCallNotices::onVideoMutedShow);
    connect(meeting, &M::sigAttendanceCheckIn, this, &CInCallNotices::onAttendenceCheckIn);
    connect(meeting, &M::sigWarning, this, &CInCallNotices::onWarn);
}

CInCallNotices::~CInCallNotices()
{
    // The dialogs are owned by windows of the manager; they go with them.
    if (m_pCheckInDlg)
        m_pCheckInDlg->removeEventFilter(this);
    if (m_pUnmuteDlg)
        m_pUnmuteDlg->removeEventFilter(this);
}

AlertDlg *CInCallNotices::checkInDialog() const { return m_pCheckInDlg; }

AlertDlg *CInCallNotices::unmuteDialog() const { return m_pUnmuteDlg; }

bool CInCallNotices::promptsDisabled()
{
    helpers::CUserConfigUtils *cfg = helpers::CUserConfigUtils::getInstance();
    // Without a configuration object the answer is "disabled", which keeps optional prompts quiet.
    return cfg ? cfg->getDisablePrompt() : true;
}

void CInCallNotices::showPromptOn(QPointer<CPromptWidget> &prompt, QWidget *owner, QObject *filter, const QString &text,
                                  int msec)
{
    // The caller's QPointer turns null when an owner deletes the prompt as its child, so the next
    // call simply makes a new one.
    if (!prompt)
        prompt = new CPromptWidget(nullptr);
    // The flags are passed again because setParent() without them would turn the prompt into a
    // plain child drawn inside the owner. Reparenting also hides it; showPrompt() below comes
    // after for that reason.
    if (prompt->parentWidget() != owner)
        prompt->setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    // Safe to repeat on each call: Qt moves a filter that is already installed to the front
    // instead of adding it twice.
    if (filter)
        prompt->installEventFilter(filter);
    prompt->showPrompt(text, msec);
}

void CInCallNotices::applyMessageOverlay(CMessageOverlayWidget *banner, const kx::engine::KXMessageOverlay &overlay)
{
    // The host's values come from the server: out-of-range percentages and
    // unknown colour names fall back instead of drawing nonsense.
    banner->setContent(QString::fromStdString(overlay.content));
    banner->setForegroundColor(namedColour(overlay.foregroundColor, Qt::white));
    // Zero or a negative size falls back to 12.
    banner->setFontSize(overlay.fontSize > 0 ? overlay.fontSize : 12);
    banner->setDisplayRepetitions(overlay.displayRepetitions);
    banner->setDisplaySpeed(overlay.displaySpeed);
    banner->setBackgroundColor(namedColour(overlay.backgroundColor, Qt::black));
    // The host sends transparency, the banner takes opacity: 30 becomes 70, and 130 is clamped to
    // 100 and becomes 0. The vertical border below is turned round in the same way.
    banner->setOpacity(100 - qBound(0, overlay.transparency, 100));
    banner->setVerticalPosition(100 - qBound(0, overlay.verticalBorder, 100));
    // Started last, once all settings are in place.
    banner->startDisplay(true);
}

void CInCallNotices::onMicMutedShow(bool muted)
{
    if (muted)
        m_hooks.prompt(tr("You have been muted by meeting host."), 7000);
    else
        m_hooks.prompt(tr("You are unmuted, other participants can hear you now."), 5000);
}

void CInCallNotices::onVideoMutedShow(int videoMuted)
{
    // Stricter than isConnectedStatus(): waiting for the peer gives no prompt either. The call
    // model must still exist here, as the pointer is not tested.
    if (m_pCall->getCallStatus() != models::enums::Connected) {
        qDebug() << "not connected, do not show video muted prompt";
        return;
    }
    m_hooks.prompt(videoMuted ? tr("Video is stopped.") : tr("Video is enabled."), 4000);
}

void CInCallNotices::onMuteSpeakingDetected()
{
    if (promptsDisabled()) {
        qDebug() << "Received EventMuteSpeakingDetected, but prompt disabled.";
        return;
    }
    m_hooks.prompt(tr("Microphone Muted"), 3000);
}

void CInCallNotices::onRequestSpeak() { m_hooks.prompt(tr("Speech request has been sent"), 3000); }

void CInCallNotices::onContent(const kx::engine::KXContentInfo &info)
{
    qDebug() << "status:" << info.status;
    if (info.status == 3)
        m_hooks.prompt(tr("The request for sending conent is denied due to lack of permission."), 5000);
}

void CInCallNotices::promptLayoutLocked()
{
    m_hooks.prompt(tr("The screen is locked. Click Unlock at the upper left corner to unlock the screen."), 5000);
}

void CInCallNotices::promptLayoutChangeDisabled() { m_hooks.prompt(tr("Not allowed to change layout"), 5000); }

void CInCallNotices::promptPinned(bool pinned)
{
    if (pinned)
        promptLayoutLocked();
    else
        m_hooks.prompt(tr("The screen is unlocked."), 5000);
}

void CInCallNotices::onWarn(const kx::engine::KXWarn &warn)
{
    qDebug() << "code:" << warn.code << ", msg:" << warn.msg.c_str();
    // The user's setting silences codes 0 to 3 alone; the microphone alert, the unmute question
    // and the remaining codes get past it.
    if (warn.code >= 0 && warn.code <= 3 && promptsDisabled())
        return;
    if (warn.code == 4) {
        const models::enums::CallStatus st = m_pCall->getCallStatus();
        if (st != models::enums::Connected && st != models::enums::Calling && st != models::enums::WaitingForPeer) {
            qDebug() << "Do not show no mic window for call status is not connected.";
            return;
        }
        // A user who is already muted loses nothing by a missing microphone, so the alert is left
        // out.
        if (!m_hooks.micButtonChecked()) {
            qDebug() << "Do not show no mic window for status is mute.";
            return;
        }
        if (m_bNoMicAlertShowing)
            return;
        // The alert is modal and runs its own event loop, so further warnings can arrive before
        // showAlert() returns. The flag drops a repeated code 4, and also a code 6, during that
        // time.
        m_bNoMicAlertShowing = true;
        // Mutes first; when the front window is missing nothing was muted and no alert appears.
        if (m_hooks.muteFromFront())
            AlertDlg::showAlert(m_hooks.alertOwner(), tr("Prompt"),
                                tr("There is no microphone found and other can not listen to you. Please check "
                                   "microphone device."));
        m_bNoMicAlertShowing = false;
        return;
    }
    if (warn.code == 6) {
        if (m_bNoMicAlertShowing)
            return;
        m_bNoMicAlertShowing = true;
        // Otherwise closing this question while no other window is visible could end the
        // application.
        QApplication::setQuitOnLastWindowClosed(false);
        // A new request replaces the open question, so two never compete for an answer.
        if (m_pUnmuteDlg)
            m_pUnmuteDlg->close();
        m_pUnmuteDlg = new AlertDlg(m_hooks.unmuteOwner(), tr("Prompt"),
                                    tr("Meeting manager is unmuting you, do you agree?"), true,
                                    QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes);
        m_pUnmuteDlg->installEventFilter(this);
        // The window in front at the time of the click unmutes.
        connect(m_pUnmuteDlg, &AlertDlg::sigClickOk, this, [this] { m_hooks.unmuteFromFront(); });
        m_pUnmuteDlg->show();
        m_bNoMicAlertShowing = false;
        return;
    }
    // Codes without a text of their own come back empty and stay silent.
    const QString text = layoutlogic::Texts::warning(warn.code);
    if (!text.isEmpty())
        m_hooks.prompt(text, 10000);
}

// The id is widened to 64 bits so that -1 can stand for "none" without colliding with a real
// unsigned id.
void CInCallNotices::onCurrentDeviceChanged(const kx::engine::KXDevice &device)
{
    // The engine's "none" is all bits set in its unsigned id.
    const qint64 id = device.id == 4294967295u ? -1 : qint64(device.id);
    qDebug() << "deviceId:" << id;
    const QString text = layoutlogic::Texts::deviceChanged(int(device.type), id, QString::fromStdString(device.name),
                                                           QString::fromStdString(device.desc));
    if (!text.isEmpty())
        m_hooks.prompt(text, 4000);
}

void CInCallNotices::onAttendenceCheckIn(const std::string &id)
{
    if (m_pCheckInDlg)
        m_pCheckInDlg->close();
    m_pCheckInDlg = new AlertDlg(m_hooks.checkInOwner(), tr("Prompt"), tr("Check in by clicking OK."), true,
                                 QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    m_pCheckInDlg->installEventFilter(this);
    // The id is captured by value because the signal's reference is gone by the time the user
    // clicks. The meeting is looked up at the click and may have been deleted by then, in which
    // case nothing is sent.
    connect(m_pCheckInDlg, &AlertDlg::sigClickOk, this, [this, id] {
        if (m_pMeeting)
            m_pMeeting->checkInAttendance(id);
    });
    m_pCheckInDlg->show();
}

// Either pointer may be null, when its question was never asked or its owner window has deleted
// it. The no-microphone alert is not held here and is not closed.
void CInCallNotices::closeDialogs()
{
    if (m_pCheckInDlg)
        m_pCheckInDlg->close();
    if (m_pUnmuteDlg)
        m_pUnmuteDlg->close();
}

bool CInCallNotices::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (watched == m_pCheckInDlg)
            qDebug() << "m_pCheckInDlg is closed";
        else if (watched == m_pUnmuteDlg)
            qDebug() << "m_pUnmuteDlg is closed";
    }
    // Close events are logged, not consumed; the base class returns false, so the dialog still
    // handles them.
    return QObject::eventFilter(watched, event);
}

} // namespace kx_app::views
