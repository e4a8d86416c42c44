// Devices, frames, content, diagnosis and feedback of the simulated engine.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "sim_diag.h"
#include "sim_feedback.h"
#include "sim_settings.h"
#include "sim_panels.h"
#include "sim_engine.h"
#include "sim_config.h"
#include "sim_ini.h"
#include "sim_journal.h"

namespace kxsim {

namespace fs = std::filesystem;


namespace {

// A null pointer becomes an empty string, because building a std::string straight from null is
// undefined behaviour. enableCDRReport relies on this, so a null address clears the stored one.
std::string str(const char* s)
{
    return s ? std::string(s) : std::string();
}

// Hashes a label with 32-bit FNV-1a, so equal text gives an equal number in every run. It serves
// as the colour seed for drawn patterns and source pictures. An empty string gives the start
// value, 2166136261.
uint32_t hashText(const std::string& s)
{
    uint32_t h = 2166136261u;
    // The cast to uint8_t matters for bytes above 127: where char is signed they would be widened
    // with ones in the upper bits and hash differently per platform. The unsigned product wraps
    // modulo 2^32 by definition.
    for (char c : s)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

// Gives the journal a readable word for a device type. Values outside the three known types still
// get a name, so a call with a bad type can be journaled before it is refused.
const char* deviceTypeName(int type)
{
    switch (type) {
    case KX_DEVICE_MIC:
        return "mic";
    case KX_DEVICE_SPEAKER:
        return "speaker";
    case KX_DEVICE_CAMERA:
        return "camera";
    default:
        return "unknown";
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Devices and sound
// ---------------------------------------------------------------------------

void SimEngine::initDevices()
{
    // The order must follow the numeric values of the device type enum, since the loop index
    // serves as name index, type value and slot in m_devices alike.
    const char* names[3] = {"Simulated Microphone", "Simulated Speaker", "Simulated Camera"};
    for (int t = 0; t < 3; ++t) {
        KXDevice d;
        // Ids start at 1: the microphone gets 1, the speaker 2 and the camera 3.
        d.id = static_cast<unsigned>(t + 1);
        d.type = static_cast<_KX_DEVICE_TYPE>(t);
        d.name = names[t];
        d.desc = "built-in";
        m_devices[t] = {d};
        m_currentDevice[t] = d.id;
    }
    addSettingsDevices(m_devices, m_currentDevice, m_nextDeviceId);
}

// Maps a type to its list, or to null when the value is outside 0 to 2. The pointer leads into
// m_devices itself, so callers hold m_mutex for as long as they use it.
std::vector<KXDevice>* SimEngine::devicesOf(int type)
{
    return type >= 0 && type < 3 ? &m_devices[type] : nullptr;
}

std::vector<KXDevice> SimEngine::getDevices(KX_DEVICE_TYPE type)
{
    JournalEntry("getDevices").arg("type", deviceTypeName(type)).commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The result is a copy made under the lock, so the caller can walk it while the engine changes
    // its own list. An unknown type gives an empty list.
    const std::vector<KXDevice>* list = devicesOf(type);
    return list ? *list : std::vector<KXDevice>();
}

// Looks up the selected id in the list for the type. When no entry carries that id, the answer is
// a default device with only its type filled in; for an invalid type even that stays at its
// default.
KXDevice SimEngine::getDevice(KX_DEVICE_TYPE type)
{
    JournalEntry("getDevice").arg("type", deviceTypeName(type)).commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const std::vector<KXDevice>* list = devicesOf(type);
    if (list)
        for (const KXDevice& d : *list)
            if (d.id == m_currentDevice[type])
                return d;
    KXDevice none;
    if (list)
        none.type = type;
    return none;
}

// Selects a device by id and reports the change to the handler later through post, not from inside
// this call. An id that is not in the list for that type is refused and the selection stays as it
// was.
int SimEngine::setDevice(KX_DEVICE_TYPE type, unsigned id)
{
    JournalEntry("setDevice").arg("type", deviceTypeName(type)).arg("id", id).commit();
    KX_CHECK_FORCED("setDevice");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::vector<KXDevice>* list = devicesOf(type);
    if (!list)
        return KX_ERR_INVALID_PARAMETER;
    auto it = std::find_if(list->begin(), list->end(), [id](const KXDevice& d) { return d.id == id; });
    if (it == list->end())
        return KX_ERR_INVALID_PARAMETER;
    m_currentDevice[type] = id;
    // Copied by value because the posted callback runs after the lock is gone, when the iterator
    // may no longer be valid.
    const KXDevice dev = *it;
    post(latency(), [dev](IKXEventHandler* h) {
        KXDevice d = dev;
        h->onCurrentDeviceChanged(d);
    });
    return KX_OK;
}

KXVolume SimEngine::getVolume(KX_DEVICE_TYPE type)
{
    JournalEntry("getVolume").arg("type", deviceTypeName(type)).commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An invalid type is not an error here: the caller gets a default KXVolume.
    KXVolume v;
    if (type >= 0 && type < 3)
        v = m_volumes[type];
    return v;
}

int SimEngine::setVolume(KX_DEVICE_TYPE type, const KXVolume& vol)
{
    JournalEntry("setVolume").arg("type", deviceTypeName(type)).arg("mute", vol.mute)
        .arg("volume", static_cast<double>(vol.volume)).commit();
    KX_CHECK_FORCED("setVolume");
    KX_CHECK_INIT();
    // The isfinite test is needed for NaN, which compares false with both bounds and would
    // otherwise pass. Both 0 and kMaxVolume themselves are accepted.
    if (type < 0 || type >= 3 || !std::isfinite(vol.volume) || vol.volume < 0.0f || vol.volume > kMaxVolume)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_volumes[type] = vol;
    // The callback owns its own copy of the volume, so a second setVolume before it runs does not
    // change what the first event reports.
    const KXVolume v = vol;
    post(latency(), [type, v](IKXEventHandler* h) {
        KXVolume x = v;
        h->onVolume(type, x);
    });
    return KX_OK;
}

// Switches the simulated level meter. mediaLoop computes the level once per pass, and with nothing
// else to do it sleeps, so it has to be woken when the meter comes on.
int SimEngine::enableMicMeter(bool enable)
{
    JournalEntry("enableMicMeter").arg("enable", enable).commit();
    KX_CHECK_FORCED("enableMicMeter");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_micMeter = enable;
    // Clears the level at once, so a poll of getMicVolume right after switching off need not wait
    // for the next media pass to see zero.
    if (!enable)
        m_micLevel = 0.0f;
    wakeMedia();
    return KX_OK;
}

// Reads the atomic level without taking m_mutex, so frequent polling never waits for a longer
// engine call.
float SimEngine::getMicVolume()
{
    // Polled by a timer: kept out of the journal.
    return m_micLevel.load();
}

int SimEngine::setAudioFile(const char* path)
{
    std::error_code ec;
    // Whether the file exists is only written to the journal. A missing file is still accepted as
    // the audio file; only a null or empty path is refused.
    const bool exists = path && fs::exists(path, ec);
    JournalEntry("setAudioFile").arg("path", path).arg("exists", exists).commit();
    KX_CHECK_FORCED("setAudioFile");
    KX_CHECK_INIT();
    if (!path || !*path)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_audioFile = path;
    return KX_OK;
}

// Marks the chosen file as playing; setAudioFile must have stored a path first. Mode 0 ends by
// itself after three seconds, any other mode lasts until stopAudioPlay.
int SimEngine::startAudioPlay(int mode)
{
    JournalEntry("startAudioPlay").arg("mode", mode).commit();
    KX_CHECK_FORCED("startAudioPlay");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_audioFile.empty())
        return KX_ERR_INVALID_PARAMETER;
    m_audioPlaying = true;
    // Each start and stop takes a new generation number, which disarms older timers. If a start
    // takes 5, a stop 6 and a second start 7 within three seconds, the first timer finds 7 instead
    // of 5 and leaves the new sound playing.
    const uint64_t gen = ++m_audioGen;
    if (mode == 0) {
        // A test sound plays once, for three seconds; the ringtone loops.
        m_queue.post(3000, [this, gen] {
            std::lock_guard<std::recursive_mutex> l(m_mutex);
            if (m_audioGen == gen)
                m_audioPlaying = false;
        });
    }
    return KX_OK;
}

int SimEngine::stopAudioPlay()
{
    JournalEntry("stopAudioPlay").commit();
    KX_CHECK_FORCED("stopAudioPlay");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_audioPlaying = false;
    // Raising the generation here keeps a pending end-of-sound timer from switching off a sound
    // that is started after this stop.
    ++m_audioGen;
    return KX_OK;
}

bool SimEngine::isAudioPlaying()
{
    JournalEntry("isAudioPlaying").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_audioPlaying;
}

// Stores the microphone state at any time, but tells the handler only while a call is connected.
// mediaLoop reads the same flag, so a closed microphone brings the meter to zero.
int SimEngine::enableMic(bool enable)
{
    JournalEntry("enableMic").arg("enable", enable).commit();
    KX_CHECK_FORCED("enableMic");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_micEnabled = enable;
    if (m_call.active && m_call.connected) {
        // The event reports the muted state, which is the inverse of the argument: enabling gives
        // 0, disabling gives 1.
        const int muted = enable ? 0 : 1;
        post(latency(), [muted](IKXEventHandler* h) { h->onMicMutedShow(muted); });
    }
    return KX_OK;
}

bool SimEngine::micEnabled()
{
    JournalEntry("micEnabled").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_micEnabled;
}

// Works as enableMic does, for the camera. In a connected call without the preview, this flag also
// decides whether deliverFrames produces the local picture.
int SimEngine::enableCamera(bool enable)
{
    JournalEntry("enableCamera").arg("enable", enable).commit();
    KX_CHECK_FORCED("enableCamera");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_cameraEnabled = enable;
    if (m_call.active && m_call.connected) {
        const int muted = enable ? 0 : 1;
        post(latency(), [muted](IKXEventHandler* h) { h->onVideoMutedShow(muted); });
    }
    return KX_OK;
}

bool SimEngine::cameraEnabled()
{
    JournalEntry("cameraEnabled").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cameraEnabled;
}

int SimEngine::enablePreview(bool enable)
{
    JournalEntry("enablePreview").arg("enable", enable).commit();
    // The setting is stored before the wake, so the woken media loop already sees the preview as
    // on. A wake after a refused change costs one pass and nothing more.
    const int result = storeSetting("enablePreview", m_preview, enable);
    wakeMedia();
    return result;
}

int SimEngine::enableHighFPS(bool enable)
{
    JournalEntry("enableHighFPS").arg("enable", enable).commit();
    return storeSetting("enableHighFPS", m_highFps, enable);
}

int SimEngine::enableHD(bool enable)
{
    JournalEntry("enableHD").arg("enable", enable).commit();
    return storeSetting("enableHD", m_hd, enable);
}

bool SimEngine::HDEnabled()
{
    JournalEntry("HDEnabled").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_hd;
}

// Accepts 64 to 16384, both ends included. The value feeds the stream rates of getStats and stands
// in for the network test's bandwidth when none was set there.
int SimEngine::setBandwidth(unsigned rate)
{
    JournalEntry("setBandwidth").arg("rate", rate).commit();
    KX_CHECK_FORCED("setBandwidth");
    KX_CHECK_INIT();
    if (rate < 64 || rate > 16384)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_bandwidth = rate;
    // The rate is written to the configuration file only when m_ownConfigFile is set. Apart from
    // the built-in world flag and the rate, the settings written are the defaults of
    // EngineSettings.
    if (m_ownConfigFile) {
        EngineSettings settings;
        settings.builtInWorld = true;
        settings.bandwidth = rate;
        writeEngineConfig(m_configFile, settings);
    }
    return KX_OK;
}

int SimEngine::getBandwidth()
{
    JournalEntry("getBandwidth").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return static_cast<int>(m_bandwidth);
}

int SimEngine::setRenderType(int type)
{
    JournalEntry("setRenderType").arg("type", type).commit();
    return storeSetting("setRenderType", m_renderType, type);
}

int SimEngine::getRenderType()
{
    JournalEntry("getRenderType").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_renderType;
}

int SimEngine::enableNoiseSuppression(int level)
{
    JournalEntry("enableNoiseSuppression").arg("level", level).commit();
    // The range check is handed to storeSetting as a flag instead of returning early here; levels
    // 0 to 2 are valid.
    return storeSetting("enableNoiseSuppression", m_noiseLevel, level, !(level < 0 || level > 2));
}

// Stores a value from 0 to 3. With 0, deliverFrames stops producing the pictures of the other
// sites, while the local preview and shared content go on.
int SimEngine::setVideoActive(int active)
{
    JournalEntry("setVideoActive").arg("active", active).commit();
    const int rc = storeSetting("setVideoActive", m_videoActive, active, !(active < 0 || active > 3));
    if (rc == KX_OK) {
        // The server answers a video switch with the layout it now sends.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Only a connected call has a layout to announce; outside one the value is just kept for
        // later.
        if (m_call.active && m_call.connected)
            postLayoutAndPagesLocked(latency());
    }
    return rc;
}

int SimEngine::videoActive()
{
    JournalEntry("videoActive").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_videoActive;
}

int SimEngine::setEnhanceBrightness(int level)
{
    JournalEntry("setEnhanceBrightness").arg("level", level).commit();
    return storeSetting("setEnhanceBrightness", m_brightness, level, !(level < 0 || level > 100));
}

int SimEngine::getEnhanceBrightness()
{
    JournalEntry("getEnhanceBrightness").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_brightness;
}

int SimEngine::setBeautifyFace(int level)
{
    JournalEntry("setBeautifyFace").arg("level", level).commit();
    return storeSetting("setBeautifyFace", m_beautify, level, !(level < 0 || level > 100));
}

int SimEngine::getBeautifyFace()
{
    JournalEntry("getBeautifyFace").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_beautify;
}

// Any non-empty path marks the module as loaded; the path is journaled but not opened.
// enableVirtualBackground depends on the flag set here.
int SimEngine::loadAIModule(const char* module_path)
{
    JournalEntry("loadAIModule").arg("module_path", module_path).commit();
    KX_CHECK_FORCED("loadAIModule");
    KX_CHECK_INIT();
    if (!module_path || !*module_path)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_aiModule = true;
    return KX_OK;
}

// Takes a picture path, the word "blur", or an empty string to switch the background off. Null is
// refused. Switching off works without the AI module, since both later checks apply to non-empty
// values only.
int SimEngine::enableVirtualBackground(const char* imagePath)
{
    std::error_code ec;
    // Tested before the lock is taken, so that slow file access does not hold up other engine
    // calls. The error_code overload reports an unreadable path as absent instead of throwing.
    const bool exists = imagePath && *imagePath && fs::is_regular_file(imagePath, ec);
    JournalEntry("enableVirtualBackground").arg("imagePath", imagePath).arg("exists", exists).commit();
    KX_CHECK_FORCED("enableVirtualBackground");
    KX_CHECK_INIT();
    if (!imagePath)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A refused background leaves the one in use as it was.
    if (*imagePath && !m_aiModule)
        return 17;  // the background needs the AI module
    if (*imagePath && !exists && std::string(imagePath) != "blur")  // "blur" needs no picture
        return KX_ERR_INVALID_PARAMETER;
    m_virtualBackground = imagePath;  // empty: switched off
    return KX_OK;
}

// Records one level per pair of kind and codec. Setting the same pair again replaces its level,
// and other pairs are left alone. Valid are kinds 1 to 3, codecs 1 and 2, and levels 1 and 2.
int SimEngine::enableHardwareDecoding(int kind, int codec, int level)
{
    JournalEntry("enableHardwareDecoding").arg("kind", kind).arg("codec", codec).arg("level", level).commit();
    KX_CHECK_FORCED("enableHardwareDecoding");
    KX_CHECK_INIT();
    if (kind < 1 || kind > 3 || codec < 1 || codec > 2 || level < 1 || level > 2)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_hwDecode[{kind, codec}] = level;
    return KX_OK;
}

// Same ranges and keying as enableHardwareDecoding, kept in a separate map so that the two
// directions do not affect each other.
int SimEngine::enableHardwareEncoding(int kind, int codec, int level)
{
    JournalEntry("enableHardwareEncoding").arg("kind", kind).arg("codec", codec).arg("level", level).commit();
    KX_CHECK_FORCED("enableHardwareEncoding");
    KX_CHECK_INIT();
    if (kind < 1 || kind > 3 || codec < 1 || codec > 2 || level < 1 || level > 2)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_hwEncode[{kind, codec}] = level;
    return KX_OK;
}

// ---------------------------------------------------------------------------
// Windows (engine-drawn mode: painted on X11 by SimNativePainter)
// ---------------------------------------------------------------------------

int SimEngine::setLocalVideoWindow(void* id)
{
    JournalEntry("setLocalVideoWindow").ptr("id", id).commit();
    KX_CHECK_FORCED("setLocalVideoWindow");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_localWindow = id;
    startPainting();
    return KX_OK;
}

int SimEngine::setRemoteContentWindow(void* id)
{
    JournalEntry("setRemoteContentWindow").ptr("id", id).commit();
    KX_CHECK_FORCED("setRemoteContentWindow");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_remoteContentWindow = id;
    // A null id clears the stored window and needs no painting thread, so painting is started only
    // for a real window.
    if (id)
        startPainting();
    return KX_OK;
}

// The window and mode are journaled and accepted, but no engine state changes here.
int SimEngine::setLocalContentWindow(void* id, int mode)
{
    JournalEntry("setLocalContentWindow").ptr("id", id).arg("mode", mode).commit();
    KX_CHECK_FORCED("setLocalContentWindow");
    KX_CHECK_INIT();
    return KX_OK;
}

int SimEngine::repaintVideo()
{
    JournalEntry("repaintVideo").commit();
    KX_CHECK_FORCED("repaintVideo");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    repaintSoon();
    return KX_OK;
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

int SimEngine::setVideoFrameFormat(int stream, int remote, int value1, int value2, int value3, int pix_fmt)
{
    JournalEntry("setVideoFrameFormat").arg("stream", stream).arg("remote", remote).arg("value1", value1)
        .arg("value2", value2).arg("value3", value3).arg("pix_fmt", pix_fmt).commit();
    KX_CHECK_FORCED("setVideoFrameFormat");
    KX_CHECK_INIT();
    if ((stream != KX_STREAM_VIDEO && stream != KX_STREAM_CONTENT) || (remote != 0 && remote != 1) ||
        (pix_fmt != KX_PIX_FMT_YUV420P && pix_fmt != KX_PIX_FMT_BGRA32))
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_frameFormat[{stream, remote}] = pix_fmt;
    // The media loop may be asleep, so it is woken to look at its work again with the new format
    // in place.
    wakeMedia();
    return KX_OK;
}

// Takes back a buffer that deliverFrames handed out, identified by its data pointer alone. It goes
// to the free list of its source for reuse, or is freed here. Null, unknown and already returned
// pointers give KX_ERR_INVALID_PARAMETER.
int SimEngine::releaseFrame(KXFrame& frame)
{
    // Called once per frame: journaled only when it fails.
    int rc = forced("releaseFrame");
    if (rc == 0) {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        auto it = frame.data ? m_outBuffers.find(frame.data) : m_outBuffers.end();
        if (it == m_outBuffers.end()) {
            rc = KX_ERR_INVALID_PARAMETER;
        } else {
            // The entry is moved out before the erase, which would otherwise destroy the buffer
            // along with it. If it is not pushed to a free list below, it is freed when this scope
            // ends.
            OutBuffer buf = std::move(it->second);
            m_outBuffers.erase(it);
            // The source may have been dropped while the frame was out, and then there is no count
            // to lower and the buffer is simply freed.
            auto src = m_sources.find(buf.key);
            if (src != m_sources.end()) {
                // Lowering the count is what lets a source with its full pool out produce frames
                // again.
                src->second.out = std::max(0, src->second.out - 1);
                // Reuse the buffer while the source still has this picture size.
                if (src->second.base && src->second.base->bytes() == buf.bytes)
                    src->second.free.push_back(std::move(buf.buffer));
            }
        }
    }
    if (rc != 0)
        JournalEntry("releaseFrame").ptr("data", frame.data).arg("result", rc).commit();
    return rc;
}

// Counts the buffers of all sources that were handed out and have not come back through
// releaseFrame.
int SimEngine::outstandingFrames()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    return static_cast<int>(m_outBuffers.size());
}

// Frees every buffer at once, including those still held by a receiver, so nobody may read a
// delivered frame after this. A later releaseFrame for such a frame finds no entry and is refused.
void SimEngine::releaseAllFrameBuffers()
{
    std::lock_guard<std::mutex> lock(m_frameMutex);
    m_outBuffers.clear();
    m_sources.clear();
}

// Stops the share watch and the thumbnail painter first, then ends the media thread. It can also
// be called on the media thread itself, for example from a frame callback; the loop then ends when
// it next reaches its wait.
void SimEngine::stopMedia()
{
    m_shareWatch.stop();
    m_thumbPainter.stop();
    {
        // The flag is set under the mutex the loop waits with. Otherwise it could change between
        // the loop's test and its sleep, and the notification would be lost.
        std::lock_guard<std::mutex> lock(m_mediaMutex);
        m_mediaStop = true;
    }
    m_mediaCond.notify_all();
    // A thread that joins itself would deadlock or throw, so the join is left out when the caller
    // is the media thread.
    if (m_media.joinable() && std::this_thread::get_id() != m_mediaThreadId)
        m_media.join();
}

// Body of the media thread. Each pass reads the state, updates the meter, delivers frames, and
// then waits either for the next frame time or, when idle, for a wake. It takes m_mutex and
// m_mediaMutex one after the other, never nested.
void SimEngine::mediaLoop()
{
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    double phase = 0.0;
    // The fixed seed makes the jitter sequence the same in every run.
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
    for (;;) {
        uint64_t wake;
        {
            std::lock_guard<std::mutex> lock(m_mediaMutex);
            // The counter is read before the state is examined. A wakeMedia that arrives later in
            // this pass changes it, so the idle wait below returns at once instead of missing the
            // new work.
            wake = m_mediaWake;
        }
        int rate;
        bool idle;
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            rate = m_world.frameRate;
            // Outside a call, without the preview and the meter, and with no
            // shared picture left to withdraw, no pass has anything to do.
            idle = !m_call.active && !m_preview && !m_micMeter && !m_shareContent.published && !m_shareContent.peer;
            // The meter swings like speech while it is on and the microphone is open.
            if (m_micMeter && m_micEnabled && !m_devices[KX_DEVICE_MIC].empty()) {
                // One pass advances the sine by 0.45 radians, so a full swing takes about 14
                // passes, roughly half a second at 30 passes a second.
                phase += 0.45;
                // The value stays between about 0.05 and 0.85: the centre 0.45, give or take 0.35
                // for the swing and 0.05 for the jitter.
                const float level = 0.45f + 0.35f * static_cast<float>(std::sin(phase)) + jitter(rng);
                m_micLevel = std::clamp(level, 0.0f, 1.0f);
            } else {
                m_micLevel = 0.0f;
            }
        }
        // Called with no lock held, because it takes both engine locks itself and runs the
        // handler's callback.
        deliverFrames();
        // Adding the interval to the previous target, not to the current time, keeps rendering
        // time from slowing the rate. At 30 frames a second the step is 33333 microseconds; the
        // lower bound of 1 prevents a division by zero.
        next += std::chrono::microseconds(1000000 / std::max(1, rate));
        const auto now = clock::now();
        if (next < now - std::chrono::milliseconds(200))
            next = now;  // fell far behind: do not burst to catch up
        std::unique_lock<std::mutex> lock(m_mediaMutex);
        if (idle) {
            // Sleep until something may have given work (or the engine stops)
            // instead of waking at the frame rate for nothing.
            m_mediaCond.wait(lock, [this, wake] { return m_mediaStop || m_mediaWake != wake; });
            if (m_mediaStop)
                return;
            // The old target lies far in the past after a sleep, so the schedule starts afresh
            // from now.
            next = clock::now();
            continue;
        }
        // Between frames only a stop ends the wait early. A wakeMedia during this wait has no
        // effect, since the next pass comes within one frame time anyway.
        if (m_mediaCond.wait_until(lock, next, [this] { return m_mediaStop; }))
            return;
    }
}

// Tells a sleeping media loop that there may be work. Some callers already hold m_mutex, so the
// lock order is m_mutex first, then m_mediaMutex; code holding m_mediaMutex must not go on to take
// m_mutex.
void SimEngine::wakeMedia()
{
    {
        std::lock_guard<std::mutex> lock(m_mediaMutex);
        ++m_mediaWake;
    }
    m_mediaCond.notify_all();
}

// Makes one frame for each stream that is wanted now. It first lists the wanted streams under
// m_mutex, then prepares a buffer for each under m_frameMutex, and renders and dispatches with
// neither lock held. Finally it tidies up sources that are no longer wanted.
void SimEngine::deliverFrames()
{
    // A snapshot of one stream to produce. It holds copies and a shared pointer, so it stays valid
    // after m_mutex is released and the layout or the shared picture changes.
    struct Want {
        int64_t key;
        std::string label;
        KX_STREAM_TYPE stream;
        bool remote;
        int fmt;
        std::shared_ptr<const SharedPicture> picture;  // another site's shared picture
    };
    std::vector<Want> wants;
    int width, height, pool;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_released || !m_handler.load())
            return;
        // Runs before the list is built, because the peer picture read further down is part of the
        // state it works on.
        exchangeSharedContent();
        width = m_world.frameWidth;
        height = m_world.frameHeight;
        pool = m_world.poolPerSource;
        const bool inCall = m_call.active && m_call.connected;
        // Yields 0 for a stream whose format was never set, which the callers below take as a
        // stream not to deliver.
        auto fmt = [this](int stream, int remote) {
            auto it = m_frameFormat.find({stream, remote});
            return it == m_frameFormat.end() ? 0 : it->second;
        };
        if (inCall && !m_call.audioOnly && m_videoActive != 0) {
            // As a conferencing server does, only the sites of the layout and
            // page asked for are sent: the others are not shown anywhere, and
            // the receiver's cost is to follow what it shows, not the meeting.
            if (int f = fmt(KX_STREAM_VIDEO, 1)) {
                const KXLayoutIndication layout = layoutLocked();
                for (unsigned i = 0; i < layout.sites_size && i < KX_MAX_LAYOUT_SITES; ++i)
                    wants.push_back({static_cast<int64_t>(layout.sites[i].device_id), layout.sites[i].name,
                                     KX_STREAM_VIDEO, true, f, nullptr});
            }
        }
        if (int f = fmt(KX_STREAM_VIDEO, 0)) {
            // The local picture is wanted for the preview even without a call, and in a connected
            // call while the camera is on. Both cases share one key, so only one frame is made
            // when both hold.
            if (m_preview || (inCall && m_cameraEnabled))
                wants.push_back({KX_FRAME_KEY_PREVIEW,
                                 m_user.displayName.empty() ? std::string("Preview") : m_user.displayName,
                                 KX_STREAM_VIDEO, false, f, nullptr});
        }
        // A received whiteboard comes as strokes to the program's own board, not as video.
        if (inCall && m_remoteContent && m_remoteContentType != 3) {
            if (int f = fmt(KX_STREAM_CONTENT, 1)) {
                const auto& peer = m_shareContent.peer;
                // The serial number in the label is what makes a new shared picture visible: going
                // from "Shared #4" to "Shared #5" changes the label, and the label comparison
                // below then rebuilds the base.
                wants.push_back({KX_FRAME_KEY_CONTENT,
                                 peer ? "Shared #" + std::to_string(peer->serial) : "Content " + m_remoteContentSender,
                                 KX_STREAM_CONTENT, true, f, peer});
            }
        }
    }

