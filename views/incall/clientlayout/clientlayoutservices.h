#pragma once

#include <QString>

#include <memory>

#include "engine/kxsdk/kxrecords.h"
#include "helpers/statusenums.h"

class QObject;

namespace kx_app::models {
class CCallController;
class CKXSdkManagerRef;
class CLoginManager;
class CMeetingModel;
}

namespace kx_app::views {
class CVideoFrameStore;
}

namespace kx_app::views::clientlayout {

// What the client-drawn layout manager asks of the call model, the sign-in
// model, the meeting model and the configuration. The program's layout manager
// makes its own over the models (and the adapter the settings window takes) it
// is handed (makeProgramClientLayoutServices); tests hand in their own.
class CClientLayoutServices
{
public:
    virtual ~CClientLayoutServices() = default;

    // Signal sources connected by the manager (may be null). The meeting also
    // takes the attendance check-ins the user confirms in the manager's notices.
    virtual models::CMeetingModel *meeting() { return nullptr; }
    virtual QObject *callController() { return nullptr; }
    // The call model the notices and the side windows over the layout follow
    // (the ringing screen's peer and hang-up among them), and the sign-in model,
    // for the settings window opened from the layout (never null).
    virtual models::CCallController *callModel() const = 0;
    virtual models::CLoginManager *signInModel() const = 0;
    // Where delivered frames arrive (may be null).
    virtual CVideoFrameStore *frameStore() { return nullptr; }

    // Call model.
    virtual models::enums::CallStatus callStatus() const = 0;
    virtual int callType() const = 0;
    virtual int contentStreamStatus() const = 0;
    virtual QString contentSenderName() const = 0;
    virtual bool audioModeFlag() const = 0;
    virtual bool canShowReceivedWhiteboard() const = 0;  // an ACS token or whiteboard capability

    // The adapter the settings window opened from the layout works with.
    virtual const models::CKXSdkManagerRef &settingsEngine() const = 0;

    // Meeting model.
    virtual QString displayName() const = 0;
    virtual void setLayout(const kx::engine::KXLayoutRequest &request) = 0;
    virtual void setPage(int page) = 0;
    virtual void setPageSetting(const kx::engine::KXPageSetting &setting) = 0;
    virtual bool getPageInfo(kx::engine::KXPageInfo &info) = 0;
    // Audio-only mode: 0 stops video, 3 resumes it; false when the engine refused.
    virtual bool setVideoActive(int active) { return true; }
    virtual int videoActive() const { return 1; }
    virtual void setAudioModeFlag(bool audioMode) {}
    // The chat window whose bar floats over the video (may be null).
    virtual QObject *chatSource() { return nullptr; }

    // Settings, read when they are needed.
    virtual int renderMode() const = 0;
    virtual bool balanceMode() const = 0;
    virtual bool separateContentWindow() const = 0;
    virtual bool showLocalWindow() const = 0;
    virtual bool cameraEnabled() const = 0;
    // The local camera sends now (false: the self view shows the camera-off face).
    virtual bool localVideoOn() const { return true; }
    virtual int maxGalleryParticipants() const = 0;
    virtual bool specificToolbar4Qel() const = 0;
};

// The services of the running program, over the call model, the sign-in model,
// the meeting model and the engine adapter the maker hands in (the reference
// follows the adapter as it is created and released).
std::unique_ptr<CClientLayoutServices> makeProgramClientLayoutServices(models::CCallController *call,
                                                                       models::CLoginManager *login,
                                                                       models::CMeetingModel *meeting,
                                                                       const models::CKXSdkManagerRef &engine);

} // namespace kx_app::views::clientlayout
