/*
 * Builds the address of one server page and tracks the life of that page. currentValues collects
 * the user, call and deployment values, fillUrl puts them into the template of the page type, and
 * getUrl prefers a fixed address to that result. createPage makes the bridge object and sets the
 * label; releaseCurrentPage undoes both. updatePage runs release and create in turn, except while
 * hasPage() reports a page that has not been used yet; showEvent is what marks a page as used.
 */
#include "views/web/webbrowserwrapperform.h"

#include <QDebug>
#include <QLabel>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "app/logging.h"
#include "helpers/appconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"

namespace kx_app::views {

namespace {

// Address templates of the server's web pages, by page type.
const QString kConfListUrl = QStringLiteral(
    "%1/webapp/#/conferences?token=%2&userId=%3&lang=%4&orgPortAllocMode=%5&orgPortCount=%6"
    "&sarvelVersion=%7&os=%8&compatible=true");
// %2 is the name of a parameter and %3 its value, because the conference is given either as confId
// or as numericId.
const QString kConfControlUrl = QStringLiteral(
    "%1/webapp/#/confControl?%2=%3&token=%4&deviceId=%5&userId=%6&lang=%7&sarvelVersion=%8&os=%9");
const QString kContactsUrl = QStringLiteral("%1/webapp/#/contacts?token=%2&lang=%3&sarvelVersion=%4&os=%5");
// %6 stands early in the address but is the last argument: it is the path segment, "webapp" or
// "mobile", that fillUrl chooses by server version.
const QString kVotingUrl = QStringLiteral("%1/%6/#/voting/%2?token=%3&sarvelVersion=%4&os=%5");
const QString kInvitationUrl = QStringLiteral("%1/webapp/#/sc?token=%2&lang=%3&confId=%4");
const QString kGroupingUrl = QStringLiteral("%1/webapp/#/subconf?token=%2&lang=%3&confId=%4&deviceId=%5");

const QString kPlatform = QStringLiteral("windows");
// Servers from this version on serve the voting page from the web application.
const QString kVotingWebappVersion = QStringLiteral("1.6.3");

} // namespace

CWebBrowserWrapperForm::CWebBrowserWrapperForm(int urlType, QWidget *parent)
    : QWidget(parent), m_webBrowserUrlType(urlType)
{
    setObjectName(QStringLiteral("CWebBrowserWrapperForm"));
    m_pLblPage = new QLabel(this);
    m_pLblPage->setObjectName(QStringLiteral("m_pLblPage"));
    m_pLblPage->setAlignment(Qt::AlignCenter);
    // Without this QLabel guesses the format and would render a text that looks like markup as
    // rich text.
    m_pLblPage->setTextFormat(Qt::PlainText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pLblPage);
}

void CWebBrowserWrapperForm::clearWebDiskCache()
{
    qInfo() << "no web profile to clear";
}

// Compares the dotted parts as numbers from the left, and the first difference decides. "1.10.0"
// reaches "1.6.3" because 10 > 6, where a text comparison would put it lower. Equal strings are
// answered first, so an empty version reaches only an empty reference.
bool CWebBrowserWrapperForm::compareVersion(const QString &version, const QString &reference)
{
    if (version == reference)
        return true;
    if (version.isEmpty() || reference.isEmpty())
        return false;
    const QStringList parts = version.split(QLatin1Char('.'));
    const QStringList referenceParts = reference.split(QLatin1Char('.'));
    const int count = qMin(parts.size(), referenceParts.size());
    for (int i = 0; i < count; ++i) {
        // toInt() gives 0 for a part that is not a plain number, so "3-rc" counts as 0.
        const int a = parts.at(i).toInt();
        const int b = referenceParts.at(i).toInt();
        if (a > b)
            return true;
        if (a < b)
            return false;
    }
    return false;
}

// Returns an empty string for an unknown type and for a page whose deployment address is not
// configured. That address only acts as a switch: it is not put into the result, which starts with
// webPrefix. Contacts and Voting have no such switch.
QString CWebBrowserWrapperForm::fillUrl(int urlType, const CWebUrlValues &v)
{
    switch (urlType) {
    case ConfList:
        if (v.confInfoAddress.isEmpty())
            return QString();
        return kConfListUrl.arg(v.webPrefix, v.token, v.userId, v.language, v.orgPortAllocMode,
                                v.orgPortCount, v.serverVersion, kPlatform);
    case ConfControl: {
        if (v.confManagementAddress.isEmpty())
            return QString();
        // An ID of nothing but spaces counts as missing, and the address then carries numericId
        // with the conference number.
        const bool byId = !v.hostConfId.trimmed().isEmpty();
        // All values go into one arg() call, which fills the markers in a single pass. With
        // chained calls, a value containing "%4" would itself be taken for a marker.
        return kConfControlUrl.arg(v.webPrefix, byId ? QStringLiteral("confId") : QStringLiteral("numericId"),
                                   byId ? v.hostConfId : v.confNumber, v.token, v.deviceId, v.userId,
                                   v.language, v.serverVersion, kPlatform);
    }
    case Contacts:
        return kContactsUrl.arg(v.webPrefix, v.token, v.language, v.serverVersion, kPlatform);
    case Voting:
        // Version "1.6.3" gives "webapp"; "1.5.9" gives "mobile", as does an empty version.
        return kVotingUrl.arg(v.webPrefix, v.voteId, v.token, v.serverVersion, kPlatform,
                              compareVersion(v.serverVersion, kVotingWebappVersion)
                                  ? QStringLiteral("webapp")
                                  : QStringLiteral("mobile"));
    case Invitation:
        if (v.confInviteAddress.isEmpty())
            return QString();
        return kInvitationUrl.arg(v.webPrefix, v.token, v.language, v.hostConfId);
    case Grouping:
        if (v.subConfAddress.isEmpty())
            return QString();
        return kGroupingUrl.arg(v.webPrefix, v.token, v.language, v.hostConfId, v.deviceId);
    default:
        return QString();
    }
}

// Reads the shared objects anew on each call and returns copies, so a changed token or conference
// shows up in the next address but not in values taken earlier.
CWebUrlValues CWebBrowserWrapperForm::currentValues()
{
    CWebUrlValues v;
    const kx::engine::KXUserInfo &user = models::CLoginManager::getInstance()->getUserInfo();
    v.webPrefix = QString::fromStdString(user.customizedH5UrlPrefix);
    v.token = QString::fromStdString(user.token);
    v.userId = QString::number(user.userId);
    v.deviceId = QString::number(user.deviceId);
    v.orgPortAllocMode = QString::fromStdString(user.orgPortAllocMode);
    v.orgPortCount = QString::number(user.orgPortCount);
    v.serverVersion = QString::fromStdString(user.sarvelVersion);
    v.language = models::CLinguist::getInstance()->getLanguageCode();
    const models::CCallController *call = models::CCallController::getInstance();
    v.hostConfId = call->m_qstrHosterConfId;
    v.confNumber = call->m_qstrConfNumber;
    v.voteId = call->m_qstrVoteId;
    const helpers::CAppConfigUtils *config = helpers::CAppConfigUtils::getInstance();
    v.confInfoAddress = config->getConfInfoAddress();
    v.confManagementAddress = config->getConfManagementAddress();
    v.confInviteAddress = config->getConfInviteAddress();
    v.subConfAddress = config->getSubConfAddress();
    return v;
}

// A fixed address is returned as it is, without reading any current values. The result is not
// redacted, so a caller that logs it must redact it as done here.
QString CWebBrowserWrapperForm::getUrl() const
{
    qInfo() << "m_webBrowserUrlType:" << m_webBrowserUrlType;
    const QString url = m_qstrFixedUrl.isEmpty() ? fillUrl(m_webBrowserUrlType, currentValues())
                                                 : m_qstrFixedUrl;
    // The address carries the user's token, which stays out of the log.
    qInfo().noquote() << "GetUrl:" << logging::redactSecrets(url)
                      << ", m_webBrowserUrlType:" << m_webBrowserUrlType;
    return url;
}

// Expects the previous page to be released: the pointer is overwritten, and an old bridge would
// live on as a child of this form with its signals still connected.
void CWebBrowserWrapperForm::createPage()
{
    m_pJsContext = new CWebJsContext(this);
    m_pJsContext->setObjectName(QStringLiteral("qtWebObj"));
    connect(m_pJsContext, &CWebJsContext::sigJoinConf, this, &CWebBrowserWrapperForm::sigJoinConf);
    connect(m_pJsContext, &CWebJsContext::sigOneKeyJoin, this, &CWebBrowserWrapperForm::sigOneKeyJoin);
    connect(m_pJsContext, &CWebJsContext::sigP2pCall, this, &CWebBrowserWrapperForm::sigP2pCall);
    m_bPageUsed = false;
    // An empty address means there is nothing to load, so the label stays blank.
    m_pLblPage->setText(getUrl().isEmpty() ? QString() : tr("Loading..."));
}

void CWebBrowserWrapperForm::refreshWebData()
{
    if (!hasPage())
        return;
    qInfo() << "onRefresh()";
}

// Can be called with no page or twice in a row, since deleting a null pointer does nothing. The
// bridge is deleted at once, so do not call this from a slot that one of its signals invokes
// directly.
void CWebBrowserWrapperForm::releaseCurrentPage()
{
    qInfo() << "releaseCurrentPage";
    delete m_pJsContext;
    m_pJsContext = nullptr;
    m_bPageUsed = false;
    m_pLblPage->clear();
}

void CWebBrowserWrapperForm::stopWeb()
{
    if (!m_bShown)
        return;
    qInfo() << "stopWeb";
}

void CWebBrowserWrapperForm::updatePage()
{
    // A page nobody has seen yet is still fresh, so repeated updates before the first show do not
    // rebuild it.
    if (hasPage() && !m_bPageUsed) {
        qInfo() << "page not used and do not create new page";
        return;
    }
    releaseCurrentPage();
    createPage();
}

void CWebBrowserWrapperForm::updateScale(double scale)
{
    m_scale = scale;
    // A scale of zero or less is stored but leaves the font alone.
    if (scale > 0) {
        QFont font = m_pLblPage->font();
        // 10 points at scale 1.0, 15 at 1.5. The lower bound matters because Qt rejects a point
        // size that is not above zero.
        font.setPointSizeF(qMax(1.0, 10.0 * scale));
        m_pLblPage->setFont(font);
    }
}

void CWebBrowserWrapperForm::showEvent(QShowEvent *event)
{
    m_bShown = true;
    // Set only if the page exists by now; one created later starts as unused until the next show.
    if (hasPage())
        m_bPageUsed = true;
    QWidget::showEvent(event);
}

// m_bPageUsed is left alone: a page seen once stays used, so the next updatePage replaces it.
void CWebBrowserWrapperForm::hideEvent(QHideEvent *event)
{
    m_bShown = false;
    QWidget::hideEvent(event);
}

} // namespace kx_app::views
