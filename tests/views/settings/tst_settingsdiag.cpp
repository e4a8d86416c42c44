// The network report, network detection and About pages against the simulated
// engine: report rows, statuses, advice and the details window with its copy;
// the detection's timing, report parsing, result rows, titles and errors, the
// empty route list; the About page's version, links and update check; and
// screenshots of each page and window at scale 1 and 1.5.
#include <QtTest>

#include "../../engine/enginefixture.h"
#include "../../widgets/alerthelpers.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "views/common/comboboxignorescroll.h"
#include "views/common/waitingdlg.h"
#include "views/login/logindlg.h"
#include "views/main/maindlgmanager.h"
#include "processcoordinator.h"
#include "views/settings/pages/aboutsettingspage.h"
#include "views/settings/pages/networkdetectionsettingspage.h"
#include "views/settings/pages/networkreportdatatablewidget.h"
#include "views/settings/pages/networkreportsettingspage.h"
#include "views/settings/pages/webreportdatatablewidget.h"
#include "views/settings/pages/webreportdetailsdlg.h"
#include "views/settings/settingsform.h"
#include "views/update/downloadthread.h"

#include <QClipboard>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

using namespace kx_app::views;
using kx::engine::KXDiag;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CKXSdkManager;

// Checks the settings pages in two ways: hand-built reports go straight into the parsers, table
// fillers and pages, while the detection tests go through the simulated engine to a responder
// process. initTestCase must come first, because it writes the app config, learns the responder's
// port and starts the engine with that port in its server list. The tests share this engine, its
// call journal, its forced results and the configured server address, so a test that changes one
// of them puts it back or clears it before counting. The metatype declaration lets KXDiag values
// travel through the data tables as columns.
Q_DECLARE_METATYPE(KXDiag)

namespace {
QString appFolder() { return vymtest::testRoot() + "/diag-app"; }

// Reads one column as text, whether a cell is a plain item or a widget holding a label. A cell
// widget without a label gives an empty string, but a cell with neither item nor widget adds
// nothing, so list index and row number agree only while the column has no such gap.
QStringList column(QTableWidget *t, int col)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) {
        if (QTableWidgetItem *item = t->item(r, col)) {
            out << item->text();
        } else if (QWidget *w = t->cellWidget(r, col)) {
            QLabel *l = w->findChild<QLabel *>();
            out << (l ? l->text() : QString());
        }
    }
    return out;
}

// The two arguments are status levels. Going by the rows below, 1 reads "Normal", 2 "Available"
// and 3 "Poor", while the texts for 4 and 5 depend on the row. The call part keeps its defaults,
// which the tables treat as no call.
KXDiag signedIn(int login, int reg)
{
    KXDiag d;
    d.login_item = {"https://conf.example", login, ""};
    d.register_item = {"sip.example", reg, ""};
    return d;
}

// A call with deliberately uneven levels, so that the tests can tell which direction a row takes
// its status from. The rate is 2 one way and 4 the other, and the report table is expected to show
// the text for 4.
KXDiag inCall()
{
    KXDiag d = signedIn(1, 1);
    d.call.call_item = {"8001", 1, ""};
    d.call.call_text3 = "00:05:10";
    d.call.first_role.role_item = {"1024kbps", 2, ""};
    d.call.second_role.role_item = {"512kbps", 4, ""};
    // The three streams start out identical; the lines after the loop then change single levels.
    for (kx::engine::KXDiagStream *s : {&d.call.audio, &d.call.video, &d.call.content}) {
        s->first_media.media_text1 = "down";
        s->second_media.media_text1 = "up";
        s->first_media.media_item1 = {"good", 1, ""};
        s->second_media.media_item1 = {"good", 1, ""};
        s->first_media.media_item2 = {"0.1%", 1, ""};
        s->stream_item = {"30ms", 1, ""};
    }
    d.call.audio.second_media.media_item1.status = 0; // no audio rows
    // With level 0 for the first direction and 3 for the second, content still gets a row: the
    // report shows "Poor" and the first content row in the details is the "up" one. Audio, with 1
    // and 0, gets none.
    d.call.content.first_media.media_item1.status = 0;
    d.call.content.second_media.media_item1.status = 3;
    return d;
}

template <typename T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QLatin1String(name)); }

// Takes the text between the last slash and the first ".svg", so a sheet with a path ending in
// "/image_ok.svg" gives "image_ok". This holds for a style sheet with a single icon path.
QString sheetIcon(QLabel *l)
{
    const QString s = l->styleSheet();
    const int a = s.lastIndexOf('/') + 1;
    return s.mid(a, s.indexOf(".svg") - a);
}
} // namespace

