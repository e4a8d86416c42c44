/*
 * Holds the page-order decisions, input checks and message texts of the sign-in window as free
 * functions without state. Three of them form a set over the deployment: one picks the first page,
 * one the page behind the current one, and one hides the back button where there is nothing to go
 * back to, so a change to the page order has to be made in all three. The rest check or cut text,
 * decode the engine's picture code and build translated sentences.
 */
#include "views/login/loginflow.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cstring>

#include "engine/kxsdk/kxrecords.h"
#include "helpers/appconfigutils.h"

namespace kx_app::views::loginflow {

using namespace models::enums;
using helpers::CAppConfigUtils;

bool isBackButtonHidden(const Deployment &deployment, LoginProgress progress)
{
    if (deployment.specificToolbar)
        return true;
    switch (deployment.type) {
    case CAppConfigUtils::EnterpriseOnly:
        // Without showDialingNumber no options page lies behind the login page and backTarget()
        // would jump to SelectServiceType, so the button is hidden here too. With it,
        // EnterpriseLogin keeps the button and leads to EnterpriseOptions.
        return progress == SelectServiceType || progress == EnterpriseOptions
               || (progress == EnterpriseLogin && !deployment.showDialingNumber);
    case CAppConfigUtils::CloudOnly:
        return progress == SelectServiceType || progress == CloudOptions
               || (progress == CloudLogin && !deployment.showDialingNumber);
    default:
        return progress == SelectServiceType;
    }
}

LoginProgress backTarget(const Deployment &deployment, LoginProgress progress,
                         LoginProgress previous, bool *handled)
{
    *handled = true;
    switch (progress) {
    case EnterpriseOptions:
    case CloudOptions:
        return SelectServiceType;
    case EnterpriseLogin:
        return deployment.showDialingNumber ? EnterpriseOptions : SelectServiceType;
    case EnterpriseJoinConf:
        return EnterpriseOptions;
    case CloudLogin:
        return deployment.showDialingNumber ? CloudOptions : SelectServiceType;
    case CloudJoinConf:
        return CloudOptions;
    case EnterpriseSsoLogin:
    case CloudSsoLogin:
    case AdvancedSettings:
    case WechatBind:
        // These pages have no fixed predecessor, so the caller's value is returned unchecked; it
        // must be the page they were opened from.
        return previous;
    default:
        *handled = false;
        return progress;
    }
}

int firstProgress(const Deployment &deployment)
{
    if (deployment.type == CAppConfigUtils::EnterpriseOnly)
        return EnterpriseOptions;
    if (deployment.type == CAppConfigUtils::CloudOnly)
        return deployment.showDialingNumber ? CloudOptions : CloudLogin;
    // The return type is int so that -1 can stand beside the progress values; test for it before
    // converting.
    return -1;
}

bool parsePort(const QString &text, bool https, int *port)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        t = https ? QStringLiteral("443") : QStringLiteral("80");
    bool ok = false;
    const int value = t.toInt(&ok, 10);
    // "65536" fails the range, while "99999999999" overflows and clears ok. The port is written
    // only on success, so a refused text leaves the caller's value as it was.
    if (!ok || value < 1 || value > 65535)
        return false;
    // toInt takes a leading "+"; a port is digits only.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *port = value;
    return true;
}

bool isMeetingNumberValid(const QString &trimmedText)
{
    // "123*456" is judged by "123" alone, and "*456" fails because nothing precedes the star.
    // Inner spaces are refused as well, since the loop accepts only the characters 0 to 9.
    const QString number = trimmedText.section(QLatin1Char('*'), 0, 0);
    if (number.isEmpty())
        return false;
    for (const QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString noServerText(bool privateCloud)
{
    // Translations are looked up by this context string, so it must match the one in the
    // translation files; otherwise the English source text is shown.
    const char *const context = "kx_app::views::CLoginInfoForm";
    return privateCloud
               ? QCoreApplication::translate(context, "No server is set up. Click \"Go to set\" and enter the server address.")
               : QCoreApplication::translate(context, "This installation has no public cloud server. Go back and "
                                                      "choose the private cloud to use your own server.");
}

QString displayNamePattern()
{
    // The quantifier starts at 0, so an empty name matches too.
    return QStringLiteral("^([^\"<>%]){0,32}$");
}

QString firstMobileNumber(const QString &numbers)
{
    const int comma = numbers.indexOf(QLatin1Char(','));
    // "138,139" gives "138". Without a comma, or with one at position 0, the text comes back
    // whole.
    return comma > 0 ? numbers.left(comma) : numbers;
}

QByteArray decodePictureCode(const char *buffer, int size)
{
    if (!buffer || size <= 0)
        return QByteArray();
    // The text must end inside the buffer: an engine that filled it to the
    // last byte gave no complete picture.
    const void *end = std::memchr(buffer, '\0', size_t(size));
    if (!end)
        return QByteArray();
    const int length = int(static_cast<const char *>(end) - buffer);
    // The array only points into the buffer without copying it; that is enough because decoding
    // produces bytes of its own. For "QUJD" and a NUL, length is 4 and the result is "ABC".
    const QByteArray text = QByteArray::fromRawData(buffer, length);
    // With this option a stray character fails the whole decode instead of being skipped.
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return QByteArray();
    return *decoded;
}

QString passwordRules(const kx::engine::KXPasswordPolicy &policy)
{
    // For lengths 8 to 16 with lowercase and digit required, this builds "Password length 8-16
    // bits, must contain lowercase letter, digit." Each piece brings its own leading space, so the
    // join adds only commas.
    QString rules = QCoreApplication::translate("kx_app::views::CLoginChangePassWordForm", "Password length %1-%2 bits").arg(policy.minLength).arg(policy.maxLength);
    QStringList pieces;
    if (policy.requireLowercase)
        pieces << QCoreApplication::translate("kx_app::views::CLoginChangePassWordForm", " lowercase letter");
    if (policy.requireUppercase)
        pieces << QCoreApplication::translate("kx_app::views::CLoginChangePassWordForm", " uppercase letter");
    if (policy.requireDigit)
        pieces << QCoreApplication::translate("kx_app::views::CLoginChangePassWordForm", " digit");
    if (policy.requireSpecialCharacter)
        pieces << QCoreApplication::translate("kx_app::views::CLoginChangePassWordForm", " special character ") + QString::fromStdString(policy.specialCharacters);
    if (!pieces.isEmpty())
        rules += QCoreApplication::translate("kx_app::views::CLoginChangePassWordForm", ", must contain") + pieces.join(QLatin1Char(','));
    return rules + QCoreApplication::translate("kx_app::views::CLoginChangePassWordForm", ".");
}

} // namespace kx_app::views::loginflow
