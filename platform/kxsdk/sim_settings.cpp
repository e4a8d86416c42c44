// Devices and settings read-back of the simulated engine for the settings pages.
#include "sim_settings.h"

#include <cstdlib>
#include <cstring>

#include "engine/kxsdk/kxsim.h"
#include "sim_engine.h"

namespace kxsim {

using kx::engine::KXDevice;

// Changes nothing unless the variable is exactly "several". The array index is also the device
// type: 0 microphone, 1 speaker, 2 camera, the same order SimSettingsAccess::read uses.
void addSettingsDevices(std::vector<KXDevice> (&devices)[3], unsigned (&current)[3], unsigned& nextId)
{
    const char* mode = std::getenv("KXSIM_DEVICES");
    if (!mode || std::strcmp(mode, "several") != 0)
        return;
    // Desktop engines list the system default first; the built-in device stays current.
    const char* defaults[3] = {"System Default Microphone", "System Default Speaker", nullptr};
    const char* plugged[3] = {"USB Headset Microphone", "HDMI Display Audio", "Simulated Document Camera"};
    // Each new device takes the next free id and advances the caller's counter, while devices
    // already listed keep theirs. The ids in `current` therefore stay right although list
    // positions shift.
    auto make = [&nextId](int type, const char* name, const char* desc) {
        KXDevice d;
        d.id = nextId++;
        d.type = static_cast<kx::engine::_KX_DEVICE_TYPE>(type);
        d.name = name;
        d.desc = desc;
        return d;
    };
    // Order within a list is default, existing, plugged. With one built-in device of each kind
    // this gives 3, 3 and 2, as cameras have no default entry.
    for (int t = 0; t < 3; ++t) {
        std::vector<KXDevice> list;
        if (defaults[t])
            list.push_back(make(t, defaults[t], "default"));
        list.insert(list.end(), devices[t].begin(), devices[t].end());
        list.push_back(make(t, plugged[t], "usb"));
        devices[t] = list;
    }
    (void)current;  // unchanged: the built-in devices stay current
}

// Flags come back as "true" or "false", levels and device ids as decimal text. *value is written
// only for a known name.
bool SimSettingsAccess::read(SimEngine& e, const std::string& name, std::string* value)
{
    std::lock_guard<std::recursive_mutex> lock(e.m_mutex);
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    if (name == "noiseSuppression")
        *value = std::to_string(e.m_noiseLevel);
    else if (name == "virtualBackground")
        *value = e.m_virtualBackground;
    else if (name == "preview")
        *value = b(e.m_preview);
    else if (name == "micMeter")
        *value = b(e.m_micMeter);
    else if (name == "micEnabled")
        *value = b(e.m_micEnabled);
    else if (name == "cameraEnabled")
        *value = b(e.m_cameraEnabled);
    else if (name == "hd")
        *value = b(e.m_hd);
    else if (name == "highFps")
        *value = b(e.m_highFps);
    else if (name == "renderType")
        *value = std::to_string(e.m_renderType);
    else if (name == "bandwidth")
        *value = std::to_string(e.m_bandwidth);
    else if (name == "beautify")
        *value = std::to_string(e.m_beautify);
    else if (name == "brightness")
        *value = std::to_string(e.m_brightness);
    else if (name == "audioFile")
        *value = e.m_audioFile;
    else if (name == "audioPlaying")
        *value = b(e.m_audioPlaying);
    else if (name == "camera" || name == "mic" || name == "speaker") {
        const int t = name == "mic" ? 0 : name == "speaker" ? 1 : 2;
        *value = std::to_string(e.m_currentDevice[t]);
    } else
        return false;
    return true;
}

}  // namespace kxsim

// Returns 0 on success. On an error the caller's buffer is left untouched.
int kxsim_setting(const char* name, char* buf, int size)
{
    if (!name || !buf || size <= 0)
        return kx::engine::KX_ERR_INVALID_PARAMETER;
    std::string value;
    // The text is gathered in a local string while the engine is held, and copied out after the
    // callback has returned.
    const int rst = kxsim::withNewestEngine([&](kxsim::SimEngine& e) {
        return kxsim::SimSettingsAccess::read(e, name, &value) ? 0 : kx::engine::KX_ERR_INVALID_PARAMETER;
    });
    if (rst != 0)
        return rst;
    // The terminating zero needs a byte too: "true" fits a buffer of 5, while 4 is refused rather
    // than cut short.
    if (static_cast<int>(value.size()) >= size)
        return kx::engine::KX_ERR_INVALID_PARAMETER;
    std::memcpy(buf, value.c_str(), value.size() + 1);
    return 0;
}