    // Collects the keys wanted in this pass. A key is added before the pool check, so a source
    // that is merely short of buffers is not cleaned up as a stopped one.
    std::set<int64_t> active;
    for (const Want& w : wants) {
        active.insert(w.key);
        uint8_t* data = nullptr;
        const PatternBase* base = nullptr;
        uint64_t frameNo = 0;
        uint64_t held = 0;
        bool holdsPicture = false;
        {
            std::lock_guard<std::mutex> lock(m_frameMutex);
            FrameSource& src = m_sources[w.key];
            // The base picture is costly and is therefore kept between passes. It is rebuilt only
            // for a new source or when the format, the size or the label changes.
            if (!src.base || src.base->format() != w.fmt || src.base->width() != width ||
                src.base->height() != height || src.label != w.label) {
                if (w.picture) {
                    std::vector<uint8_t> fitted;
                    // Another site's picture can have any size, so it is first fitted to the frame
                    // size that the base is built with.
                    fitPicture(*w.picture, width, height, fitted);
                    src.base = std::make_unique<PatternBase>(static_cast<_KX_PIX_FMT>(w.fmt), width, height, fitted);
                } else {
                    src.base = std::make_unique<PatternBase>(static_cast<_KX_PIX_FMT>(w.fmt), width, height, w.label,
                                                             hashText(w.label));
                }
                src.label = w.label;
                // A fresh serial marks all older buffers as holding another picture. Buffers still
                // out may return with the right byte size and be reused; the mismatch then forces
                // a full redraw.
                src.picture = ++m_pictureSerial;
                // Idle buffers may have the size of the former picture and must not be reused for
                // the new one.
                src.free.clear();
            }
            PoolBuffer buffer;
            // Free buffers are used first, and new ones are allocated only while fewer than the
            // pool limit are out. With a limit of 3 and three frames held, the fourth is skipped
            // until releaseFrame returns one.
            if (!src.free.empty()) {
                buffer = std::move(src.free.back());
                src.free.pop_back();
            } else if (src.out < pool) {
                buffer.mem.reset(new uint8_t[src.base->bytes()]);
            } else {
                // The receiver holds every buffer of this source: skip it
                // rather than grow.
                src.starved = true;
                continue;
            }
            src.starved = false;
            ++src.out;
            // The number advances only for frames that are really made, so a skipped pass leaves
            // no gap in the sequence.
            frameNo = src.frameNo++;
            data = buffer.mem.get();
            base = src.base.get();
            // A buffer that last held this very picture (handed back, the
            // receiver only reads frames) needs only what changed.
            if (buffer.picture == src.picture) {
                // The old frame number must be read before the buffer is stamped with the new one
                // just below; renderFrame gets it as the state it can update from.
                held = buffer.frame;
                holdsPicture = true;
            }
            buffer.picture = src.picture;
            buffer.frame = frameNo;
            // Entered before the callback runs, so the handler may call releaseFrame from inside
            // it. Moving the buffer passes on ownership while the data pointer stays the same.
            m_outBuffers[data] = OutBuffer{std::move(buffer), w.key, base->bytes()};
            // The base stays alive while this thread renders: only this
            // thread replaces it.
        }
        // Rendering happens outside m_frameMutex, so releaseFrame on another thread does not have
        // to wait for the drawing.
        base->renderFrame(data, frameNo, holdsPicture ? &held : nullptr);
        KXFrame frame(w.stream, static_cast<_KX_PIX_FMT>(w.fmt), KXVideoSize{});
        frame.size.width = width;
        frame.size.height = height;
        frame.is_remote = w.remote;
        // Only pictures of other sites carry a device id; the preview and shared content report 0
        // and are told apart by stream and direction.
        frame.device_id = w.remote && w.stream == KX_STREAM_VIDEO ? w.key : 0;
        frame.frame_int1 = base->stride();
        frame.data = data;
        frame.data_size = static_cast<int>(base->bytes());
        frame.extra_text1 = w.label;
        ++g_deliveredFrames;
        // The frame is captured by reference, so dispatch has to run the callback before it
        // returns. No engine lock is held here by this function, which lets the handler call back
        // into the engine.
        dispatch([&frame](IKXEventHandler* h) { h->onDeliverFrame(frame); });
        if (!m_handler.load() || m_released) {
            // Nobody took it: give it straight back.
            KXFrame back = frame;
            releaseFrame(back);
        }
    }

