// The rename prompt, the meeting password prompt and the invite tip.
#include "meetingfortests.h"
#include "panelsfixture.h"

#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "views/common/inputpasswordwidget.h"
#include "views/panels/prompts/changenamewidget.h"
#include "views/panels/prompts/invitetipswidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace kx_app::views;
using kx_app::models::CLinguist;
using panelstest::AtScale;
using panelstest::CUserConfigUtils;

namespace {

// Collects every log line while alive.
class LogTap
{
public:
    // Qt takes a plain function as message handler and hands it no user data, so the handler and
    // all it touches are static. Only one tap may be alive at a time: a second would save this
    // same handler as s_prev, and the handler would then call itself without end. Clearing the
    // list first keeps lines of an earlier tap out of the answers.
    LogTap() { s_lines.clear(); s_prev = qInstallMessageHandler(&LogTap::handler); }
    ~LogTap() { qInstallMessageHandler(s_prev); }
    // Looks for a case-sensitive substring, so a text counts as logged even in the middle of a
    // longer line.
    static bool anyContains(const QString &s)
    {
        for (const QString &l : s_lines)
            if (l.contains(s))
                return true;
        return false;
    }

private:
    // Keeps only the message text, not its type or place, then hands the line on so that it still
    // reaches the handler that was installed before.
    static void handler(QtMsgType t, const QMessageLogContext &c, const QString &m)
    {
        s_lines.append(m);
        if (s_prev)
            s_prev(t, c, m);
    }
    static QStringList s_lines;
    static QtMessageHandler s_prev;
};
QStringList LogTap::s_lines;
QtMessageHandler LogTap::s_prev = nullptr;

} // namespace

// QtTest runs the private slots in the order declared here, with initTestCase first and
// cleanupTestCase last, and feeds each slot from the _data slot of the same name. All of them
// share one running engine, so a test that counts engine calls must clear the journal first.
class TstPanelsPrompts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void renameRules_data();
    void renameRules();
    void renameSureAndCancel();
    void passwordPrompt();
    void inviteTip();
    void screenshots_data();
    void screenshots();
};

void TstPanelsPrompts::initTestCase()
{
    panelstest::initStores("[Config]\n");
    // A failure here makes QtTest skip every test function, so none of them needs to check for a
    // running engine.
    QVERIFY(panelstest::startEngine(true));
}

void TstPanelsPrompts::cleanupTestCase()
{
    enginetest::stopEngine();
}

void TstPanelsPrompts::renameRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    const QString n32(32, QLatin1Char('a'));
    QTest::newRow("32 characters") << n32 << n32;
    // 32 characters is the limit: of the 33 typed here the last one is dropped and the first 32
    // stay.
    QTest::newRow("33rd refused") << n32 + "b" << n32;
    // The next four rows each put one refused character at the end, in the middle or at the start.
    // Only that character is lost: "A<nn" still gives "Ann".
    QTest::newRow("double quote") << "Ann\"" << "Ann";
    QTest::newRow("less than") << "A<nn" << "Ann";
    QTest::newRow("greater than") << "Ann>" << "Ann";
    QTest::newRow("percent") << "%Ann" << "Ann";
    QTest::newRow("unicode") << QString::fromUtf8("王小明 Ann") << QString::fromUtf8("王小明 Ann");
}

void TstPanelsPrompts::renameRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    CChangeNameWidget w(vymtest::meetingModel());
    // Emptied first, so that the comparison sees the typed text alone, whatever the field starts
    // with.
    w.nameEdit()->clear();
    // Key clicks know only ASCII keys; other text goes in as an input method would.
    bool ascii = true;
    // One character from 128 up is enough to send the whole text through insert(); among the rows
    // only the one with Chinese characters takes that way.
    for (QChar c : typed)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(w.nameEdit(), typed);
    else
        w.nameEdit()->insert(typed);
    QCOMPARE(w.nameEdit()->text(), kept);
    // Every row keeps at least one character, so the button must be enabled here. It follows the
    // text in both directions: emptying the field disables it, and a single letter enables it
    // again.
    QVERIFY(w.sureButton()->isEnabled());
    w.nameEdit()->selectAll();
    QTest::keyClick(w.nameEdit(), Qt::Key_Backspace);
    QVERIFY(!w.sureButton()->isEnabled());
    QTest::keyClicks(w.nameEdit(), "x");
    QVERIFY(w.sureButton()->isEnabled());
}

