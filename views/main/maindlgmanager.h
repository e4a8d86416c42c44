#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"

namespace kx_app::helpers {
class CScreenSaver;
}
namespace kx_app::models {
class CCallController;
class CKXSdkManager;
class CKXSdkManagerRef;
class CLoginManager;
class CMeetingModel;
} // namespace kx_app::models

namespace kx_app::views {

class CCoordinatorServices;
class CHomeActions;
class CHomeDlg;
class CJoinConfDisplayNameDlg;
class CLayoutBackgroundDlg;
class CProgramHomeActions;
class CLoginDlg;
class CVideoFrameStore;

// Shows at most one of the sign-in, home and in-call windows, as the sign-in,
// call and content-stream statuses ask; hands the screen position of the window
// that goes to the one that comes; keeps the display awake during a call;
// owns the store of delivered frames (held in the "opengl" render mode until the
// call ends) and passes its frames on to the settings preview; turns errors into prompts; carries
// out launch-URL joins; ends the process in a fixed order.
class CMainDlgManager : public QObject
{
    Q_OBJECT

public:
    // Render modes of the deployment key "RenderMode".
    enum { RenderSdk = 0, RenderImage = 1, RenderOpenGL = 2 };

    // The process's coordinator, made by the first call with the models its
    // maker (the composition root) holds; later calls return it as it is.
    static CMainDlgManager *createInstance(models::CLoginManager *login, models::CCallController *call,
                                           models::CMeetingModel *meeting, const models::CKXSdkManagerRef &engine);
    // The process's coordinator once createInstance made it, else null.
    static CMainDlgManager *getInstance();
    // The process's main windows, made on first use from the models the
    // process's coordinator was handed (it must exist by then).
    static CLoginDlg *getLoginDlg();
    static CHomeDlg *getHomeDlg();
    static CLayoutBackgroundDlg *getLayoutBackgroundDlg();
    static helpers::CScreenSaver *getScreenSaver();

    // login and engine: the sign-in model and the engine adapter reference of
    // the program (the reference object itself, which outlives the coordinator).
    // services: null for the program's own over those models; renderMode below
    // 0 reads the deployment configuration.
    CMainDlgManager(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                    CCoordinatorServices *services = nullptr, int renderMode = -1,
                    QObject *parent = nullptr);
    ~CMainDlgManager() override;

    // call: the call model, which exists once the engine adapter does; the
    // services get it before anything else here runs.
    void initialize(models::CCallController *call);
    void updateMainDlgVisibility();
    QWidget *getActiveMainDlg();
    void execUrlJoinConfInLoginStatus(int urlJoinConfType);
    void execUrlJoinConfInUnloginStatus(int urlJoinConfType);
    void exitApp();
    void updateErrorTables();

    // The last step of exitApp, which ends the process. Tests replace it.
    void setProcessEnd(std::function<void(int)> end) { m_processEnd = std::move(end); }
    // Shows a prompt text; tests replace the modal message box.
    void setPromptFunction(std::function<void(const QString &)> prompt) { m_promptFunction = std::move(prompt); }
    // How long the exit path waits for the update thread.
    static constexpr unsigned long kUpdateThreadWaitMs = 3000;

    // A frame's key in the held-frame map: 600 local preview, 601 received
    // content, else the sending device.
    static qint64 frameKey(const kx::engine::KXFrame &frame);
    // Tells the engine which frames the render mode draws: I420 for the OpenGL
    // renderer, BGRA32 for the image renderer, none when the engine draws.
    static void requestFrameFormat(models::CKXSdkManager *sdk, int renderMode);
    // "In a call": call status 1 to 7 or 9.
    static bool isInCall(int callStatus);

    int heldFrameCount() const;
    // Where the engine's frames go; renderers read it without asking the coordinator.
    CVideoFrameStore *frameStore() const { return m_pFrameStore; }
    bool isReloginNeeded() const { return m_bReloginNeeded; }
    static QRect lastMainDlgGeometry();
    // A launch link the parser refused (a port out of range, a server that is
    // no host name...): the user who clicked it hears why nothing happens.
    void tellRefusedLink();

signals:
    void sigActiveMainDlgChanged();
    void sigDeliverFrame(kx::engine::KXFrame &frame);
    void sigTwoFactorAuthentication(QString qstrMobileNumbers);
    void sigTwoFactorAuthFailed();
    void sigTwoFactorGraphicAuthentication();

public slots:
    void slotOnReceiveDuplicatedAppMessage(QString qstrMsg);
    void slotOnReceiveDuplicatedAppMessageById(int instanceId, QByteArray message);

private slots:
    void slotOnError(kx::engine::KXError err);
    void slotOnLoginStatusChanged(kx_app::models::enums::LoginStatus loginStatus);
    void slotMainDlgClose();
    void slotOnCallStatusChanged(kx_app::models::enums::CallStatus callStatus);
    void slotOnContentStreamStatusChanged(kx_app::models::structs::CContentStreamInfo contentStreamInfo);
    void slotOnLanguageChanged();
    void slotOnJoinConfDisplayNameDlgClose();
    void slotOnExitAppAgain();
    void slotOnDeliverFrame(kx::engine::KXFrame frame);

private:
    void showPrompt(const QString &text);
    void bringToFront(QWidget *window);
    void releaseHeldFrames();
    CHomeActions *homeActions();

    QMap<int, QString> m_mapSdkErrorText;
    QMap<int, QString> m_mapLoginErrorText;
    QMap<int, QString> m_mapCallErrorText;
    QMap<int, QString> m_mapServerErrorText;
    QPointer<CJoinConfDisplayNameDlg> m_pJoinConfDisplayNameDlg;
    bool m_bReloginNeeded = false;
    int m_renderMode = RenderImage;
    CVideoFrameStore *m_pFrameStore = nullptr;

    models::CLoginManager *const m_pLogin;
    // The call model the process's own windows are made with (set for the
    // process's coordinator only; the services get theirs at initialize).
    models::CCallController *m_pWindowsCall = nullptr;
    // The meeting model the process's in-call window is made with (likewise).
    models::CMeetingModel *m_pWindowsMeeting = nullptr;
    const models::CKXSdkManagerRef &m_engine;
    // What the home window and the display-name prompt ask of the models.
    std::unique_ptr<CProgramHomeActions> m_pHomeActions;
    // The program's services when none were handed in.
    std::unique_ptr<CCoordinatorServices> m_pOwnServices;
    CCoordinatorServices *m_pServices = nullptr;
    bool m_bInitialized = false;
    bool m_bExiting = false;
    std::function<void(int)> m_processEnd;
    std::function<void(const QString &)> m_promptFunction;
};

} // namespace kx_app::views
