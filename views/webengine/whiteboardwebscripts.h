#pragma once

#include <QString>
#include <QUrl>

namespace kx_app::views::wbweb {

// The page address "<server>/acs/index.html?jwt=<token>", the token
// percent-encoded so it cannot add parameters or change the path.
QUrl pageUrl(const QString &acsServer, const QString &token);

// Scripts for the page's window functions; every argument goes in as a JSON
// value, so no text can end the call early.
QString call(const QString &function);
QString call(const QString &function, const QString &textArgument);
QString call(const QString &function, int numberArgument);
// window.changeColor('{"r":R,"g":G,"b":B,"a":1}').
QString changeColor(int r, int g, int b);

// Width of the embedded view for a board view width: 2 px narrower up to
// 1919 px, 1920 px from 1920 px on.
int webViewWidth(int viewWidth);

} // namespace kx_app::views::wbweb
