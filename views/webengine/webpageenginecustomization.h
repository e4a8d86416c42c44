#pragma once

#include <QString>
#include <QStringList>
#include <QWebEnginePage>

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
    bool m_restrictNavigation = true;
};
