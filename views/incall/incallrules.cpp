/*
 * Answers small questions for the in-call window: the wording of the call clock, information card
 * and joining label, the quality and layout pictures, and the next layout mode. The functions work
 * from their arguments alone and keep no state, so they may be called in any order. Engine text
 * arrives as std::string and becomes QString when it is put into a label.
 */
#include "views/incall/incallrules.h"

namespace kx_app::views::incallrules {

namespace {
// Pads but never cuts, so 100 stays "100". Expects a value that is not negative:
// formatCallDuration clamps before it calls this.
QString twoDigits(qint64 v)
{
    return v > 9 ? QString::number(v) : QStringLiteral("0") + QString::number(v);
}
QString text(const std::string &s) { return QString::fromStdString(s); }
} // namespace

QString formatCallDuration(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Each unit is taken out of what the larger ones leave: 3725 seconds give 1 hour, then 125 /
    // 60 = 2 minutes, then 5 seconds, shown as "01:02:05".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    const qint64 rest = seconds - hours * 3600 - minutes * 60;
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest);
}

int qualityLevel(int rating)
{
    if (rating <= 0)
        return 1;
    if (rating > 5)
        return 5;
    return rating;
}

QString qualityImage(int level)
{
    // The level is clamped again here, so a raw rating such as 0 or 9 still names one of the five
    // pictures.
    return QStringLiteral(":/resources/images/incall/icon_call_quality_level%1.svg").arg(qualityLevel(level));
}

bool conferenceButtonVisible(const kx::engine::KXConferenceInfo &info, bool showConfInformation)
{
    // A name of spaces counts as no name. Sharing is refused by the exact text "false"; an empty
    // value leaves the button allowed.
    return !text(info.confName).trimmed().isEmpty() && showConfInformation
           && info.allowToShareConfInfo != "false";
}

QString conferenceCardText(const kx::engine::KXConferenceInfo &info, const CardLabels &l)
{
    const QString nl = QStringLiteral("\r\n");
    QString t;
    t += l.name + text(info.confName) + nl;
    t += l.time + text(info.confTime) + nl;
    t += l.id + text(info.confNumber) + nl;
    // Password, description and H.323 address lose their label along with the line when empty; the
    // other fields keep their label.
    if (!info.confPassword.empty())
        t += l.password + text(info.confPassword) + nl;
    if (!info.description.empty())
        t += l.description + text(info.description) + nl;
    t += nl;
    t += l.appUrl + text(info.appUrl) + nl + nl;
    t += l.endpoints + text(info.endpointAddress) + nl + nl;
    if (!info.h323Address.empty())
        t += l.h323 + text(info.h323Address) + nl;
    t += l.sip + text(info.sipAddress) + nl + nl;
    t += l.webLinks + text(info.webLink) + nl;
    return t;
}

QString joiningLabelText(const QString &number, const QString &name, bool showDialingNumber)
{
    // Tested before the setting, so a call without a number shows its name even when dialled
    // numbers are hidden.
    if (number.trimmed().isEmpty())
        return name;
    return showDialingNumber ? number : QString();
}

bool isConnectedStatus(models::enums::CallStatus callStatus)
{
    return callStatus == models::enums::Connected || callStatus == models::enums::WaitingForPeer;
}

int nextLayoutMode(int current, bool balanceMode)
{
    using namespace models::enums;
    switch (current) {
    case GALLERY_MODE:
        return NEW_SPEAKER_MODE;
    case NEW_SPEAKER_MODE:
        return TRADITIONAL_SPEAKER_MODE;
    case TRADITIONAL_SPEAKER_MODE:
        return GALLERY_MODE;
    case PREFERRED_CONTENT_MODE:
        // With balance on, the button alternates between preferred content and balance;
        // content-only is then left but not entered again.
        return balanceMode ? BALANCE_PEOPLE_PLUS_CONTENT_MODE : CONTENT_ONLY_MODE;
    case CONTENT_ONLY_MODE:
        return balanceMode ? BALANCE_PEOPLE_PLUS_CONTENT_MODE : PREFERRED_CONTENT_MODE;
    case BALANCE_PEOPLE_PLUS_CONTENT_MODE:
        return PREFERRED_CONTENT_MODE;
    case PREFERRED_WHITEBOARD_MODE:
        return WHITEBOARD_ONLY_MODE;
    case WHITEBOARD_ONLY_MODE:
        return PREFERRED_WHITEBOARD_MODE;
    // A mode outside the three cycles, audio-only among them, has no successor.
    default:
        return -1;
    }
}

QString layoutModeImage(int mode)
{
    const QString base = QStringLiteral(":/resources/images/incall/layout-operationbar/");
    switch (mode) {
    case 0:
        return base + QStringLiteral("icon_gallery.svg");
    case 1:
        return base + QStringLiteral("icon_traditional_speaker.svg");
    case 2:
    case 4:
    case 6:
        return base + QStringLiteral("icon_speaker.svg");
    case 3:
    case 5:
        return base + QStringLiteral("icon_perferred_content.svg");
    case 10:
        return base + QStringLiteral("icon_balance.svg");
    default:
        return QString();
    }
}

} // namespace kx_app::views::incallrules
