// The adapter's life cycle and its uniform calling pattern, against the
// simulated engine.

#include <QtTest>

#include <functional>
#include <memory>

#include "enginefixture.h"
#include "logcapture.h"

using namespace kx::engine;
using namespace enginetest;
using vymtest::LogCapture;
using vymtest::LogLine;

using Call = std::function<bool()>;
using Check = std::function<void(const QList<QVariant> &)>;
// Qt Test keeps table cells as metatype values, so addColumn<Call>() and QFETCH(Call, ...) compile
// only with these declarations. They must stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Check)

namespace {

// The text handed to startEngine for each test. Meeting number 4001 must match the number
// engineEventsArriveOnGuiThread joins with.
const char *kWorld = R"(
[server]
reachable = *
latency_ms = 1

[meeting.4001]
name = Notices
sites = 1
)";

// Calls go through the process-wide reference, as the program's callers do.
kx_app::models::CKXSdkManagerRef adapter()
{
    // Read afresh on every call, so after a release or restart the callers see the present state
    // and not a stale pointer. The result is a reference type and not a raw pointer; tests go on
    // calling through it even while it compares equal to nullptr.
    return CKXSdkManager::m_pInstance;
}

// The value after "key=" in a journal entry.
QString journalValue(const QString &entry, const QString &key)
{
    // Takes the first place where "key=" occurs, so the key should not be the ending of an earlier
    // argument's name. A missing key gives a null string, which compares equal to another missing
    // key's result.
    const int at = entry.indexOf(key + "=");
    if (at < 0)
        return QString();
    const int start = at + key.size() + 1;
    // The value runs up to the next comma or closing bracket. For "f(kind=1, codec=2)" and key
    // "codec", at is 10, start is 16 and end is 17, which gives "2". Without a delimiter the rest
    // of the entry is taken, and a value that itself holds a comma is cut there.
    int end = entry.indexOf(QRegularExpression("[,)]"), start);
    return entry.mid(start, end < 0 ? -1 : end - start);
}

} // namespace

// Qt Test runs init() and cleanup() around every test slot and every data row, so each row gets
// its own engine. Slots ending in _data fill the table for the slot of the same name.
class TestKXSdkManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void secondInitCreatesNothing();
    void releaseTearsDownInOrder();
    void wrappersWithoutEngineRefuse_data();
    void wrappersWithoutEngineRefuse();
    void refusedCallFollowsPattern_data();
    void refusedCallFollowsPattern();
    void refusedReadReportsNoFailure_data();
    void refusedReadReportsNoFailure();
    void acceptedCallLogsNoWarning();
    void metaTypesAreRegisteredByName();
    void engineEventsArriveOnGuiThread_data();
    void engineEventsArriveOnGuiThread();

private:
    // Stays alive across all tests; between them only the captured lines are dropped, through the
    // static clear().
    std::unique_ptr<LogCapture> m_log;
};

void TestKXSdkManager::initTestCase()
{
    // Created before the first init(), so lines from every engine start are captured as well.
    m_log.reset(new LogCapture);
}

void TestKXSdkManager::init()
{
    // The order matters: start, let the engine settle, then empty journal and log. Clearing
    // earlier would leave start-up entries behind, and tests that compare whole lists or exact
    // counts would fail.
    QVERIFY(startEngine("world", kWorld));
    QVERIFY(waitIdle());
    kxsim_journal_clear();
    LogCapture::clear();
}

void TestKXSdkManager::cleanup()
{
    // Also runs after a failed test and after tests that have already released the engine, so
    // stopEngine() has to cope with nothing being left to stop.
    stopEngine();
}

void TestKXSdkManager::secondInitCreatesNothing()
{
    CKXSdkManager *first = adapter();
    QVERIFY(first);
    // Compared with a reading taken just before the second init, so the result does not depend on
    // how many engines earlier tests created.
    const int created = kxsim_created_engines();
    CKXSdkManager::initInstance();
    // QCOMPARE wants the same type on both sides, hence the cast from the reference type to the
    // raw pointer.
    QCOMPARE(static_cast<CKXSdkManager *>(adapter()), first);
    QCOMPARE(kxsim_created_engines(), created);
    QCOMPARE(kxsim_live_engines(), 1);
    // init() emptied the journal after start-up, so any registration found here could come only
    // from the second initInstance().
    QVERIFY(journalOf("registerEventHandler").isEmpty());
    // The second call only logs its name.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::initInstance"), QStringList{""});
}

