#include "app/singleapplication.h"

#include "app/logging.h"
#include "app/urljoinconfargsparser.h"
#include "helpers/statusenums.h"
#include "helpers/userconfigutils.h"
#include "platform/x11keepabove.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <memory>

#if defined(Q_OS_LINUX)
#include <cerrno>
#include <csignal>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#endif

namespace kx_app {

namespace {

const int kWaitMs = 1000;
// Launch URLs are short; a peer cannot make the first instance buffer more.
const int kMaxMessageBytes = 1 << 20;

const char kPromptContext[] = "kx_app::CSingleApplication";
const char *const kPromptRunning = QT_TRANSLATE_NOOP("kx_app::CSingleApplication",
                                                     "Another process of the application is running.");
const char *const kPromptLoggingIn = QT_TRANSLATE_NOOP("kx_app::CSingleApplication",
                                                       "Another process of the application is logging in.");
const char *const kPromptMeeting = QT_TRANSLATE_NOOP("kx_app::CSingleApplication",
                                                     "Another meeting is running on the application.");
const char *const kTitlePrompt = QT_TRANSLATE_NOOP("kx_app::CSingleApplication", "Prompt");

QString userFolderOrHome()
{
    const QString folder = helpers::CUserConfigUtils::getInstance()
                               ? helpers::CUserConfigUtils::getUserConfigPath()
                               : QString();
    return folder.isEmpty() ? QDir::homePath() : folder;
}

// The name of the segment and of the local server. On Windows both live in the
// user's session already. Elsewhere they are machine-wide (/tmp), so they are
// scoped to the user folder: users of one machine never block or reach each
// other's instance, and the instance reached is the one whose stored state the
// hand-over reads.
QString userScopedName(const QString &key)
{
#ifdef Q_OS_WIN
    return key;
#else
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(userFolderOrHome()),
                                                     QCryptographicHash::Sha1).toHex().left(16);
    return key + '-' + QString::fromLatin1(hash);
#endif
}

#if defined(Q_OS_LINUX)
// Qt keeps its segments in System V shared memory, keyed by ftok() of the key
// file it names nativeKey(), with the project id 'Q'.
int segmentId(const QString &nativeKey)
{
    const key_t key = ::ftok(QFile::encodeName(nativeKey).constData(), 'Q');
    return key == -1 ? -1 : ::shmget(key, 0, 0);
}

bool sameProgram(pid_t pid)
{
    const QString other = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    return !other.isEmpty() && other == QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}
#endif

} // namespace

SegmentOwner CSingleApplication::segmentOwner(const QString &nativeKey, qint64 *ownerPid)
{
#if defined(Q_OS_LINUX)
    const int id = segmentId(nativeKey);
    if (id == -1)
        return SegmentOwner::NoSegment;
    struct shmid_ds ds = {};
    if (::shmctl(id, IPC_STAT, &ds) != 0)
        return SegmentOwner::Unknown;
    if (ownerPid)
        *ownerPid = ds.shm_cpid;
    // The kernel detaches an ended process, so a live owner always counts among
    // the attached ones. Nothing attached and the creator gone (or its process id
    // taken by another program) means the owner ended without cleaning up.
    const bool creatorGone = ::kill(ds.shm_cpid, 0) != 0 && errno == ESRCH;
    if (creatorGone || (ds.shm_nattch == 0 && !sameProgram(ds.shm_cpid)))
        return SegmentOwner::Gone;
    return SegmentOwner::Alive;
#else
    Q_UNUSED(nativeKey);
    Q_UNUSED(ownerPid);
    return SegmentOwner::Unknown;
#endif
}

bool CSingleApplication::removeSegment(const QString &nativeKey)
{
#if defined(Q_OS_LINUX)
    const int id = segmentId(nativeKey);
    return id != -1 && ::shmctl(id, IPC_RMID, nullptr) == 0;
#else
    Q_UNUSED(nativeKey);
    return false;
#endif
}

