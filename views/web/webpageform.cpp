/*
 * Passes page creation and cache clearing to the web module, and version and address questions to
 * weburls. currentValues gathers the user, call, language and deployment values that fillUrl turns
 * into an address. Both create and clearWebDiskCache go through webmodule::get(), so the first
 * call of either may be what opens the engine module.
 */
#include "views/web/webpageform.h"

#include <QNetworkProxy>

#include "app/linguist.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/web/webmodule.h"

namespace kx_app::views {

namespace {
const QString kVotingWebappVersion = QStringLiteral("1.6.3");
} // namespace

CWebPageForm::~CWebPageForm() = default;

// With a null parent the caller has to give the page an owner, as VoteWidget does by adding it to
// its layout.
CWebPageForm *CWebPageForm::create(int urlType, const CWebPageModels &models, QWidget *parent)
{
    return webmodule::get().createPage(urlType, models, parent);
}

void CWebPageForm::clearWebDiskCache(const models::CLoginManager *login)
{
    webmodule::get().clearDiskCache(login);
}

bool CWebPageForm::compareVersion(const QString &version, const QString &reference)
{
    return weburls::compareVersion(version, reference);
}

bool CWebPageForm::isVersionAtLeast(const QString &version)
{
    return weburls::compareVersion(version, kVotingWebappVersion);
}

QString CWebPageForm::fillUrl(int urlType, const CWebUrlValues &values)
{
    return weburls::pageUrl(urlType, values);
}

// models.login and models.call must both be set, as they are used without a check. The strings are
// copied, so the result does not follow later changes of the user or the call.
CWebUrlValues CWebPageForm::currentValues(const CWebPageModels &models)
{
    CWebUrlValues v;
    const kx::engine::KXUserInfo &user = models.login->getUserInfo();
    v.webPrefix = QString::fromStdString(user.customizedH5UrlPrefix);
    v.token = QString::fromStdString(user.token);
    v.userId = QString::number(user.userId);
    v.deviceId = QString::number(user.deviceId);
    v.orgPortAllocMode = QString::fromStdString(user.orgPortAllocMode);
    v.orgPortCount = QString::number(user.orgPortCount);
    v.serverVersion = QString::fromStdString(user.sarvelVersion);
    v.language = models::CLinguist::getInstance()->getLanguageCode();
    const models::CCallController *call = models.call;
    v.hostConfId = call->m_qstrHosterConfId;
    v.confNumber = call->m_qstrConfNumber;
    v.voteId = call->m_qstrVoteId;
    const helpers::CAppConfigUtils *config = helpers::CAppConfigUtils::getInstance();
    v.confInfoAddress = config->getConfInfoAddress();
    v.confManagementAddress = config->getConfManagementAddress();
    v.contactsAddress = config->getContactsAddress();
    v.confInviteAddress = config->getConfInviteAddress();
    v.subConfAddress = config->getSubConfAddress();
    return v;
}

// The whole host name has to match, ignoring case: "PROXY1" matches a configured "proxy1",
// "proxy10" does not. An empty host is refused at once, and an empty setting is skipped, so a
// missing configuration matches nothing.
bool CWebPageForm::isConfiguredProxy(const QString &proxyHost)
{
    if (proxyHost.trimmed().isEmpty())
        return false;
    const QString configured = helpers::CUserConfigUtils::getInstance()->getNetworkProxyHostName().trimmed();
    const QString application = QNetworkProxy::applicationProxy().hostName().trimmed();
    return (!configured.isEmpty() && proxyHost.compare(configured, Qt::CaseInsensitive) == 0)
           || (!application.isEmpty() && proxyHost.compare(application, Qt::CaseInsensitive) == 0);
}

} // namespace kx_app::views
