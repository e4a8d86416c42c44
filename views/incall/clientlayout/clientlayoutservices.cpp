/*
 * Adapts the call, sign-in and meeting models and the two configuration singletons to the one
 * interface the client-drawn layout asks. The getters read their source at the moment of the call
 * and keep no copy, so a changed setting shows up at the next question. Requests travel the other
 * way, to the meeting model or the call model, and what they bring about comes back through the
 * signals of those models. The adapter holds plain pointers and a reference and owns nothing, so
 * the models and the engine adapter must outlive it.
 */
#include "views/incall/clientlayout/clientlayoutservices.h"

#include <QDebug>

#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "models/meetingmodel.h"
#include "views/incall/chatpage/chatpagebridge.h"
#include "views/video/videoframestore.h"

namespace kx_app::views::clientlayout {

namespace {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CCallController;

// The methods dereference the call, login and meeting pointers without a test, so the maker has to
// hand in three live objects.
class CProgramServices : public CClientLayoutServices
{
public:
    CProgramServices(CCallController *call, models::CLoginManager *login, models::CMeetingModel *meeting,
                     const models::CKXSdkManagerRef &engine)
        : m_pCall(call), m_pLogin(login), m_pMeeting(meeting), m_engine(engine)
    {
    }

    models::CMeetingModel *meeting() override { return m_pMeeting; }
    QObject *callController() override { return m_pCall; }
    CCallController *callModel() const override { return m_pCall; }
    models::CLoginManager *signInModel() const override { return m_pLogin; }
    CVideoFrameStore *frameStore() override { return CVideoFrameStore::current(); }

    models::enums::CallStatus callStatus() const override { return m_pCall->getCallStatus(); }
    int callType() const override { return m_pCall->getCallType(); }
    int contentStreamStatus() const override { return m_pCall->getContentStreamStatus(); }
    QString contentSenderName() const override
    {
        // fromStdString takes the bytes as UTF-8.
        return QString::fromStdString(m_pCall->m_contentStreamInfo.senderName);
    }
    bool audioModeFlag() const override
    {
        CCallController *call = m_pCall;
        // Either source is enough. Clearing the flag with setAudioModeFlag therefore does not turn
        // the answer to false for a call whose own information marks it as audio only.
        return call->getAudioModeFlag() || call->m_callInfo.isAudioOnly;
    }
    bool canShowReceivedWhiteboard() const override
    {
        CCallController *call = m_pCall;
        // The mask test looks at one bit: a mode of 3 passes because 3 & 2 is 2, while a mode of 1
        // gives 0 and then the token alone decides.
        return !call->getAcsJsonWebToken().isEmpty() || (call->getContentSupportedMode() & 2) != 0;
    }

    const models::CKXSdkManagerRef &settingsEngine() const override { return m_engine; }
    QString displayName() const override { return QString::fromStdString(m_pMeeting->displayName()); }
    // A refused request leaves the layout as the engine last reported it; the
    // window follows the engine's indications, so a log line is all there is to add.
    void setLayout(const kx::engine::KXLayoutRequest &request) override
    {
        if (!m_pMeeting->setLayout(request))
            qWarning() << "layout request refused, mode:" << request.mode << ", page:" << request.page;
    }
    void setPage(int page) override
    {
        if (!m_pMeeting->setPage(page))
            qWarning() << "page request refused, page:" << page;
    }
    void setPageSetting(const kx::engine::KXPageSetting &setting) override
    {
        if (!m_pMeeting->setPageSetting(setting))
            qWarning() << "page setting refused, max_type:" << setting.max_type;
    }
    bool getPageInfo(kx::engine::KXPageInfo &info) override { return m_pMeeting->readPageInfo(info); }
    // Unlike the three requests above, the result goes back to the caller, who has to handle a
    // refusal.
    bool setVideoActive(int active) override { return m_pMeeting->setVideoActive(active); }
    int videoActive() const override { return m_pMeeting->videoActive(); }
    void setAudioModeFlag(bool audioMode) override { m_pCall->setAudioModeFlag(audioMode); }
    QObject *chatSource() override { return CChatPageBridge::chatWindow(); }

    int renderMode() const override { return CAppConfigUtils::getInstance()->getRenderMode(); }
    bool balanceMode() const override { return CAppConfigUtils::getInstance()->getBalanceMode4PeoplePlusContent(); }
    bool separateContentWindow() const override
    {
        // A missing user configuration counts as no: the content then gets no separate window.
        return CUserConfigUtils::getInstance() && CUserConfigUtils::getInstance()->getOpenNewWinInContentStream();
    }
    bool showLocalWindow() const override { return CAppConfigUtils::getInstance()->getShowLocalWindow(); }
    bool cameraEnabled() const override
    {
        return m_pLogin->getUserInfo().featureSupport.cameraEnabled;
    }
    bool localVideoOn() const override { return m_pCall->isLocalVideoOn(); }
    int maxGalleryParticipants() const override
    {
        // The manager feeds this number into its engine requests, so a missing user configuration
        // still has to give a usable limit, here 9.
        return CUserConfigUtils::getInstance() ? CUserConfigUtils::getInstance()->getMaxDisplayedParticipantsInGalleryMode()
                                               : 9;
    }
    bool specificToolbar4Qel() const override { return CAppConfigUtils::getInstance()->getSpecificToolbar4Qel(); }

private:
    CCallController *m_pCall = nullptr;
    models::CLoginManager *m_pLogin = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    // A reference, so that a later change of the adapter is seen here. The object passed to the
    // constructor must stay alive as long as this one; a temporary would not do.
    const models::CKXSdkManagerRef &m_engine;
};

} // namespace

std::unique_ptr<CClientLayoutServices> makeProgramClientLayoutServices(models::CCallController *call,
                                                                       models::CLoginManager *login,
                                                                       models::CMeetingModel *meeting,
                                                                       const models::CKXSdkManagerRef &engine)
{
    // The caller owns the returned services, not the models behind them.
    return std::make_unique<CProgramServices>(call, login, meeting, engine);
}

} // namespace kx_app::views::clientlayout