    // Sources that stopped: drop idle buffers; buffers still out are freed
    // when they come back.
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // A source leaves the map only when it is not wanted and none of its buffers are out. While
    // some are, the entry stays so that releaseFrame can still count them down.
    for (auto it = m_sources.begin(); it != m_sources.end();) {
        if (!active.count(it->first) && it->second.out == 0)
            it = m_sources.erase(it);
        else {
            if (!active.count(it->first))
                it->second.free.clear();
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------
// Content
// ---------------------------------------------------------------------------

KXContentSourceList* SimEngine::getContentSourceList()
{
    JournalEntry("getContentSourceList").commit();
    auto* list = new KXContentSourceList;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int x = 0;
    for (size_t i = 0; i < m_world.contentSources.size(); ++i) {
        const ContentSource& c = m_world.contentSources[i];
        auto* info = new KXContentSourceInfo;
        info->type = c.type == 1 ? 0 : 1;  // listed as 0 screen, 1 application window
        info->windowTitle = c.title;
        // A window's id is made from its index among all sources, screens included: with a screen
        // at index 0, the window at index 1 gets 0x51001. findSource computes the same number, so
        // the two must change together.
        info->windowId = c.type == 1 ? nullptr : reinterpret_cast<void*>(static_cast<uintptr_t>(0x51000 + i));
        info->keepRatio = true;
        // Screens are laid side by side from left to right: two that are 1920 wide start at 0 and
        // 1920. Windows always report 0.
        info->captureX = c.type == 1 ? x : 0;
        info->captureY = 0;
        info->captureSize.width = c.width;
        info->captureSize.height = c.height;
        info->valid = true;
        if (c.type == 1)
            x += c.width;
        list->push_back(info);
    }
    appendDesktopWindows(*list);
    // Windows that closed while the list was made leave empty places.
    for (int n = 0; n < m_world.nullSources; ++n)
        list->insert(list->begin() + std::min(list->size(), static_cast<size_t>(1 + 2 * n)), nullptr);
    // Remembered so that the release function can tell its own lists from foreign pointers.
    m_sourceLists.insert(list);
    return list;
}

// Frees the entries and then the list, provided the pointer came from getContentSourceList and has
// not been released before. After that every entry pointer taken from it is invalid.
int SimEngine::releaseContentSourceList(KXContentSourceList* list)
{
    JournalEntry("releaseContentSourceList").ptr("list", list).commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_sourceLists.find(list);
    if (it == m_sourceLists.end())
        return KX_ERR_INVALID_PARAMETER;
    // The null places need no test, since deleting a null pointer does nothing.
    for (KXContentSourceInfo* e : *list)
        delete e;
    delete list;
    m_sourceLists.erase(it);
    return KX_OK;
}

namespace {

// Finds the world's source that a caller's info describes, or null if there is none. Screens are
// matched by title because they have no window id; windows are matched by the id built from their
// index.
const ContentSource* findSource(const World& w, const KXContentSourceInfo& info)
{
    for (size_t i = 0; i < w.contentSources.size(); ++i) {
        const ContentSource& c = w.contentSources[i];
        if ((c.type == 1 ? 0 : 1) != info.type)
            continue;
        if (c.type == 1 ? c.title == info.windowTitle
                        : info.windowId == reinterpret_cast<void*>(static_cast<uintptr_t>(0x51000 + i)))
            return &c;
    }
    return nullptr;
}

// Scales a size to fit a box while keeping its shape, and never enlarges it. 1600 by 900 in a 400
// by 400 box has scale 0.25 and gives 400 by 225; 200 by 100 stays as it is. Width and height must
// not be zero, as both are divisors.
void fitInto(int w, int h, int maxW, int maxH, int& outW, int& outH)
{
    const double s = std::min(1.0, std::min(static_cast<double>(maxW) / w, static_cast<double>(maxH) / h));
    // The result is cut down to whole pixels, and the lower bound of 1 keeps a very flat or narrow
    // source from vanishing.
    outW = std::max(1, static_cast<int>(w * s));
    outH = std::max(1, static_cast<int>(h * s));
}

}  // namespace

// Draws a picture of a source into new memory that the caller returns through
// releaseContentSourceBitmap. A source of the simulated world gets a pattern with its title; a
// real desktop window is handled by desktopWindowBitmap.
int SimEngine::getContentSourceBitmap(const KXContentSourceInfo& info, int bitmapType, int maxWidth, int maxHeight,
                                      KXBitmap& bitmap)
{
    JournalEntry("getContentSourceBitmap").arg("type", info.type).arg("windowTitle", info.windowTitle)
        .arg("bitmapType", bitmapType).arg("maxWidth", maxWidth).arg("maxHeight", maxHeight).commit();
    KX_CHECK_FORCED("getContentSourceBitmap");
    KX_CHECK_INIT();
    if (maxWidth <= 0 || maxHeight <= 0 || maxWidth > 8192 || maxHeight > 8192)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const ContentSource* c = findSource(m_world, info);
    std::vector<uint8_t> pixels;
    int w, h;
    if (!c) {
        if (!isDesktopWindow(info))
            return KX_ERR_INVALID_PARAMETER;
        desktopWindowBitmap(info, bitmapType, maxWidth, maxHeight, pixels, w, h);
    } else {
        // Gives the size that fits the requested box, so the bitmap can be smaller than the
        // maximum and callers must use the returned width and height.
        fitInto(c->width, c->height, maxWidth, maxHeight, w, h);
        renderLabelBgra(pixels, w, h, c->title, hashText(c->title));
    }
    auto* mem = new uint8_t[pixels.size()];
    std::memcpy(mem, pixels.data(), pixels.size());
    // The address is recorded as proof of ownership; the release function deletes only what it
    // finds here.
    m_bitmaps.insert(mem);
    bitmap.width = w;
    bitmap.height = h;
    bitmap.data = mem;
    return KX_OK;
}

// Frees a bitmap made by getContentSourceBitmap and clears the caller's pointer. A second release,
// whether with the cleared pointer or an old copy, finds no record and is refused before anything
// is deleted.
int SimEngine::releaseContentSourceBitmap(KXBitmap& bitmap)
{
    JournalEntry("releaseContentSourceBitmap").ptr("data", bitmap.data).arg("width", bitmap.width)
        .arg("height", bitmap.height).commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_bitmaps.find(bitmap.data);
    if (it == m_bitmaps.end())
        return KX_ERR_INVALID_PARAMETER;
    delete[] static_cast<uint8_t*>(*it);
    m_bitmaps.erase(it);
    bitmap.data = nullptr;
    return KX_OK;
}

// Registers a live thumbnail inside a window of the program and returns a handle with the fitted
// size. The painter receives the full box, not the fitted size.
int SimEngine::registerContentSourceThumbnailContainer(const KXContentSourceInfo& info, void* contain_window, int x,
                                                       int y, int maxWidth, int maxHeight, KXThumbnail& thumbnail)
{
    JournalEntry("registerContentSourceThumbnailContainer").arg("type", info.type)
        .arg("windowTitle", info.windowTitle).ptr("contain_window", contain_window).arg("x", x).arg("y", y)
        .arg("maxWidth", maxWidth).arg("maxHeight", maxHeight).commit();
    KX_CHECK_FORCED("registerContentSourceThumbnailContainer");
    KX_CHECK_INIT();
    if (!contain_window || maxWidth <= 0 || maxHeight <= 0)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const ContentSource* c = findSource(m_world, info);
    int w = maxWidth, h = maxHeight;
    if (c)
        fitInto(c->width, c->height, maxWidth, maxHeight, w, h);
    else if (isDesktopWindow(info))
        fitInto(std::max(1, info.captureSize.width), std::max(1, info.captureSize.height), maxWidth, maxHeight, w, h);
    else
        return KX_ERR_INVALID_PARAMETER;
    const uintptr_t id = m_nextThumbnail++;
    m_thumbnails[id] = info.windowTitle;
    m_thumbPainter.add(id, info, contain_window, x, y, maxWidth, maxHeight);
    thumbnail.width = w;
    thumbnail.height = h;
    // The handle is a running number stored in a pointer field. It does not point to memory and
    // must not be dereferenced; it serves only to unregister the thumbnail.
    thumbnail.data = reinterpret_cast<void*>(id);
    return KX_OK;
}

int SimEngine::unregisterContentSourceThumbnailContainer(KXThumbnail& thumbnail)
{
    JournalEntry("unregisterContentSourceThumbnailContainer").ptr("data", thumbnail.data)
        .arg("width", thumbnail.width).arg("height", thumbnail.height).commit();
    KX_CHECK_FORCED("unregisterContentSourceThumbnailContainer");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Erasing first doubles as the check that the handle is known, so the painter is only asked to
    // remove thumbnails that were registered.
    if (m_thumbnails.erase(reinterpret_cast<uintptr_t>(thumbnail.data)) == 0)
        return KX_ERR_INVALID_PARAMETER;
    m_thumbPainter.remove(reinterpret_cast<uintptr_t>(thumbnail.data));
    thumbnail.data = nullptr;
    return KX_OK;
}

// Chooses what sendContent will share. Type 3 carries a picture from the program's memory, checked
// and sampled here; other types must name a known simulated source or a desktop window.
int SimEngine::setLocalContentSource(const KXContentSourceInfo& info)
{
    JournalEntry("setLocalContentSource").arg("type", info.type).arg("windowTitle", info.windowTitle)
        .arg("width", info.captureSize.width).arg("height", info.captureSize.height).arg("stride", info.stride)
        .arg("pixelFormat", static_cast<int>(info.pixelFormat)).commit();
    KX_CHECK_FORCED("setLocalContentSource");
    KX_CHECK_INIT();
    if (info.type == 3) {
        // A picture from the program: read exactly stride * height bytes,
        // never more, and only when the numbers agree with each other.
        const int w = info.captureSize.width, h = info.captureSize.height;
        if (!info.data || w <= 0 || h <= 0 || info.pixelFormat != KX_PIX_FMT_BGRA32)
            return KX_ERR_INVALID_PARAMETER;
        const long long minStride = static_cast<long long>(w) * 4;
        // Computed in 64 bits because stride times height can exceed an int. A picture of 1920 by
        // 1080 has a minimum stride of 7680 and takes 8294400 bytes, well under the limit of
        // 268435456.
        const long long bytes = static_cast<long long>(info.stride) * h;
        if (info.stride < minStride || bytes > (1LL << 28))
            return KX_ERR_INVALID_PARAMETER;
        if (info.content_int1 > 0 && bytes > info.content_int1)
            return KX_ERR_INVALID_PARAMETER;  // the buffer the caller declared is smaller
        // The checksum samples every 64th byte of a row and its last visible byte, enough to
        // notice a changed picture cheaply. At 1920 pixels that is 121 bytes a row; padding beyond
        // the visible pixels is not included.
        uint32_t sum = 0;
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = info.data + static_cast<size_t>(y) * static_cast<size_t>(info.stride);
            for (long long x = 0; x < minStride; x += 64)
                sum = sum * 31u + row[x];
            sum = sum * 31u + row[minStride - 1];
        }
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Given the caller's own info, whose data pointer is still set and valid during this call.
        // The stored copy loses that pointer right after.
        keepSharedPicture(info);
        m_localSource = info;
        m_localSource.data = nullptr;  // not ours to keep
        m_hasLocalSource = true;
        ++m_pictureCount;
        ++g_localContentPictures;
        m_pictureChecksum = sum;
        return KX_OK;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!findSource(m_world, info) && !isDesktopWindow(info))
        return KX_ERR_INVALID_PARAMETER;
    // For screens and windows too, the shared picture is updated before the source is stored, so a
    // change of source during a share is taken up.
    keepSharedPicture(info);
    m_localSource = info;
    m_localSource.data = nullptr;
    m_hasLocalSource = true;
    return KX_OK;
}

// Starts sharing the source chosen with setLocalContentSource; it needs a call and a source.
// Content being received is ended first, since only one side shares at a time.
int SimEngine::sendContent()
{
    JournalEntry("sendContent").commit();
    KX_CHECK_FORCED("sendContent");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (!m_hasLocalSource)
        return KX_ERR_INVALID_PARAMETER;
    // One latency value serves both events, so ending the received content and starting our own
    // are posted with the same delay.
    const int d = latency();
    if (m_remoteContent) {
        m_remoteContent = false;
        KXContentInfo stop;
        stop.enabled = false;
        // In these events direction 1 stands for received content and 0 for content sent from
        // here.
        stop.dir = 1;
        stop.type = m_remoteContentType;
        stop.senderName = m_remoteContentSender;
        stop.senderDeviceId = m_remoteContentDevice;
        postContent(d, stop);
    }
    m_sending = true;
    m_paused = false;
    m_sendingType = 2;
    if (isDesktopWindow(m_localSource)) {
        // A real window can change or close during the share, so it is watched and each status is
        // passed to the handler through the queue. stopContent and stopMedia end the watch.
        m_shareWatch.start(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(m_localSource.windowId)),
                           [this](const KXContentSourceStatus& status) {
                               post(0, [status](IKXEventHandler* h) {
                                   KXContentSourceStatus s = status;
                                   h->onContentSourceStatusChange(s);
                               });
                           });
    }
    KXContentInfo ci;
    ci.enabled = true;
    ci.dir = 0;
    ci.type = 2;
    ci.senderName = m_user.displayName;
    ci.senderDeviceId = m_user.deviceId;
    postContent(d, ci);
    return KX_OK;
}

// Starts sending the whiteboard in a call; the whiteboard has to be enabled beforehand. It goes
// through the same sending and paused flags as sendContent, so stopping and pausing work alike for
// both.
int SimEngine::sendWhiteBoardWithMode(int mode)
{
    JournalEntry("sendWhiteBoardWithMode").arg("mode", mode).commit();
    KX_CHECK_FORCED("sendWhiteBoardWithMode");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (!m_whiteboard)
        return 17;
    m_sending = true;
    m_paused = false;
    m_sendingType = 3;
    // Only the low two bits are kept in the engine: a mode of 6 is stored as 2, while the event
    // carries the value as given.
    m_sendingMode = mode & 3;
    KXContentInfo ci;
    ci.enabled = true;
    ci.dir = 0;
    ci.type = 3;
    ci.mode = mode;
    ci.senderName = m_user.displayName;
    ci.senderDeviceId = m_user.deviceId;
    postContent(latency(), ci);
    return KX_OK;
}

// The variant without a mode stores 0 and leaves the event's mode at its default.
int SimEngine::sendWhiteBoard()
{
    JournalEntry("sendWhiteBoard").commit();
    KX_CHECK_FORCED("sendWhiteBoard");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (!m_whiteboard)
        return 17;
    m_sending = true;
    m_paused = false;
    m_sendingType = 3;
    m_sendingMode = 0;
    KXContentInfo ci;
    ci.enabled = true;
    ci.dir = 0;
    ci.type = 3;
    ci.senderName = m_user.displayName;
    ci.senderDeviceId = m_user.deviceId;
    postContent(latency(), ci);
    return KX_OK;
}

// Ends whatever is being sent, picture or whiteboard. Calling it with nothing being sent succeeds
// without an event, but it still needs a call.
int SimEngine::stopContent()
{
    JournalEntry("stopContent").commit();
    KX_CHECK_FORCED("stopContent");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (!m_sending)
        return KX_OK;
    m_shareWatch.stop();
    m_sending = false;
    m_paused = false;
    KXContentInfo ci;
    ci.enabled = false;
    ci.dir = 0;
    // Takes the type remembered at the start, so the handler sees the same type in the closing
    // event as in the opening one.
    ci.type = m_sendingType;
    ci.senderName = m_user.displayName;
    ci.senderDeviceId = m_user.deviceId;
    postContent(latency(), ci);
    return KX_OK;
}

// Pauses a running share. Pausing twice, or without a share, is refused. The event keeps enabled
// true and uses status 1, so a pause can be told from a stop.
int SimEngine::pauseContent()
{
    JournalEntry("pauseContent").commit();
    KX_CHECK_FORCED("pauseContent");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (!m_sending || m_paused)
        return KX_ERR_INVALID_PARAMETER;
    m_paused = true;
    KXContentInfo ci;
    ci.enabled = true;
    ci.dir = 0;
    ci.type = m_sendingType;
    ci.status = 1;
    ci.senderName = m_user.displayName;
    ci.senderDeviceId = m_user.deviceId;
    postContent(latency(), ci);
    return KX_OK;
}

// The reverse of pauseContent: it needs a share that is paused, and reports it with enabled true
// and status 0.
int SimEngine::resumeContent()
{
    JournalEntry("resumeContent").commit();
    KX_CHECK_FORCED("resumeContent");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (int rc = requireCall())
        return rc;
    if (!m_sending || !m_paused)
        return KX_ERR_INVALID_PARAMETER;
    m_paused = false;
    KXContentInfo ci;
    ci.enabled = true;
    ci.dir = 0;
    ci.type = m_sendingType;
    ci.status = 0;
    ci.senderName = m_user.displayName;
    ci.senderDeviceId = m_user.deviceId;
    postContent(latency(), ci);
    return KX_OK;
}

int SimEngine::enableContentAudio(bool enable)
{
    JournalEntry("enableContentAudio").arg("enable", enable).commit();
    return storeSetting("enableContentAudio", m_contentAudio, enable);
}

bool SimEngine::contentAudioEnabled()
{
    JournalEntry("contentAudioEnabled").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_contentAudio;
}

int SimEngine::enableContentHighFPS(bool enable)
{
    JournalEntry("enableContentHighFPS").arg("enable", enable).commit();
    return storeSetting("enableContentHighFPS", m_contentHighFps, enable);
}

// ---------------------------------------------------------------------------
// Statistics, diagnosis, servers, network tool
// ---------------------------------------------------------------------------

int SimEngine::getStats(KXStats& stats)
{
    JournalEntry("getStats").commit();
    KX_CHECK_FORCED("getStats");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Reset before the call check, so a caller that ignores the error code still finds an empty
    // table.
    stats.count = 0;
    if (int rc = requireCall())
        return rc;
    // One generator per thread with a fixed seed: the figures vary from call to call, yet each
    // thread goes through the same sequence, and no lock is needed for it.
    static thread_local std::mt19937 rng(7);
    std::uniform_real_distribution<float> loss(0.0f, 1.5f), jit(2.0f, 12.0f), del(20.0f, 60.0f);
    auto fill = [&](KXStreamStats& s, KX_STREAM_TYPE type, int dir, const char* codec, float rate, bool video) {
        s.clear();
        s.type = type;
        s.dir = dir;
        s.codec = codec;
        s.lineRate = rate;
        s.actualLineRate = rate * 0.93f;
        if (video) {
            s.frameRate = static_cast<float>(m_world.frameRate);
            s.width = m_world.frameWidth;
            s.height = m_world.frameHeight;
        }
        s.packetLossRate = loss(rng);
        s.packetsLost = static_cast<int64_t>(s.packetLossRate * 10);
        s.encrypted = inCallEncrypted();
        s.delay = del(rng);
        s.jitter = jit(rng);
        s.bandwidth = rate;
    };
    int n = 0;
    // Audio takes 64 of the total, and the rest is video. At a bandwidth of 1920 the sent video
    // has 1856, and with four sites each received video gets a quarter, 464.
    const float videoRate = static_cast<float>(m_bandwidth) - 64.0f;
    fill(stats.streams[n++], KX_STREAM_AUDIO, 0, "OPUS", 64.0f, false);
    fill(stats.streams[n++], KX_STREAM_VIDEO, 0, "H.264", videoRate, true);
    for (const Site& s : m_call.sites) {
        // Stops before a site whose two streams would not both fit, so audio and video of a site
        // are never separated and the table is not overrun.
        if (n + 2 > KX_MAX_STREAM_STATS)
            break;
        fill(stats.streams[n], KX_STREAM_AUDIO, 1, "OPUS", 64.0f, false);
        stats.streams[n++].stats_text1 = s.name;
        fill(stats.streams[n], KX_STREAM_VIDEO, 1, "H.264", videoRate / std::max<size_t>(1, m_call.sites.size()), true);
        stats.streams[n++].stats_text1 = s.name;
    }
    stats.count = n;
    kxsim::appendPanelStats(stats, {m_remoteContent, m_sending, m_sendingType, m_secure, m_world.frameWidth,
                                    m_world.frameHeight, m_world.frameRate, m_bandwidth});
    return KX_OK;
}

// Returns the servers configured in the simulated world if the given location server counts as
// reachable there. Every failure looks the same to the caller, an empty list; port and type are
// only journaled.
std::vector<KXServerInfo> SimEngine::getServerList(const char* location_server, unsigned port, int type)
{
    JournalEntry("getServerList").arg("location_server", location_server).arg("port", port).arg("type", type)
        .commit();
    std::vector<KXServerInfo> out;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_initialized || m_released || !location_server || !m_world.isReachable(location_server))
        return out;
    for (const auto& s : m_world.serverList) {
        KXServerInfo info;
        // Copies at most one byte less than the field holds, so a longer address is cut and the
        // last byte is left untouched.
        std::strncpy(info.address, s.first.c_str(), sizeof info.address - 1);
        info.port = s.second;
        out.push_back(info);
    }
    return out;
}

// Summarises the state of login, registration and call. A status of 0 means no server is known, 1
// means working and 3 means failed. The media figures are fixed samples and appear only in a
// connected call.
KXDiag SimEngine::getDiag()
{
    JournalEntry("getDiag").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    KXDiag d;
    const std::string server = m_server;
    d.login_item.value = server;
    d.login_item.status = server.empty() ? 0 : (m_lastServerUnreachable ? 3 : 1);
    d.login_item.detail = m_lastServerUnreachable ? "unreachable" : (server.empty() ? "" : "ok");
    d.register_item.value = server;
    // Being logged out counts as a failure only when a server is set; without one there was
    // nothing to register with.
    d.register_item.status = m_login == Login::Out ? (server.empty() ? 0 : 3) : 1;
    if (m_call.active && m_call.connected) {
        d.call.call_item.value = m_call.number;
        d.call.call_item.status = 1;
        d.call.call_text1 = std::to_string(m_bandwidth);
        d.call.call_text2 = std::to_string(m_bandwidth);
        for (KXDiagStream* s : {&d.call.audio, &d.call.video, &d.call.content}) {
            s->first_media.media_item1 = {"0.2", 1, "packet loss %"};
            s->first_media.media_item2 = {"6", 1, "jitter ms"};
            s->second_media.media_item1 = {"0.1", 1, "packet loss %"};
            s->second_media.media_item2 = {"5", 1, "jitter ms"};
            s->stream_item = {"35", 1, "delay ms"};
        }
    }
    if (m_lastServerUnreachable) {
        d.advice = 1;
        d.adviceParam = server;
    }
    return d;
}

std::string SimEngine::getDiagString()
{
    JournalEntry("getDiagString").commit();
    // Works on one snapshot from getDiag, so the lines agree with each other and no lock is needed
    // here. That call also writes its own journal entry.
    const KXDiag d = getDiag();
    std::ostringstream os;
    os << "login: " << d.login_item.value << " status " << d.login_item.status << "\n"
       << "register: " << d.register_item.value << " status " << d.register_item.status << "\n"
       << "call: " << d.call.call_item.value << " status " << d.call.call_item.status << "\n"
       << "advice: " << d.advice << " " << d.adviceParam << "\n";
    return os.str();
}

// First step of the network test: then comes an optional bandwidth, the start, the report, and
// nettoolunInit at the end. A repeated call sets a new host and discards a started test, so the
// report is unavailable until the next start.
int SimEngine::nettoolInit(const char* host_ip, int port)
{
    JournalEntry("nettoolInit").arg("host_ip", host_ip).arg("port", port).commit();
    KX_CHECK_FORCED("nettoolInit");
    KX_CHECK_INIT();
    if (!host_ip || !*host_ip || port <= 0 || port > 65535)
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_world.isReachable(host_ip))
        return KX_ERR_SERVER_UNREACHABLE;
    m_nettoolInit = true;
    m_nettoolStarted = false;
    m_nettoolHost = host_ip;
    m_nettoolPort = port;
    return KX_OK;
}

