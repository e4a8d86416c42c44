/*
 * Runs the simulated engine behind the adapter and gives a test two views of the outcome: the
 * operations the engine journalled and the signals the adapter emitted. startEngine writes the
 * world file, creates the adapter singleton and initialises it from that folder; stopEngine undoes
 * this and must close each start. The journal helpers take a fresh snapshot from the simulator on
 * every call, so waitIdle belongs before them when the engine still has work queued. Recorder
 * connects to a live adapter, hence it is built after startEngine, and it fills its lists while
 * the event loop of its own thread runs.
 */
#pragma once

// What the adapter tests share: a world file for the simulated engine, the
// engine's journal of operations, and the adapter's start and stop.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <vector>

#include "engine/kxsdk/kxsim.h"
#include "engine/kxsdkmanager.h"
#include "testsupport.h"

namespace enginetest {

using kx_app::models::CKXSdkManager;

// Writes <test root>/<folder>/talveskrc and returns the folder.
inline QString writeWorld(const QString &folder, const QString &ini)
{
    const QString dir = vymtest::testRoot() + "/" + folder;
    QDir().mkpath(dir);
    // Truncate makes a second call with the same folder replace the earlier world instead of
    // leaving old lines behind the new ones.
    QFile f(dir + "/talveskrc");
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(ini.toUtf8());
    return dir;
}

// Copies the simulator's journal out entry by entry, in journal order; entries reported with a
// negative length are skipped.
inline QStringList journal()
{
    QStringList out;
    const int n = kxsim_journal_size();
    std::vector<char> buf(4096);
    for (int i = 0; i < n; ++i) {
        const int len = kxsim_journal_entry(i, buf.data(), int(buf.size()));
        // The length leaves out the terminating zero: 4095 bytes still fit the 4096-byte buffer,
        // while 4096 bytes force a resize to 4097 and a second read. The larger buffer is kept for
        // the entries that follow.
        if (len >= int(buf.size())) {
            buf.resize(size_t(len) + 1);
            kxsim_journal_entry(i, buf.data(), int(buf.size()));
        }
        if (len >= 0)
            out.append(QString::fromUtf8(buf.data()));
    }
    return out;
}

// Entries of one operation, e.g. journalOf("enableMic").
inline QStringList journalOf(const QString &operation)
{
    // The appended parenthesis makes the match exact: "enableMic" finds "enableMic(1)" but not
    // "enableMicTest(1)".
    QStringList out;
    for (const QString &e : journal())
        if (e.startsWith(operation + "("))
            out.append(e);
    return out;
}

// Reduces the journal to bare operation names for order checks; an entry without a parenthesis is
// kept whole, since left(-1) returns the full string.
inline QStringList operations()
{
    QStringList out;
    for (const QString &e : journal())
        out.append(e.left(e.indexOf('(')));
    return out;
}

// False means the engine did not report idle within timeoutMs, so wrap the call in QVERIFY before
// relying on the journal.
inline bool waitIdle(int timeoutMs = 5000)
{
    return kxsim_wait_idle(timeoutMs) == 1;
}

// A live adapter with an initialised engine reading `ini` as its world.
inline bool startEngine(const QString &folder, const QString &ini)
{
    const QString dir = writeWorld(folder, ini);
    // Fails before the singleton is created, so an unwritable folder leaves no adapter to release.
    if (dir.isEmpty())
        return false;
    CKXSdkManager::initInstance();
    // The byte array is a named local because the raw pointer taken from it must stay valid for
    // the whole initialize call.
    const QByteArray path = QDir::toNativeSeparators(dir).toLocal8Bit();
    return CKXSdkManager::m_pInstance->initialize(path.constData(), "talveskrc") == 0;
}

inline void stopEngine()
{
    CKXSdkManager::releaseInstance();
    // Forced results belong to the simulator and not to the adapter instance, so they are cleared
    // separately to keep them out of the next start.
    kxsim_clear_forced_results();
}

} // namespace enginetest