void TestKXSdkManager::releaseTearsDownInOrder()
{
    // registerEventHandler was journaled when init() started the engine; start a
    // fresh one here to see it.
    stopEngine();
    // Cleared between stop and start, so the journal holds the new engine's whole start-up and
    // exactly one registration.
    kxsim_journal_clear();
    QVERIFY(startEngine("world", kWorld));
    const QStringList registered = journalOf("registerEventHandler");
    QCOMPARE(registered.size(), 1);
    // Only the log is emptied here. The journal keeps the registration, whose handler value is
    // compared further down.
    LogCapture::clear();

    // Released directly and not through the fixture, so that the destructor's own order of steps
    // is what gets recorded.
    CKXSdkManager::releaseInstance();
    QVERIFY(adapter() == nullptr);
    QCOMPARE(kxsim_live_engines(), 0);

    const QStringList ops = operations();
    const int release = ops.indexOf("release");
    const int unregister = ops.indexOf("unregisterEventHandler");
    const int del = ops.indexOf("deleteKXEngine");
    // indexOf gives -1 for an absent operation. Since release must be at least 0 and each later
    // index strictly greater, the one condition proves both that all three happened and that they
    // came in this order.
    QVERIFY2(release >= 0 && unregister > release && del > unregister, qPrintable(ops.join(' ')));
    const QString unregistered = journalOf("unregisterEventHandler").value(0);
    // The handler taken off must be the one that was put on. The check for a non-empty value is
    // needed too: if neither entry had a handler argument, two empty strings would compare equal.
    QCOMPARE(journalValue(unregistered, "handler"), journalValue(registered.at(0), "handler"));
    QVERIFY(!journalValue(unregistered, "handler").isEmpty());

    // The observer goes last, after the engine can no longer call it.
    const QStringList dtor = LogCapture::messagesOf("CKXSdkManager::~CKXSdkManager");
    // Compared as a whole list, so an added, lost or reordered destructor message fails the test.
    // The empty first string is the line that logs only the method's name.
    const QStringList expected{"",
                               "m_pKXEngine invoke release and unregisterEventHandler",
                               "release done",
                               "unregister done",
                               "delete kx engine done",
                               "begin to delete observer",
                               "delete observer done",
                               "done"};
    QCOMPARE(dtor, expected);
    // One line means the observer was destroyed exactly once.
    QCOMPARE(LogCapture::linesOf("CKXSdkEventObserver::~CKXSdkEventObserver").size(), 1);
}

// Return types differ between wrappers, so each lambda turns its wrapper's fallback into true:
// false for a switch, an empty container for a list, a null pointer, a non-zero result. One
// QVERIFY can then judge every row.
void TestKXSdkManager::wrappersWithoutEngineRefuse_data()
{
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<Call>("call");

    QTest::newRow("enablePreview") << "enablePreview"
                                   << Call([] { return !adapter()->enablePreview(true); });
    QTest::newRow("enableMic") << "enableMic" << Call([] { return !adapter()->enableMic(true); });
    QTest::newRow("joinConference")
        << "joinConference"
        << Call([] { return !adapter()->joinConference("1", 0, "Ann", "", 0); });
    QTest::newRow("getDevices") << "getDevices"
                                << Call([] { return adapter()->getDevices(KX_DEVICE_MIC).empty(); });
    // 4294967295 is the largest 32-bit unsigned value, the id of the record handed back when there
    // is no engine to ask.
    QTest::newRow("getDevice") << "getDevice"
                               << Call([] { return adapter()->getDevice(KX_DEVICE_CAMERA).id == 4294967295u; });
    QTest::newRow("initialize") << "initialize"
                                << Call([] { return adapter()->initialize("/tmp", "talveskrc") != 0; });
    QTest::newRow("getContentSourceList")
        << "getContentSourceList" << Call([] { return adapter()->getContentSourceList() == nullptr; });
    QTest::newRow("getInConfChatOptions")
        << "getInConfChatOptions" << Call([] { return adapter()->getInConfChatOptions().range == 1; });
    QTest::newRow("releaseFrame") << "releaseFrame" << Call([] {
        KXFrame f;
        return !adapter()->releaseFrame(f);
    });
    QTest::newRow("encryptPassword")
        << "encryptPassword" << Call([] { return adapter()->encryptPassword(2, "x", "12345678").empty(); });
    // No result is looked at here, so the row returns true and rests on the log check alone.
    QTest::newRow("setLog") << "setLog" << Call([] {
        adapter()->setLog(1, "/tmp", "kxsdk", 31457280);
        return true;
    });
}

