// In-call indications of the simulated engine: the rest of the conference
// information, encrypted statistics, network quality, recording and live,
// host information, volume and participant counts, from the world file and
// by injection.
#include "sim_incall.h"

#include <cmath>
#include <cstdlib>

#include "sim_engine.h"
#include "sim_ini.h"

namespace kxsim {

std::map<std::string, InCallMeeting> inCallWorldFromIni(const IniFile& ini)
{
    std::map<std::string, InCallMeeting> out;
    for (const IniSection& s : ini.sections) {
        // The text after the 8 characters of "meeting." becomes the map key, so "meeting.123" is
        // stored under "123". If a name occurs twice, the later section wins.
        if (s.name.rfind("meeting.", 0) != 0)
            continue;
        InCallMeeting m;
        m.time = s.value("time", "Now");
        m.joinLink = s.value("join_link");
        m.h323 = s.value("h323");
        m.extraText = s.value("extra_text");
        m.shareConfInfo = s.value("share_conf_info", "true");
        // Keeps "encrypted = false" apart from a missing key: the first decides the answer in
        // inCallEncrypted, the second lets it fall through to m_secure.
        m.hasEncrypted = s.has("encrypted");
        m.encrypted = parseBool(s.value("encrypted"), false);
        // -1 marks a missing key, and startInCall then sends no quality event. A quality of 0
        // counts as set and is sent.
        m.quality = s.has("quality") ? static_cast<float>(std::atof(s.value("quality").c_str())) : -1.0f;
        out[s.name.substr(8)] = m;
    }
    return out;
}

// --- SimEngine members (engine lock held by the callers) -------------------

void SimEngine::applyInCallInfo(KXConferenceInfo& ci) const
{
    // The world file's values go in first and the injected ones after them, so an injection wins.
    // A number without a section leaves ci as the caller filled it.
    auto it = m_world.incall.find(m_call.number);
    if (it != m_world.incall.end()) {
        const InCallMeeting& m = it->second;
        ci.confTime = m.time;
        // An empty join link keeps the one already in ci, whereas the other fields here are
        // overwritten even with empty text.
        if (!m.joinLink.empty())
            ci.joinLink = m.joinLink;
        ci.h323Address = m.h323;
        ci.extraText = m.extraText;
        ci.allowToShareConfInfo = m.shareConfInfo;
    }
    // Injected texts replace field by field what the meeting says.
    for (const auto& kv : m_inCall.infoOverrides) {
        const std::string& k = kv.first;
        const std::string& v = kv.second;
        // An empty injected value is applied too and so clears its field; keys not listed here
        // have no effect.
        if (k == "name") ci.confName = v;
        else if (k == "join_link") ci.joinLink = v;
        else if (k == "number") ci.confNumber = v;
        else if (k == "password") ci.confPassword = v;
        else if (k == "time") ci.confTime = v;
        else if (k == "app_url") ci.appUrl = v;
        else if (k == "endpoint") ci.endpointAddress = v;
        else if (k == "h323") ci.h323Address = v;
        else if (k == "sip") ci.sipAddress = v;
        else if (k == "web_link") ci.webLink = v;
        else if (k == "extra_text") ci.extraText = v;
        else if (k == "description") ci.description = v;
        else if (k == "share") ci.allowToShareConfInfo = v;
    }
}

bool SimEngine::inCallEncrypted() const
{
    // The first source with an answer wins: an injected state, then the meeting's key, then
    // m_secure. An injected 0 therefore gives false even when the meeting says encrypted.
    if (m_inCall.encrypted >= 0)
        return m_inCall.encrypted == 1;
    auto it = m_world.incall.find(m_call.number);
    if (it != m_world.incall.end() && it->second.hasEncrypted)
        return it->second.encrypted;
    return m_secure;
}

void SimEngine::startInCall()
{
    // Drops the overrides and the encrypted state injected during an earlier call, which would
    // otherwise show up in this one.
    m_inCall = InCallState{};
    auto it = m_world.incall.find(m_call.number);
    if (it == m_world.incall.end())
        return;
    const InCallMeeting m = it->second;
    if (m.quality >= 0.0f) {
        const float q = m.quality;
        post(0, [q](IKXEventHandler* h) { h->onNetworkQuality(q); });
    }
    // The meeting's recording and live state is sent with its other panel
    // events after the connect (sim_panels), once.
}

// Handles one injected event by name. Those about the conference, the host and the participants
// need a connected call; encrypted and volume are accepted without one.
int SimEngine::injectInCall(const std::string& event, const Args& args)
{
    auto get = [&args](const char* k, const std::string& def = std::string()) {
        auto it = args.find(k);
        return it == args.end() ? def : it->second;
    };
    const int d = latency();
    if (event == "conferenceInfo") {
        if (!m_call.connected)
            return KX_ERR_NOT_IN_CALL;
        // Overrides add up over several injections and last until startInCall resets them; the
        // same key injected again replaces its earlier value.
        for (const auto& kv : args)
            m_inCall.infoOverrides[kv.first] = kv.second;
        KXConferenceInfo ci = conferenceInfoLocked();
        post(d, [ci](IKXEventHandler* h) {
            // The captured value is const inside the lambda, so the handler is given a local copy.
            // The other events that pass a record do the same.
            KXConferenceInfo c = ci;
            h->onConferenceInfo(c);
        });
        return KX_OK;
    }
    if (event == "hosterInfo") {
        if (!m_call.connected)
            return KX_ERR_NOT_IN_CALL;
        // The new role is stored in the call, not just reported, and the current role serves as
        // the fallback.
        m_call.host = parseBool(get("host"), m_call.host);
        KXHosterInfo hi;
        hi.isHoster = m_call.host;
        hi.confId = get("confId", "conf-" + m_call.number);
        post(d, [hi](IKXEventHandler* h) {
            KXHosterInfo x = hi;
            h->onHosterInfo(x);
        });
        return KX_OK;
    }
    if (event == "encrypted") {
        // Only stored, with no event posted; inCallEncrypted picks it up.
        m_inCall.encrypted = parseBool(get("on"), true) ? 1 : 0;
        return KX_OK;
    }
    if (event == "volume") {
        const int type = parseInt(get("type", "1"), -1);
        // type indexes m_volumes, so 0 to 2 pass and 3 is refused. Without the argument it is 1.
        if (type < 0 || type >= 3)
            return KX_ERR_INVALID_PARAMETER;
        // Changes are made on a copy, so a refused volume leaves the stored one as it was. An
        // argument not given keeps its old value: mute alone does not alter the volume.
        KXVolume v = m_volumes[type];
        if (args.count("volume")) {
            const float volume = static_cast<float>(std::atof(get("volume").c_str()));
            // NaN compares false with both limits and would slip past them, hence the isfinite
            // test.
            if (!std::isfinite(volume) || volume < 0.0f || volume > kMaxVolume)
                return KX_ERR_INVALID_PARAMETER;
            v.volume = volume;
        }
        if (args.count("mute"))
            v.mute = parseBool(get("mute"), false) ? 1 : 0;
        m_volumes[type] = v;
        const KX_DEVICE_TYPE t = static_cast<KX_DEVICE_TYPE>(type);
        post(d, [t, v](IKXEventHandler* h) {
            KXVolume x = v;
            h->onVolume(t, x);
        });
        return KX_OK;
    }
    if (event == "participants" || event == "participantHold") {
        if (!m_call.connected)
            return KX_ERR_NOT_IN_CALL;
        const int n = parseInt(get("count"), -1);
        // Zero is a valid count; negative ones are refused before anything is posted.
        if (n < 0)
            return KX_ERR_INVALID_PARAMETER;
        if (event == "participants")
            post(d, [n](IKXEventHandler* h) { h->onParticipant(n); });
        else
            post(d, [n](IKXEventHandler* h) { h->onParticipantHold(n); });
        return KX_OK;
    }
    // Reached when the name matches none of the events above.
    return -1;
}

}  // namespace kxsim
