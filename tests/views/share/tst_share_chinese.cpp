// The sharing chooser and the sharing bar in Chinese, at scales 1 and 1.8:
// every text they show is found under its class's own translation context,
// so none of them stays English (a context spelt without the namespace left
// the whole subsystem English). Screenshots: share_zh_chooser_<scale>.png,
// share_zh_bar_<scale>.png.

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include "../../engine/enginefixture.h"
#include "app/linguist.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "testsupport.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/share/overlay/backgroundwidget.h"
#include "views/share/overlay/buttonshare.h"
#include "views/share/selectsharecontent.h"

using kx_app::models::CCallController;
using kx_app::models::CKXSdkManager;
using kx_app::models::CLinguist;
using namespace kx_app::views;

namespace {

// The text describes the simulated world: one screen and one window, so both areas of the chooser
// have a source to list. The meeting in it is not joined by these tests.
const char kWorld[] = "[server]\nreachable = *\nlatency_ms = 1\nring_ms = 5\n"
                      "[media]\nscreens = 1920x1080\nwindows = Budget sheet:800x600\n"
                      "[meeting.6002]\nname = Share check\nsites = 2\n";

// The view is made to believe in a screen of 1600x900 times the scale, 2880x1620 at 1.8, and takes
// its own scale from that. m_avail is set after the base constructor has run, and a virtual call
// made in there would reach the base version, so the size counts from later calls on. The tests
// therefore wait for scale() to match.
class Chooser : public CSelectShareContent
{
public:
    explicit Chooser(double scale)
        : CSelectShareContent(CCallController::getInstance(), vymtest::meetingModel()),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// The sharing bar gets its screen size in the same way as the chooser above, so both run at the
// same two scales on one real screen.
class Overlay : public CbackgroundWidget
{
public:
    explicit Overlay(double scale)
        : CbackgroundWidget(CCallController::getInstance(), vymtest::meetingModel()),
          m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

// The texts a window shows: labels, buttons and the tool bar's own buttons.
QStringList shownTexts(QWidget *window)
{
    // isVisibleTo() leaves out widgets hidden inside the window, whether or not the window itself
    // is on screen. The tool bar buttons are asked for shownText() in a search of their own.
    QStringList texts;
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->isVisibleTo(window) && !l->text().isEmpty())
            texts << l->text();
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(window) && !b->text().isEmpty())
            texts << b->text();
    for (CLayoutToolBarButton *b : window->findChildren<CLayoutToolBarButton *>())
        if (b->isVisibleTo(window) && !b->shownText().isEmpty())
            texts << b->shownText();
    return texts;
}

// Taken once in initTestCase(), read by both rows of chooser() and given back in cleanupTestCase()
// before the engine stops.
kx::engine::KXContentSourceList *g_list = nullptr;

} // namespace

class TstShareChinese : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(enginetest::startEngine("share-zh", kWorld));
        kx::engine::KXContentInfo info;
        info.enabled = false;
        info.supportedMode = 2;
        CCallController::getInstance()->slotOnContent(info);
        g_list = CKXSdkManager::m_pInstance->getContentSourceList();
        QVERIFY(g_list);
        CLinguist *linguist = CLinguist::getInstance();
        // The folder comes before the language change, and both before a view is built, so the
        // views are created with Chinese already in force.
        linguist->setTranslationsFolder(QCoreApplication::applicationDirPath() + "/translations");
        linguist->changeLanguage(CLinguist::ZH_CN);
        QCOMPARE(linguist->getLanguage(), CLinguist::ZH_CN);
    }
    void cleanupTestCase()
    {
        CLinguist::getInstance()->changeLanguage(CLinguist::EN_US);
        // cleanupTestCase() also runs when initTestCase() failed early, and then there may be no
        // list to release.
        if (g_list)
            CKXSdkManager::m_pInstance->releaseContentSourceList(g_list);
        enginetest::stopEngine();
    }

    void chooser_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("1") << 1.0;
        QTest::newRow("1.8") << 1.8;
    }
    void chooser()
    {
        QFETCH(double, scale);
        Chooser c(scale);
        // The chooser lives on the stack, so a close must not delete it.
        c.setAttribute(Qt::WA_DeleteOnClose, false);
        c.setContentSourceList(*g_list);
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(c.scale(), scale, 30000);
        const QStringList texts = shownTexts(&c);
        // contains() compares whole entries, so "共享" has to be a text of its own and is not
        // satisfied by "选择共享内容".
        for (const char *chinese : {"选择共享内容", "桌面", "共享"})
            QVERIFY2(texts.contains(QString::fromUtf8(chinese)), qPrintable(texts.join(" | ")));
        for (const char *english : {"Choose to share content", "Desktop", "Share", "Appwindow"})
            QVERIFY2(!texts.contains(QLatin1String(english)), qPrintable(texts.join(" | ")));
        QVERIFY(!vymtest::saveScreenshot(&c, QStringLiteral("share_zh_chooser_%1").arg(scale)).isEmpty());
    }

    void bar_data() { chooser_data(); }
    void bar()
    {
        QFETCH(double, scale);
        Overlay o(scale);
        o.setAttribute(Qt::WA_DeleteOnClose, false);
        // The bar covers the real primary screen, while its scale still follows the faked
        // geometry.
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        o.setFixedSize(s.size());
        o.move(s.topLeft());
        o.showFullScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&o, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(o.scale(), scale, 30000);
        o.refreshShareControlBtnStatus(false);
        o.entershareBtn();
        const QStringList texts = shownTexts(o.propertyWidget());
        for (const char *chinese : {"共享声音", "标注", "暂停", "停止"})
            QVERIFY2(texts.contains(QString::fromUtf8(chinese)), qPrintable(texts.join(" | ")));
        for (const char *english : {"Share Sound", "Drawing", "Pause", "Stop"})
            QVERIFY2(!texts.contains(QLatin1String(english)), qPrintable(texts.join(" | ")));
        // The part before the blank is left open; the test depends on the translated ending alone.
        QVERIFY2(o.shareStatus()->text().endsWith(QString::fromUtf8(" 正在共享屏幕")),
                 qPrintable(o.shareStatus()->text()));
        QTest::qWait(50);
        QVERIFY(!vymtest::saveScreenshot(&o, QStringLiteral("share_zh_bar_%1").arg(scale)).isEmpty());
    }
};

QTEST_MAIN(TstShareChinese)
#include "tst_share_chinese.moc"
