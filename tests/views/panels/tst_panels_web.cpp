// The in-call web dialogs: titles, maximise and restore, close left to the
// owner, page operations handed to the web form. No page is loaded here; the
// web form itself is tested with the web engine in tests/views/web.
#include "panelsfixture.h"

#include "../web/webfixture.h"
#include "views/panels/web/confgroupingdlg.h"
#include "views/panels/web/confinvitedlg.h"
#include "views/panels/web/confmngtdlg.h"
#include "views/webengine/webbrowserwrapperform.h"
#include "webpagemodels.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <memory>

using namespace kx_app::views;
using panelstest::AtScale;

// Every test builds its own dialog with make(), so no window state carries over from one test to
// the next. The page is played by emitting the web form's title signals from outside.
class TstPanelsWeb : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void family_data();
    void family();
    void titles_data();
    void titles();
    void maximiseAndRestore();
    void closeIsTheOwnersChoice();
    void screenshots_data();
    void screenshots();
};

namespace {

// AtScale wraps the dialog at the wanted scale. Names other than the first two fall through to
// CConfMngtDlg, so a new dialog class needs its own branch here; family() would notice a mix-up by
// comparing objectName() with the name asked for.
std::unique_ptr<CConfWebDlgBase> make(const QString &cls, double scale = 1.0)
{
    if (cls == "CConfGroupingDlg")
        return std::make_unique<AtScale<CConfGroupingDlg>>(scale, vymtest::webPageModels());
    if (cls == "CConfInviteDlg")
        return std::make_unique<AtScale<CConfInviteDlg>>(scale, vymtest::webPageModels());
    return std::make_unique<AtScale<CConfMngtDlg>>(scale, vymtest::webPageModels());
}

} // namespace

void TstPanelsWeb::initTestCase()
{
    // Qt Test runs this slot before the others, so the stores exist before make() constructs the
    // first dialog.
    panelstest::initStores("[Config]\n");
}

void TstPanelsWeb::family_data()
{
    // The types given here must match the QFETCH types in family(), and each row streams its
    // values in column order.
    QTest::addColumn<QString>("cls");
    QTest::addColumn<int>("pageType");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("title");
    QTest::newRow("grouping") << "CConfGroupingDlg" << 5 << QSize(662, 570) << "";
    QTest::newRow("invite") << "CConfInviteDlg" << 4 << QSize(760, 592) << "Invite";
    QTest::newRow("attendees") << "CConfMngtDlg" << 1 << QSize(662, 570) << "";
}

