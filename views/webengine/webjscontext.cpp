/*
 * Takes the calls a web page makes over the channel and turns them into signals or desktop
 * actions. Each slot first asks accepts(), directly or through acceptsTexts() for request texts,
 * and drops the call if refused. The two slots that open an address then check it and ask
 * allowsOpener() last, which uses up the user's input and a time slot shared by all instances. The
 * log gets lengths, cleaned text or an address without its query.
 */
#include "views/webengine/webjscontext.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

#include "app/logging.h"
#include "views/webengine/webuserinput.h"

namespace kx_app::views {

CWebJsContext::CWebJsContext(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("qtWebObj"));
}

// Cuts before cleaning, so a huge text costs no more than kMaxWebLogLength steps. A text of 1001
// characters comes back as 1000 plus the three dots.
QString CWebJsContext::cleanLogText(const QString &text)
{
    QString out = text.left(kMaxWebLogLength);
    for (QChar &c : out) {
        // Line breaks are control characters, so a text of several lines stays on one log line.
        // The two Unicode separators have categories of their own and must be tested by value.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (text.size() > kMaxWebLogLength)
        out += QStringLiteral("...");
    return out;
}

bool CWebJsContext::accepts(const char *call) const
{
    // The function is tested before it is called, since calling an empty std::function throws.
    if (m_pageCheck && m_pageCheck())
        return true;
    qWarning() << call << "ignored: the calling page is not from the configured server";
    return false;
}

bool CWebJsContext::acceptsTexts(const char *call, std::initializer_list<const QString *> texts) const
{
    if (!accepts(call))
        return false;
    for (const QString *text : texts) {
        // The limit counts UTF-16 units: 16384 pass, 16385 are refused. The warning gives the size
        // and not the text.
        if (text->size() > kMaxRequestChars) {
            qWarning() << call << "ignored: a text of" << text->size() << "characters";
            return false;
        }
    }
    return true;
}

bool CWebJsContext::allowsOpener(const char *call)
{
    if (m_lastInputMs) {
        const qint64 input = m_lastInputMs();
        // An input at 2000 still serves a call at 12000, but not one at 12001. An input equal to
        // m_usedInputMs has already let one opener through.
        if (input < 0 || input == m_usedInputMs || CWebUserInput::clockMs() - input > kUserActionWindowMs) {
            dropOpener(call, "no user action in the page before it");
            return false;
        }
    }
    // One clock for every page of the program.
    static qint64 lastOpenerMs = -1;
    const qint64 now = CWebUserInput::clockMs();
    // Being dropped here leaves the input unspent. With the last opener at 5000 and a new click at
    // 5300, a call at 5400 is dropped, yet one at 6100 goes through on that same click.
    if (lastOpenerMs >= 0 && now - lastOpenerMs < kOpenerIntervalMs) {
        dropOpener(call, "more than one a second");
        return false;
    }
    lastOpenerMs = now;
    if (m_lastInputMs)
        m_usedInputMs = m_lastInputMs();
    if (m_droppedInRun > 0)
        qInfo() << "calls that start an outside program dropped before this one:" << m_droppedInRun;
    m_droppedInRun = 0;
    return true;
}

void CWebJsContext::dropOpener(const char *call, const char *why)
{
    ++m_droppedTotal;
    // The old value is tested, so five drops in a row give one warning, and the next opener let
    // through reports 5 and starts a new run.
    if (m_droppedInRun++ == 0)
        qWarning() << call << "dropped:" << why << "(further such calls are dropped without a line)";
}

void CWebJsContext::joinConf(QString confNumber, QString confPassword)
{
    if (!acceptsTexts("joinConf", {&confNumber, &confPassword}))
        return;
    // The log line gets a cleaned number cut to 64 characters and no password; the signal carries
    // both texts as the page sent them.
    qInfo().noquote() << "confNumber" << cleanLogText(confNumber).left(64);
    emit sigJoinConf(confNumber, confPassword);
}

void CWebJsContext::tokenExpired()
{
    if (!accepts("tokenExpired"))
        return;
    qInfo() << "tokenExpired";
    emit sigTokenExpired();
}

void CWebJsContext::go2Reservation(QString qstrUrl)
{
    if (!acceptsTexts("go2Reservation", {&qstrUrl}))
        return;
    const QUrl url(qstrUrl);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qWarning() << "go2Reservation refused: not a web address";
        return;
    }
    // Asked after the address check, so a refused address uses up neither the click nor the
    // interval.
    if (!allowsOpener("go2Reservation"))
        return;
    // The address may carry the user's token in its query: only where it goes.
    qInfo().noquote() << "go2Reservation" << url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    QDesktopServices::openUrl(url);
}

void CWebJsContext::sendEmail(QString qstrEmail)
{
    if (!acceptsTexts("sendEmail", {&qstrEmail}))
        return;
    const QUrl url(qstrEmail);
    // A mailto address has no host, so unlike go2Reservation() an empty one is no reason to
    // refuse.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("mailto")) {
        qWarning() << "sendEmail refused: not a mailto address";
        return;
    }
    if (!allowsOpener("sendEmail"))
        return;
    qInfo() << "sendEmail";
    QDesktopServices::openUrl(url);
}

void CWebJsContext::pageCreated()
{
    if (!accepts("pageCreated"))
        return;
    qInfo() << "pageCreated";
    emit sigPageCreated();
}

void CWebJsContext::p2pCall(QString qstrPeerInfo)
{
    if (!acceptsTexts("p2pCall", {&qstrPeerInfo}))
        return;
    qInfo() << "p2pCall, payload length:" << qstrPeerInfo.size();
    emit sigP2pCall(qstrPeerInfo);
}

void CWebJsContext::clearCache()
{
    if (!accepts("clearCache"))
        return;
    qInfo() << "do nothing currently";
}

void CWebJsContext::webLog(QString logInfo)
{
    if (!accepts("webLog"))
        return;
    // Uses accepts() alone because a long log text is shortened, not refused; redaction then works
    // on the shortened text.
    qInfo().noquote() << "webLog:" << logging::redactSecrets(cleanLogText(logInfo));
}

void CWebJsContext::oneKeyJoin(QString joinInfo)
{
    if (!acceptsTexts("oneKeyJoin", {&joinInfo}))
        return;
    qInfo() << "oneKeyJoin, payload length:" << joinInfo.size();
    emit sigOneKeyJoin(joinInfo);
}

} // namespace kx_app::views
