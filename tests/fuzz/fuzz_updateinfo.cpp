// The update information reply under libFuzzer: the whole input is the body
// the update server sent. Reading it must take any bytes without a checker
// report, and what it gives back must keep the promises the download relies
// on: a digest is 64 lower-case hex digits or nothing, the package name made
// from the download address cannot leave its folder, the version comparison
// never calls two versions newer than each other, and a second read of the
// fields as written back gives the same fields.

#include "views/update/updateinfo.h"
#include "views/update/updaterules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace update = kx_app::views::update;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

bool isLowerHexDigest(const QString &s)
{
    if (s.size() != 64)
        return false;
    for (QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    return true;
}

bool isSafeFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > 200 || name.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : name) {
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char('_');
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), int(size));
    update::UpdateInfo info;
    info.version = QStringLiteral("untouched");
    if (!update::parseUpdateInfo(body, &info)) {
        check(info.version == QLatin1String("untouched"), "a refused body leaves the result alone");
        return 0;
    }
    check(info.sha256.isEmpty() || isLowerHexDigest(info.sha256), "digest is 64 lower-case hex digits or empty");
    // A reply that names a digest is accepted only with a usable one.
    const QJsonValue named = QJsonDocument::fromJson(body).object().value(QStringLiteral("SHA256"));
    check(named.isUndefined() || !info.sha256.isEmpty(), "a named digest is never dropped, null included");

    const QString local = QString::fromLatin1(update::kProgramVersion);
    check(!(update::isNewerVersion(info.version, local) && update::isNewerVersion(local, info.version)),
          "two versions are never newer than each other");
    check(!update::isNewerVersion(info.version, info.version), "a version is not newer than itself");

    const QUrl url(info.downloadUrl, QUrl::TolerantMode);
    check(isSafeFileName(update::sanitisedPackageName(url)), "package name stays inside its folder");
    if (update::isAllowedUpdateUrl(url, false))
        check(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0, "only https when http is off");

    // The fields written back as a reply read back the same.
    QJsonObject o;
    o.insert(QStringLiteral("PLATFORM"), info.platform);
    o.insert(QStringLiteral("VERSION"), info.version);
    o.insert(QStringLiteral("DOWNLOAD_URL"), info.downloadUrl);
    if (!info.sha256.isEmpty())
        o.insert(QStringLiteral("SHA256"), info.sha256);
    update::UpdateInfo again;
    check(update::parseUpdateInfo(QJsonDocument(o).toJson(QJsonDocument::Compact), &again), "written back reads");
    check(again.platform == info.platform && again.version == info.version && again.downloadUrl == info.downloadUrl
              && again.sha256 == info.sha256,
          "written back reads the same");
    return 0;
}
