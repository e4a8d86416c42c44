#pragma once

#include "engine/kxsdk/kxrecords.h"

#include <QString>

// Cell texts of the media statistics table, apart from the window so they can
// be checked without one. Texts that need translating come back untranslated
// from the window's own helpers.
namespace kx_app::views::statsformat {

QString resolutionText(int type, int width, int height);
// Whole kbit/s: the engine's averages ("661.333") read as noise.
QString lineRateText(float rate);
// A received stream names the site it comes from: "Video In (North)"; a long
// name is cut to 32 characters with "…". Sent streams and streams without a
// site keep the plain direction.
QString directionWithSite(const QString &direction, int dir, const QString &site);
QString actualLineRateText(float rate);
QString frameRateText(int type, float fps);
QString packetLossText(int64_t lost, float rate);
// Delay and jitter: "0" below 1 ms, else rounded up.
QString delayText(float ms);
QString bandwidthText(int type, float kbps);
// Window height for n streams at scale s with a title bar t pixels high.
int windowHeight(int streams, double scale, int titleBarHeight);

} // namespace kx_app::views::statsformat