int SimEngine::nettoolSetUdpBandwidth(unsigned bw_k)
{
    JournalEntry("nettoolSetUdpBandwidth").arg("bw_k", bw_k).commit();
    KX_CHECK_FORCED("nettoolSetUdpBandwidth");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_nettoolInit)
        return KX_ERR_NOT_INITIALIZED;
    // Zero is refused because a stored 0 has a meaning of its own: the start and the report then
    // use the call bandwidth instead.
    if (bw_k == 0 || bw_k > 100000)
        return KX_ERR_INVALID_PARAMETER;
    m_nettoolBandwidth = bw_k;
    return KX_OK;
}

int SimEngine::nettoolTestStart()
{
    JournalEntry("nettoolTestStart").commit();
    KX_CHECK_FORCED("nettoolTestStart");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_nettoolInit)
        return KX_ERR_NOT_INITIALIZED;
    m_nettoolStarted = true;
    m_nettoolStart = std::chrono::steady_clock::now();
    // A real timed test when the route is an address with an echo responder.
    kxsim::diagProbeStart(this, m_nettoolHost, m_nettoolPort, m_nettoolBandwidth ? m_nettoolBandwidth : m_bandwidth);
    return KX_OK;
}

// Returns the result as JSON text. A measured report from the probe is preferred; without one,
// fixed figures scaled to the bandwidth are used. Before a start, the text has an error code and
// an empty report array, so it can always be parsed.
std::string SimEngine::nettoolGetReport()
{
    JournalEntry("nettoolGetReport").commit();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::ostringstream os;
    if (!m_nettoolInit || !m_nettoolStarted) {
        os << "{\"err_code\": " << KX_ERR_NOT_INITIALIZED << ", \"bw_setting\": " << m_nettoolBandwidth
           << ", \"err\": \"test not started\", \"report\": []}";
        return os.str();
    }
    const unsigned bw = m_nettoolBandwidth ? m_nettoolBandwidth : m_bandwidth;
    const std::string measured = kxsim::diagProbeReport(this, bw);
    if (!measured.empty())
        return measured;
    const int packets = 1000;
    // Formats one direction and grades each figure. For the UDP up link, 4 of 1000 packets lost is
    // 0.4 percent, graded 1, and at a bandwidth of 2048 a share of 0.95 gives 1945.
    auto direction = [&](const char* name, const char* protocol, int lost, double jitter, double rtt, double share) {
        std::ostringstream d;
        const double lostPercent = 100.0 * lost / packets;
        // bits_per_second is in kbit/s, as the program shows it ("2048k").
        const int kbps = static_cast<int>(bw * share);
        // Measure levels: 1 normal, 2 available, 3 poor; quality: 2, 1, 0.
        auto level = [](bool good, bool fair) { return good ? 1 : (fair ? 2 : 3); };
        // Runs opposite to the level above: here a higher number is better. Quality 2 needs loss
        // below 1 percent and jitter below 20; loss below 5 percent still gives 1.
        auto quality = [](bool good, bool fair) { return good ? 2 : (fair ? 1 : 0); };
        d << "{\"direction\": \"" << name << "\", \"protocol\": \"" << protocol << "\", \"lost_packets\": " << lost
          << ", \"packets\": " << packets << ", \"jitter_ms\": " << jitter
          << ", \"jitter_ms_level\": " << level(jitter < 20, jitter < 50)
          << ", \"out_of_order\": 0, \"out_of_order_level\": 1"
          << ", \"round_trip_time\": " << rtt << ", \"round_trip_time_level\": " << level(rtt < 100, rtt < 300)
          << ", \"lost_percent\": " << lostPercent
          << ", \"lost_percent_level\": " << level(lostPercent < 1, lostPercent < 5)
          << ", \"bits_per_second\": " << kbps << ", \"bits_per_second_level\": " << level(share > 0.9, share > 0.6)
          << ", \"net_quality\": " << quality(lostPercent < 1 && jitter < 20, lostPercent < 5) << "}";
        return d.str();
    };
    // TCP first: the program keeps the last object of each direction it shows.
    os << "{\"err_code\": 0, \"bw_setting\": " << bw << ", \"err\": \"\", \"report\": ["
       << direction("tcp_down_link", "tcp", 0, 5.0, 40.0, 0.93) << ", "
       << direction("tcp_up_link", "tcp", 0, 6.0, 40.0, 0.92) << ", "
       << direction("down_link", "udp", 2, 6.5, 38.0, 0.97) << ", " << direction("up_link", "udp", 4, 8.0, 38.0, 0.95)
       << "]}";
    return os.str();
}

