// The start, join and display-name join dialogs: what they hand to the call
// controller and the sign-in model (recorded), the meeting ID check, the
// recent numbers, the rows switched off by the user's flags; screenshots at
// scale 1 and 1.5.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "../../widgets/alerthelpers.h"
#include "app/urljoinconfargsparser.h"
#include "custom_controls/clearline.h"
#include "custom_controls/hovercheckbox.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "recordingactions.h"
#include "testsupport.h"
#include "views/home/dialogs/initiateconfdlg.h"
#include "views/home/dialogs/joinconfcombo.h"
#include "views/home/dialogs/joinconfdlg.h"
#include "views/home/dialogs/joinconflistitemwidget.h"
#include "views/login/joinconfdisplaynamedlg.h"
#include "signinmodel.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
using kx_app::models::CUrlJoinConfArgsParser;
namespace enums = kx_app::models::enums;

namespace {

// Lets a test set the scale of any dialog that has m_scale and onScreenChanged, without a screen
// of that density. The constructors are inherited, so it is built just as the dialog itself is.
template <class Dlg>
class Scaled : public Dlg
{
public:
    using Dlg::Dlg;
    void setScaleForTest(double s)
    {
        // The base depends on the template parameter, so both members are found only through
        // this->.
        this->m_scale = s;
        this->onScreenChanged();
    }
};

// Closes the next message box that appears (polling: the box runs its own
// loop inside the call that shows it) and keeps its text.
struct AlertCloser
{
    QString text;
    bool seen = false;
    QTimer timer;
    AlertCloser()
    {
        // The timer has to be running before the action that raises the box: that call returns
        // only once the box is closed, and a closer made after it would never get its turn.
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<AlertDlg *>(w);
                if (box && box->isVisible()) {
                    seen = true;
                    // Title and content are joined with a bar, as in "Prompt|Invalid meeting ID.",
                    // so one comparison covers both. They are read before done() closes the box.
                    text = box->form()->m_title->text() + "|" + box->form()->m_alertContent->text();
                    box->done(QDialog::Rejected);
                }
            }
        });
        timer.start();
    }
};

// A failed QVERIFY in here returns from this helper only; the test is marked as failed, but the
// calling function goes on with its next line.
void shoot(QWidget *w, const QString &name)
{
    // Runs the event loop for a moment so that pending layout and paint events are handled before
    // the picture is taken.
    QTest::qWait(50);
    QVERIFY(!vymtest::saveScreenshot(w, name).isEmpty());
}

} // namespace

// The dialogs are driven through their own widgets, while the state around them is written
// straight into the process-wide login and configuration objects. No sign-in takes place. What a
// dialog asks for is read back from a RecordingActions made in the test, before the dialog, so
// that it also outlives the dialog.
class TestHomeDialogs : public QObject
{
    Q_OBJECT

    CLoginManager *login() { return CLoginManager::getInstance(); }
    CUserConfigUtils *config() { return CUserConfigUtils::getInstance(); }

private slots:
    void initTestCase()
    {
        // Runs once, ahead of all the other slots, because init() already uses the configuration
        // instance that is set up here.
        CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
    }

    // Qt Test calls this before every test function and again before every data row. The login and
    // configuration objects outlive a test, so whatever a test changes in them and another relies
    // on has to be put back here.
    void init()
    {
        login()->m_loginStatus = enums::LoggedIn;
        login()->m_qstrDisplayName = "Eve";
        login()->m_qstrServerAddress = "demo.vymora.test";
        auto &f = login()->m_userInfo.featureSupport;
        f.sitenameIsChangeable = true;
        f.switchingToAudioConference = true;
        f.cameraEnabled = true;
        // Differs from the account's "Eve" on purpose: the text in a name field then shows which
        // of the two sources it came from.
        config()->setDisplayNameUtf8("Eve Stored");
        config()->setDisableCameraOnJoinConfInGeneral(false);
        config()->setDisableMicOnJoinConfInGeneral(false);
        config()->setConfIds({});
    }

    // --- start-meeting dialog ------------------------------------------------