CSingleApplication::CSingleApplication(int &argc, char **argv, const QString &key)
    : QApplication(argc, argv)
    , m_key(key)
    , m_sharedMemory()
    , m_logFileName(QStringLiteral("app.log"))
    , m_conflictLogFileName(QStringLiteral("app-conflict.log"))
{
    qInfo() << "applicationDirPath:" << applicationDirPath() << "applicationName:" << applicationName();

    m_channel = userScopedName(m_key);
    m_sharedMemory.setKey(m_channel);
    // A segment whose owner has ended (killed, crashed) is removed at once, so
    // this process becomes the first instance without probing a dead server.
    qint64 stalePid = 0;
    const SegmentOwner owner = segmentOwner(m_sharedMemory.nativeKey(), &stalePid);
    const bool staleRemoved = owner == SegmentOwner::Gone && removeSegment(m_sharedMemory.nativeKey());
    bool attached = m_sharedMemory.attach(QSharedMemory::ReadWrite);
    if (staleRemoved) {
        initLogging(false);
        qWarning() << "Recovered a single-instance segment left by ended process" << stalePid
                   << "(removed)";
    }
    // Our instance is the one that answers on our channel, whose name is ours
    // alone. The segment's key is not: on Linux it is ftok() of a key file,
    // which keeps only the low 16 bits of the file's inode, so another user's
    // or program's segment can stand at our key.
    bool foreignSegment = false;
    if (attached && !runningInstanceAnswers()) {
        m_sharedMemory.detach();
        attached = false;
        if (owner == SegmentOwner::Alive) {
            foreignSegment = true;
            initLogging(false);
            qWarning() << "The single-instance segment at this key belongs to another process;"
                          " the local server alone guards this instance";
        } else {
            // A segment nobody serves was left by a process that crashed or was
            // killed (on Linux the segment outlives its owner). Dropping our
            // attachment removes it, so this process can become the first instance.
            initLogging(false);
            qWarning() << "Recovered a single-instance segment left by an ended process";
        }
    } else if (!attached && !staleRemoved) {
        initLogging(false);
    }

    if (attached) {
        enterConflict();
    } else {
        qInfo() << "===================== App is starting, version:" << kVersion
                << "=====================";
        if (!(foreignSegment ? becomeFirstByServerOnly() : becomeFirstInstance()))
            return;
    }

    qInfo() << "argc:" << argc;
    for (int i = 0; i < argc; ++i)
        qInfo().noquote() << "argv" << "[" << i << "]:"
                          << logging::clipForLog(logging::redactSecrets(QString::fromLocal8Bit(argv[i])), 256);
}

void CSingleApplication::enterConflict()
{
    m_bRunning = true;
    initLogging(true);
    qInfo() << "===================== Conflicted App is starting, version:" << kVersion
            << "=====================";
}

bool CSingleApplication::becomeFirstInstance()
{
    m_bRunning = false;
    if (m_sharedMemory.create(1, QSharedMemory::ReadWrite)) {
        // An instance that found another process's segment at our key runs
        // guarded by its local server alone: it is the first one.
        if (runningInstanceAnswers(1)) {
            m_sharedMemory.detach();
            enterConflict();
            return true;
        }
        startServer(true);
        return true;
    }
    // Either another instance created the segment after our first look, or
    // the key file made just now took an inode whose key (ftok keeps its low
    // 16 bits) already names another process's segment, or one an ended run
    // left. Only an answer on our channel, whose name is ours alone, tells
    // our instance.
    if (m_sharedMemory.error() == QSharedMemory::AlreadyExists
        && m_sharedMemory.attach(QSharedMemory::ReadWrite)) {
        if (runningInstanceAnswers()) {
            enterConflict();
            return true;
        }
        m_sharedMemory.detach();
        qWarning() << "The single-instance segment at this key belongs to another process;"
                      " the local server alone guards this instance";
        return becomeFirstByServerOnly();
    }
    // The segment can be neither made nor attached (another user's segment
    // stands at our key, or the system allows no more): the local server,
    // whose name is ours alone, still keeps a second program off this user
    // folder.
    qWarning() << "Unable to create single instance." << m_sharedMemory.errorString()
               << "- the local server alone guards this instance";
    return becomeFirstByServerOnly();
}