int SimEngine::nettoolunInit()
{
    JournalEntry("nettoolunInit").commit();
    KX_CHECK_FORCED("nettoolunInit");
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_nettoolInit)
        return KX_ERR_NOT_INITIALIZED;
    // The probe is stopped while the tool still counts as initialised. The chosen bandwidth
    // survives, so a later test uses it again unless it is set anew.
    kxsim::diagProbeStop(this);
    m_nettoolInit = false;
    m_nettoolStarted = false;
    return KX_OK;
}

// ---------------------------------------------------------------------------
// Feedback and call records
// ---------------------------------------------------------------------------

int SimEngine::uploadFeedbackfile(std::vector<std::string> files, std::string contact, std::string description)
{
    return feedbackUpload("uploadFeedbackfile", std::move(files), std::move(contact), std::move(description),
                          std::string(), std::string());
}

int SimEngine::uploadFeedbackFilesWithVersion(std::vector<std::string> files, std::string contact,
                                              std::string description, std::string address, std::string version)
{
    return feedbackUpload("uploadFeedbackFilesWithVersion", std::move(files), std::move(contact),
                          std::move(description), std::move(address), std::move(version));
}

// Shared body of both upload calls; op is the name used in the journal. With a URL the files are
// sent in the background, otherwise they are copied to an outbox folder. KX_OK only means the work
// was accepted; the outcome arrives through onUploadFeedback.
int SimEngine::feedbackUpload(const char* op, std::vector<std::string> files, std::string contact,
                              std::string description, std::string address, std::string version)
{
    JournalEntry e(op);
    e.arg("files", static_cast<int>(files.size()));
    for (size_t i = 0; i < files.size(); ++i)
        e.arg(("file" + std::to_string(i)).c_str(), files[i]);
    // An address may carry a token in its query: never journalled.
    e.arg("address", feedbackUrlForJournal(address)).arg("version", version).commit();
    KX_CHECK_FORCED(op);
    KX_CHECK_INIT();
    if (files.empty())
        return KX_ERR_INVALID_PARAMETER;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An absolute address given by the caller wins over the world's; without
    // either the archive only goes to the outbox folder.
    const bool addressIsUrl = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    const std::string url = addressIsUrl ? address : m_world.feedbackUrl;
    if (!url.empty()) {
        FeedbackRequest r;
        r.url = url;
        r.files = std::move(files);
        r.contact = std::move(contact);
        r.description = std::move(description);
        r.address = std::move(address);
        r.version = std::move(version);
        // The authority file set for feedback comes first, then the general root file. Only the
        // general one is dropped when missing; a feedback file that was set explicitly is passed
        // on as it is.
        r.caFile = !m_world.feedbackCa.empty() ? m_world.feedbackCa : m_rootCa;
        std::error_code ec;
        if (m_world.feedbackCa.empty() && !r.caFile.empty() && !fs::is_regular_file(r.caFile, ec))
            r.caFile.clear();  // no deployment authority file: the system's store
        r.allowHttp = m_world.feedbackAllowHttp;
        JournalEntry("feedback-upload-start").arg("url", feedbackUrlForJournal(url)).commit();
        // Progress goes through the queue with no delay, so the handler is not called directly
        // from the upload's own callback.
        feedbackUploadStart(this, std::move(r), [this](int progress) {
            post(0, [progress](IKXEventHandler* h) { h->onUploadFeedback(progress); });
        });
        return KX_OK;
    }
    // The world's outbox folder is preferred, then one below the configuration path, and last a
    // folder relative to the working directory.
    const std::string outbox = !m_world.outbox.empty() ? m_world.outbox
                               : m_configPath.empty()  ? std::string("feedback-outbox")
                                                       : m_configPath + "/feedback-outbox";
    const int d = latency();
    post(d, [](IKXEventHandler* h) { h->onUploadFeedback(10); });
    // Everything is captured by value, as the copying runs on the queue after this call has
    // returned and its arguments are gone.
    m_queue.post(d, [this, files, contact, description, address, version, outbox] {
        // Copies into one new folder per upload; any failure reports -1.
        std::error_code ec;
        const auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        fs::path dir = fs::path(outbox) / ("feedback-" + std::to_string(stamp));
        // Two uploads in the same millisecond would share a name, so a suffix of -1, -2 and so on
        // is tried until the name is unused.
        for (int n = 1; fs::exists(dir, ec); ++n)
            dir = fs::path(outbox) / ("feedback-" + std::to_string(stamp) + "-" + std::to_string(n));
        // The flag carries the first failure through the remaining steps: no more files are
        // copied, feedback.txt is not written and the result becomes -1. The error_code overloads
        // keep exceptions out of the queue.
        bool ok = fs::create_directories(dir, ec) && !ec;
        for (const std::string& f : files) {
            if (!ok)
                break;
            const fs::path src(f);
            ok = fs::is_regular_file(src, ec) &&
                 fs::copy_file(src, dir / src.filename(), fs::copy_options::overwrite_existing, ec) && !ec;
        }
        if (ok) {
            std::ofstream meta(dir / "feedback.txt", std::ios::binary);
            meta << "contact=" << contact << "\n"
                 << "address=" << address << "\n"
                 << "version=" << version << "\n"
                 << "description=" << description << "\n";
            ok = static_cast<bool>(meta);
        }
        JournalEntry("feedback-outbox").arg("folder", dir.string()).arg("ok", ok).commit();
        // The outbox is a record for tests, not an upload: the caller hears
        // that nothing was sent.
        const int result = ok ? KX_FEEDBACK_NO_SERVICE : -1;
        // The halfway report of 50 is sent only on success; the closing result is sent in either
        // case, so the caller always gets an end.
        if (ok)
            dispatch([](IKXEventHandler* h) { h->onUploadFeedback(50); });
        dispatch([result](IKXEventHandler* h) { h->onUploadFeedback(result); });
    });
    return KX_OK;
}

int SimEngine::enableCDRReport(const char* address)
{
    JournalEntry("enableCDRReport").arg("address", address).commit();
    KX_CHECK_FORCED("enableCDRReport");
    KX_CHECK_INIT();
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A null or empty address is accepted and clears the stored one.
    m_cdrAddress = str(address);
    return KX_OK;
}

}  // namespace kxsim
