/*
 * Stores, reads and removes secrets through QtKeychain with plain blocking calls. Each operation
 * builds its job on the stack and gives it to a shared runner, which starts it and spins a nested
 * event loop until the job finishes or five seconds pass. Events of the calling thread are handled
 * meanwhile, so other code can run before a call returns.
 */
#include "models/secretstore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QEventLoop>
#include <QTimer>
#include <QtDebug>

#include <qt5keychain/keychain.h>

namespace kx_app {
namespace models {

const char *const CSecretStore::kServiceName = "TalveskVym";

namespace {

constexpr int kStoreWaitMs = 5000;

// Runs the job to its end; false when it failed or did not answer in time.
bool runJob(QKeychain::Job *job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kStoreWaitMs, &loop, &QEventLoop::quit);
    job->start();
    // A job that finished inside start() has already called quit(), which does nothing before
    // exec(); entering the loop would then wait for the timer.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        qWarning() << "secret store did not answer in time";
        return false;
    }
    // A missing entry is an ordinary answer: it gives false but no warning.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        qWarning() << "secret store error:" << job->error() << job->errorString();
    return job->error() == QKeychain::NoError;
}

} // namespace

bool CSecretStore::isAvailable()
{
    static const bool available = [] {
        if (qEnvironmentVariable("VYM_SECRET_STORE").compare("off", Qt::CaseInsensitive) == 0)
            return false;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            return false;
        const QDBusConnectionInterface *iface = bus.interface();
        return iface->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value()
               || iface->isServiceRegistered(QStringLiteral("org.kde.kwalletd5")).value();
    }();
    return available;
}

bool CSecretStore::write(const QString &key, const QString &value)
{
    QKeychain::WritePasswordJob job(QString::fromLatin1(kServiceName));
    // The job lives on the stack, so the library must not delete it.
    job.setAutoDelete(false);
    // Fail instead of storing in plain text when no secret store can be reached.
    job.setInsecureFallback(false);
    job.setKey(key);
    job.setTextData(value);
    return runJob(&job);
}

bool CSecretStore::read(const QString &key, QString *value)
{
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kServiceName));
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    if (!runJob(&job))
        return false;
    if (value)
        *value = job.textData();
    return true;
}

bool CSecretStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(QString::fromLatin1(kServiceName));
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    return runJob(&job);
}

} // namespace models
} // namespace kx_app