void TstPanelsPrompts::renameSureAndCancel()
{
    CChangeNameWidget w(vymtest::meetingModel());
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.windowFlags() & Qt::Tool);
    QCOMPARE(w.sureButton()->text(), QStringLiteral("Sure"));
    QVERIFY(w.sureButton()->isDefault());
    // Setting the name also selects all of it, so that the next key typed replaces it.
    w.setDisplayName("Tester");
    QCOMPARE(w.nameEdit()->selectedText(), QStringLiteral("Tester"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Cancel: hidden, the text stays, nothing reaches the engine.
    kxsim_journal_clear();
    // "Tester" is still selected, so the keys replace it and the field ends as "Neue", not
    // "TesterNeue".
    QTest::keyClicks(w.nameEdit(), "Neue");
    w.cancelButton()->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.nameEdit()->text(), QStringLiteral("Neue"));
    QVERIFY(enginetest::journalOf("setInConfDisplayName").isEmpty());

    // Sure: the engine and the configuration get the name; the field is emptied.
    const QString name = QString::fromUtf8("Zoë 王");
    // A name outside ASCII shows that the encoding survives the whole way: five characters that
    // are eight bytes in UTF-8.
    w.setDisplayName(name);
    w.show();
    w.sureButton()->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.nameEdit()->text(), QString());
    // The journal was found empty after the cancel and not cleared since, so one entry means that
    // this click alone made exactly one call.
    const QStringList calls = enginetest::journalOf("setInConfDisplayName");
    QCOMPARE(calls.size(), 1);
    QVERIFY2(calls.first().contains(name), qPrintable(calls.first()));
    CUserConfigUtils *cfg = CUserConfigUtils::getInstance();
    QCOMPARE(cfg->getDisplayNameUtf8(), name);
    // Reads the file itself and not the configuration object, which proves that the name was
    // written to disk by now. It is stored as Base64 of its UTF-8 bytes, as "Ann" would be stored
    // as "QW5u".
    QFile f(CUserConfigUtils::getConfigFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(f.readAll()).contains(QString::fromLatin1(name.toUtf8().toBase64())));

    // An empty field only hides.
    kxsim_journal_clear();
    w.show();
    // The field is empty after the last Sure, and a click on a disabled button does nothing, so
    // the slot is called directly to reach its own check for an empty text.
    w.slotOnSureButtonClicked();
    QVERIFY(!w.isVisible());
    QVERIFY(enginetest::journalOf("setInConfDisplayName").isEmpty());
}

void TstPanelsPrompts::passwordPrompt()
{
    // Installed before the prompt is built, so that lines logged by its constructor are caught
    // too.
    LogTap log;
    CInputPasswordWidget w;
    QVERIFY(w.isModal());
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.windowFlags() & Qt::Tool);
    QCOMPARE(w.passwordEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(w.passwordEdit()->placeholderText(), QStringLiteral("Input meeting password"));
    QCOMPARE(w.sureButton()->text(), QStringLiteral("Join"));
    QVERIFY(!w.sureButton()->isEnabled());
    QSignalSpy sure(&w, &CInputPasswordWidget::sigClickedSureBtn);
    QSignalSpy close(&w, &CInputPasswordWidget::sigClickedCloseBtn);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // An empty field sends nothing.
    w.slotOnSureBtnClicked();
    // The button is disabled while the field is empty, so the slot was called directly; it has to
    // refuse an empty password by itself.
    QCOMPARE(sure.count(), 0);
    QTest::keyClicks(w.passwordEdit(), "s3cret-2468");
    QVERIFY(w.sureButton()->isEnabled());
    w.sureButton()->click();
    QCOMPARE(sure.count(), 1);
    QCOMPARE(sure.first().first().toString(), QStringLiteral("s3cret-2468"));
    // The password leaves only as the signal's argument; the field no longer holds it afterwards,
    // and the emptied field disables the button again.
    QCOMPARE(w.passwordEdit()->text(), QString());
    QVERIFY(!w.sureButton()->isEnabled());
    QVERIFY(w.isVisible());  // the owner hides it

    // Cancel clears the field before the owner hears of it.
    QTest::keyClicks(w.passwordEdit(), "other");
    // A start value that is not empty tells "the slot ran and saw an empty field" from "the slot
    // never ran".
    QString seenOnClose = "unset";
    // Sender and receiver share a thread, so this runs inside the emit and sees the field exactly
    // as it is when the owner is told.
    connect(&w, &CInputPasswordWidget::sigClickedCloseBtn, this,
            [&] { seenOnClose = w.passwordEdit()->text(); });
    w.closeButton()->click();
    QCOMPARE(close.count(), 1);
    QCOMPARE(seenOnClose, QString());
    QVERIFY(w.isVisible());
    // Neither the password that was sent nor the one that was cancelled may appear in any line
    // logged since the tap was installed.
    QVERIFY(!LogTap::anyContains("s3cret-2468"));
    QVERIFY(!LogTap::anyContains("other"));
}

