/*
 * Hands the authorisation page's result to the program: authInfo() emits the text unchanged once
 * accepts() has let the call through.
 */
#include "views/webengine/webjscontextwechat.h"

#include <QDebug>

namespace kx_app::views {

CWebJsContextWechat::CWebJsContextWechat(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("qtWebObj"));
}

bool CWebJsContextWechat::accepts(const char *call) const
{
    if (m_pageCheck && m_pageCheck())
        return true;
    qWarning() << call << "ignored: the calling page is not the authorisation page";
    return false;
}

void CWebJsContextWechat::authInfo(QString qstr)
{
    if (!accepts("authInfo"))
        return;
    // The text holds the authorisation code: only its size is logged.
    qInfo() << "authInfo, payload length:" << qstr.size();
    emit signal_authInfo(qstr);
}

// Leaves nothing but a log line with the number cut to 64 characters; no signal follows and the
// password is not logged.
void CWebJsContextWechat::joinConf(QString confNumber, QString confPassword)
{
    Q_UNUSED(confPassword);
    if (!accepts("joinConf"))
        return;
    qInfo().noquote() << "confNumber" << confNumber.left(64);
}

} // namespace kx_app::views