    void initiateStartsInstantMeeting_data()
    {
        // The calls column holds the complete expected sequence, microphone before camera before
        // launch. The first argument of launchConf is empty because the meeting gets a random
        // number.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cameraOff");
        QTest::addColumn<bool>("micOff");
        QTest::addColumn<bool>("cameraAllowed");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("typed name") << "Eve's instant meeting" << false << false << true
                                    << QStringList{"enableMic(1)", "enableCamera(1)",
                                                   "launchConf(,Eve's instant meeting,0,1)"};
        // The empty field is replaced by the account's name for the launch only. The configuration
        // stores the field as it was left, so the test later expects an empty stored name here.
        QTest::newRow("empty name: signed-in name") << "" << false << false << true
                                                    << QStringList{"enableMic(1)", "enableCamera(1)",
                                                                   "launchConf(,Eve,0,1)"};
        QTest::newRow("camera off first") << "Eve" << true << true << true
                                          << QStringList{"enableMic(0)", "enableCamera(0)", "launchConf(,Eve,0,1)"};
        // The camera box stays unticked in this row, yet enableCamera gets 0: the user's
        // cameraEnabled flag overrules the box.
        QTest::newRow("camera not allowed") << "Eve" << false << false << false
                                            << QStringList{"enableMic(1)", "enableCamera(0)",
                                                           "launchConf(,Eve,0,1)"};
    }
    void initiateStartsInstantMeeting()
    {
        QFETCH(QString, name);
        QFETCH(bool, cameraOff);
        QFETCH(bool, micOff);
        QFETCH(bool, cameraAllowed);
        login()->m_userInfo.featureSupport.cameraEnabled = cameraAllowed;
        RecordingActions actions;
        CInitiateConfDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        dlg.show();
        QCOMPARE(dlg.m_pEditConfNumber->text(), QString("Random number"));
        QVERIFY(!dlg.m_pEditConfNumber->isEnabled());
        // Checked after show(), since a child widget counts as visible only while its window is
        // shown; before that the check would pass for any row.
        QVERIFY(!dlg.ui->widget_audio->isVisible());
        dlg.ui->m_pEditDisplayName->setText(name);
        dlg.ui->m_pChkBoxDisableCamera->setChecked(cameraOff);
        dlg.ui->m_pChkBoxDisableMic->setChecked(micOff);
        QTest::keyClick(dlg.ui->m_pEditDisplayName, Qt::Key_Return);
        // QTEST compares with the column of that name in the current data row.
        QTEST(actions.calls, "calls");
        QCOMPARE(config()->getDisplayNameUtf8(), name);
        QVERIFY(!dlg.isVisible());
    }

