// Every engine event of the one list (engine/kxsdkevents.h) travels from the
// observer to the adapter: emitted on an engine thread, it arrives on the GUI
// thread once, under the same name, with the same arguments, and no other event
// arrives with it.

#include <QtTest>

#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/kxsdkeventobserver.h"
#include "enginefixture.h"

using namespace kx::engine;
using namespace enginetest;
using kx_app::models::CKXSdkEventObserver;

using Relay = std::function<void(int index)>;
// Lets a std::function travel through a QTest data column, which stores its values as metatypes.
Q_DECLARE_METATYPE(Relay)

namespace {

const char *kWorld = R"(
[server]
reachable = *
latency_ms = 1
)";

// One field of each record that the test fills with a value of its own: a record
// that arrives with that value was copied through, not made anew. A record type
// new to the list needs its line here.
template <typename T>
struct Probe;
// Builds two accessors to the same field: the writable one serves fill, the const one serves same.
// The primary template has no definition, so a record without a line below stops the build instead
// of passing unchecked.
#define PROBE(Type, field)                                                                 \
    template <>                                                                            \
    struct Probe<Type>                                                                     \
    {                                                                                      \
        static auto &of(Type &t) { return t.field; }                                       \
        static const auto &of(const Type &t) { return t.field; }                           \
    };
PROBE(KXError, msg)
PROBE(KXWarn, msg)
PROBE(KXUserInfo, username)
PROBE(KXCallInfo, peer)
PROBE(KXContentInfo, senderName)
PROBE(KXWhiteBoardInfo, server)
PROBE(KXLayoutIndication, speaker_name)
PROBE(KXSite, name)
PROBE(KXLayoutSpeakerIndication, speaker_name)
PROBE(KXRecordingInfo, state)
PROBE(KXMessageOverlay, content)
PROBE(KXVolume, volume)
PROBE(KXPageInfo, current_page)
PROBE(KXChatGroupInfo, chat_grp_id)
PROBE(KXDevice, name)
PROBE(KXWatermarkOptions, extraValue)
PROBE(KXConfChatOptions, range)
PROBE(KXConferenceInfo, confName)
PROBE(KXWhiteListConfig, whiteList)
PROBE(KXHosterInfo, confId)
PROBE(KXTransferInfo, conference_number)
PROBE(KXFrame, frame_int1)
PROBE(KXCommonInfo, info)
PROBE(KXContentSourceStatus, x)
#undef PROBE

// The value the test gives event number `n`.
void fill(std::string &v, int n) { v = "event " + std::to_string(n); }
void fill(QString &v, int n) { v = QStringLiteral("event %1").arg(n); }
// The received tuple starts out value-initialised, with false here, so true can be told apart from
// a value that was not delivered.
void fill(bool &v, int) { v = true; }
void fill(KX_DEVICE_TYPE &v, int) { v = KX_DEVICE_CAMERA; }
template <typename T>
std::enable_if_t<std::is_arithmetic<T>::value> fill(T &v, int n)
{
    // Adding 2 keeps the value clear of 0 and 1, the likeliest defaults: event 0 sends 2, event 5
    // sends 7.
    v = T(n + 2);
}
// Fills a record through its probe field. The overloads for strings and numbers must stay above
// this one, because the nested call on a plain number finds just what is declared before it.
template <typename T>
std::enable_if_t<std::is_class<T>::value> fill(T &v, int n)
{
    fill(Probe<T>::of(v), n);
}

template <typename T>
std::enable_if_t<!std::is_class<T>::value || std::is_same<T, std::string>::value
                     || std::is_same<T, QString>::value,
                 bool>
same(const T &a, const T &b)
{
    return a == b;
}
// Compares records by the probe field alone; strings are classes too, so they are excluded here
// and go to the overload above, which compares them whole.
template <typename T>
std::enable_if_t<std::is_class<T>::value && !std::is_same<T, std::string>::value
                     && !std::is_same<T, QString>::value,
                 bool>
same(const T &a, const T &b)
{
    return same(Probe<T>::of(a), Probe<T>::of(b));
}

// The leading true gives an event without parameters a result: its empty pack counts as equal.
template <typename Tuple, size_t... I>
bool sameAll(const Tuple &a, const Tuple &b, std::index_sequence<I...>)
{
    return (true && ... && same(std::get<I>(a), std::get<I>(b)));
}

// Names in list order, read back from the list itself.
QList<QByteArray> listedNames()
{
    QList<QByteArray> names;
#define NAME_OF(name, params) names.append(QByteArrayLiteral(#name));
    KX_SDK_EVENTS(NAME_OF)
#undef NAME_OF
    return names;
}

// Starts at methodOffset to leave out the signals inherited from QObject, and keeps declaration
// order, which the comparison with the list depends on.
QList<QByteArray> signalNames(const QMetaObject &mo)
{
    QList<QByteArray> names;
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Signal)
            names.append(mo.method(i).name());
    return names;
}

