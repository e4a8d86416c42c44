/*
 * Carries the home window's settings from an ini section to the engine's records. readHomeSettings
 * fills a HomeSettings, from which applyHomeFeatures copies the flags into the user record and
 * uploadImageError builds the error event. Nothing is stored here: the caller owns the settings,
 * and until they are read the defaults of the struct apply.
 */
#include "sim_home.h"

#include "sim_ini.h"

namespace kxsim {

void readHomeSettings(const IniSection& s, HomeSettings& h)
{
    // The fallbacks repeat the initialisers in HomeSettings; change both together.
    h.contactWebPage = parseBool(s.value("contact_web_page"), true);
    h.sitenameIsChangeable = parseBool(s.value("sitename_changeable"), true);
    h.switchingToAudioConference = parseBool(s.value("audio_switching"), true);
    h.passwordChangeEnabled = parseBool(s.value("password_change_enabled"), true);
    h.visitSelfServicePortal = parseBool(s.value("self_service_portal"), true);
    h.cameraEnabled = parseBool(s.value("camera_enabled"), true);
    h.uploadImageError = parseInt(s.value("upload_image_error"), 0);
}

void applyHomeFeatures(const HomeSettings& h, kx::engine::KXUserInfo& u)
{
    u.featureSupport.contactWebPage = h.contactWebPage;
    u.featureSupport.sitenameIsChangeable = h.sitenameIsChangeable;
    u.featureSupport.switchingToAudioConference = h.switchingToAudioConference;
    u.featureSupport.passwordChangeEnabled = h.passwordChangeEnabled;
    u.featureSupport.visitSelfServicePortal = h.visitSelfServicePortal;
    u.featureSupport.cameraEnabled = h.cameraEnabled;
}

bool uploadImageError(const HomeSettings& h, kx::engine::KXError& err)
{
    // With 0 err is left untouched; a setting of 7 fills it with code 7 and returns true.
    if (h.uploadImageError == 0)
        return false;
    err.type = 1;
    err.action = "uploadUserImage";
    err.code = h.uploadImageError;
    err.msg = "picture refused by the server";
    return true;
}

kx::engine::KXSite renamedLocalSite(const std::string& name)
{
    kx::engine::KXSite site;
    site.is_local = true;
    site.name = name;
    site.device_id = 600;
    return site;
}

}  // namespace kxsim