    // The start dialog offers the name the join dialog offers: the account's,
    // else the one last typed; Enter then starts under it.
    void initiateOffersJoinName_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("field");
        QTest::newRow("account name") << "Eve" << "Eve";
        QTest::newRow("account without a name") << "" << "Eve Stored";
    }
    void initiateOffersJoinName()
    {
        QFETCH(QString, account);
        QFETCH(QString, field);
        login()->m_qstrDisplayName = account;
        RecordingActions actions;
        CInitiateConfDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        dlg.show();
        QCOMPARE(dlg.ui->m_pEditDisplayName->text(), field);
        // The join dialog is never shown: its name field is already filled when the constructor
        // returns.
        CJoinConfDlg join{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
        QCOMPARE(join.ui->m_pEditDisplayName->text(), field);
        QTest::keyClick(dlg.ui->m_pEditDisplayName, Qt::Key_Return);
        QCOMPARE(actions.calls.last(), QString("launchConf(,%1,0,1)").arg(field));
    }

    // Two refusals on one dialog, and their order matters. Without a server address the click
    // leaves the dialog open, which the second half needs; with an address but no login the click
    // closes it. In both cases nothing is recorded.
    void initiateRefusesWithoutServer()
    {
        RecordingActions actions;
        login()->m_loginStatus = enums::NotLogin;
        login()->m_qstrServerAddress.clear();
        CInitiateConfDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        dlg.show();
        dlg.m_pBtnInitiateConf->click();
        QVERIFY(actions.calls.isEmpty());
        QVERIFY(dlg.isVisible());
        // With a server but not signed in: closes, starts nothing.
        login()->m_qstrServerAddress = "demo.vymora.test";
        dlg.m_pBtnInitiateConf->click();
        QVERIFY(actions.calls.isEmpty());
        QVERIFY(!dlg.isVisible());
    }

    void initiateSizesAndBoxes()
    {
        config()->setDisableCameraOnJoinConfInGeneral(true);
        {
            CInitiateConfDlg dlg(vymtest::signInModel(), vymtest::homeActions());
            // The name row accounts for the difference between the two heights in this test: 366
            // with it, 318 without, so 48.
            QCOMPARE(dlg.designHeight(), 366);
            dlg.show();
            QVERIFY(dlg.ui->m_pChkBoxDisableCamera->isChecked());
            QVERIFY(!dlg.ui->m_pChkBoxDisableMic->isChecked());
            // A name the pattern refuses cannot be typed (over the name offered).
            dlg.ui->m_pEditDisplayName->clear();
            // The four characters <, %, " and > are dropped one by one as they are typed, and the
            // letters between them still arrive, which leaves "abcd".
            QTest::keyClicks(dlg.ui->m_pEditDisplayName, "a<b%c\"d>");
            QCOMPARE(dlg.ui->m_pEditDisplayName->text(), QString("abcd"));
        }
        // The flag is changed before the second dialog is built. The first one is already gone, as
        // it lived in the inner block.
        login()->m_userInfo.featureSupport.sitenameIsChangeable = false;
        CInitiateConfDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        QCOMPARE(dlg.designHeight(), 318);
    }

    // --- join dialog ---------------------------------------------------------------

    void joinValidatesAndSplits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("alert");
        QTest::newRow("number") << "1000001" << QStringList{"enableMic(1)", "enableCamera(1)",
                                                            "joinConf(1000001,Eve,,0,1)"}
                                << false;
        // The text is passed on whole, star included, and only the outer blanks go. The separate
        // password argument stays empty, hence the two commas after Eve.
        QTest::newRow("number*password, blanks trimmed")
            << "  1000002*2468 " << QStringList{"enableMic(1)", "enableCamera(1)", "joinConf(1000002*2468,Eve,,0,1)"}
            << false;
        // No number before the star: refused with "Invalid meeting ID." rather
        // than handed to the engine, which refuses it without a word.
        QTest::newRow("starts with star") << "*2468" << QStringList() << true;
        QTest::newRow("letter") << "10a01" << QStringList() << true;
        QTest::newRow("inner blank") << "100 001" << QStringList() << true;
        // Blanks alone count as no input: nothing is joined and no message appears, unlike the
        // malformed numbers above.
        QTest::newRow("empty") << "   " << QStringList() << false;
    }
    void joinValidatesAndSplits()
    {
        QFETCH(QString, typed);
        QFETCH(bool, alert);
        RecordingActions actions;
        CJoinConfDlg dlg{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
        dlg.show();
        dlg.m_pCmbBoxConfNumber->setEditText(typed);
        // Made before the key press, because the message box runs inside keyClick and has to be
        // closed from there.
        AlertCloser closer;
        QTest::keyClick(dlg.m_pCmbBoxConfNumber->lineEdit(), Qt::Key_Return);
        QTEST(actions.calls, "calls");
        QCOMPARE(closer.seen, alert);
        if (alert) {
            QCOMPARE(closer.text, QString("Prompt|Invalid meeting ID."));
            QVERIFY(dlg.isVisible());
            // The refused text stays in the field exactly as typed, so the user can correct it.
            QCOMPARE(dlg.m_pCmbBoxConfNumber->currentText(), typed);
        }
    }

    // A signed-in user's join carries the account's name, never the name a
    // guest join or an earlier call left in the configuration; the stored
    // name only when the account gives none.
    void joinNameSources_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("changeable");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("joinedAs");
        QTest::newRow("account name over the stored one") << "Eve" << true << "Eve" << "Eve";
        // Hiding the name row changes only what can be edited. The field behind it is still filled
        // from the account and used for the join.
        QTest::newRow("name row hidden: still the account's") << "Eve" << false << "Eve" << "Eve";
        QTest::newRow("account without a name: the stored one") << "" << true << "Eve Stored" << "Eve Stored";
    }
    void joinNameSources()
    {
        QFETCH(QString, account);
        QFETCH(bool, changeable);
        login()->m_qstrDisplayName = account;
        login()->m_userInfo.featureSupport.sitenameIsChangeable = changeable;
        RecordingActions actions;
        CJoinConfDlg dlg{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
        dlg.show();
        QTEST(dlg.ui->m_pEditDisplayName->text(), "field");
        dlg.m_pCmbBoxConfNumber->setEditText("1000001");
        dlg.ui->m_pBtnJoinConf_Video->click();
        QFETCH(QString, joinedAs);
        // The join is the third call, after enableMic and enableCamera. value() gives an empty
        // string when the list is shorter, so a missing call shows up as a failed comparison and
        // not as an index out of range.
        QCOMPARE(actions.calls.value(2), QString("joinConf(1000001,%1,,0,1)").arg(joinedAs));
    }

    // Combines the audio button, a ticked microphone box, a forbidden camera, an empty name and a
    // password handed to the constructor while the number is typed.
    void joinChoicesAndAudio()
    {
        RecordingActions actions;
        login()->m_userInfo.featureSupport.cameraEnabled = false;
        CJoinConfDlg dlg(vymtest::signInModel(), vymtest::homeActions(), QString(), "pw1");
        dlg.show();
        dlg.m_pCmbBoxConfNumber->setEditText("1000003");
        dlg.ui->m_pEditDisplayName->clear();
        dlg.ui->m_pChkBoxDisableMic->setChecked(true);
        dlg.ui->m_pBtnJoinConf_Audio->click();
        // The audio flag comes before the device choices and the join. The camera is off through
        // the user's flag, not a box, and the cleared name falls back to the account's Eve.
        QCOMPARE(actions.calls, (QStringList{"setAudioModeFlag(1)", "enableMic(0)", "enableCamera(0)",
                                              "joinConf(1000003,Eve,pw1,0,1)"}));
        // The stored name is the cleared field, not the Eve that was sent.
        QCOMPARE(config()->getDisplayNameUtf8(), QString());
    }

    void joinButtonsFollowText()
    {
        CJoinConfDlg dlg{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
        QVERIFY(dlg.ui->m_pBtnJoinConf_Video->isEnabled());
        // Blanks count as empty here too, so both join buttons go off.
        dlg.m_pCmbBoxConfNumber->setEditText("  ");
        QVERIFY(!dlg.ui->m_pBtnJoinConf_Video->isEnabled());
        QVERIFY(!dlg.ui->m_pBtnJoinConf_Audio->isEnabled());
        // One character is enough to switch the button back on; whether the number is well formed
        // is checked when joining.
        dlg.m_pCmbBoxConfNumber->setEditText("1");
        QVERIFY(dlg.ui->m_pBtnJoinConf_Video->isEnabled());
    }

    void joinHistory()
    {
        // 1000002 is listed twice, at positions 1 and 3, to show what deleting one row does to the
        // other copy.
        config()->setConfIds({"1000003", "1000002", "1000001", "1000002"});
        CJoinConfDlg dlg{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
        dlg.show();
        QCOMPARE(dlg.m_pCmbBoxConfNumber->count(), 4);
        QCOMPARE(dlg.m_pCmbBoxConfNumber->currentText(), QString("1000003"));
        // A text that is in no row, so any change the deletion made to the field would show.
        dlg.m_pCmbBoxConfNumber->setEditText("42");
        // The delete button of the second row removes that number, every
        // copy, whatever row is current, and leaves the typed text.
        QListWidget *list = dlg.m_pCmbBoxConfNumber->m_pListWidget;
        // Makes a row current other than the one deleted below, so a deletion that went by the
        // current row would remove 1000003 and fail the test.
        list->setCurrentRow(0);
        auto *row = qobject_cast<CJoinConfListItemWidget *>(list->itemWidget(list->item(1)));
        QVERIFY(row);
        QVERIFY(row->m_pBtnDelete->isHidden());
        // click() works on a hidden button as long as it is enabled, so no mouse hover has to be
        // simulated.
        row->m_pBtnDelete->click();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QString("1000003"));
        QCOMPARE(list->item(1)->text(), QString("1000001"));
        // Both copies of 1000002 leave the stored list, four numbers becoming two, and the others
        // keep their order.
        QCOMPARE(config()->getConfIds(), (QStringList{"1000003", "1000001"}));
        QCOMPARE(dlg.m_pCmbBoxConfNumber->currentText(), QString("42"));
    }

    // The recent number offered in the field is selected: typing replaces it
    // ("1000001" then "1000001" typed must not read "10000011000001").
    void joinTypingReplacesRecentNumber()
    {
        config()->setConfIds({"1000001"});
        RecordingActions actions;
        CJoinConfDlg dlg{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
        dlg.show();
        // The line edit gets keyboard focus only in an active window, and the selection is checked
        // once that focus is there.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QLineEdit *edit = dlg.m_pCmbBoxConfNumber->lineEdit();
        QTRY_VERIFY(edit->hasFocus());
        QCOMPARE(edit->selectedText(), QString("1000001"));
        // Differs from the offered number in its last digit, so a replaced text can be told from
        // one left alone; appending would give "10000011000002".
        QTest::keyClicks(edit, "1000002");
        QCOMPARE(dlg.m_pCmbBoxConfNumber->currentText(), QString("1000002"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(actions.calls.last(), QString("joinConf(1000002,Eve,,0,1)"));
    }

    // A number handed to the constructor fixes the meeting: the field is locked and the recent
    // numbers are not loaded, although one is stored.
    void joinPresetNumber()
    {
        config()->setConfIds({"1000003"});
        RecordingActions actions;
        CJoinConfDlg dlg(vymtest::signInModel(), vymtest::homeActions(), "1000002", "2468");
        dlg.show();
        QVERIFY(!dlg.m_pCmbBoxConfNumber->isEnabled());
        QCOMPARE(dlg.m_pCmbBoxConfNumber->count(), 0);
        QCOMPARE(dlg.m_pCmbBoxConfNumber->currentText(), QString("1000002"));
        // Enter goes to the name field because the disabled number field takes no keys.
        QTest::keyClick(dlg.ui->m_pEditDisplayName, Qt::Key_Return);
        QCOMPARE(actions.calls.last(), QString("joinConf(1000002,Eve,2468,0,1)"));
    }

    void joinRowsByFlags_data()
    {
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<int>("height");
        // The rows add up independently: the name row takes 48 and the audio row 56, so 422 - 48 -
        // 56 = 318 when both are off.
        QTest::newRow("all") << true << true << 422;
        QTest::newRow("no name") << false << true << 374;
        QTest::newRow("no audio") << true << false << 366;
        QTest::newRow("neither") << false << false << 318;
    }
    void joinRowsByFlags()
    {
        QFETCH(bool, name);
        QFETCH(bool, audio);
        login()->m_userInfo.featureSupport.sitenameIsChangeable = name;
        login()->m_userInfo.featureSupport.switchingToAudioConference = audio;
        RecordingActions actions;
        CJoinConfDlg dlg{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
        // The design height is settled by the constructor, whereas the visibility checks below
        // have to wait for show().
        QTEST(dlg.designHeight(), "height");
        dlg.show();
        QCOMPARE(dlg.ui->username_widget->isVisible(), name);
        QCOMPARE(dlg.ui->widget_audio->isVisible(), audio);
        dlg.m_pCmbBoxConfNumber->setEditText("1000001");
        dlg.ui->m_pBtnJoinConf_Video->click();
        // The hidden name is still stored back and sent.
        QCOMPARE(actions.calls.last(), QString("joinConf(1000001,Eve,,0,1)"));
    }

    // --- display-name join dialog ------------------------------------------------

    void displayNameJoin_data()
    {
        // argName is the name handed to the constructor, apart from any displayname in the URL;
        // shown and field are the texts expected in the number and name fields.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("argName");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("calls");
        // With no name argument the field shows the stored name, not the account's Eve. The call
        // reads https as 1, then host, port 443, number, password 9, camera and microphone on, and
        // name type 1.
        QTest::newRow("by id, stored name")
            << "--url=vymora://a.example/join?confid=1000001&password=9&protocol=https&port=443" << "" << false
            << "1000001" << "Eve Stored"
            << QStringList{"anonymousJoinConference(1,a.example,443,1000001,9,1,1,1)"};
        // The URL gives no protocol, port or password, so the call carries 0, port 80 and an empty
        // password. The alias takes the number's place, and the name type is 2 where the row
        // without a name argument has 1.
        QTest::newRow("by alias, URL name, audio")
            << "--url=vymora://a.example/join?confalias=team&displayname=Ann" << "Ann" << true << "team" << "Ann"
            << QStringList{"setAudioModeFlag(1)", "anonymousJoinConference(0,a.example,80,team,,1,1,2)"};
    }
    void displayNameJoin()
    {
        QFETCH(QString, url);
        QFETCH(QString, argName);
        QFETCH(bool, audio);
        CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
        // The parser is one shared instance, so it is emptied first to keep parts of an earlier
        // URL out of this one. The dialog is given only a name and takes the meeting from the
        // parser, so parsing has to come before its construction.
        parser->clear();
        QVERIFY(parser->parse(url));
        RecordingActions actions;
        // Allocated with new because WA_DeleteOnClose makes the dialog delete itself; on the stack
        // it would be destroyed twice.
        auto *dlg = new CJoinConfDisplayNameDlg(vymtest::signInModel(), vymtest::homeActions(), argName);
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        // Becomes null when the dialog is destroyed, which makes the deletion visible without
        // touching the dead object.
        QPointer<QWidget> guard(dlg);
        QSignalSpy closed(dlg, &CJoinConfDisplayNameDlg::sigClose);
        dlg->show();
        QTEST(dlg->m_pEditConfNumber->text(), "shown");
        QTEST(dlg->ui->m_pEditDisplayName->text(), "field");
        QVERIFY(!dlg->m_pEditConfNumber->isEnabled());
        (audio ? dlg->ui->m_pBtnJoinConf_Audio : dlg->ui->m_pBtnJoinConf_Video)->click();
        QTEST(actions.calls, "calls");
        QCOMPARE(closed.count(), 1);
        // After the parse the type reads 0 again, so joining has used up the URL and a later
        // dialog does not find it.
        QCOMPARE(parser->getUrlJoinConfType(), 0);
        // The deletion is left to the event loop, so the check is repeated while events run.
        QTRY_VERIFY(guard.isNull());
    }

    // Closing without joining has to leave the same state as joining: sigClose comes once and the
    // parsed URL is gone, but no action is recorded. The dialog is on the stack here, so
    // WA_DeleteOnClose is not set.
    void displayNameCloseClears()
    {
        CUrlJoinConfArgsParser *parser = CUrlJoinConfArgsParser::getInstance();
        parser->clear();
        QVERIFY(parser->parse("--url=vymora://a.example/join?confid=1000001"));
        RecordingActions actions;
        CJoinConfDisplayNameDlg dlg(vymtest::signInModel(), vymtest::homeActions(), "Ann");
        QSignalSpy closed(&dlg, &CJoinConfDisplayNameDlg::sigClose);
        dlg.show();
        dlg.ui->m_pBtnClose->click();
        QCOMPARE(closed.count(), 1);
        QVERIFY(actions.calls.isEmpty());
        QCOMPARE(parser->getUrlJoinConfType(), 0);
    }

    // --- looks -----------------------------------------------------------------------

    void screenshots()
    {
        config()->setConfIds({"1000003", "1000002", "1000001"});
        for (double s : {1.0, 1.5}) {
            const QString tag = QString::number(s, 'f', 1);
            {
                Scaled<CJoinConfDlg> dlg{vymtest::signInModel(), vymtest::homeActions(), QString(), QString()};
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
                dlg.setScaleForTest(s);
                // The product is cut, not rounded: 379 at scale 1, and 379 * 1.5 = 568.5 gives
                // 568.
                QCOMPARE(dlg.width(), int(379 * s));
                shoot(&dlg, "home_join_dialog_" + tag);
                dlg.m_pCmbBoxConfNumber->showPopup();
                QTest::qWait(100);
                // The popup is a top-level window of its own, so a picture of the dialog would not
                // contain it; the list's window is captured instead.
                QVERIFY(!vymtest::saveScreenshot(dlg.m_pCmbBoxConfNumber->view()->window(),
                                                 "home_join_dialog_history_" + tag)
                             .isEmpty());
                dlg.m_pCmbBoxConfNumber->hidePopup();
            }
            {
                Scaled<CInitiateConfDlg> dlg(vymtest::signInModel(), vymtest::homeActions());
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
                dlg.setScaleForTest(s);
                shoot(&dlg, "home_initiate_dialog_" + tag);
            }
            {
                CUrlJoinConfArgsParser::getInstance()->parse("--url=vymora://a.example/join?confid=1000001");
                Scaled<CJoinConfDisplayNameDlg> dlg(vymtest::signInModel(), vymtest::homeActions(), "Ann");
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
                dlg.setScaleForTest(s);
                shoot(&dlg, "home_display_name_dialog_" + tag);
                // Empties the shared parser so that the URL does not stay behind for the next
                // round or another test.
                CUrlJoinConfArgsParser::getInstance()->clear();
            }
        }
    }
};

QTEST_MAIN(TestHomeDialogs)
#include "tst_home_dialogs.moc"