// Spies on every listed signal of the adapter.
struct AllSpies
{
    // Spies are created in list order, so spies.at(i) watches the event that has index i in the
    // data table.
    explicit AllSpies(CKXSdkManager *m)
    {
#define SPY_ON(name, params) spies.append(new QSignalSpy(m, &CKXSdkManager::name));
        KX_SDK_EVENTS(SPY_ON)
#undef SPY_ON
    }
    ~AllSpies() { qDeleteAll(spies); }
    int total() const
    {
        int n = 0;
        for (const QSignalSpy *s : spies)
            n += s->count();
        return n;
    }
    QList<QSignalSpy *> spies;
};

// Args is deduced from both member pointers, so a row compiles just when the observer's signal and
// the adapter's signal take the same parameter types.
template <typename... Args>
void checkRelay(int index, void (CKXSdkEventObserver::*from)(Args...),
                void (CKXSdkManager::*to)(Args...))
{
    CKXSdkManager *adapter = CKXSdkManager::m_pInstance;
    QVERIFY(adapter);
    CKXSdkEventObserver *observer = adapter->eventObserver();
    QVERIFY(observer);

    using Values = std::tuple<std::decay_t<Args>...>;
    // One decayed value per parameter, so events of any arity and with reference parameters share
    // this function.
    Values sent;
    std::apply([index](auto &...v) { (fill(v, index), ...); }, sent);

    AllSpies spies(adapter);
    Values received;
    int arrivals = 0;
    bool onGuiThread = true;
    QObject context;
    QObject::connect(adapter, to, &context, [&](Args... a) {
        received = Values(a...);
        ++arrivals;
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
    });

    // As the engine does: from a thread of its own, the relay then runs queued.
    std::thread engineThread([&] { std::apply([&](auto &...v) { (observer->*from)(v...); }, sent); });
    engineThread.join();

    QTRY_COMPARE_WITH_TIMEOUT(arrivals, 1, 20000);
    // A duplicate delivery would still be waiting in the queue when the first one ends the wait
    // above, so the queue is drained once more before counting again.
    QCoreApplication::processEvents();
    QCOMPARE(arrivals, 1);
    QVERIFY(onGuiThread);
    QVERIFY(sameAll(sent, received, std::index_sequence_for<Args...>{}));
    // The spy at this index must hold the one arrival, and the total of 1 then rules out that any
    // other listed signal fired along with it.
    QCOMPARE(spies.spies.at(index)->count(), 1);
    QCOMPARE(spies.total(), 1);
}

} // namespace

class TestKXEventRelay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void bothSidesDeclareTheList();
    void everyEventIsRelayed_data();
    void everyEventIsRelayed();
};

void TestKXEventRelay::initTestCase()
{
    QVERIFY(startEngine("world", kWorld));
    // The rows count signals exactly, so the engine has to report idle before the first row emits
    // anything.
    QVERIFY(waitIdle());
}

void TestKXEventRelay::cleanupTestCase()
{
    stopEngine();
}

void TestKXEventRelay::bothSidesDeclareTheList()
{
    const QList<QByteArray> names = listedNames();
    // Pins the length of the list: adding or removing an event means changing this number on
    // purpose.
    QCOMPARE(names.size(), 46);
    QCOMPARE(signalNames(CKXSdkEventObserver::staticMetaObject), names);
    QCOMPARE(signalNames(CKXSdkManager::staticMetaObject), names);
    // Same parameter types on both sides, as queued delivery needs them.
    const QMetaObject &o = CKXSdkEventObserver::staticMetaObject;
    const QMetaObject &m = CKXSdkManager::staticMetaObject;
    for (int i = o.methodOffset(); i < o.methodCount(); ++i) {
        const QMetaMethod s = o.method(i);
        if (s.methodType() != QMetaMethod::Signal)
            continue;
        // The lookup uses the full signature, so a parameter type spelled differently on one side
        // fails even if the names agree.
        QVERIFY2(m.indexOfSignal(s.methodSignature()) >= 0, s.methodSignature());
        // A queued connection copies its arguments by metatype, and an unknown type could not be
        // copied that way.
        for (int p = 0; p < s.parameterCount(); ++p)
            QVERIFY2(s.parameterType(p) != QMetaType::UnknownType, s.methodSignature());
    }
}

void TestKXEventRelay::everyEventIsRelayed_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Relay>("relay");
    int index = 0;
// The macro wraps each event's own checkRelay instantiation in the common Relay type, so events
// with different signatures fit one column. The index is streamed before it is raised, which makes
// the first event 0.
#define ROW(name, params)                                                                  \
    QTest::newRow(#name) << index << Relay([](int i) {                                     \
        checkRelay(i, &CKXSdkEventObserver::name, &CKXSdkManager::name);                   \
    });                                                                                    \
    ++index;
    KX_SDK_EVENTS(ROW)
#undef ROW
}

void TestKXEventRelay::everyEventIsRelayed()
{
    QFETCH(int, index);
    QFETCH(Relay, relay);
    relay(index);
}

QTEST_MAIN(TestKXEventRelay)
#include "tst_kxeventrelay.moc"