// Qt Test runs the private slots in the order they are declared here, and calls a slot once per
// row of the function with the same name plus "_data".
class TestSettingsDiag : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void reportTable_data();
    void reportTable();
    void detailsTable();
    void reportPage_data();
    void reportPage();
    void detailsWindowAndCopy();
    void reportScale();
    void parseReport_data();
    void parseReport();
    void resultRowsAndTitles();
    void errorTexts_data();
    void errorTexts();
    void resultsResetEachEvaluation();
    void detectionTimingWithEngine();
    void failedStartReleasesTool();
    void emptyRouteList();
    void aboutPage();
    void aboutUpdateCheckFailed();
    void screenshots_data();
    void screenshots();

private:
    // A member rather than a local, because a failed check returns from the screenshot test at
    // once; cleanupTestCase can then still delete the window before the engine stops.
    std::unique_ptr<CSettingsForm> m_form;
    QProcess m_server; // the development server's network test responder
    // Stays 0 until the responder has reported its port, which is what the wait in initTestCase
    // tests for.
    int m_netPort = 0;
};

// The order matters: the config file is complete before the config object is created, and the port
// is known before the engine starts, since the port is part of the engine's settings.
void TestSettingsDiag::initTestCase()
{
    QDir().mkpath(appFolder());
    QFile app(appFolder() + "/app-config.ini");
    // Truncating drops whatever an earlier run left in the same folder.
    QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // aboutPage relies on both links: the https one must open, and the file one must be refused.
    app.write("[Config]\nShowServiceAgreement=true\nServiceAgreementURL=https://vymora.example/agreement\n"
              "PrivacyPolicyULR=file:///etc/passwd\nRenderMode=qimage\n");
    app.close();
    // The path names a program inside the test's own folder, next to the config file just written,
    // so the real user's settings stay out of the test.
    CUserConfigUtils::initInstance(QFile::encodeName(appFolder() + "/TalveskVym").constData());
    vymtest::processCoordinator();
    CMainDlgManager::getLoginDlg()->setStartupDelayMs(-1);
    m_server.setProgram(QCoreApplication::applicationDirPath() + "/vym-devserver");
    m_server.setArguments({"--control", "--net", "--lifetime", "300"});
    m_server.start();
    QVERIFY(m_server.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    // Gives the responder 10 seconds to name its port, in waits of at most 200 ms. Reading whole
    // lines only means a line that has arrived in part stays buffered until the rest comes.
    while (!m_netPort && t.elapsed() < 10000) {
        m_server.waitForReadyRead(200);
        while (m_server.canReadLine()) {
            const QByteArray line = m_server.readLine().trimmed();
            // The prefix is nine characters long, hence the mid(9) below: "net-port 41000" gives
            // 41000. Text that is not a number gives 0, and the wait goes on.
            if (line.startsWith("net-port "))
                m_netPort = line.mid(9).toInt();
        }
    }
    QVERIFY(m_netPort > 0);
    // Two servers are listed, which is why detectionTimingWithEngine expects two routes. The first
    // is the local responder, so the route selected by default can really be measured.
    QVERIFY(enginetest::startEngine(
        "diag", QString("[server]\nserver_list = 127.0.0.1:%1, media2.example:5070\n").arg(m_netPort)));
    // The user's server is the location server the route list is asked of.
    kx_app::models::CLoginManager::getInstance()->setServiceType(kx_app::models::enums::Enterprise);
    CUserConfigUtils::getInstance()->setServerAddress(1, "127.0.0.1");
}

// Takes things down in reverse: the window goes first because its pages were given the engine's
// manager, then the engine once it is idle, then the responder.
void TestSettingsDiag::cleanupTestCase()
{
    m_form.reset();
    enginetest::waitIdle();
    enginetest::stopEngine();
    // Closing the responder's standard input asks it to end by itself; it is killed if it is still
    // running after five seconds.
    m_server.closeWriteChannel();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

// "normal" is expected while the levels are 1 or 2, and also when there are no rows at all.
// "prompt", the hint to make a call, is expected in every row here except the one with a call.
void TestSettingsDiag::reportTable_data()
{
    QTest::addColumn<KXDiag>("diag");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("signed out") << KXDiag() << QStringList() << QStringList() << true << true;
    QTest::newRow("signed in, no call") << signedIn(1, 2)
                                        << QStringList{"Login service connection status",
                                                       "Registration service connection status"}
                                        << QStringList{"Normal", "Available"} << true << true;
    // Level 4 reads "Timeout" for the login service, but "Unreachable" for the call rate in the
    // last row: the text depends on the row as well as on the level.
    QTest::newRow("level texts 4 and 5") << signedIn(4, 5)
                                         << QStringList{"Login service connection status",
                                                        "Registration service connection status"}
                                         << QStringList{"Timeout", "Register failed"} << false << true;
    // An unknown level leaves the status text empty and still counts as abnormal, so it cannot
    // pass unnoticed as a good result.
    QTest::newRow("level outside 1 to 5") << signedIn(9, 1)
                                          << QStringList{"Login service connection status",
                                                         "Registration service connection status"}
                                          << QStringList{"", "Normal"} << false << true;
    // There is no audio row, and the two call rates share one row, unlike in the details table.
    QTest::newRow("in call") << inCall()
                             << QStringList{"Login service connection status", "Registration service connection status",
                                            "Call status", "Call rate", "Network quality(Video)",
                                            "Network quality(Content)"}
                             << QStringList{"Normal", "Normal", "Normal", "Unreachable", "Normal", "Poor"} << false
                             << false;
}

// Fills a bare table without a page around it. The page number and both flags are results handed
// back through pointers, and the number is expected to go from 0 to 1.
void TestSettingsDiag::reportTable()
{
    QFETCH(KXDiag, diag);
    QFETCH(QStringList, names);
    QFETCH(QStringList, statuses);
    QFETCH(bool, normal);
    QFETCH(bool, prompt);
    QTableWidget table;
    auto *filler = CWebreportDataTableWidget::getInstance();
    filler->initReportTable(&table);
    int page = 0;
    bool bPrompt = false, bNormal = false;
    filler->updateReportTable(&table, diag, &page, &bPrompt, &bNormal);
    QCOMPARE(page, 1);
    QCOMPARE(column(&table, 0), names);
    QCOMPARE(column(&table, 1), statuses);
    QCOMPARE(bNormal, normal);
    QCOMPARE(bPrompt, prompt);
    for (int r = 0; r < table.rowCount(); ++r)
        QCOMPARE(table.item(r, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    filler->updateReportTable(nullptr, diag, &page, &bPrompt, &bNormal); // nothing for no table
}

// Row 0 is a heading, so data starts at row 1: login, registration, call, then download and upload
// rate in rows 4 and 5. Every index below builds on that order.
void TestSettingsDiag::detailsTable()
{
    QTableWidget table;
    auto *filler = CWebreportDataTableWidget::getInstance();
    filler->initDetailsTable(&table);
    filler->updateDetailsTable(&table, inCall());
    const QStringList names = column(&table, 0);
    QCOMPARE(names.mid(0, 6), (QStringList{"Network status", "Login service connection status",
                                          "Registration service connection status", "Call status",
                                          "Call rate(Download)", "Call rate(Upload)"}));
    // The rate levels 2 and 4 appear separately here, as "Available" for download and
    // "Unreachable" for upload.
    QCOMPARE(column(&table, 2).mid(4, 2), (QStringList{"Available", "Unreachable"}));
    QVERIFY(!names.contains("Network quality(Audio)"));
    const int content = names.indexOf("Network quality(Content)");
    QVERIFY(content > 0);
    QCOMPARE(column(&table, 1).at(content), QString("up"));
    QCOMPARE(column(&table, 2).at(content), QString("Poor"));
    // The call row joins the duration and the call's own text, "00:05:10" and "8001", in its
    // middle column.
    QCOMPARE(column(&table, 1).at(3), QString("Duration 00:05:10 8001"));
    // Data rows alternate white and grey, starting with white.
    QCOMPARE(table.cellWidget(1, 0)->objectName(), QString("ColumnTrue"));
    QCOMPARE(table.cellWidget(2, 0)->objectName(), QString("ColumnFalse"));
    QCOMPARE(table.cellWidget(0, 0)->objectName(), QString("ColumnHead"));
    QCOMPARE(table.cellWidget(5, 2)->findChild<QLabel *>()->objectName(), QString("ColumnStatusFalse"));
    // The sizes below are the unscaled ones times 1.5: columns of 176 and 104 become 264 and 156,
    // the heading row goes from 36 to 54 and a data row from 56 to 84.
    filler->updateDetailsScale(&table, 1.5);
    QCOMPARE(table.columnWidth(0), 264);
    QCOMPARE(table.columnWidth(2), 156);
    QCOMPARE(table.rowHeight(0), 54);
    QCOMPARE(table.rowHeight(1), 84);
}

void TestSettingsDiag::reportPage_data()
{
    QTest::addColumn<KXDiag>("diag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QString>("advice");
    // Uses the same levels as the "normal" row, so any difference between the two comes from the
    // advice alone.
    KXDiag advised = signedIn(1, 2);
    advised.advice = 2;
    advised.adviceParam = "conf.example:443";
    // An empty report counts as normal in the table filler, yet the page must show its own title
    // and the error icon for it.
    QTest::newRow("empty") << KXDiag() << "No report currently" << "image_error" << true << QString();
    QTest::newRow("normal") << signedIn(1, 2) << "Network status is normal" << "image_ok" << true << QString();
    QTest::newRow("abnormal") << signedIn(3, 1) << "Network status is abnormal" << "image_error" << true << QString();
    // Advice takes the place of the prompt to make a call, and the parameter is put in brackets at
    // the end of the sentence.
    QTest::newRow("advice 2") << advised << "Network status is normal" << "image_ok" << false
                              << "Network connection timeout, please check network connection or firewall setting. "
                                 "(Server address: conf.example:443)";
}

void TestSettingsDiag::reportPage()
{
    QFETCH(KXDiag, diag);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(bool, prompt);
    QFETCH(QString, advice);
    CNetworkReportSettingsPage page(nullptr, CKXSdkManager::m_pInstance);
    // The page has to be shown, since isVisible() is false for any child of a hidden window and
    // the prompt and advice checks would mean nothing.
    page.show();
    // Hands the report to the page directly, so the result does not depend on what the engine
    // would report.
    page.applyDiag(diag, "diag text");
    QCOMPARE(page.titleLabel()->text(), title);
    QCOMPARE(page.iconName(), icon);
    QCOMPARE(sheetIcon(page.iconLabel()), icon);
    QCOMPARE(page.makeCallPrompt()->isVisible(), prompt);
    QCOMPARE(page.adviceWidget()->isVisible(), !advice.isEmpty());
    if (!advice.isEmpty())
        QCOMPARE(page.adviceLabel()->text(), advice);
}

// Follows the details window through opening, a second click, copying, closing and reopening. The
// page belongs to the host widget, which deletes it when the test ends.
void TestSettingsDiag::detailsWindowAndCopy()
{
    QWidget host;
    host.resize(400, 300);
    auto *page = new CNetworkReportSettingsPage(&host, CKXSdkManager::m_pInstance);
    host.show();
    page->applyDiag(inCall(), "login: https://conf.example status 1\n");
    page->on_pBt_details_clicked();
    // A QPointer turns null when the window is deleted, so the later wait for it proves that
    // closing destroys the window and does not merely hide it.
    QPointer<CWebreportDetailsDlg> dlg = page->detailsDlg();
    QVERIFY(dlg);
    QCOMPARE(dlg->windowModality(), Qt::WindowModal);
    page->on_pBt_details_clicked();
    QCOMPARE(page->detailsDlg(), dlg.data()); // one window at a time
    QString shown;
    // Installed before the click, so it is in place when the alert comes up; it notes the text and
    // then closes the alert.
    AlertWatcher watcher([&shown](AlertDlg *a) {
        shown = a->form()->m_alertContent->text();
        a->done(0);
    });
    dlg->findChild<QPushButton *>("m_pBtnCopy")->click();
    QTRY_COMPARE(shown, QString("Details have been copied to the system clipboard"));
    // The clipboard gets the plain text passed to applyDiag as its second argument, not the
    // contents of the table.
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("login: https://conf.example status 1\n"));
    dlg->findChild<QPushButton *>("m_BtnClose")->click();
    QTRY_VERIFY(!dlg);
    QVERIFY(!page->detailsDlg());
    // After closing, the page must have let go of the old window, so that this click can make a
    // new one.
    page->on_pBt_details_clicked();
    QVERIFY(page->detailsDlg());
    page->detailsDlg()->close();
}

void TestSettingsDiag::reportScale()
{
    CNetworkReportSettingsPage page(nullptr, CKXSdkManager::m_pInstance);
    page.applyDiag(signedIn(1, 1), "");
    page.updateScale(1.5);
    // Unscaled, the column is 100 wide and a row 36 high. At 1.5 that gives 150 and 54, and the
    // table is exactly as high as its two rows, 2 x 54 = 108.
    QCOMPARE(page.reportTable()->columnWidth(1), 150);
    QCOMPARE(page.reportTable()->rowHeight(0), 54);
    QCOMPARE(page.reportTable()->height(), 108);

    // Two settings windows on screens of different scales: a report arriving
    // on one is sized for its own window, not for the one scaled last.
    CNetworkReportSettingsPage other(nullptr, CKXSdkManager::m_pInstance);
    other.updateScale(1.0);
    page.applyDiag(signedIn(1, 1), "");
    QCOMPARE(page.reportTable()->rowHeight(0), 54);
    other.applyDiag(signedIn(1, 1), "");
    QCOMPARE(other.reportTable()->rowHeight(0), 36);
    page.updateScale(1.0);
}

// "parsed" says whether the text was a JSON object; an array is valid JSON but does not count. The
// code is 0 in the failed cases too, so errCode means something only together with parsed. A code
// given as text is not converted and reads as 0.
void TestSettingsDiag::parseReport_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<int>("err");
    QTest::newRow("not JSON") << QByteArray("garbage") << false << 0;
    QTest::newRow("array") << QByteArray("[]") << false << 0;
    QTest::newRow("err 7") << QByteArray("{\"err_code\":7}") << true << 7;
    QTest::newRow("err -3") << QByteArray("{\"err_code\":-3}") << true << -3;
    QTest::newRow("err as text") << QByteArray("{\"err_code\":\"7\",\"report\":[]}") << true << 0;
}

void TestSettingsDiag::parseReport()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, parsed);
    QFETCH(int, err);
    NetworkCheckDirection down, up;
    const NetworkCheckReport r = parseNetworkCheckReport(json, &down, &up);
    QCOMPARE(r.parsed, parsed);
    QCOMPARE(r.errCode, err);
}

// Goes from raw JSON through the parser to the tables and titles. The first object has figures and
// levels; the second has just a direction and a quality, to show what missing values look like.
void TestSettingsDiag::resultRowsAndTitles()
{
    const QByteArray json = "{\"err_code\":0,\"bw_setting\":2048,\"err\":\"\",\"report\":["
                            "{\"direction\":\"down_link\",\"bits_per_second\":2048,\"bits_per_second_level\":1,"
                            "\"lost_percent\":0.7,\"lost_percent_level\":2,\"jitter_ms\":12.9,\"jitter_ms_level\":1,"
                            "\"round_trip_time\":35.2,\"round_trip_time_level\":3,\"out_of_order\":4,"
                            "\"out_of_order_level\":4,\"net_quality\":2},"
                            "{\"direction\":\"up\",\"net_quality\":5}]}";
    NetworkCheckDirection down, up;
    QVERIFY(parseNetworkCheckReport(json, &down, &up).parsed);
    CNetworkDetectionSettingsPage page(nullptr, kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    QTableWidget *recv = page.receiveTable();
    CNetworkreportDataTableWidget::getInstance()->updateTable(recv, down);
    CNetworkreportDataTableWidget::getInstance()->updateTable(page.sendTable(), up);
    // Qualities are capped at 2 before they reach the titles, so the sending quality of 5 is shown
    // as "Normal", like 2.
    page.updateNetworkreport(qMin(down.net_quality, 2), qMin(up.net_quality, 2));
    QCOMPARE(column(recv, 0), (QStringList{"Bandwidth", "Packet loss", "Jitter", "Round-Trip Time", "Out of order"}));
    // Fractions are cut off, not rounded: 0.7 shows as 0%, 12.9 as 12ms and 35.2 as 35ms. The last
    // figure carries the per mille sign, U+2030.
    QCOMPARE(column(recv, 1), (QStringList{"2048k", "0%", "12ms", "35ms", QString("4") + QChar(0x2030)}));
    QCOMPARE(column(recv, 2), (QStringList{"Normal", "Available", "Normal", "Poor", "Failed"}));
    QCOMPARE(page.receiveTitle()->text(), QString("Network Reception: Normal"));
    QCOMPARE(sheetIcon(page.receiveIcon()), QString("icon-download-normal"));
    QCOMPARE(page.sendTitle()->text(), QString("Network Sending: Normal"));
    QCOMPARE(column(page.sendTable(), 1), (QStringList{"0k", "0%", "0ms", "0ms", QString("0") + QChar(0x2030)}));
    // A missing level leaves the status blank, while the missing figures above appear as zeros
    // with their units.
    QCOMPARE(column(page.sendTable(), 2), (QStringList{"", "", "", "", ""}));
    QCOMPARE(page.sendTable()->cellWidget(0, 2)->findChild<QLabel *>()->objectName(), QString("ColumnStatusFalse"));
    // The lower end of the range: -1 leaves the title without a word and 0 reads "Poor".
    page.updateNetworkreport(-1, 0);
    QCOMPARE(page.receiveTitle()->text(), QString("Network Reception: "));
    QCOMPARE(page.sendTitle()->text(), QString("Network Sending: Poor"));
    CNetworkreportDataTableWidget::getInstance()->updateScale(recv, 1.5);
    // Unscaled sizes of 184, 104 and 32, times 1.5.
    QCOMPARE(recv->columnWidth(0), 276);
    QCOMPARE(recv->columnWidth(2), 156);
    QCOMPARE(recv->rowHeight(0), 48);
}

// A positive code is shown to the user with its number. A negative code and an unreadable report
// share the text about the missing network.
void TestSettingsDiag::errorTexts_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("text");
    const QString none = "No network or wireless LAN detected, \nplease check your network.";
    QTest::newRow("7") << QByteArray("{\"err_code\":7}") << "Error [7] occurred, please try again later.";
    QTest::newRow("-3") << QByteArray("{\"err_code\":-3}") << none;
    QTest::newRow("not JSON") << QByteArray("<html>") << none;
}

void TestSettingsDiag::errorTexts()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, text);
    CNetworkDetectionSettingsPage page(nullptr, kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    page.evaluateReport(report.toStdString());
    QCOMPARE(page.currentNetworkPage(), int(CNetworkDetectionSettingsPage::PageError));
    QCOMPARE(page.errorTipsLabel()->text(), text);
}

