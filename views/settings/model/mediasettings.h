#pragma once

#include <QString>
#include <QVariant>
#include <QList>

namespace kx_app::helpers {
class CUserConfigUtils;
}

namespace kx_app::views::settings {

// The video and audio options the program keeps itself (the rest is engine state).
struct MediaSettings
{
    bool highFrameRate = true;   // openHighFrameRateVideo
    bool hardEncode = false;     // EnableHardEncode
    bool hardDecode = false;     // EnableHardDecode
    bool noiseReduction = true;  // AINoiseReduction
    int galleryMax = 16;         // MaxDisplayedParticipantsInGalleryMode: 9, 16 or 25

    static MediaSettings fromStore(helpers::CUserConfigUtils *store);
    void toStore(helpers::CUserConfigUtils *store) const;
};

// Meter value of the level bar for an engine level (a fraction of full scale):
// the integer part of maximum x level, kept within 0..maximum (NaN gives 0).
int meterValue(float level, int maximum);

// The row to select in a device list: the row whose id is the current one, or
// -1 when the current device is not listed.
int deviceRowOf(const QList<unsigned> &ids, unsigned currentId);

} // namespace kx_app::views::settings
