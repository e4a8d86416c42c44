#pragma once

#include <QString>
#include <QUrl>

namespace kx_app::views::update {

// The version this program reports to the update and feedback services.
inline constexpr const char *kProgramVersion = "1.7.0.71";

// Whether the server's dotted version is newer than ours: fields compared as
// base-10 integers (a non-number counts as 0); equal leading fields make the
// longer version the newer one. Empty texts are never newer.
bool isNewerVersion(const QString &server, const QString &local);

// The update information address: the four deployment values joined by "/",
// the last one prefixed with "<prefix>." when a prefix is set. Nothing escaped.
QString buildUpdateUrl(const QString &address, const QString &flag, const QString &bundleId,
                       const QString &appInfo, const QString &appInfoPrefix);

// Only https, or plain http when the deployment's test setting allows it.
bool isAllowedUpdateUrl(const QUrl &url, bool allowPlainHttp);

// A file name for the package that cannot leave its folder: the last path
// segment with everything but letters, digits, ".", "-" and "_" replaced by
// "_" and no leading dots; "download.exe" when nothing usable is left.
QString sanitisedPackageName(const QUrl &url);

// The progress bar's maximum and value for byte counts that may be unknown
// (total <= 0) or beyond the int range: both scaled down together.
struct ProgressValues
{
    int maximum = 0;
    int value = 0;
};
ProgressValues progressValues(qint64 received, qint64 total);

// "%1 %2": the speed with one decimal and its unit (bytes/s, kB/s, MB/s); a
// time of 0 ms or less gives 0.
QString speedText(qint64 received, int elapsedMs);

// A SHA-256 written as 64 hex digits (either case); anything else is no digest.
bool isSha256Text(const QString &text);

} // namespace kx_app::views::update
