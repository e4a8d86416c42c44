#pragma once

#include <QString>

#include "views/common/basescalewgt.h"
#include "views/web/weburls.h"

class CWebPageEngineCustomization;

namespace kx_app::models {
class CCallController;
class CLoginManager;
} // namespace kx_app::models

namespace kx_app::views {

// What a page reads and follows: the signed-in user (token, address prefix,
// display name) and the meeting (numbers, vote, whiteboard server). The window
// that makes a page hands them down; a page never looks them up.
struct CWebPageModels
{
    models::CLoginManager *login = nullptr;
    models::CCallController *call = nullptr;
};

// A server web page embedded in a window (meetings, contacts, voting, the
// in-call panels). Windows hold pages through this class only: the web engine
// itself lives in a module that is opened with the first page (see
// webmodule.h), so the program starts without loading the engine's libraries.
class CWebPageForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    enum UrlType {
        Conferences = 0,
        ConfControl = 1,
        Contacts = 2,
        Voting = 3,
        Invite = 4,
        SubConf = 5,
        ConfList = Conferences,
        Invitation = Invite,
        Grouping = SubConf,
    };
    enum ViewState { Idle, Loading, Shown, Failed };

    static constexpr int kLoadTimeoutMs = 20000;
    static constexpr int kMaxRenderRestarts = 3;

    // A page of the given type from the web engine module, or a page that
    // says it cannot load when the module is missing.
    static CWebPageForm *create(int urlType, const CWebPageModels &models, QWidget *parent = nullptr);
    // The signed-in pages' cache rule (opens the module when needed).
    static void clearWebDiskCache(const models::CLoginManager *login);

    static bool compareVersion(const QString &version, const QString &reference);
    static bool isVersionAtLeast(const QString &version);
    static QString fillUrl(int urlType, const CWebUrlValues &values);
    static CWebUrlValues currentValues(const CWebPageModels &models);
    static bool isConfiguredProxy(const QString &proxyHost);

    ~CWebPageForm() override;

    virtual int urlType() const = 0;
    virtual bool hasPage() const = 0;
    virtual bool isPageUsed() const = 0;
    virtual ViewState viewState() const = 0;
    virtual CWebPageEngineCustomization *webPage() const = 0;

    virtual void loadStart() = 0;
    virtual void createNewPage() = 0;
    virtual void releaseCurrentPage() = 0;
    virtual void updatePage() = 0;
    virtual void refresh() = 0;
    virtual void refreshWebData() = 0;
    virtual void stopWeb() = 0;
    virtual void updateScale(double scale) = 0;

signals:
    void sigJoinConf(QString confNumber, QString confPassword);
    void sigP2pCall(QString qstrPeerInfo);
    void sigOneKeyJoin(QString joinInfo);
    void sigtitleChanged(QString title);
    void sigtitleFinished(QString title);
    void sigPageShown();

protected:
    explicit CWebPageForm(QWidget *parent = nullptr) : CBaseScaleWgt(parent) {}
};

} // namespace kx_app::views
