#pragma once

#include <QObject>
#include <QString>

#include <atomic>

namespace kx_app::views {

// Fetches and parses the update information (a JSON object with PLATFORM,
// VERSION, DOWNLOAD_URL and, when the server gives it, SHA256 of the package).
// Runs on the calling thread with a local event loop.
class CUpdateGetJson : public QObject
{
    Q_OBJECT
public:
    static CUpdateGetJson *instance();

    // True when a 200 reply arrived whole (its size as announced) within the
    // time limit and its body is a JSON object. The previous results stay on
    // failure. `quit` (may be null) is polled so that an exit need not wait.
    bool sendRequest(const QString &url, const std::atomic<bool> *quit = nullptr);

    QString platform() const { return m_platform; }
    QString version() const { return m_version; }
    QString downloadUrl() const { return m_downloadUrl; }
    QString sha256() const { return m_sha256; }
    // The last failure in words (for the log).
    QString lastError() const { return m_lastError; }

    // Milliseconds the request may take (10000; tests shorten it).
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    // Plain http is refused unless the deployment's test setting allows it.
    void setAllowPlainHttp(bool allow) { m_allowHttp = allow; }

    // Whole-body parse, exposed for tests.
    bool parseBody(const QByteArray &body);

private:
    CUpdateGetJson() = default;
    QString m_platform;
    QString m_version;
    QString m_downloadUrl;
    QString m_sha256;
    QString m_lastError;
    int m_timeoutMs = 10000;
    bool m_allowHttp = false;
};

} // namespace kx_app::views
