#pragma once

#include <QString>
#include <QtGlobal>

#include "engine/kxmetatypes.h"
#include "helpers/statusenums.h"
#include "views/common/layoutmodetype.h"

// Decisions of the in-call window and its bars that are not about pixels, kept
// apart so that tests can call them without a window.
namespace kx_app::views::incallrules {

// "hh:mm:ss" for a number of seconds; hours are not limited to two digits and
// a negative count (clock set back) reads as zero.
QString formatCallDuration(qint64 seconds);

// The level 1..5 the quality button shows for an engine rating.
int qualityLevel(int rating);
// The quality image of a level.
QString qualityImage(int level);

// Whether the title bar offers the meeting-information button.
bool conferenceButtonVisible(const kx::engine::KXConferenceInfo &info, bool showConfInformation);

// The text of the information card, line by line (labels already translated).
struct CardLabels
{
    QString name, time, id, password, description, appUrl, endpoints, h323, sip, webLinks;
};
QString conferenceCardText(const kx::engine::KXConferenceInfo &info, const CardLabels &labels);

// What the conference label shows while joining or calling: the number, or the
// name when the number is blank, or nothing when dialled numbers are hidden.
QString joiningLabelText(const QString &number, const QString &name, bool showDialingNumber);

// "connected" as the in-call window means it: connected or waiting for the peer.
bool isConnectedStatus(models::enums::CallStatus callStatus);

// The layout mode the layout button asks for next; -1: the button asks nothing.
int nextLayoutMode(int current, bool balanceMode);
// The layout button's image for a mode; empty: keep the current picture.
QString layoutModeImage(int mode);

} // namespace kx_app::views::incallrules
