#include "app/urljoinconfargsparser.h"

#include "app/logging.h"
#include "helpers/appconfigutils.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>

namespace kx_app::models {

namespace {

CUrlJoinConfArgsParser::Deployment readDeploymentConfig()
{
    CUrlJoinConfArgsParser::Deployment d;
    const helpers::CAppConfigUtils *config = helpers::CAppConfigUtils::getInstance();
    if (!config)
        return d;
    d.urlProtocol = config->getURLProtocol();
    d.urlProtocol2 = config->getURLProtocol2();
    d.deploymentType = config->getDeploymentType();
    d.cloudHost = config->cloudHost;
    return d;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

QString percentDecodeUtf8(const QString &value)
{
    const QByteArray in = value.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (int i = 0; i < in.size(); ++i) {
        if (in.at(i) == '%' && i + 2 < in.size() && hexValue(in.at(i + 1)) >= 0
            && hexValue(in.at(i + 2)) >= 0) {
            out += char(hexValue(in.at(i + 1)) * 16 + hexValue(in.at(i + 2)));
            i += 2;
        } else {
            out += in.at(i);
        }
    }
    return QString::fromUtf8(out);
}

CUrlJoinConfArgsParser *CUrlJoinConfArgsParser::getInstance()
{
    static CUrlJoinConfArgsParser instance;
    return &instance;
}

CUrlJoinConfArgsParser::CUrlJoinConfArgsParser() = default;

CUrlJoinConfArgsParser::~CUrlJoinConfArgsParser()
{
    qDebug() << "destroyed";
}

void CUrlJoinConfArgsParser::setDeployment(const Deployment &deployment)
{
    m_deployment = deployment;
    m_deploymentLoaded = true;
}

CUrlJoinConfArgsParser::Deployment CUrlJoinConfArgsParser::deployment() const
{
    if (!m_deploymentLoaded) {
        m_deployment = readDeploymentConfig();
        m_deploymentLoaded = true;
    }
    return m_deployment;
}

void CUrlJoinConfArgsParser::clear()
{
    qDebug() << "clear";
    m_qstrServerAddress.clear();
    m_qstrType.clear();
    m_qstrConfId.clear();
    m_qstrConfAlias.clear();
    m_qstrContactId.clear();
    m_qstrContactAlias.clear();
    m_qstrContactName.clear();
    m_qstrPassword.clear();
    m_qstrServerProtocol.clear();
    m_iServerPort = 0;
    m_qstrDisplayName.clear();
    m_qstrToken.clear();
    m_bShowPromptDialog = true;
    m_bQuickMode = false;
    m_bMatched = false;
}

bool CUrlJoinConfArgsParser::parse(const char *text)
{
    return parseText(text ? QString::fromUtf8(text) : QString(), text == nullptr);
}

bool CUrlJoinConfArgsParser::parse(const QString &text)
{
    return parseText(text, text.isNull());
}

namespace {

// Fields of a launch URL are outside values: a log line shows a bounded part.
QString clip(const QString &value)
{
    return kx_app::logging::clipForLog(value, 256);
}

} // namespace

bool CUrlJoinConfArgsParser::parseText(const QString &text, bool isNull)
{
    qInfo() << "parse:" << kx_app::logging::clipForLog(kx_app::logging::redactSecrets(text));
    clear();
    if (isNull) {
        qInfo() << "empty url";
        return false;
    }

    const Deployment dep = deployment();
    // The protocol is configuration text, not a pattern: it is escaped so that a
    // character such as '.' or '+' in it matches only itself.
    auto matchWith = [&](const QString &protocol) {
        const QRegularExpression re(
            QRegularExpression::anchoredPattern(m_pattern.arg(QRegularExpression::escape(protocol))));
        return re.match(text);
    };
    QRegularExpressionMatch match = matchWith(dep.urlProtocol);
    if (match.hasMatch()) {
        qInfo() << "match URLProtocol";
    } else {
        qInfo() << "Invalid url join conf for URLProtocol:" << dep.urlProtocol;
        match = matchWith(dep.urlProtocol2);
        if (!match.hasMatch()) {
            qInfo() << "Invalid url join conf for URLProtocol2:" << dep.urlProtocol2;
            return false;
        }
        qInfo() << "match URLProtocol2";
    }

    qInfo() << "captured count:" << match.lastCapturedIndex();
    m_qstrServerAddress = match.captured(1);
    m_qstrType = match.captured(2);
    const QString query = match.captured(3);

    const QStringList pieces = query.split('&');
    for (const QString &piece : pieces) {
        const QStringList kv = piece.split('=');
        // A known key without "=" names no value; it is skipped.
        if (kv.size() < 2)
            continue;
        const QString &key = kv.at(0);
        const QString &value = kv.at(1);
        if (key == QLatin1String("confid")) {
            m_qstrConfId = value;
        } else if (key == QLatin1String("confalias")) {
            m_qstrConfAlias = value;
        } else if (key == QLatin1String("contactid")) {
            m_qstrContactId = value;
        } else if (key == QLatin1String("contactalias")) {
            m_qstrContactAlias = value;
        } else if (key == QLatin1String("password")) {
            m_qstrPassword = value;
        } else if (key == QLatin1String("protocol")) {
            m_qstrServerProtocol = value;
        } else if (key == QLatin1String("token")) {
            m_qstrToken = value;
        } else if (key == QLatin1String("contactname")) {
            qInfo() << "encoded contactname:" << clip(value);
            m_qstrContactName = percentDecodeUtf8(value);
            qInfo() << "decoded contactname:" << clip(m_qstrContactName);
        } else if (key == QLatin1String("displayname")) {
            qInfo() << "encoded displayname:" << clip(value);
            m_qstrDisplayName = percentDecodeUtf8(value);
            qInfo() << "decoded displayname:" << clip(m_qstrDisplayName);
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const int port = value.toInt(&ok, 10);
            m_iServerPort = ok ? port : 0;
        } else if (key == QLatin1String("showPromptDialog")) {
            m_bShowPromptDialog = value != QLatin1String("false");
        } else if (key == QLatin1String("quickmode")) {
            m_bQuickMode = value == QLatin1String("1");
        }
    }

    if (m_iServerPort == 0)
        m_iServerPort = m_qstrServerProtocol == QLatin1String("https") ? 443 : 80;

    qInfo().nospace() << "m_qstrServerAddress:" << clip(m_qstrServerAddress)
                      << ", m_qstrType:" << clip(m_qstrType)
                      << ", m_qstrConfId" << clip(m_qstrConfId)
                      << ", m_qstrContactId:" << clip(m_qstrContactId)
                      << ", m_qstrConfAlias:" << clip(m_qstrConfAlias)
                      << ", m_qstrContactName:" << clip(m_qstrContactName)
                      << ", m_qstrPassword:" << kx_app::logging::maskSecret(m_qstrPassword)
                      << ", m_qstrServerProtocol:" << clip(m_qstrServerProtocol)
                      << ", m_iServerPort:" << m_iServerPort
                      << ", m_qstrToken:" << kx_app::logging::maskSecret(m_qstrToken)
                      << ", m_bShowPromptDialog:" << m_bShowPromptDialog
                      << ", m_bQuickMode:" << m_bQuickMode;
    m_bMatched = true;
    return true;
}

bool CUrlJoinConfArgsParser::isCloudMismatch() const
{
    const Deployment dep = deployment();
    return dep.deploymentType == 1 && m_qstrServerAddress != dep.cloudHost;
}

int CUrlJoinConfArgsParser::getUrlJoinConfType() const
{
    if (m_qstrServerAddress.isEmpty()) {
        qInfo() << "empty m_qstrServerAddress";
        return None;
    }
    if (!m_qstrContactId.isEmpty() || !m_qstrContactAlias.isEmpty()) {
        if (isCloudMismatch()) {
            qInfo() << "PublicCloudOnly and the address is not match. PublicCloudServerAddress:"
                    << deployment().cloudHost;
            return None;
        }
        return m_qstrContactId.isEmpty() ? ContactAlias : ContactId;
    }
    if (m_qstrConfId.isEmpty() && m_qstrConfAlias.isEmpty())
        return m_qstrToken.isEmpty() ? None : Token;
    if (isCloudMismatch()) {
        qInfo() << "PublicCloudOnly and the address is not match. PublicCloudServerAddress:"
                << deployment().cloudHost;
        return None;
    }
    if (!m_qstrToken.isEmpty())
        return Token;
    return m_qstrConfId.isEmpty() ? ConfAlias : ConfId;
}

int CUrlJoinConfArgsParser::getServiceTypeByAddress() const
{
    const Deployment dep = deployment();
    if (dep.deploymentType == 1)
        return 2;
    if (dep.deploymentType == 2 && m_qstrServerAddress == dep.cloudHost)
        return 2;
    return 1;
}

} // namespace kx_app::models