bool CSingleApplication::becomeFirstByServerOnly()
{
    m_bRunning = false;
    // Without a segment of our own the server is the lock. Its name being
    // taken does not make listening fail: with access options Qt makes the
    // socket aside and renames it over whatever has the name. So the running
    // instance is asked first; a name nobody answers on was left by an ended
    // run and is replaced.
    if (runningInstanceAnswers()) {
        enterConflict();
        return true;
    }
    return startServer(true);
}

bool CSingleApplication::startServer(bool replaceLeftover)
{
    if (!m_pLocalServer) {
        m_pLocalServer = new QLocalServer(this);
        // Only processes of the same user may hand over a launch argument.
        m_pLocalServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_pLocalServer, &QLocalServer::newConnection, this, &CSingleApplication::receiveMessage);
    }
    // A socket file of our name that nobody answers on is left from an ended run.
    if (replaceLeftover)
        QLocalServer::removeServer(m_channel);
    if (m_pLocalServer->listen(m_channel))
        return true;
    if (replaceLeftover)
        qWarning() << "listen failed:" << m_pLocalServer->errorString();
    return false;
}

bool CSingleApplication::runningInstanceAnswers(int attempts) const
{
    // The owner may have created its segment a moment ago and not listen yet.
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QLocalSocket probe;
        probe.connectToServer(m_channel, QIODevice::WriteOnly);
        if (probe.waitForConnected(kWaitMs)) {
            probe.disconnectFromServer();
            return true;
        }
        // A single look finds nobody at every ordinary start: not worth a line.
        if (attempts == 1)
            break;
        qInfo() << "single-instance probe:" << probe.errorString();
        QThread::msleep(50);
    }
    return false;
}

CSingleApplication::~CSingleApplication()
{
    releaseChannel();
    qInfo() << "done";
}

void CSingleApplication::releaseChannel()
{
    if (m_bRunning || m_channelReleased)
        return;
    m_channelReleased = true;
    qInfo() << "stop listen";
    if (m_pLocalServer)
        m_pLocalServer->close();
    if (m_sharedMemory.isAttached()) {
        const QString nativeKey = m_sharedMemory.nativeKey();
        if (m_sharedMemory.detach()) {
            qInfo() << "shared memory detached";
            // Nobody else attached: the segment goes with us rather than
            // waiting in the kernel for the next start to find it.
            qint64 pid = 0;
            if (segmentOwner(nativeKey, &pid) != SegmentOwner::NoSegment && pid == QCoreApplication::applicationPid())
                removeSegment(nativeKey);
        } else {
            qWarning() << "Failed to detach shared memory";
        }
    }
}

bool CSingleApplication::isRunning() const
{
    return m_bRunning;
}

bool CSingleApplication::sendMessage(const QString &message)
{
    if (!m_bRunning)
        return false;
    QLocalSocket socket(this);
    // The running instance may be between creating its segment and listening.
    QDeadlineTimer deadline(kWaitMs);
    bool connected = false;
    do {
        socket.connectToServer(m_channel, QIODevice::WriteOnly);
        connected = socket.waitForConnected(int(deadline.remainingTime()));
        if (!connected)
            QThread::msleep(20);
    } while (!connected && !deadline.hasExpired());
    if (!connected) {
        qWarning() << "waitForConnected error:" << socket.errorString();
        return false;
    }
    socket.write(message.toUtf8());
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kWaitMs)) {
            qWarning() << "waitForBytesWritten error:" << socket.errorString();
            return false;
        }
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWaitMs);
    return true;
}

