#include "views/webengine/webpageenginecustomization.h"

#include <QDebug>
#include <QDesktopServices>
#include <QWebEngineCertificateError>

#include "views/web/weburls.h"

using kx_app::views::weburls::originOf;

CWebPageEngineCustomization::CWebPageEngineCustomization(QObject *parent) : QWebEnginePage(parent) {}

CWebPageEngineCustomization::CWebPageEngineCustomization(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

CWebPageEngineCustomization::~CWebPageEngineCustomization()
{
    qInfo() << "~CWebPageEngineCustomization";
}

bool CWebPageEngineCustomization::isAllowed(const QUrl &url) const
{
    const QString origin = originOf(url);
    return !origin.isEmpty() && m_allowedOrigins.contains(origin);
}

bool CWebPageEngineCustomization::showsAllowedOrigin() const
{
    return isAllowed(url());
}

bool CWebPageEngineCustomization::certificateError(const QWebEngineCertificateError &error)
{
    qWarning().noquote() << "CWebPageEngineCustomization::certificateError"
                         << "error:" << error.error() << ", errorDescription:" << error.errorDescription()
                         << ", url:" << error.url().toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    ++m_refusedCertificates;
    return false;
}

bool CWebPageEngineCustomization::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!m_restrictNavigation || !isMainFrame || isAllowed(url))
        return true;
    ++m_refused;
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (type == NavigationTypeLinkClicked && web) {
        qInfo().noquote() << "open in the desktop browser:"
                          << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        QDesktopServices::openUrl(url);
    } else {
        qWarning().noquote() << "navigation refused, type:" << type
                             << ", url:" << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    }
    return false;
}
