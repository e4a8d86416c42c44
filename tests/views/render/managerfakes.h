/*
 * Lets tests drive the layout manager and then read back what it asked for. Most getters answer
 * from public fields that a test sets beforehand, while most setters append to lists or raise
 * counters, keeping the order of the calls. Recording seldom feeds back into the answers, so a
 * test that expects a changed state usually has to set the field itself. FakeServices stands for
 * the call, settings and engine side and FakeCompanions for the bars, while indication() builds
 * the layout report that goes with them.
 */
#pragma once

// Recorded stand-ins for what the client-drawn layout manager asks of the call
// model, the engine and its companion bars.

#include <QList>
#include <QString>
#include <QWidget>
#include <string>

#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "models/meetingmodel.h"
#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/incall/clientlayout/layoutmanagedlg.h"

namespace rendertest {

using kx_app::views::clientlayout::CClientLayoutServices;
using kx_app::views::clientlayout::CLayoutCompanions;

// The lists are not cleared here, so a test that reuses one object must clear them or compare
// against an earlier count.
struct FakeServices : CClientLayoutServices
{
    kx_app::models::CCallController *callModel() const override
    {
        // This is the process-wide controller and not a fake, so changes made through it are seen
        // by everything else that uses the instance.
        return kx_app::models::CCallController::getInstance();
    }
    kx_app::models::CLoginManager *signInModel() const override { return kx_app::models::CLoginManager::getInstance(); }
    kx_app::models::enums::CallStatus status = kx_app::models::enums::Connected;
    int type = 0;
    int content = 0;
    bool balance = false;
    bool separate = false;
    bool showLocal = true;
    bool camera = true;
    int maxGallery = 9;
    // Handed out unchanged by getPageInfo(). A setPage() call is only recorded and does not move
    // the page reported here.
    kx::engine::KXPageInfo pages;
    QList<kx::engine::KXLayoutRequest> layoutRequests;
    QList<kx::engine::KXPageSetting> pageSettings;
    QList<int> pageRequests;
    bool audioFlag = false;
    // Set to false to play a refusal in setVideoActive().
    bool videoActiveAccepted = true;
    int active = 1;
    QList<int> videoActiveRequests;
    QList<bool> audioModeFlags;
    // The meeting the manager, its notices and side windows hear (none unless a test hands one in).
    kx_app::models::CMeetingModel *meetingModel = nullptr;

    kx_app::models::CMeetingModel *meeting() override { return meetingModel; }

    // The request is recorded before the decision, so refused ones are listed too. When accepted,
    // any non-zero value is stored as 1: a request of 5 is listed as 5, but videoActive() then
    // returns 1. A refusal leaves active as it was.
    bool setVideoActive(int a) override
    {
        videoActiveRequests << a;
        if (videoActiveAccepted)
            active = a ? 1 : 0;
        return videoActiveAccepted;
    }
    int videoActive() const override { return active; }
    // Only recorded: audioModeFlag() answers from audioFlag, which this call does not touch.
    void setAudioModeFlag(bool on) override { audioModeFlags << on; }

    kx_app::models::enums::CallStatus callStatus() const override { return status; }
    int callType() const override { return type; }
    int contentStreamStatus() const override { return content; }
    QString contentSenderName() const override { return "Room Aurora"; }
    bool audioModeFlag() const override { return audioFlag; }
    bool canShowReceivedWhiteboard() const override { return true; }
    // The settings window opened from the layout works with the process's adapter.
    const kx_app::models::CKXSdkManagerRef &settingsEngine() const override
    {
        return kx_app::models::CKXSdkManager::m_pInstance;
    }
    QString displayName() const override { return "Ana Lindqvist"; }
    void setLayout(const kx::engine::KXLayoutRequest &r) override { layoutRequests << r; }
    void setPage(int page) override { pageRequests << page; }
    void setPageSetting(const kx::engine::KXPageSetting &s) override { pageSettings << s; }
    // Always reports success, even when pages still holds its default values.
    bool getPageInfo(kx::engine::KXPageInfo &info) override
    {
        info = pages;
        return true;
    }
    int renderMode() const override { return 1; }
    bool balanceMode() const override { return balance; }
    bool separateContentWindow() const override { return separate; }
    bool showLocalWindow() const override { return showLocal; }
    bool cameraEnabled() const override { return camera; }
    int maxGalleryParticipants() const override { return maxGallery; }
    bool specificToolbar4Qel() const override { return false; }
};

// The bars are members whose addresses are handed out, so this object must outlive whatever keeps
// those pointers, and nothing else may delete them. As they are widgets, a QApplication must exist
// before one is constructed.
struct FakeCompanions : CLayoutCompanions
{
    // As the in-call bars at scale 1 (an unshown widget would be 640 x 480).
    FakeCompanions()
    {
        bar.setFixedHeight(64);
        title.setFixedHeight(40);
    }
    QWidget bar;
    QWidget title;
    // The starting text lets a test tell "never called" from "called with an empty name".
    QString speakerName = "unset";
    QList<int> modes;
    bool pinned = false;
    QList<bool> moreMode;
    void updateMoreModeVisibility(bool muted) override { moreMode << muted; }
    QWidget *toolbar() override { return &bar; }
    QWidget *titleBar() override { return &title; }
    void onLayoutModeChanged(int mode) override { modes << mode; }
    void setSpeakerName(const QString &name) override { speakerName = name; }
    void setPinnedVideo(bool p) override { pinned = p; }

    QList<bool> audioModes;
    QList<bool> showPicture;
    // Unlike most values here, this one is read back: setShowPromptFlag() changes what
    // showPromptFlag() returns.
    bool promptFlag = true;
    bool micChecked = true;
    int mutes = 0;
    int unmutes = 0;
    int statistics = 0;
    void setAudioMode(bool on) override { audioModes << on; }
    void updateShowPicture(bool show) override { showPicture << show; }
    bool showPromptFlag() const override { return promptFlag; }
    void setShowPromptFlag(bool flag) override { promptFlag = flag; }
    bool micButtonChecked() const override { return micChecked; }
    // Counts the call only. micButtonChecked() keeps its answer until the test changes micChecked.
    void muteAudio() override { ++mutes; }
    void unmuteAudio() override { ++unmutes; }
    void showMediaStatistics() override { ++statistics; }
};

// With sites = 3 the devices are 7001 to 7003, named "Room 0" to "Room 2". The count must not be
// negative and must fit the sites array, as neither is checked. The speaker name stays "Room 0"
// whatever index is passed.
inline kx::engine::KXLayoutIndication indication(int sites, int kxMode, int settingMode, int speaker = -1)
{
    kx::engine::KXLayoutIndication ind;
    ind.mode = kxMode;
    ind.setting_mode = settingMode;
    ind.sites_size = static_cast<unsigned>(sites);
    ind.speaker_index = speaker;
    ind.speaker_name = "Room 0";
    for (int i = 0; i < sites; ++i) {
        ind.sites[i].device_id = 7001 + i;
        ind.sites[i].name = "Room " + std::to_string(i);
    }
    return ind;
}

} // namespace rendertest