// Both evaluations use the same page, since the point is what the second one inherits: the 900 of
// the first must be gone, from the stored result as well as from the table.
void TestSettingsDiag::resultsResetEachEvaluation()
{
    CNetworkDetectionSettingsPage page(nullptr, kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    page.evaluateReport("{\"err_code\":0,\"report\":[{\"direction\":\"down_link\",\"net_quality\":2},"
                        "{\"direction\":\"up_link\",\"bits_per_second\":900,\"net_quality\":1}]}");
    QCOMPARE(page.upLinkResult().bits_per_second, 900);
    // A report without a sending object shows no figures of the previous check.
    page.evaluateReport("{\"err_code\":0,\"report\":[{\"direction\":\"down_link\",\"net_quality\":2}]}");
    QCOMPARE(page.currentNetworkPage(), int(CNetworkDetectionSettingsPage::PageData));
    QCOMPARE(page.upLinkResult().bits_per_second, 0);
    QCOMPARE(column(page.sendTable(), 1).first(), QString("0k"));
}

// Runs a whole detection: fetch the routes, start, count up, read the report once, release the
// tool and show the figures.
void TestSettingsDiag::detectionTimingWithEngine()
{
    CNetworkDetectionSettingsPage page(nullptr, kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    page.setCheckDuration(1600); // 10 ms ticks, 160 steps as always
    // The spy is connected before the update is asked for, so the signal cannot be missed.
    QSignalSpy routes(&page, &CNetworkDetectionSettingsPage::sigRoutesUpdated);
    page.updateNetwork();
    QVERIFY(routes.wait(5000));
    // The signal's first argument is the number of routes, here the two servers from the engine's
    // settings. The combo box shows a host without its port.
    QCOMPARE(routes.at(0).at(0).toInt(), 2);
    QCOMPARE(page.routeCombo()->currentText(), QString("127.0.0.1"));
    QVERIFY(page.startButton()->isEnabled());
    // Clears what fetching the routes may have recorded, so that the counts below belong to this
    // check alone.
    kxsim_journal_clear();
    QStringList progress;
    connect(page.progressLabel(), &QObject::objectNameChanged, this, [] {});
    QTimer sampler;
    // Looks at the label far more often than the 10 ms tick and notes a text only when it differs
    // from the last, giving the sequence of percentages as the user sees them.
    connect(&sampler, &QTimer::timeout, this, [&] {
        if (progress.isEmpty() || progress.last() != page.progressLabel()->text())
            progress << page.progressLabel()->text();
    });
    sampler.start(1);
    page.startButton()->click();
    QCOMPARE(page.currentNetworkPage(), int(CNetworkDetectionSettingsPage::PageChecking));
    QVERIFY(page.isChecking());
    // The report may not be read at the start, only once the measuring time is over; the journal
    // shows exactly one read after the wait.
    QVERIFY(enginetest::journalOf("nettoolGetReport").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!page.isChecking(), 10000);
    sampler.stop();
    // The counter stops one past the 160 steps.
    QCOMPARE(page.tick(), 161);
    QCOMPARE(progress.first(), QString("0%"));
    QVERIFY(progress.contains("100%"));
    QCOMPARE(enginetest::journalOf("nettoolGetReport").size(), 1);
    QCOMPARE(enginetest::journalOf("nettoolunInit").size(), 1);
    QCOMPARE(enginetest::journalOf("nettoolInit").first().contains("127.0.0.1"), true);
    QCOMPARE(page.currentNetworkPage(), int(CNetworkDetectionSettingsPage::PageData));
    QCOMPARE(column(page.receiveTable(), 0).size(), 5);
    QVERIFY(page.receiveTitle()->text().startsWith("Network Reception: "));
    // Measured against the responder on this machine: every echo back, fast.
    QCOMPARE(page.downLinkResult().direction, QString("down_link"));
    QVERIFY2(page.downLinkResult().packets > 0, qPrintable(QString::number(page.downLinkResult().packets)));
    QVERIFY(page.downLinkResult().lost_percent < 50);
    QVERIFY(page.downLinkResult().round_trip_time < 500);
    QCOMPARE(page.upLinkResult().direction, QString("up_link"));
    QVERIFY(page.upLinkResult().bits_per_second > 0);
}

// Tests who has to release the tool. If it was initialised and the start then fails, it must be
// released once; if initialising itself fails, it must not be released at all.
void TestSettingsDiag::failedStartReleasesTool()
{
    CNetworkDetectionSettingsPage page(nullptr, kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    QSignalSpy routes(&page, &CNetworkDetectionSettingsPage::sigRoutesUpdated);
    page.updateNetwork();
    QVERIFY(routes.wait(5000));
    kxsim_journal_clear();
    kxsim_force_result("nettoolTestStart", 17);
    page.startButton()->click();
    // Cleared before the checks, because a failed check returns at once and would leave the forced
    // result to the following tests. This works because click() runs the page's handler before it
    // returns.
    kxsim_clear_forced_results();
    QCOMPARE(page.currentNetworkPage(), int(CNetworkDetectionSettingsPage::PageError));
    QVERIFY(!page.isChecking());
    // The page keeps -1, not the engine's 17, and so shows the missing network text without a
    // number.
    QCOMPARE(page.errorCode(), -1);
    QCOMPARE(page.errorTipsLabel()->text(), QString("No network or wireless LAN detected, \nplease check your network."));
    QCOMPARE(enginetest::journalOf("nettoolunInit").size(), 1);

    // Without this the release from the first half would be counted again below.
    kxsim_journal_clear();
    kxsim_force_result("nettoolInit", 8);
    page.findChild<QPushButton *>("pBt_NetworkRestart")->click();
    kxsim_clear_forced_results();
    QCOMPARE(page.currentNetworkPage(), int(CNetworkDetectionSettingsPage::PageError));
    QCOMPARE(enginetest::journalOf("nettoolunInit").size(), 0); // never initialised
}

// Without a location server there are no routes, and the page must block the start instead of
// measuring nothing. The second half shows that the same page recovers when an address is set.
void TestSettingsDiag::emptyRouteList()
{
    CUserConfigUtils::getInstance()->setServerAddress(1, "");
    CNetworkDetectionSettingsPage page(nullptr, kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    QSignalSpy routes(&page, &CNetworkDetectionSettingsPage::sigRoutesUpdated);
    page.updateNetwork();
    QVERIFY(routes.wait(5000));
    QCOMPARE(routes.at(0).at(0).toInt(), 0);
    QCOMPARE(page.routeCombo()->currentText(), QString("No test route"));
    QVERIFY(!page.routeCombo()->isEnabled());
    QVERIFY(!page.startButton()->isEnabled());
    // Also restores the shared address that the screenshot test needs for its own routes.
    CUserConfigUtils::getInstance()->setServerAddress(1, "127.0.0.1");
    page.updateNetwork();
    QVERIFY(routes.wait(5000));
    QCOMPARE(page.routeCombo()->currentText(), QString("127.0.0.1"));
    QVERIFY(page.startButton()->isEnabled());
}

void TestSettingsDiag::aboutPage()
{
    QList<QUrl> opened;
    // Records links in place of opening a browser. The lambda refers to a local list, so the
    // opener must be reset before this test returns.
    CAboutSettingsPage::setLinkOpener([&opened](const QUrl &u) {
        opened << u;
        return true;
    });
    CAboutSettingsPage page;
    page.show();
    QCOMPARE(page.versionLabel()->text(), QString("Version: 1.7.0.71"));
    QVERIFY(page.linkRow()->isVisible());
    // A click with the right button must not follow the link.
    page.slotOnBtnServiceAgreementURLClicked(Qt::RightButton);
    QVERIFY(opened.isEmpty());
    page.slotOnBtnServiceAgreementURLClicked(Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl("https://vymora.example/agreement")});
    page.slotOnBtnPrivacyPolicyULRClicked(Qt::LeftButton); // file:// is never opened
    QCOMPARE(opened.size(), 1);
    // The check goes by the scheme: http passes, while a script link and an empty one are refused.
    QVERIFY(CAboutSettingsPage::isOpenableLink(QUrl("http://x.example/")));
    QVERIFY(!CAboutSettingsPage::isOpenableLink(QUrl("javascript:alert(1)")));
    QVERIFY(!CAboutSettingsPage::isOpenableLink(QUrl("")));
    CAboutSettingsPage::setLinkOpener(nullptr);
}

void TestSettingsDiag::aboutUpdateCheckFailed()
{
    // No update address here: nothing could be asked, and the user is told
    // the check failed rather than that no newer version exists.
    CAboutSettingsPage page;
    page.resize(600, 500);
    page.show();
    QString shown;
    AlertWatcher watcher([&shown](AlertDlg *a) {
        shown = a->form()->m_alertContent->text();
        a->done(0);
    });
    page.findChild<QPushButton *>("m_pBtnCheckUpdate")->click();
    // The waiting window must exist as soon as the click returns. When the alert has come it is
    // hidden but not destroyed, which is why it can still be asked below.
    QVERIFY(page.waitingDlg());
    QTRY_COMPARE_WITH_TIMEOUT(shown, QString("Checking for updates failed. Please try again later."), 10000);
    QVERIFY(!page.waitingDlg()->isVisible());
    // Lets the download thread finish, so it does not run on into the next test.
    QVERIFY(CDownloadThread::instance()->wait(5000));
}

void TestSettingsDiag::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

// Walks one settings window through its pages and saves a picture of each state, for one scale per
// data row. Apart from the size of the details window and the waits, it checks that the pictures
// were saved, not what they show.
void TestSettingsDiag::screenshots()
{
    QFETCH(double, scale);
    const QString suffix = scale > 1 ? "_1.5" : "_1";
    m_form = std::make_unique<CSettingsForm>(nullptr, kx_app::models::CCallController::getInstance(),
                                             kx_app::models::CLoginManager::getInstance(), CKXSdkManager::m_pInstance);
    // The size is cut to whole pixels: 942 x 677 at 1.5 gives 1413 x 1015.
    m_form->resize(int(942 * scale), int(677 * scale));
    m_form->setCurrentPage(CSettingsForm::NetworkReport);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The screen's own scale is replaced by the one under test.
    m_form->updateScale(scale);
    m_form->reportPage()->applyDiag(inCall(), "diagnosis");
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(m_form.get(), "settings_report" + suffix).isEmpty());
    m_form->reportPage()->on_pBt_details_clicked();
    CWebreportDetailsDlg *dlg = m_form->reportPage()->detailsDlg();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QTest::qWait(50);
    // After the window's own first scaling for the screen.
    dlg->applyScale(scale);
    QTest::qWait(50);
    // At 1.5 this is 1146 x 774.
    QCOMPARE(dlg->size(), QSize(int(764 * scale), int(516 * scale)));
    QVERIFY(!vymtest::saveScreenshot(dlg, "settings_report_details" + suffix).isEmpty());
    dlg->close();

    m_form->setCurrentPage(CSettingsForm::NetworkDetection);
    CNetworkDetectionSettingsPage *net = m_form->networkPage();
    // The spy is created after the page switch, so the route list has to arrive later through the
    // event loop, not within setCurrentPage.
    QSignalSpy routes(net, &CNetworkDetectionSettingsPage::sigRoutesUpdated);
    QVERIFY(routes.wait(5000));
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(m_form.get(), "settings_detection_start" + suffix).isEmpty());
    net->setCheckDuration(1600);
    net->startButton()->click();
    // With 1600 ms for the whole check, this catches the progress at roughly a quarter.
    QTest::qWait(400);
    QVERIFY(!vymtest::saveScreenshot(m_form.get(), "settings_detection_checking" + suffix).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!net->isChecking(), 10000);
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(m_form.get(), "settings_detection_result" + suffix).isEmpty());
    // Makes initialising fail, which is a quick way to the error page; the result is cleared as
    // soon as the click has been handled.
    kxsim_force_result("nettoolInit", 8);
    net->findChild<QPushButton *>("pBt_reCheck")->click();
    kxsim_clear_forced_results();
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(m_form.get(), "settings_detection_error" + suffix).isEmpty());

    m_form->setCurrentPage(CSettingsForm::About);
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(m_form.get(), "settings_about" + suffix).isEmpty());
    // Deletes the window so that the next scale starts with a new one.
    m_form.reset();
}

QTEST_MAIN(TestSettingsDiag)
#include "tst_settingsdiag.moc"
