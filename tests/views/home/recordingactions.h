/*
 * Stands in for the home actions interface during a test and turns the commands it receives into
 * lines of text. The lines gather in calls in the order they arrive, so a test can compare a whole
 * sequence at once. The two queries, callUnderWay and getUserInfo, leave no line and answer from
 * public fields which the test sets beforehand. Constructing the object registers it with vymtest,
 * and destroying it registers null.
 */
#pragma once

// Records what the home window and its dialogs ask of the models, as text.

#include <QStringList>

#include "homeactionsfortests.h"
#include "views/home/homeactions.h"

class RecordingActions : public kx_app::views::CHomeActions
{
public:
    RecordingActions() { vymtest::setRecordingHomeActions(this); }
    // Registers null without checking who is registered, so when the lives of two recorders
    // overlap, the first one destroyed leaves none registered.
    ~RecordingActions() override { vymtest::setRecordingHomeActions(nullptr); }

    static QString b(bool v) { return v ? "1" : "0"; }

    // A call the program has under way, as the call model would tell.
    bool inCall = false;
    bool callUnderWay() const override { return inCall; }

    void setMicCameraFromConfig() override { calls << "setMicCameraFromConfig"; }
    void joinConf(const QString &number, const QString &name, const QString &password, int callType,
                  int nameType) override
    {
        // An empty argument still keeps its place: number 1000001, name Eve, no password, 0 and 1
        // give "joinConf(1000001,Eve,,0,1)".
        calls << QString("joinConf(%1,%2,%3,%4,%5)").arg(number, name, password).arg(callType).arg(nameType);
    }
    void launchConf(const QString &number, const QString &name, int callType, int nameType) override
    {
        calls << QString("launchConf(%1,%2,%3,%4)").arg(number, name).arg(callType).arg(nameType);
    }
    bool enableMic(bool on) override
    {
        calls << "enableMic(" + b(on) + ")";
        return true;
    }
    bool enableCamera(bool on) override
    {
        calls << "enableCamera(" + b(on) + ")";
        return true;
    }
    void setAudioModeFlag(bool on) override { calls << "setAudioModeFlag(" + b(on) + ")"; }
    void setP2pName(const QString &name) override { calls << "setP2pName(" + name + ")"; }
    void setP2pImage(const QString &url) override { calls << "setP2pImage(" + url + ")"; }
    void anonymousJoinConference(bool https, const QString &server, int port, const QString &number,
                                 const QString &password, bool cameraOn, bool micOn, int nameType) override
    {
        calls << QString("anonymousJoinConference(%1,%2,%3,%4,%5,%6,%7,%8)")
                     .arg(b(https), server)
                     .arg(port)
                     .arg(number, password, b(cameraOn), b(micOn))
                     .arg(nameType);
    }
    void logout() override { calls << "logout"; }
    bool changeDisplayName(const QString &name) override
    {
        calls << "changeDisplayName(" + name + ")";
        return renameAccepted;
    }
    bool uploadUserImage(const QString &path) override
    {
        calls << "uploadUserImage";
        // The path is kept apart from the recorded line, so the text of calls does not depend on
        // where the image lies.
        uploadedPath = path;
        return uploadAccepted;
    }
    bool getUserInfo(kx::engine::KXUserInfo &info) override
    {
        // On false the caller's info is left untouched.
        if (!haveUserInfo)
            return false;
        info = userInfo;
        return true;
    }
    void openUrl(const QString &url) override { calls << "openUrl(" + url + ")"; }
    void runPasswordChange(QWidget *, kx_app::models::CLoginManager *) override { calls << "runPasswordChange"; }

    QStringList calls;
    bool renameAccepted = true;
    bool uploadAccepted = true;
    QString uploadedPath;
    bool haveUserInfo = false;
    kx::engine::KXUserInfo userInfo;
};
