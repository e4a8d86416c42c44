/*
 * Copies the program's own video and audio options between the store and a plain struct, and turns
 * engine values into what the page's level bar and device lists need.
 */
#include "views/settings/model/mediasettings.h"

#include "helpers/userconfigutils.h"

#include <cmath>

namespace kx_app::views::settings {

MediaSettings MediaSettings::fromStore(helpers::CUserConfigUtils *store)
{
    MediaSettings s;
    if (!store)
        return s;
    s.highFrameRate = store->getOpenHighFrameRateVideo();
    s.hardEncode = store->getEnableHardEncode();
    s.hardDecode = store->getEnableHardDecode();
    s.noiseReduction = store->getAINoiseReduction();
    s.galleryMax = store->getMaxDisplayedParticipantsInGalleryMode();
    return s;
}

void MediaSettings::toStore(helpers::CUserConfigUtils *store) const
{
    if (!store)
        return;
    store->setOpenHighFrameRateVideo(highFrameRate);
    store->setEnableHardEncode(hardEncode);
    store->setEnableHardDecode(hardDecode);
    store->setAINoiseReduction(noiseReduction);
    store->setMaxDisplayedParticipantsInGalleryMode(galleryMax);
}

int meterValue(float level, int maximum)
{
    // Infinity gives 0 too, not the maximum. Converting NaN to int would be undefined, so this
    // test comes first.
    if (!std::isfinite(level) || level <= 0.0f || maximum <= 0)
        return 0;
    const double v = double(maximum) * double(level);
    // Compared as double before the cast, so a large level cannot overflow int. With maximum 100,
    // level 0.457 gives 45 and 1.3 gives 100.
    return v >= maximum ? maximum : int(v);
}

int deviceRowOf(const QList<unsigned> &ids, unsigned currentId)
{
    // Should an id occur twice, the first row wins.
    return ids.indexOf(currentId);
}

} // namespace kx_app::views::settings