void TestKXSdkManager::wrappersWithoutEngineRefuse()
{
    QFETCH(QString, wrapper);
    QFETCH(Call, call);

    // After release every call goes to the engine-less stand-in instead of a
    // dangling or null adapter.
    stopEngine();
    // Makes sure the engine-less case is really set up before the call is made.
    QVERIFY(adapter() == nullptr);
    LogCapture::clear();
    QVERIFY(call());
    const QList<LogLine> lines = LogCapture::linesOf("CKXSdkManager::" + wrapper);
    // Must come before last(), which may not be called on an empty list.
    QVERIFY(!lines.isEmpty());
    // Looking at the last line shows that the wrapper stops at the warning; a refused call on a
    // live engine would go on to log "done".
    QCOMPARE(lines.last().type, QtWarningMsg);
    QCOMPARE(lines.last().message, QStringLiteral("m_pKXEngine is nullptr"));
    QCOMPARE(kxsim_live_engines(), 0);
}

void TestKXSdkManager::refusedCallFollowsPattern_data()
{
    // Two names per row: wrapper is the one in the log, operation the one the engine is told to
    // refuse. They differ for changePassword, which reaches changeLoginPassword, and for
    // sendWhiteBoard(2), which reaches sendWhiteBoardWithMode.
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<Call>("call");

    QTest::newRow("enableMic") << "enableMic" << "enableMic"
                               << Call([] { return adapter()->enableMic(false); });
    QTest::newRow("enableNoiseSuppression")
        << "enableNoiseSuppression" << "enableNoiseSuppression"
        << Call([] { return adapter()->enableNoiseSuppression(true); });
    QTest::newRow("enableVirtualBackground")
        << "enableVirtualBackground" << "enableVirtualBackground"
        << Call([] { return adapter()->enableVirtualBackground("/tmp/bg.png"); });
    QTest::newRow("joinConference")
        << "joinConference" << "joinConference"
        << Call([] { return adapter()->joinConference("5001", 0, "Ann", "pw", 0); });
    QTest::newRow("loginWithLocation")
        << "loginWithLocation" << "loginWithLocation"
        << Call([] { return adapter()->loginWithLocation("srv", 443, "ann", "Pw#1", false); });
    QTest::newRow("changePassword") << "changePassword" << "changeLoginPassword"
                                    << Call([] { return adapter()->changePassword("a", "b"); });
    QTest::newRow("setLayout") << "setLayout" << "setLayout" << Call([] {
        KXLayoutRequest r;
        return adapter()->setLayout(r);
    });
    QTest::newRow("setRemoteVideoWindow")
        << "setRemoteVideoWindow" << "setRemoteVideoWindow"
        << Call([] { return adapter()->setRemoteVideoWindow(nullptr, 0); });
    QTest::newRow("sendWhiteBoard(2)") << "sendWhiteBoard" << "sendWhiteBoardWithMode"
                                       << Call([] { return adapter()->sendWhiteBoard(2); });
    QTest::newRow("setBandwidth") << "setBandwidth" << "setBandwidth"
                                  << Call([] { return adapter()->setBandwidth(2048); });
    QTest::newRow("nettoolInit") << "nettoolInit" << "nettoolInit"
                                 << Call([] { return adapter()->nettoolInit("10.0.0.1", 5000); });
    QTest::newRow("uploadFeedbackfile")
        << "uploadFeedbackfile" << "uploadFeedbackfile"
        << Call([] { return adapter()->uploadFeedbackfile("/tmp/f.zip", "me", "text"); });
    QTest::newRow("setInConfDisplayName")
        << "setInConfDisplayName" << "setInConfDisplayName"
        << Call([] { return adapter()->setInConfDisplayName(QStringLiteral("Ann")); });
}

void TestKXSdkManager::refusedCallFollowsPattern()
{
    QFETCH(QString, wrapper);
    QFETCH(QString, operation);
    QFETCH(Call, call);

    // 7 is an arbitrary non-zero result; it must turn up unchanged in the text "Failed, rst: 7".
    kxsim_force_result(operation.toUtf8().constData(), 7);
    QCOMPARE(call(), false);

    const QList<LogLine> lines = LogCapture::linesOf("CKXSdkManager::" + wrapper);
    QList<LogLine> warnings;
    for (const LogLine &l : lines)
        if (l.type == QtWarningMsg)
            warnings.append(l);
    // Exactly one warning is expected, so a row suits only wrappers that make a single refused
    // engine call. One that makes several, such as enableHardEncoder with six, does not fit this
    // table.
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.at(0).message, QStringLiteral("Failed, rst: 7"));
    // At least an opening line, the failure and "done". With three lines the failure is at index 1
    // and "done" at index 2; the check also keeps size() - 2 in range.
    QVERIFY(lines.size() >= 3);
    QCOMPARE(lines.at(lines.size() - 2).message, QStringLiteral("Failed, rst: 7"));
    QCOMPARE(lines.last().message, QStringLiteral("done"));
    QCOMPARE(lines.last().type, QtInfoMsg);
}

