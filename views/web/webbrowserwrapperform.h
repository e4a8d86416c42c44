#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

class QLabel;

namespace kx_app::views {

// The object a page's script reaches as "qtWebObj": its slots are what the page
// calls, its signals what the program follows.
class CWebJsContext : public QObject
{
    Q_OBJECT
public:
    explicit CWebJsContext(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void sigJoinConf(QString confNumber, QString confPassword);
    void sigOneKeyJoin(QString joinInfo);
    void sigP2pCall(QString qstrPeerInfo);

public slots:
    void joinConf(QString confNumber, QString confPassword) { emit sigJoinConf(confNumber, confPassword); }
    void oneKeyJoin(QString joinInfo) { emit sigOneKeyJoin(joinInfo); }
    void p2pCall(QString qstrPeerInfo) { emit sigP2pCall(qstrPeerInfo); }
};

// What fills the address templates of the server's web pages.
struct CWebUrlValues
{
    QString webPrefix;       // customizedH5UrlPrefix of the signed-in user
    QString token;
    QString userId;          // decimal
    QString deviceId;        // decimal
    QString orgPortAllocMode;
    QString orgPortCount;    // decimal
    QString serverVersion;   // sarvelVersion
    QString language;        // "cn" or "en"
    QString hostConfId;      // conference id from the host information
    QString confNumber;      // number of the current call
    QString voteId;
    // Deployment keys that switch pages on (their text is not part of the address).
    QString confInfoAddress;
    QString confManagementAddress;
    QString confInviteAddress;
    QString subConfAddress;
};

// The embedded web page of one page type (0 conference list, 1 conference
// control, 2 contacts, 3 voting, 4 invitation, 5 grouping). This form has no
// web engine: it knows the page's address and relays the page's requests; the
// page itself is shown by the web views when they arrive.
class CWebBrowserWrapperForm : public QWidget
{
    Q_OBJECT
public:
    enum UrlType { ConfList = 0, ConfControl = 1, Contacts = 2, Voting = 3, Invitation = 4, Grouping = 5 };

    explicit CWebBrowserWrapperForm(int urlType, QWidget *parent = nullptr);

    // Drops the cookies and disk cache of the web profile when the server's
    // platform version changed; nothing to drop while no web view exists.
    static void clearWebDiskCache();

    // True when version is above reference, part by part as decimal numbers
    // over the shorter list; equal texts also count as true, an empty one never.
    static bool compareVersion(const QString &version, const QString &reference);
    // The address of a page type from the given values; empty when the page is
    // switched off or the type is unknown.
    static QString fillUrl(int urlType, const CWebUrlValues &values);
    // The values of the signed-in user, the current call and the deployment.
    static CWebUrlValues currentValues();

    // A fixed address replaces the template of the page type.
    void setFixedUrl(const QString &url) { m_qstrFixedUrl = url; }
    QString getUrl() const;

    void refreshWebData();
    void releaseCurrentPage();
    void stopWeb();
    void updatePage();
    void updateScale(double scale);

    int urlType() const { return m_webBrowserUrlType; }
    double scale() const { return m_scale; }
    bool hasPage() const { return m_pJsContext != nullptr; }
    CWebJsContext *jsContext() const { return m_pJsContext; }

signals:
    void sigJoinConf(QString confNumber, QString confPassword);
    void sigOneKeyJoin(QString joinInfo);
    void sigP2pCall(QString qstrPeerInfo);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void createPage();

    int m_webBrowserUrlType = ConfList;
    QString m_qstrFixedUrl;
    double m_scale = 1.0;
    bool m_bShown = false;
    bool m_bPageUsed = false;
    CWebJsContext *m_pJsContext = nullptr;
    QLabel *m_pLblPage = nullptr;
};

} // namespace kx_app::views
