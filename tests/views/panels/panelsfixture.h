#pragma once

// What the panel tests share: the stores on a private program folder, the
// simulated engine in a meeting, the engine's journal, and widgets held at a
// chosen screen scale.

#include <QDir>
#include <QFile>
#include <QRect>
#include <QtTest>

#include "../../engine/enginefixture.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "testsupport.h"

namespace panelstest {

using kx_app::helpers::CAppConfigUtils;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CKXSdkManager;

inline QString programFolder()
{
    return vymtest::testRoot() + "/program";
}

// Writes app-config.ini before anything reads it, then opens the user store.
inline void initStores(const QString &appConfig)
{
    QDir().mkpath(programFolder());
    QFile f(programFolder() + "/app-config.ini");
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(appConfig.toUtf8());
    f.close();
    CUserConfigUtils::initInstance(QFile::encodeName(programFolder() + "/TalveskVym").constData());
}

inline const char *world()
{
    return R"(
[server]
reachable = *
latency_ms = 1
ring_ms = 10

[media]
frame_rate = 15
frame_width = 640
frame_height = 360

[meeting.6001]
name = Panel check
sites = 2
site_names = North, East
)";
}

// A live adapter over the simulated engine, in meeting 6001 when asked.
inline bool startEngine(bool inMeeting)
{
    if (!enginetest::startEngine("world", world()))
        return false;
    if (!inMeeting)
        return true;
    QSignalSpy connected(CKXSdkManager::m_pInstance.operator->(), &CKXSdkManager::eventCallConnected);
    if (!CKXSdkManager::m_pInstance->joinConferenceWithLocation("media.example", 443, "6001", 0,
                                                                QStringLiteral("Tester"), ""))
        return false;
    if (connected.isEmpty() && !connected.wait(5000))
        return false;
    // The join's later events (chat options, roster) are logged on the
    // engine's thread; Qt Test's logger must not get them while it moves from
    // one test function to the next.
    return enginetest::waitIdle();
}

// A screen whose available area gives the wanted scale (1600 x 900 is 1.0).
inline QRect screenFor(double scale)
{
    return QRect(0, 0, int(1600 * scale), int(900 * scale));
}

// The widget as it would stand on a screen of the given scale.
template<class W>
class AtScale : public W
{
public:
    template<class... Args>
    explicit AtScale(double scale, Args &&...args)
        : W(std::forward<Args>(args)...)
        , m_avail(screenFor(scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

inline QString shotName(const QString &name, double scale)
{
    return name + (scale > 1.0 ? QStringLiteral("_x1.5") : QStringLiteral("_x1"));
}

} // namespace panelstest