void TestKXSdkManager::refusedReadReportsNoFailure_data()
{
    // One name is enough here, because wrapper and engine operation are called the same in these
    // rows.
    QTest::addColumn<QString>("wrapper");
    QTest::addColumn<Call>("call");

    QTest::newRow("getStats") << "getStats" << Call([] {
        KXStats s;
        return adapter()->getStats(s);
    });
    QTest::newRow("getConferenceInfo") << "getConferenceInfo" << Call([] {
        KXConferenceInfo info;
        return adapter()->getConferenceInfo(info);
    });
    QTest::newRow("getPageInfo") << "getPageInfo" << Call([] {
        KXPageInfo info;
        return adapter()->getPageInfo(info);
    });
}

// Getters that fill the caller's record answer with the flag alone: no
// failure line, just their name and "done".
void TestKXSdkManager::refusedReadReportsNoFailure()
{
    QFETCH(QString, wrapper);
    QFETCH(Call, call);

    kxsim_force_result(wrapper.toUtf8().constData(), 7);
    QCOMPARE(call(), false);
    // The engine was asked once, so the false comes from its answer and not from an early return
    // in the wrapper.
    QCOMPARE(journalOf(wrapper).size(), 1);
    // The extra brackets around the list keep the preprocessor from splitting the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(LogCapture::messagesOf("CKXSdkManager::" + wrapper), (QStringList{"", "done"}));
    QCOMPARE(LogCapture::count(QtWarningMsg, "Failed"), 0);
}

void TestKXSdkManager::acceptedCallLogsNoWarning()
{
    QVERIFY(adapter()->enableMic(true));
    const QStringList lines = LogCapture::messagesOf("CKXSdkManager::enableMic");
    // The accepted counterpart of the refusal pattern: the opening line carries the argument,
    // "done" follows directly, and nothing stands between them.
    QCOMPARE(lines, (QStringList{"enable: true", "done"}));
    QCOMPARE(journalOf("enableMic").size(), 1);
}

void TestKXSdkManager::metaTypesAreRegisteredByName()
{
    // Queued delivery finds the types by the names in the signal signatures.
    const char *names[] = {"std::string", "kx::engine::KXError", "kx::engine::KXUserInfo",
                           "kx::engine::KXLayoutIndication", "kx::engine::KX_DEVICE_TYPE",
                           "kx::engine::KXFrame", "kx::engine::KXThirdPartyAccount",
                           "kx::engine::KXContentSourceStatus"};
    // The lookup goes by exact spelling, so the namespace belongs to the name. Declaring a
    // metatype is not enough for it; the name must have been registered at run time, or a queued
    // signal with that argument cannot be delivered.
    for (const char *name : names)
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
}

namespace {
// Notes the thread each relayed signal arrives on.
class ThreadProbe : public QObject
{
    Q_OBJECT
public:
    QList<Qt::HANDLE> threads;
public slots:
    void hit() { threads.append(QThread::currentThreadId()); }
};
} // namespace

