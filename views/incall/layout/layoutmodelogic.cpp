/*
 * Pure decisions on the values passed in; only PointerMotionGate remembers anything between calls.
 * The mode choice tries the content and whiteboard cases in order and returns at the first that
 * fits, so the engine's modes count only when none does.
 */
#include "views/incall/layout/layoutmodelogic.h"

#include "helpers/statusenums.h"

namespace kx_app::views::layoutlogic {

ModeChoice chooseLayoutMode(int kxLayoutMode, int kxLayoutSettingMode, const ModeInputs &in)
{
    ModeChoice c;
    const int cur = in.currentMode;
    c.mode = cur;
    // Mode 9 is left only by other code: no stream or engine mode changes it here.
    if (cur == 9)
        return c;
    const int cs = in.contentStreamStatus;
    // Tested before the separate window, which therefore makes no difference in balance mode.
    // Modes 3, 4 and 10 stay; any other becomes 10.
    if (cs == models::enums::ReceivingContent && in.balance) {
        if (cur != 3 && cur != 4 && cur != 10)
            c.mode = 10;
        return c;
    }
    if (cs == models::enums::ReceivingContent && !in.separateWindow) {
        // Mode 2 leads to 4 and the rest to 3, so the new mode reflects the one before. Once in 3
        // or 4, repeated calls change nothing.
        if (cur != 3 && cur != 4)
            c.mode = cur == 2 ? 4 : 3;
        return c;
    }
    if (cs == models::enums::ReceivingWhiteboard && !in.separateWindow && in.whiteboardAllowed) {
        if (cur != 5 && cur != 6) {
            // Set only on entering; in mode 5 or 6 the flag stays false, so the caller does not
            // insert the whiteboard again.
            c.putWhiteboardInLayout = true;
            c.mode = cur == 2 ? 6 : 5;
        }
        return c;
    }
    if (cs == models::enums::SendingContent && in.sharingOverlay) {
        c.mode = 7;
        return c;
    }
    if (cs == models::enums::SendingWhiteboard && in.sendingWhiteboard) {
        c.mode = 8;
        return c;
    }
    // An engine mode of 1 wins over the setting. If no branch fits, the current mode stays.
    if (kxLayoutMode == 1)
        c.mode = 0;
    else if (kxLayoutSettingMode == 2)
        c.mode = 2;
    else if (kxLayoutSettingMode == 0)
        c.mode = 1;
    // Also catches a mode 2 that was merely kept from before; the flag tells the caller that 2 was
    // replaced.
    if (in.balance && c.mode == 2) {
        c.mode = 1;
        c.balanceDemotedNewSpeaker = true;
    }
    return c;
}

bool layoutPageControlsShown(int mode, int pagesNumber, int callType)
{
    return !models::enums::isTwoPartyCall(callType) && isLayoutPagedMode(mode) && pagesNumber > 1;
}

bool PointerMotionGate::feed(const QPoint &pos, qint64 msecs)
{
    bool counted = false;
    // Events at 0 and 300 ms are one movement; a next one at 601 ms comes 301 ms later and starts
    // anew, uncounted.
    if (m_hasPrevious && msecs - m_previous < 301) {
        if (!m_moved) {
            const QPoint d = pos - m_anchor;
            // Squared distances avoid a root: exactly 10 px gives 100 and does not count, while
            // (8, 7) gives 113 and does. Once set, m_moved holds until a pause or reset, even if
            // the pointer returns to the anchor.
            if (d.x() * d.x() + d.y() * d.y() > 100)
                m_moved = true;
        }
        counted = m_moved;
    } else {
        m_anchor = pos;
        m_moved = false;
    }
    m_hasPrevious = true;
    m_previous = msecs;
    return counted;
}

QString Texts::warning(int code)
{
    switch (code) {
    case 0:
        return tr("Network is not stable now, it may impact your conferencing experience.");
    case 1:
        return tr("Network is in very poor status, recommend checking network or switching to better network.");
    case 2:
        return tr("Network bandwidth is insufficient, it may impact your conferencing experience.");
    case 3:
        return tr("Network bandwidth is in serious shortage, recommend checking network bandwidth or switching to "
                  "better network.");
    case 5:
        return tr("Not allowed to unmute.");
    default:
        return QString();
    }
}

QString Texts::deviceChanged(int type, qint64 id, const QString &name, const QString &description)
{
    QString shown = name;
    // These two names say nothing about the actual device, so the description is shown in their
    // place.
    if ((type == 0 && name == QLatin1String("System Default Microphone"))
        || (type == 1 && name == QLatin1String("System Default Speaker")))
        shown = description;
    switch (type) {
    case 0:
        // A negative id means there is no device, and the name is then ignored.
        return id < 0 ? tr("No microphone device available.") : tr("Current microphone: %1").arg(shown);
    case 1:
        return id < 0 ? tr("No speaker device available.") : tr("Current speaker: %1").arg(shown);
    case 2:
        return id < 0 ? tr("No camera device available.") : tr("Current camera: %1").arg(shown);
    default:
        return QString();
    }
}

} // namespace kx_app::views::layoutlogic