void TstPanelsWeb::family()
{
    QFETCH(QString, cls);
    QFETCH(int, pageType);
    QFETCH(QSize, size);
    QFETCH(QString, title);
    auto dlg = make(cls);
    QCOMPARE(dlg->objectName(), cls);
    QCOMPARE(dlg->webForm()->urlType(), pageType);
    QCOMPARE(dlg->size(), size);
    // Titles that follow the page start empty until the page reports one.
    QCOMPARE(dlg->titleLabel()->text(), title);
    QCOMPARE(dlg->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    // The dialog is never shown in this test, so isVisible() would be false for both buttons.
    // isHidden() still tells them apart.
    QVERIFY(dlg->restoreButton()->isHidden());
    QVERIFY(!dlg->maxButton()->isHidden());
    QCOMPARE(dlg->webForm()->parentWidget(), dlg.get());
}

void TstPanelsWeb::titles_data()
{
    QTest::addColumn<QString>("cls");
    QTest::addColumn<QStringList>("pageTitles");
    QTest::addColumn<QString>("shown");
    QTest::newRow("page title") << "CConfGroupingDlg" << QStringList{"Sub-conferences"} << "Sub-conferences";
    // The second title is an address carrying a token. It must leave the earlier title standing,
    // so the token never reaches the title bar.
    QTest::newRow("token kept out") << "CConfMngtDlg"
                                    << QStringList{"Attendees list", "http://127.0.0.1/h5/ctl?token=abc"}
                                    << "Attendees list";
    // The blanks around the name check that it is recognised after trimming, and that the dialog's
    // own default title is shown in its place.
    QTest::newRow("product name") << "CConfGroupingDlg" << QStringList{" Vymora "} << "Grouping";
    QTest::newRow("product name attendees") << "CConfMngtDlg" << QStringList{"Vymora"} << "Attendees";
    // A blank title is not replaced by the default: the two spaces are expected in the label
    // exactly as sent.
    QTest::newRow("blank empties") << "CConfMngtDlg" << QStringList{"Attendees list", "  "} << "  ";
    QTest::newRow("invite ignores the page") << "CConfInviteDlg" << QStringList{"Something"} << "Invite";
}

void TstPanelsWeb::titles()
{
    QFETCH(QString, cls);
    QFETCH(QStringList, pageTitles);
    QFETCH(QString, shown);
    auto dlg = make(cls);
    for (int i = 0; i < pageTitles.size(); ++i) {
        // Titles alternate between the two signals, starting with sigtitleChanged. A row with one
        // title therefore exercises only that signal, and in a row with two the second arrives
        // through sigtitleFinished.
        if (i % 2)
            emit dlg->webForm()->sigtitleFinished(pageTitles.at(i));
        else
            emit dlg->webForm()->sigtitleChanged(pageTitles.at(i));
    }
    QCOMPARE(dlg->titleLabel()->text(), shown);
    // The text comes from a web page, so the label must show any markup in it literally and not
    // render it as rich text.
    QCOMPARE(dlg->titleLabel()->textFormat(), Qt::PlainText);
}

void TstPanelsWeb::maximiseAndRestore()
{
    auto dlg = make("CConfMngtDlg");
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    const QRect before = dlg->geometry();
    // The expected geometry below is taken from the screen under the cursor, so the cursor is
    // first put inside the dialog.
    QCursor::setPos(before.center());
    dlg->maxButton()->click();
    QVERIFY(dlg->isMaximised());
    QVERIFY(dlg->maxButton()->isHidden());
    QVERIFY(!dlg->restoreButton()->isHidden());
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    QVERIFY(screen);
    QCOMPARE(dlg->size(), screen->availableGeometry().size());
    QCOMPARE(dlg->pos(), screen->availableGeometry().topLeft());
    // Maximising is done by setting the geometry to the available area. The window system's own
    // maximised state must stay unset.
    QVERIFY(!(dlg->windowState() & Qt::WindowMaximized));
    dlg->restoreButton()->click();
    QVERIFY(!dlg->isMaximised());
    QCOMPARE(dlg->size(), before.size());
    // The window system may apply the move late, so the position is polled while the size is
    // compared at once.
    QTRY_COMPARE(dlg->pos(), before.topLeft());
}

void TstPanelsWeb::closeIsTheOwnersChoice()
{
    auto dlg = make("CConfInviteDlg");
    QSignalSpy closed(dlg.get(), &CConfWebDlgBase::sigClose);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->closeButton()->click();
    QCOMPARE(closed.count(), 1);
    QVERIFY(dlg->isVisible());
    // Closing the window itself takes the same route as the button: the signal count goes from 1
    // to 2 and the dialog stays open.
    dlg->close();
    QCOMPARE(closed.count(), 2);
    QVERIFY(dlg->isVisible());
    // The owner releases the page and hides the dialog.
    connect(dlg.get(), &CConfWebDlgBase::sigClose, dlg.get(), [&] {
        dlg->releaseWebPage();
        dlg->hide();
    });
    // The handler runs directly inside click(), as both ends live in one thread, so the result can
    // be checked without waiting.
    dlg->closeButton()->click();
    QVERIFY(!dlg->isVisible());
}

void TstPanelsWeb::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstPanelsWeb::screenshots()
{
    QFETCH(double, scale);
    for (const QString &cls : {QStringLiteral("CConfGroupingDlg"), QStringLiteral("CConfInviteDlg"),
                               QStringLiteral("CConfMngtDlg")}) {
        auto dlg = make(cls, scale);
        // Dialogs that follow the page start with an empty title, so one is reported before the
        // picture is taken.
        emit dlg->webForm()->sigtitleFinished("Vymora");
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QTRY_COMPARE(dlg->scale(), scale);
        // Waits until the layout has given the label at least the width its text needs, so that
        // the picture shows no cut-off title.
        QTRY_VERIFY(dlg->titleLabel()->width() >= dlg->titleLabel()->sizeHint().width());
        // mid(1) drops the leading C, so CConfInviteDlg gives the base name
        // panels_web_confinvitedlg. An empty result from saveScreenshot fails the test.
        QVERIFY(!vymtest::saveScreenshot(dlg.get(), panelstest::shotName("panels_web_" + cls.mid(1).toLower(), scale))
                     .isEmpty());
    }
}

int main(int argc, char *argv[])
{
    // The web engine has to be prepared before the application object exists.
    webtest::prepareWebEngine();
    QApplication app(argc, argv);
    // Declared after app, so the test object is destroyed before it.
    TstPanelsWeb t;
    return webtest::runTests(app, &t, argc, argv);
}

#include "tst_panels_web.moc"
