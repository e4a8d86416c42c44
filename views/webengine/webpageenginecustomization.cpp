/*
 * Holds a page to its allowed origins, refuses bad certificates and repeats loads that stay silent
 * soon after a cache clearing. The time of the clearing is kept as a property of the profile, so
 * every page on that profile sees it. loadPage() reads it and, within kClearingMs, sets up a
 * LoadWatch before starting the load, so the watch is connected when the first signals come. A
 * clearing has to go through clearHttpCache() or be reported with noteCacheClearing() to have this
 * effect.
 */
#include "views/webengine/webpageenginecustomization.h"

#include <QDebug>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>

#include "views/web/weburls.h"

using kx_app::views::weburls::originOf;

namespace {

// When each profile's last cache clearing began, on one clock for the process.
const char *const kClearingBegan = "vymCacheClearingBegan";

qint64 now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed() + 1; // never 0: 0 reads as "never cleared"
}

// Watches one load of a page: answered once the engine commits the page,
// reports progress or ends the load (a failure too: only a load that stays
// silent was lost). Unanswered, the load is issued again with twice the wait.
class LoadWatch : public QObject
{
public:
    // The watch is a child of the page and writes through issuedAgain into the page's own counter,
    // so it must not outlive the page.
    LoadWatch(CWebPageEngineCustomization *page, const QUrl &url, int *issuedAgain)
        : QObject(page), m_page(page), m_url(url), m_issuedAgain(issuedAgain)
    {
        setObjectName(QStringLiteral("loadWatch"));
        connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &u) {
            if (!u.isEmpty())
                answered();
        });
        connect(page, &QWebEnginePage::loadProgress, this, [this](int p) {
            if (p > 0)
                answered();
        });
        // The end of a try replaced by the next one is no answer.
        connect(page, &QWebEnginePage::loadStarted, this, [this] { m_replacing = false; });
        connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            // A repeat can end the earlier try with ok false while m_replacing is set, and that is
            // ignored. Once loadStarted has cleared the flag, a failure belongs to the new try and
            // counts as an answer. Success counts at any time.
            if (ok || !m_replacing)
                answered();
        });
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &LoadWatch::unanswered);
        m_timer.start(m_waitMs);
    }

private:
    void answered()
    {
        m_timer.stop();
        disconnect(m_page, nullptr, this, nullptr);
        // Deletion waits for the event loop because this runs inside the watch's own handlers.
        // Dropping the name now makes loadWatched() false at once and keeps loadPage() from
        // finding a finished watch.
        setObjectName(QString());
        deleteLater();
    }
    void unanswered()
    {
        // Reached after the last repeat has had its full wait. The waits grow from kFirstAnswerMs
        // to twice that for the first repeat and four times for the second.
        if (m_again == CWebPageEngineCustomization::kLoadAgain) {
            qWarning().noquote() << "the page load is still unanswered after" << m_again << "more tries:"
                                 << m_url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
            answered();
            return;
        }
        qWarning().noquote() << "no answer to the page load within" << m_waitMs
                             << "ms after a cache clearing; loading it again:"
                             << m_url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
        ++m_again;
        ++*m_issuedAgain;
        m_waitMs *= 2;
        // Set before load(), so that an end of the old try reported during that call is already
        // recognised.
        m_replacing = true;
        // Not loadPage(), which would delete this watch while it is still running.
        m_page->load(m_url);
        m_timer.start(m_waitMs);
    }

    CWebPageEngineCustomization *m_page;
    QUrl m_url;
    int *m_issuedAgain;
    int m_waitMs = CWebPageEngineCustomization::kFirstAnswerMs;
    int m_again = 0;
    bool m_replacing = false;
    QTimer m_timer;
};

} // namespace

CWebPageEngineCustomization::CWebPageEngineCustomization(QObject *parent) : QWebEnginePage(parent) {}

CWebPageEngineCustomization::CWebPageEngineCustomization(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

CWebPageEngineCustomization::~CWebPageEngineCustomization()
{
    qInfo() << "~CWebPageEngineCustomization";
}

void CWebPageEngineCustomization::noteCacheClearing(QWebEngineProfile *profile)
{
    if (profile)
        profile->setProperty(kClearingBegan, now());
}

void CWebPageEngineCustomization::clearHttpCache(QWebEngineProfile *profile)
{
    if (!profile)
        return;
    // Noted before the clearing starts, so a load issued while it is under way is watched.
    noteCacheClearing(profile);
    profile->clearHttpCache();
}

bool CWebPageEngineCustomization::loadWatched() const
{
    return findChild<QObject *>(QStringLiteral("loadWatch"), Qt::FindDirectChildrenOnly) != nullptr;
}

void CWebPageEngineCustomization::loadPage(const QUrl &url)
{
    // An earlier watch goes first; left alive, it could time out and load its old address over the
    // new one.
    delete findChild<QObject *>(QStringLiteral("loadWatch"), Qt::FindDirectChildrenOnly);
    // A profile with no clearing noted has no such property, which reads as 0 and leaves the load
    // unwatched.
    const qint64 began = profile()->property(kClearingBegan).toLongLong();
    if (began > 0 && now() - began < kClearingMs)
        new LoadWatch(this, url, &m_loadsIssuedAgain);
    QWebEnginePage::load(url);
}

bool CWebPageEngineCustomization::isAllowed(const QUrl &url) const
{
    const QString origin = originOf(url);
    // An address without an origin is refused whatever the list holds.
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
    // Counted so that an owner can compare with the count at the start of a load and tell whether
    // a certificate was refused since.
    ++m_refusedCertificates;
    return false;
}

bool CWebPageEngineCustomization::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Frames inside the page are not restricted, nor is anything while m_restrictNavigation is
    // off.
    if (!m_restrictNavigation || !isMainFrame || isAllowed(url))
        return true;
    ++m_refused;
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    // A clicked https link to another origin opens in the desktop browser, while a script's
    // redirect to the same address is just logged. Both count in m_refused, and the page stays
    // where it is.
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
