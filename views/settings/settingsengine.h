#pragma once

#include "engine/kxsdkmanager.h"

namespace kx_app::views::settings {

// The settings window and its pages work with the engine adapter their host
// hands in: a reference that follows the adapter as it is created and released
// (calls while there is none reach the adapter's refusing stand-in).
using EngineRef = models::CKXSdkManagerRef;

} // namespace kx_app::views::settings