void CSingleApplication::receiveMessage()
{
    if (!m_pLocalServer)
        return;
    // Serve every waiting connection. Each one is read until the sender closes it
    // (a message may come in several pieces), at most kWaitMs; the GUI thread is
    // not blocked meanwhile.
    while (QLocalSocket *socket = m_pLocalServer->nextPendingConnection()) {
        auto data = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        auto finish = [this, socket, data, done](bool timedOut) {
            if (*done)
                return;
            *done = true;
            if (timedOut) {
                // The GUI thread may have been busy past the deadline: take what the
                // sender wrote meanwhile and notice whether it has finished.
                while (data->size() <= kMaxMessageBytes
                       && socket->state() == QLocalSocket::ConnectedState
                       && socket->waitForReadyRead(0)) {
                }
            }
            if (data->size() < kMaxMessageBytes)
                *data += socket->readAll();
            // A sender still connected at the deadline has not finished its message;
            // a cut launch URL could name another meeting, so it is dropped whole.
            const bool senderFinished = socket->state() != QLocalSocket::ConnectedState;
            if (data->isEmpty() && !timedOut) {
                // A later instance checking that we are alive connects without a message.
                qInfo() << "connection closed without a message";
            } else if (data->isEmpty() || data->size() > kMaxMessageBytes
                       || (timedOut && !senderFinished)) {
                qWarning() << "waitForReadyRead error:"
                           << (timedOut ? QStringLiteral("timed out") : socket->errorString())
                           << "bytes:" << data->size();
            } else {
                const QString message = QString::fromUtf8(*data);
                qInfo() << "received:" << logging::clipForLog(logging::redactSecrets(message), 256);
                emit messageAvailable(message);
            }
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, data, finish] {
            *data += socket->readAll();
            if (data->size() > kMaxMessageBytes)
                finish(false);
        });
        connect(socket, &QLocalSocket::disconnected, this, [finish] { finish(false); });
        QTimer::singleShot(kWaitMs, socket, [finish] { finish(true); });
        if (socket->state() == QLocalSocket::UnconnectedState)
            finish(false);
    }
}

void CSingleApplication::initLogging(bool conflict)
{
    logging::configureBasic();
    QMap<QString, QString> properties;
    loadLogProperties(applicationDirPath() + "/log4qt_win.properties", &properties, conflict);
    logging::configure(properties);
}

void CSingleApplication::loadLogProperties(const QString &path, QMap<QString, QString> *properties,
                                           bool conflict)
{
    *properties = logging::loadLogProperties(path, applicationName(),
                                             conflict ? m_conflictLogFileName : m_logFileName,
                                             userFolderOrHome());
}

// ---------------------------------------------------------------------------
// Second-instance hand-over

HandOverDecision decideHandOver(const HandOverInput &in)
{
    qInfo() << "There is another app running.";
    qInfo() << "joinConfType:" << in.joinType;
    const QString activate = QStringLiteral("Activate");
    if (in.joinType == 0) {
        qInfo() << "Invalid url";
        return {QString::fromLatin1(kPromptRunning), activate};
    }
    qInfo() << "loginStatus:" << in.loginStatus;
    switch (in.loginStatus) {
    case models::enums::LoggingIn:
    case models::enums::AnonymousLoggingIn:
        qInfo() << kPromptLoggingIn;
        return {QString::fromLatin1(kPromptLoggingIn), activate};
    case models::enums::LoggedIn:
    case models::enums::AnonymousLoggedIn:
        if (in.urlServerAddress == in.storedServerAddress) {
            if (in.confRunning) {
                QString prompt;
                if (in.urlConfId != in.storedConfId && in.urlConfAlias != in.storedConfId) {
                    qInfo() << "Another conference is running on the application. Running conf id:"
                            << logging::clipForLog(in.storedConfId, 256) << ", current conf id:" << logging::clipForLog(in.urlConfId, 256)
                            << ", conf alias:" << logging::clipForLog(in.urlConfAlias, 256);
                    prompt = QString::fromLatin1(kPromptMeeting);
                }
                qInfo() << "Another app with same address running started and conf running";
                return {prompt, activate};
            }
            qInfo() << "Another app with same address running started and no conf running";
            return {QString(), in.launchArgument};
        }
        qInfo() << "The application has been logged in with another address. Logged server address:"
                << logging::clipForLog(in.storedServerAddress, 256) << ", current address:" << logging::clipForLog(in.urlServerAddress, 256);
        if (in.confRunning) {
            qInfo() << "There is a conference running on the other server.";
            return {QString::fromLatin1(kPromptMeeting), activate};
        }
        qInfo() << "Another app logined and inform it";
        return {QString(), in.launchArgument};
    default:
        qInfo() << "Another app not logined and inform it";
        return {QString(), in.launchArgument};
    }
}

