#pragma once

// What the in-call window tests share: private stores, the simulated engine
// with its demo world, a signed-in demo user, and the in-call window at a
// chosen scale.

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QtTest>

#include <vector>

#include "engine/kxsdk/kxsim.h"
#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "incallchat.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/incall/layoutbackgrounddlg.h"

namespace incalltest {

using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CCallController;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

inline const char *kServer = "meet.talvesk.example";

inline QString programFolder() { return vymtest::testRoot() + "/program"; }

inline void initStores(const QString &appConfig)
{
    QDir().mkpath(programFolder());
    QFile f(programFolder() + "/app-config.ini");
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(appConfig.toUtf8());
    f.close();
    CUserConfigUtils::initInstance(QFile::encodeName(programFolder() + "/TalveskVym").constData());
}

inline CLoginManager *lm() { return CLoginManager::getInstance(); }
inline CCallController *cc() { return CCallController::getInstance(); }

// The adapter and an initialised engine with the demo world, the chat window
// handed to the in-call side, signed in as demo.
inline bool startEngineSignedIn()
{
    CUserConfigUtils::getInstance()->setServiceType(1);
    CUserConfigUtils::getInstance()->setServerAddress(1, kServer);
    lm()->initKXSdkManagerInstance();
    lm()->initialize();
    vymtest::handChatWindowToInCall();
    if (!lm()->login(kServer, "demo", "Demo@2024", false))
        return false;
    return QTest::qWaitFor([] { return lm()->m_loginStatus == enums::LoggedIn; }, 10000);
}

inline QStringList journal()
{
    QStringList out;
    const int n = kxsim_journal_size();
    std::vector<char> buf(4096);
    for (int i = 0; i < n; ++i)
        if (kxsim_journal_entry(i, buf.data(), int(buf.size())) >= 0)
            out.append(QString::fromUtf8(buf.data()));
    return out;
}

inline int journalCount(const QString &operation)
{
    int n = 0;
    for (const QString &e : journal())
        if (e.startsWith(operation + "("))
            ++n;
    return n;
}

inline bool endCall()
{
    if (cc()->m_callStatus == enums::Idle || cc()->m_callStatus == enums::Ended)
        return true;
    cc()->leaveConf();
    return QTest::qWaitFor([] { return cc()->m_callStatus == enums::Ended || cc()->m_callStatus == enums::Idle; },
                           10000);
}

// The in-call window on a screen whose scale comes out as `scale`.
class ScaledWindow : public kx_app::views::CLayoutBackgroundDlg
{
public:
    // Handed the call model, the sign-in model and the engine adapter as the window coordinator hands them.
    explicit ScaledWindow(double scale)
        : CLayoutBackgroundDlg(cc(), lm(), vymtest::meetingModel(), kx_app::models::CKXSdkManager::m_pInstance),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }
    // Another scale for the same window (the next screen check applies it).
    void setScaleForTest(double scale)
    {
        m_avail = QRect(0, 0, int(1600 * scale), int(900 * scale));
        m_lastAvailableWidth = m_avail.width();
        m_lastAvailableHeight = m_avail.height();
        setScreenChanged();
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// The window with the overlays and separate windows it owns painted where
// they stand on the screen.
inline QString saveComposite(QWidget *window, const QList<QWidget *> &above, const QString &name)
{
    QPixmap pix = window->grab();
    QPainter p(&pix);
    for (QWidget *w : above)
        if (w && w->isVisible())
            p.drawPixmap(w->pos() - window->pos(), w->grab());
    p.end();
    const QString path = vymtest::screenshotDir() + "/" + name + ".png";
    return pix.save(path) ? path : QString();
}

// One row of a floating-window geometry table: printed, and appended to
// <screenshots>/<file> (the test removes the file when it starts).
inline void geometryRow(const QString &file, const QString &what, double scale, const QString &step,
                        const QRect &window, const QRect &floating)
{
    const QString line = QString("%1  scale %2  %3  window %4,%5 %6x%7  at %8,%9 %10x%11")
                             .arg(what)
                             .arg(scale)
                             .arg(step, -12)
                             .arg(window.x())
                             .arg(window.y())
                             .arg(window.width())
                             .arg(window.height())
                             .arg(floating.x())
                             .arg(floating.y())
                             .arg(floating.width())
                             .arg(floating.height());
    // A waiting check asks more than once: one row for each place.
    static QString last;
    if (line == last)
        return;
    last = line;
    qInfo().noquote() << line;
    QFile f(vymtest::screenshotDir() + "/" + file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        f.write((line + "\n").toUtf8());
}

} // namespace incalltest
