#include "app/urljoinconfargsparser.h"

#include "app/logging.h"
#include "helpers/appconfigutils.h"

#include <QDebug>
#include <QRegularExpression>
#include <QStringList>
#include <QTextCodec>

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

// Fields of a launch URL are outside values: a log line shows a bounded part.
QString clip(const QString &value)
{
    return kx_app::logging::clipForLog(value, CUrlJoinConfArgsParser::kLaunchUrlLogChars);
}

} // namespace

namespace {

QByteArray percentDecodeBytes(const QString &value)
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
    return out;
}

} // namespace

QString percentDecodeUtf8(const QString &value)
{
    return QString::fromUtf8(percentDecodeBytes(value));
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
    m_refusal.clear();
}

bool CUrlJoinConfArgsParser::parse(const char *text)
{
    return parseText(text ? QString::fromUtf8(text) : QString(), text == nullptr);
}

bool CUrlJoinConfArgsParser::parse(const QString &text)
{
    return parseText(text, text.isNull());
}

bool isLaunchServerAddress(const QString &address)
{
    if (address.isEmpty() || address.size() > CUrlJoinConfArgsParser::kMaxServerAddressChars)
        return false;
    // A host name, an IPv4 address or a bracketed IPv6 address, then an
    // optional decimal port. No path, no user part, no percent escapes: the
    // address is put into request URLs as it stands.
    static const QRegularExpression form(QStringLiteral(
        "^(?:[A-Za-z0-9](?:[A-Za-z0-9_.-]*[A-Za-z0-9])?|\\[[0-9A-Fa-f:.]+\\])(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(address);
    if (!m.hasMatch())
        return false;
    if (address.contains(QLatin1String("..")))
        return false;
    const QString port = m.captured(1);
    if (!port.isEmpty()) {
        const int value = port.toInt();
        if (value < 1 || value > 65535)
            return false;
    }
    return true;
}

bool isLaunchServerProtocol(const QString &protocol)
{
    // Empty means plain http (port 80), as before; letter case is the
    // server's business (only "https" selects the secure sign-in).
    return protocol.isEmpty() || protocol.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || protocol.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

namespace {

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// A percent-decoded name must be text: valid UTF-8 without control characters.
bool isDecodedName(const QString &encoded)
{
    const QByteArray out = percentDecodeBytes(encoded);
    QTextCodec::ConverterState state;
    const QString decoded = QTextCodec::codecForName("UTF-8")->toUnicode(out.constData(), out.size(), &state);
    return state.invalidChars == 0 && !hasControlCharacter(decoded);
}

} // namespace

bool CUrlJoinConfArgsParser::refuse(const char *why)
{
    qWarning() << "Invalid url, refused:" << why;
    clear();
    m_refusal = QString::fromLatin1(why);
    return false;
}

bool CUrlJoinConfArgsParser::parseText(const QString &text, bool isNull)
{
    qInfo() << "parse:" << clip(kx_app::logging::redactSecrets(text));
    clear();
    if (isNull) {
        qInfo() << "empty url";
        return false;
    }
    // A link is outside input: nothing overlong, and no control characters
    // (NUL, line breaks) that could cut or forge what later code and the log see.
    if (text.size() > kMaxLaunchArgumentChars)
        return refuse("too long");
    if (hasControlCharacter(text))
        return refuse("control character");

    const Deployment dep = deployment();
    // The protocol is configuration text, not a pattern: it is escaped so that a
    // character such as '.' or '+' in it matches only itself. A scheme the
    // deployment left empty is no scheme of ours and matches nothing.
    auto matchWith = [&](const QString &protocol) {
        if (protocol.isEmpty())
            return QRegularExpressionMatch();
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

    QString encodedContactName;
    QString encodedDisplayName;
    bool portOutOfRange = false;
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
            encodedContactName = value;
            qInfo() << "encoded contactname:" << clip(value);
            m_qstrContactName = percentDecodeUtf8(value);
            qInfo() << "decoded contactname:" << clip(m_qstrContactName);
        } else if (key == QLatin1String("displayname")) {
            encodedDisplayName = value;
            qInfo() << "encoded displayname:" << clip(value);
            m_qstrDisplayName = percentDecodeUtf8(value);
            qInfo() << "decoded displayname:" << clip(m_qstrDisplayName);
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            const qlonglong port = value.toLongLong(&ok, 10);
            // Not a number means no port (the protocol's own); a number must
            // name a port, or the join and the token request fail unheard.
            portOutOfRange = ok && port != 0 && (port < 1 || port > 65535);
            m_iServerPort = ok && !portOutOfRange ? int(port) : 0;
        } else if (key == QLatin1String("showPromptDialog")) {
            m_bShowPromptDialog = value != QLatin1String("false");
        } else if (key == QLatin1String("quickmode")) {
            m_bQuickMode = value == QLatin1String("1");
        }
    }

    // The server part names a server, never a file or a path; the protocol is
    // one the request code speaks; names decode to text.
    if (!isLaunchServerAddress(m_qstrServerAddress))
        return refuse("server is not a host name or address with an optional port");
    if (!isLaunchServerProtocol(m_qstrServerProtocol))
        return refuse("protocol is neither http nor https");
    // Every reader compares the protocol with "https" as it stands: "HTTPS"
    // must select the secure sign-in and port 443 as "https" does.
    m_qstrServerProtocol = m_qstrServerProtocol.toLower();
    if (portOutOfRange)
        return refuse("port is not between 1 and 65535");
    for (const QString &name : {encodedContactName, encodedDisplayName}) {
        if (!isDecodedName(name))
            return refuse("name does not decode to text");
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