void TstPanelsPrompts::inviteTip()
{
    QWidget toolbar;
    // Declared after its parent, so the tip is destroyed first and leaves the parent's list of
    // children. In the other order the toolbar would delete an object that lives on the stack. The
    // toolbar is never shown, so the tip can be visible below only as a window of its own.
    CInviteTipsWidget tip(&toolbar);
    QCOMPARE(tip.parentWidget(), &toolbar);
    QCOMPARE(tip.label()->text(), QStringLiteral("Invite more participants."));
    QCOMPARE(tip.hideTimer()->interval(), 5000);
    QVERIFY(tip.testAttribute(Qt::WA_TranslucentBackground));

    // Not wanted yet: nothing.
    tip.showTips(false);
    QVERIFY(!tip.isVisible());
    QVERIFY(!tip.hideTimer()->isActive());

    // Precise, so that the remaining time reads as it runs.
    tip.hideTimer()->setTimerType(Qt::PreciseTimer);
    // True makes the tip wanted and starts its deadline; false only brings back a tip that is
    // still wanted.
    tip.showTips(true);
    QVERIFY(tip.isVisible());
    QVERIFY(tip.isWanted());
    QVERIFY(tip.hideTimer()->isActive());
    // A second request keeps the first deadline.
    QTest::qWait(100);
    const int left = tip.hideTimer()->remainingTime();
    // After 100 ms about 4900 ms should be left, and 4950 leaves some slack. An inactive timer
    // reports -1, which the lower bound catches.
    QVERIFY2(left >= 0 && left < 4950, qPrintable(QString::number(left)));
    tip.showTips(true);
    // A restarted timer would stand near 5000 again, above the value read before.
    QVERIFY(tip.hideTimer()->remainingTime() <= left);
    // Hidden with the toolbar and shown again while still wanted.
    tip.hide();
    tip.showTips(false);
    QVERIFY(tip.isVisible());
    QVERIFY(tip.hideTimer()->remainingTime() <= left);

    // The deadline passes.
    tip.hideTimer()->setInterval(30);
    // Starts the count again with the short interval, so the test need not wait five seconds.
    tip.hideTimer()->start();
    QTRY_VERIFY(!tip.isVisible());
    QVERIFY(!tip.isWanted());
    QVERIFY(!tip.hideTimer()->isActive());
    tip.showTips(false);
    QVERIFY(!tip.isVisible());
    // The test itself puts the usual interval back; showTips() then has to leave it as it is.
    tip.hideTimer()->setInterval(5000);
    tip.showTips(true);
    QVERIFY(tip.isVisible());
    QCOMPARE(tip.hideTimer()->interval(), 5000);

    // Scales that make no sense count as 1.
    for (double s : {0.0, -1.0, 1.0}) {
        // Zero and a negative scale must give the same sizes as 1, or the tip would collapse to
        // nothing.
        tip.updateQss(s);
        QCOMPARE(tip.scale(), 1.0);
        QCOMPARE(tip.height(), 48);
        QCOMPARE(tip.layout()->contentsMargins(), QMargins(12, 8, 12, 18));
    }
    tip.updateQss(1.5);
    // Every size grows with the scale: 48 becomes 72, and the margins 12, 8 and 18 become 18, 12
    // and 27.
    QCOMPARE(tip.height(), 72);
    QCOMPARE(tip.layout()->contentsMargins(), QMargins(18, 12, 18, 27));

    // The bubble's point is centred on its bottom edge.
    const QPainterPath path = tip.bubblePath(200, 48);
    // Two pixels above the bottom edge of a 200 x 48 tip only the point is left: the middle, x =
    // 100, lies inside, while x = 20 lies below the body of the bubble.
    QVERIFY(path.contains(QPointF(100, 46)));
    QVERIFY(!path.contains(QPointF(20, 46)));

    // A language change relabels it at once.
    tip.label()->setText("x");
    // The signal alone triggers the relabelling. No translator changes here, so the same English
    // text must replace the "x".
    emit CLinguist::getInstance()->sigLanguageChanged();
    QCOMPARE(tip.label()->text(), QStringLiteral("Invite more participants."));
}

void TstPanelsPrompts::screenshots_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TstPanelsPrompts::screenshots()
{
    QFETCH(double, scale);
    {
        // The scale goes first and the remaining arguments are those of the widget. Each block
        // ends the life of its window before the next one opens.
        AtScale<CChangeNameWidget> w(scale, vymtest::meetingModel());
        w.setDisplayName("Demo User");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The scale may settle only after the window is exposed, so it is polled before the size
        // is compared.
        QTRY_COMPARE(w.scale(), scale);
        // At 1.5 the 288 x 178 prompt measures 432 x 267.
        QCOMPARE(w.size(), QSize(int(288 * scale), int(178 * scale)));
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_rename", scale)).isEmpty());
    }
    {
        AtScale<CInputPasswordWidget> w(scale);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.scale(), scale);
        QTest::keyClicks(w.passwordEdit(), "2468");
        QVERIFY(!vymtest::saveScreenshot(&w, panelstest::shotName("panels_meeting_password", scale)).isEmpty());
    }
    {
        QWidget host;
        // The tip has a translucent background, so the host supplies a dark one for the picture.
        host.setStyleSheet("background: #1c1e20;");
        host.resize(int(360 * scale), int(120 * scale));
        CInviteTipsWidget tip(&host);
        // As a plain child the tip is painted into the host and so into its picture; a window of
        // its own would be missing there. Changing the flags hides a widget, so this comes before
        // showTips().
        tip.setWindowFlags(Qt::Widget);
        tip.updateQss(scale);
        tip.showTips(true);
        // Centred only after updateQss() and showTips(), when the tip has its scaled width.
        tip.move((host.width() - tip.width()) / 2, int(20 * scale));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(!vymtest::saveScreenshot(&host, panelstest::shotName("panels_invite_tip", scale)).isEmpty());
    }
}

QTEST_MAIN(TstPanelsPrompts)
#include "tst_panels_prompts.moc"
