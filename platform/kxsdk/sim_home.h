// What the home window and the profile dialogs see of the simulated server:
// the user's feature flags, an upload refused by the server, and the local
// site renamed when the display name changes in a call.
#pragma once

#include <string>

#include "engine/kxsdk/kxrecords.h"

namespace kxsim {

struct IniSection;

struct HomeSettings {
    bool contactWebPage = true;
    bool sitenameIsChangeable = true;
    bool switchingToAudioConference = true;
    bool passwordChangeEnabled = true;
    bool visitSelfServicePortal = true;
    bool cameraEnabled = true;
    int uploadImageError = 0;  // server error code answering uploadUserImage; 0: accepted
};

// Keys of an [account.<name>] section (docs/kxsdk-sim.md).
void readHomeSettings(const IniSection& section, HomeSettings& settings);
void applyHomeFeatures(const HomeSettings& settings, kx::engine::KXUserInfo& user);
// The error event for a refused upload; false when the upload is accepted.
bool uploadImageError(const HomeSettings& settings, kx::engine::KXError& err);
kx::engine::KXSite renamedLocalSite(const std::string& name);

}  // namespace kxsim
