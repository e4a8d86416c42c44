#pragma once

#include <QString>

namespace kx_app::models {

// Takes the "--url=<protocol>://<server>/<type>?<query>" launch argument apart.
// One process-wide instance; its fields are read directly by the coordinator,
// the sign-in model and windows, which call clear() once a join was handled.
class CUrlJoinConfArgsParser
{
public:
    // Join types of getUrlJoinConfType().
    enum JoinType {
        None = 0,
        ConfId = 1,
        ConfAlias = 2,
        ContactId = 3,
        ContactAlias = 4,
        Token = 5,
    };

    // The deployment settings the parser depends on. Read from the deployment
    // configuration on first use unless set explicitly.
    struct Deployment {
        QString urlProtocol;
        QString urlProtocol2;
        int deploymentType = 2;   // 0 EnterpriseOnly, 1 CloudOnly, 2 Both
        QString cloudHost;
    };

    static CUrlJoinConfArgsParser *getInstance();

    CUrlJoinConfArgsParser();
    ~CUrlJoinConfArgsParser();
    CUrlJoinConfArgsParser(const CUrlJoinConfArgsParser &) = delete;
    CUrlJoinConfArgsParser &operator=(const CUrlJoinConfArgsParser &) = delete;

    // Parses an 8-bit argument read as UTF-8; a null pointer counts as no argument.
    bool parse(const char *text);
    bool parse(const QString &text);
    void clear();
    int getUrlJoinConfType() const;
    int getServiceTypeByAddress() const;   // 1 enterprise, 2 cloud
    // Why the last parse refused its link (empty when it did not): a link
    // that matched our scheme but holds a value no join can use is told to
    // the user, not dropped unheard.
    QString refusal() const { return m_refusal; }

    void setDeployment(const Deployment &deployment);
    Deployment deployment() const;

    QString m_qstrServerAddress;
    QString m_qstrType;
    QString m_qstrConfId;
    QString m_qstrConfAlias;
    QString m_qstrContactId;
    QString m_qstrContactAlias;
    QString m_qstrContactName;
    QString m_qstrPassword;
    QString m_qstrServerProtocol;
    int m_iServerPort = 0;
    QString m_qstrDisplayName;
    QString m_qstrToken;
    bool m_bShowPromptDialog = false;
    bool m_bQuickMode = false;
    bool m_bMatched = false;
    const QString m_pattern = QStringLiteral("^--url=%1://(.+)/(.+)\\?(.+)$");

    // Launch arguments longer than this are refused.
    static constexpr int kMaxLaunchArgumentChars = 8192;
    // Longest server part (a host name is at most 253 characters, then a port).
    static constexpr int kMaxServerAddressChars = 262;
    // Launch-URL fields in log lines are cut here.
    static constexpr int kLaunchUrlLogChars = 256;

private:
    bool refuse(const char *why);
    bool parseText(const QString &text, bool isNull);
    bool isCloudMismatch() const;

    mutable bool m_deploymentLoaded = false;
    mutable Deployment m_deployment;
    QString m_refusal;
};

// The server part of a launch URL: a host name, an IPv4 address or a bracketed
// IPv6 address with an optional port 1..65535; never a path, user or escape.
bool isLaunchServerAddress(const QString &address);
// The "protocol" of a launch URL: empty (plain http), "http" or "https" in any case.
bool isLaunchServerProtocol(const QString &protocol);

// Decodes "%" followed by two hexadecimal digits; everything else (a '+' too) stays.
QString percentDecodeUtf8(const QString &value);

} // namespace kx_app::models
