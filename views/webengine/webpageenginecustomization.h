#pragma once

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

class QWebEngineProfile;

// The page of every embedded server page. Certificate errors stop the load (a
// private deployment's authority is trusted through the system store or
// rootca.pem); the main frame stays on the origins it is allowed, a link to
// another web origin opens in the desktop's browser, anything else is refused.
class CWebPageEngineCustomization : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit CWebPageEngineCustomization(QObject *parent = nullptr);
    CWebPageEngineCustomization(QWebEngineProfile *profile, QObject *parent);
    ~CWebPageEngineCustomization() override;

    // Origins (weburls::originOf) the main frame may show and the bridge serves.
    void setAllowedOrigins(const QStringList &origins) { m_allowedOrigins = origins; }
    const QStringList &allowedOrigins() const { return m_allowedOrigins; }
    // True when the main frame currently shows a page of an allowed origin.
    bool showsAllowedOrigin() const;
    bool isAllowed(const QUrl &url) const;

    // Off: the main frame may go anywhere (the bridge still only serves the
    // allowed origins).
    void setRestrictNavigation(bool restrict) { m_restrictNavigation = restrict; }

    // Clears the profile's HTTP cache. Once the clearing is done the web engine
    // renews the profile's network context, and a navigation under way at that
    // moment is lost: its request never leaves, and the page stays as it was
    // with no error (seen with the first page of a process on a busy machine).
    // Loads through loadPage() that start soon after are watched for that.
    static void clearHttpCache(QWebEngineProfile *profile);
    // The engine is about to clear the profile's cache by itself (a change of
    // cache type to none does): later loads are watched as after clearHttpCache.
    static void noteCacheClearing(QWebEngineProfile *profile);

    // QWebEnginePage::load; when a clearing of the profile's cache began less
    // than kClearingMs before, a load the engine leaves unanswered (nothing
    // committed, no end reported) for kFirstAnswerMs is issued again, the wait
    // doubling each time, kLoadAgain times at most.
    void loadPage(const QUrl &url);
    static constexpr int kClearingMs = 30000;
    static constexpr int kFirstAnswerMs = 5000;
    static constexpr int kLoadAgain = 3;
    // Loads issued again so far, and whether a load is watched now (for
    // diagnostics and tests).
    int loadsIssuedAgain() const { return m_loadsIssuedAgain; }
    bool loadWatched() const;

    // Navigations refused so far (for diagnostics and tests).
    int refusedNavigations() const { return m_refused; }
    // Certificate errors refused so far: a load that ends after one failed.
    int refusedCertificates() const { return m_refusedCertificates; }

protected:
    bool certificateError(const QWebEngineCertificateError &error) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QStringList m_allowedOrigins;
    int m_refused = 0;
    int m_refusedCertificates = 0;
    int m_loadsIssuedAgain = 0;
    bool m_restrictNavigation = true;
};