namespace {

int g_handOverReadMs = kHandOverReadMs;

// Keeps input that was under way when the box appeared (a key still held, a
// click meant for the window that was there) from answering it: the box
// takes keys and clicks only once it has been shown for kHandOverReadMs.
class CHandOverInputGate : public QObject
{
public:
    explicit CHandOverInputGate(QWidget *box) : QObject(box), m_box(box) {}

    bool answerable() const { return m_shown.isValid() && m_shown.elapsed() >= g_handOverReadMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Expose:
            if (watched == m_box && !m_shown.isValid())
                m_shown.start();
            break;
        case QEvent::Hide:
            if (watched == m_box)
                m_shown.invalidate();
            break;
        case QEvent::Close:
            // A close of the box itself before it could be read is no answer.
            if (watched == m_box && !answerable()) {
                event->ignore();
                return true;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (!answerable()) {
                if (!m_told) {
                    m_told = true;
                    qInfo() << "hand-over box: input before it could be read ignored";
                }
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_box;
    QElapsedTimer m_shown;
    bool m_told = false;
};

} // namespace

void setHandOverReadMs(int ms)
{
    g_handOverReadMs = ms;
}

void showHandOverPrompt(const QString &translatedText)
{
    QMessageBox box(QMessageBox::Information,
                    QCoreApplication::translate(kPromptContext, kTitlePrompt), translatedText,
                    QMessageBox::Ok);
    box.setButtonText(QMessageBox::Ok, QCoreApplication::translate(kPromptContext, "OK"));
    // The running instance goes on meanwhile (a sign-in ends, its home window
    // opens): this process waits for the user, so the box must stay where it
    // can be seen, also on a display without a window manager.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *gate = new CHandOverInputGate(&box);
    box.installEventFilter(gate);
    for (QWidget *child : box.findChildren<QWidget *>())
        child->installEventFilter(gate);
    // Only the user's answer ends the wait: a box closed or hidden by anything
    // else (no window manager to keep it, input meant for another window) is
    // shown again.
    for (int shown = 0;; ++shown) {
        box.show();
        platform::CX11KeepAbove keepAbove(box.winId());
        box.setResult(0);
        box.exec();
        if (box.clickedButton() || box.result() != 0)
            break;
        if (shown >= 100) {
            qWarning() << "hand-over box closed without an answer too often; going on";
            break;
        }
        qWarning() << "hand-over box closed without an answer; shown again";
    }
}

bool runSecondInstanceHandOver(CSingleApplication *app, const QString &launchArgument,
                               const PromptFunction &showPrompt)
{
    const models::CUrlJoinConfArgsParser *url = models::CUrlJoinConfArgsParser::getInstance();
    HandOverInput in;
    in.joinType = url->getUrlJoinConfType();
    in.urlServerAddress = url->m_qstrServerAddress;
    in.urlConfId = url->m_qstrConfId;
    in.urlConfAlias = url->m_qstrConfAlias;
    in.launchArgument = launchArgument;
    if (const helpers::CUserConfigUtils *config = helpers::CUserConfigUtils::getInstance()) {
        in.loginStatus = config->getLoginStatus();
        in.storedServerAddress = config->getCurrentServerAddress();
        in.confRunning = config->getIsConfRunning();
        in.storedConfId = config->getConfId();
    }
    const HandOverDecision decision = decideHandOver(in);
    if (!decision.prompt.isEmpty()) {
        const QString text = QCoreApplication::translate(kPromptContext, decision.prompt.toLatin1().constData());
        if (showPrompt)
            showPrompt(text);
        else
            showHandOverPrompt(text);
    }
    const bool sent = app->sendMessage(decision.message);
    qInfo() << "message sent:" << sent;
    return sent;
}

} // namespace kx_app