void TestKXSdkManager::engineEventsArriveOnGuiThread_data()
{
    // Each row pairs an event and its arguments as text with the signal it must cause. The signal
    // is kept as the string SIGNAL() makes, so one value serves both the spy and connect().
    QTest::addColumn<QByteArray>("event");
    QTest::addColumn<QByteArray>("args");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<Check>("check");

    // Semicolons separate the fields and a bar separates list items: "args=3|x" has to arrive as
    // the two strings "3" and "x".
    QTest::newRow("error with args")
        << QByteArray("error") << QByteArray("type=1;code=1101;action=login;msg=left;args=3|x")
        << QByteArray(SIGNAL(eventError(kx::engine::KXError))) << Check([](const QList<QVariant> &a) {
               const KXError e = a.at(0).value<KXError>();
               QCOMPARE(e.type, 1);
               QCOMPARE(e.code, 1101);
               QCOMPARE(e.action, std::string("login"));
               QCOMPARE(e.args, (std::vector<std::string>{"3", "x"}));
           });
    QTest::newRow("message overlay")
        << QByteArray("messageOverlay") << QByteArray("content=Break at 3;font_size=24")
        << QByteArray(SIGNAL(eventMessageOverlay(kx::engine::KXMessageOverlay)))
        << Check([](const QList<QVariant> &a) {
               const KXMessageOverlay m = a.at(0).value<KXMessageOverlay>();
               QCOMPARE(m.content, std::string("Break at 3"));
               QCOMPARE(m.fontSize, 24);
               // No colour is given in the arguments, so this is the value the overlay carries
               // when the event leaves it out.
               QCOMPARE(m.foregroundColor, std::string("white"));
           });
    QTest::newRow("common info") << QByteArray("commonInfo") << QByteArray("info=confListChanged")
                                 << QByteArray(SIGNAL(eventCommonInfo(kx::engine::KXCommonInfo)))
                                 << Check([](const QList<QVariant> &a) {
                                        QCOMPARE(a.at(0).value<KXCommonInfo>().info,
                                                 std::string("confListChanged"));
                                    });
    QTest::newRow("vote") << QByteArray("vote") << QByteArray("text=Lunch?")
                          << QByteArray(SIGNAL(eventVoteInvitation(QString)))
                          << Check([](const QList<QVariant> &a) {
                                 QCOMPARE(a.at(0).toString(), QStringLiteral("Lunch?"));
                             });
    QTest::newRow("check-in text outlives the engine's")
        << QByteArray("checkIn") << QByteArray("id=chk-7")
        << QByteArray(SIGNAL(eventAttendenceCheckIn(std::string))) << Check([](const QList<QVariant> &a) {
               // Read after kxsim_inject() has returned, so the signal must carry its own copy of
               // the text.
               QCOMPARE(a.at(0).value<std::string>(), std::string("chk-7"));
           });
    QTest::newRow("peer picture address")
        << QByteArray("peerImage") << QByteArray("url=http://127.0.0.1/p.png")
        << QByteArray(SIGNAL(eventPeerImageUrl(std::string))) << Check([](const QList<QVariant> &a) {
               QCOMPARE(a.at(0).value<std::string>(), std::string("http://127.0.0.1/p.png"));
           });
    QTest::newRow("transfer") << QByteArray("transfer") << QByteArray("number=5002")
                              << QByteArray(SIGNAL(eventTransferInfo(kx::engine::KXTransferInfo)))
                              << Check([](const QList<QVariant> &a) {
                                     QCOMPARE(a.at(0).value<KXTransferInfo>().conference_number,
                                              std::string("5002"));
                                 });
    QTest::newRow("remote mute") << QByteArray("remoteMute") << QByteArray("muted=true")
                                 << QByteArray(SIGNAL(eventMicMutedShow(bool)))
                                 << Check([](const QList<QVariant> &a) { QCOMPARE(a.at(0).toBool(), true); });
    QTest::newRow("wait queue") << QByteArray("waitQueue") << QByteArray("size=4")
                                << QByteArray(SIGNAL(eventWaitQueue(int)))
                                << Check([](const QList<QVariant> &a) { QCOMPARE(a.at(0).toInt(), 4); });
}

void TestKXSdkManager::engineEventsArriveOnGuiThread()
{
    QFETCH(QByteArray, event);
    QFETCH(QByteArray, args);
    QFETCH(QByteArray, signal);
    QFETCH(Check, check);

    CKXSdkManager *manager = CKXSdkManager::m_pInstance;
    // In-conference notices need a running call.
    QSignalSpy connected(manager, &CKXSdkManager::eventCallConnected);
    QVERIFY(manager->joinConferenceWithLocation("conf.example", 443, "4001", 0, "Ann", ""));
    QVERIFY(connected.wait(5000));
    // First the engine comes to rest, then the events it queued for this thread are delivered.
    // Otherwise leftovers from joining could reach the new spy and spoil its count of one.
    QVERIFY(waitIdle());
    QCoreApplication::processEvents();

    QSignalSpy spy(manager, signal.constData());
    // A signature that does not match a signal of the manager makes the spy invalid; without this
    // check that would show up only as a timeout.
    QVERIFY(spy.isValid());
    ThreadProbe probe;
    QVERIFY(connect(manager, signal.constData(), &probe, SLOT(hit())));
    QCOMPARE(kxsim_inject(event.constData(), args.constData()), 0);
    // wait() succeeds only for a signal that arrives after it has started, so delivery has to come
    // through the event loop.
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.count(), 1);
    // A failing QCOMPARE inside the lambda returns from the lambda alone. The test is still marked
    // as failed, but the lines below run on.
    check(spy.at(0));
    QCOMPARE(probe.threads.size(), 1);
    QCOMPARE(probe.threads.at(0), QThread::currentThreadId());
}

// Creates a QCoreApplication without a display, which still gives the event loop that queued
// signals and the waits depend on. The moc include after it is needed because classes with
// Q_OBJECT are defined in this source file.
QTEST_GUILESS_MAIN(TestKXSdkManager)
#include "tst_kxsdkmanager.moc"