namespace enginetest {

// Records the adapter's signals in the order the GUI thread sees them, with the
// thread each arrived on and copies of the records the tests look at.
class Recorder : public QObject
{
public:
    // Each lambda stores its record first and then calls note. Passing this as context runs them
    // on the recorder's thread and drops the connections when the recorder is destroyed.
    explicit Recorder(CKXSdkManager *m)
    {
        using M = CKXSdkManager;
        using namespace kx::engine;
        connect(m, &M::eventError, this, [this](KXError e) {
            errors.append(e);
            note("error");
        });
        connect(m, &M::eventLoginSucceed, this, [this](KXUserInfo u) {
            users.append(u);
            note("login");
        });
        connect(m, &M::eventRegister, this, [this](bool r) {
            registered.append(r);
            note("register");
        });
        connect(m, &M::eventCallConnected, this, [this](KXCallInfo c) {
            calls.append(c);
            note("connected");
        });
        // Shares the calls list with eventCallConnected; names tells which signal brought which
        // entry. The three device signals share devices in the same way.
        connect(m, &M::eventCallPeerConnected, this, [this](KXCallInfo c) {
            calls.append(c);
            note("peerConnected");
        });
        connect(m, &M::eventCallEnd, this, [this](KXCallInfo c) {
            ends.append(c);
            note("end");
        });
        connect(m, &M::eventJoinConferenceIndication, this, [this](KXCallInfo c) {
            incoming.append(c);
            note("incoming");
        });
        connect(m, &M::eventConferenceInfo, this, [this](KXConferenceInfo c) {
            conferences.append(c);
            note("conferenceInfo");
        });
        connect(m, &M::eventHosterInfo, this, [this](KXHosterInfo h) {
            hosters.append(h);
            note("hosterInfo");
        });
        connect(m, &M::eventLayoutIndication, this, [this](KXLayoutIndication l) {
            layouts.append(l);
            note("layout");
        });
        connect(m, &M::eventParticipant, this, [this](int n) {
            participants.append(n);
            note("participant");
        });
        connect(m, &M::eventInConfChatOptions, this, [this](KXConfChatOptions) {
            note("chatOptions");
        });
        connect(m, &M::eventNotifyChatInfo, this, [this](KXChatGroupInfo c) {
            chats.append(c);
            note("chatInfo");
        });
        connect(m, &M::eventContent, this, [this](KXContentInfo c) {
            contents.append(c);
            note("content");
        });
        connect(m, &M::eventDeviceAdded, this, [this](KXDevice d) {
            devices.append(d);
            note("deviceAdded");
        });
        connect(m, &M::eventDeviceRemoved, this, [this](KXDevice d) {
            devices.append(d);
            note("deviceRemoved");
        });
        connect(m, &M::eventCurrentDeviceChanged, this, [this](KXDevice d) {
            devices.append(d);
            note("currentDevice");
        });
        // Appends to both lists, so volumeTypes[i] is the device type of volumes[i].
        connect(m, &M::eventVolume, this, [this](KX_DEVICE_TYPE t, KXVolume v) {
            volumeTypes.append(t);
            volumes.append(v);
            note("volume");
        });
        connect(m, &M::eventUploadFeedback, this, [this](int n) {
            feedback.append(n);
            note("uploadFeedback");
        });
    }

    int count(const QString &name) const { return names.count(name); }
    // Holds for an empty recording too, so check that something arrived as well.
    bool allOnGuiThread() const
    {
        for (Qt::HANDLE t : threads)
            if (t != guiThread)
                return false;
        return true;
    }
    // A list added to the class must be cleared here too; guiThread stays as it was.
    void reset()
    {
        names.clear();
        threads.clear();
        errors.clear();
        users.clear();
        registered.clear();
        calls.clear();
        ends.clear();
        incoming.clear();
        conferences.clear();
        hosters.clear();
        layouts.clear();
        participants.clear();
        chats.clear();
        contents.clear();
        devices.clear();
        volumeTypes.clear();
        volumes.clear();
        feedback.clear();
    }

    QStringList names;
    QList<Qt::HANDLE> threads;
    // Taken when the recorder is constructed, which therefore has to happen on the GUI thread.
    Qt::HANDLE guiThread = QThread::currentThreadId();
    QList<kx::engine::KXError> errors;
    QList<kx::engine::KXUserInfo> users;
    QList<bool> registered;
    QList<kx::engine::KXCallInfo> calls;
    QList<kx::engine::KXCallInfo> ends;
    QList<kx::engine::KXCallInfo> incoming;
    QList<kx::engine::KXConferenceInfo> conferences;
    QList<kx::engine::KXHosterInfo> hosters;
    QList<kx::engine::KXLayoutIndication> layouts;
    QList<int> participants;
    QList<kx::engine::KXChatGroupInfo> chats;
    QList<kx::engine::KXContentInfo> contents;
    QList<kx::engine::KXDevice> devices;
    QList<kx::engine::KX_DEVICE_TYPE> volumeTypes;
    QList<kx::engine::KXVolume> volumes;
    QList<int> feedback;

private:
    // The one place that writes names and threads, which keeps threads[i] the thread of names[i].
    void note(const QString &name)
    {
        names.append(name);
        threads.append(QThread::currentThreadId());
    }
};

} // namespace enginetest
