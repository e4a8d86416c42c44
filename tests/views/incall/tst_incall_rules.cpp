// The in-call decisions that are not about pixels: duration text, quality
// levels, the conference button, the information card, the joining label and
// the layout button's cycle and pictures.
#include <QtTest>

#include "views/incall/incallrules.h"

using namespace kx_app::views::incallrules;

// Checks free functions from incallrules by value, with no engine and no window. Most tests come
// in pairs: the slot ending in _data fills a table, and Qt Test then runs the slot of the same
// base name once per row, reading the columns with QFETCH. A column's name and type must be the
// same in both halves, or the fetch aborts the test. The two card tests have no table; they build
// a conference record by hand and share the captions from labels().
class TstInCallRules : public QObject
{
    Q_OBJECT
private slots:
    void duration_data();
    void duration();
    void quality_data();
    void quality();
    void conferenceButton_data();
    void conferenceButton();
    void cardText();
    void cardTextOptionalLines();
    void joiningLabel_data();
    void joiningLabel();
    void layoutCycle_data();
    void layoutCycle();
    void layoutImage_data();
    void layoutImage();
};

void TstInCallRules::duration_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "00:00:00";
    QTest::newRow("seven seconds") << qint64(7) << "00:00:07";
    QTest::newRow("ten seconds") << qint64(10) << "00:00:10";
    QTest::newRow("one hour two minutes three") << qint64(3723) << "01:02:03";
    // 360000 / 3600 = 100, so the hours field widens to three digits and neither wraps at 24 nor
    // is cut to two.
    QTest::newRow("100 hours") << qint64(360000) << "100:00:00";
    QTest::newRow("123 hours") << qint64(123 * 3600) << "123:00:00";
    // A start time later than the current clock gives a negative duration, which must show as zero
    // and not as a text with minus signs.
    QTest::newRow("clock set back") << qint64(-5) << "00:00:00";
}

void TstInCallRules::duration()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(formatCallDuration(seconds), text);
}

void TstInCallRules::quality_data()
{
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("level");
    // Levels run from 1 to 5 and ratings outside are clamped: 0 and -3 become 1, 7 becomes 5.
    QTest::newRow("0 -> 1") << 0 << 1;
    QTest::newRow("negative -> 1") << -3 << 1;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("5") << 5 << 5;
    QTest::newRow("7 -> 5") << 7 << 5;
}

void TstInCallRules::quality()
{
    QFETCH(int, rating);
    QFETCH(int, level);
    QCOMPARE(qualityLevel(rating), level);
    // The picture is chosen by the clamped level: rating 7 has level 5, so its path must end in
    // icon_call_quality_level5.svg.
    QVERIFY(qualityImage(rating).endsWith(QStringLiteral("icon_call_quality_level%1.svg").arg(level)));
    // The returned path must be one that QFile can open as it stands, so a misspelt or unpacked
    // picture fails here and not as a blank icon.
    QVERIFY(QFile::exists(qualityImage(rating)));
}

void TstInCallRules::conferenceButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("share");
    QTest::addColumn<bool>("showConfInformation");
    QTest::addColumn<bool>("visible");
    QTest::newRow("named, allowed") << "Demo" << "true" << true << true;
    QTest::newRow("empty name") << "" << "true" << true << false;
    // Three spaces count as no name, so a plain isEmpty() test would not be enough.
    QTest::newRow("blank name") << "   " << "true" << true << false;
    QTest::newRow("share false") << "Demo" << "false" << true << false;
    // The match is case-sensitive: "false" hides the button, while "FALSE", "False" and an empty
    // value leave it visible.
    QTest::newRow("share FALSE still allows") << "Demo" << "FALSE" << true << true;
    QTest::newRow("share False still allows") << "Demo" << "False" << true << true;
    QTest::newRow("share empty allows") << "Demo" << "" << true << true;
    // The deployment setting wins even when the conference has a name and allows sharing.
    QTest::newRow("deployment hides") << "Demo" << "true" << false << false;
}

void TstInCallRules::conferenceButton()
{
    QFETCH(QString, name);
    QFETCH(QString, share);
    QFETCH(bool, showConfInformation);
    QFETCH(bool, visible);
    kx::engine::KXConferenceInfo info;
    info.confName = name.toStdString();
    info.allowToShareConfInfo = share.toStdString();
    QCOMPARE(conferenceButtonVisible(info, showConfInformation), visible);
}

static CardLabels labels()
{
    // No caption ends in a space, so the value follows the colon directly, as in "Name:Team
    // review". Each caption differs, which makes a swapped pair show up in the comparison.
    CardLabels l;
    l.name = "Name:";
    l.time = "Time:";
    l.id = "Meeting ID:";
    l.password = "Password:";
    l.description = "Description:";
    l.appUrl = "Meeting URL for App:";
    l.endpoints = "For Endpoints:";
    l.h323 = "For H.323 Endpoints:";
    l.sip = "For SIP Endpoints:";
    l.webLinks = "For Web Links:";
    return l;
}

void TstInCallRules::cardText()
{
    kx::engine::KXConferenceInfo i;
    // Every field gets its own value. joinLink and extraText are filled too but do not occur in
    // the expected text, so the test fails if either gets onto the card.
    i.confName = "Team review";
    i.joinLink = "https://x/join";
    i.confNumber = "1000002";
    i.confPassword = "2468";
    i.confTime = "Now";
    i.appUrl = "https://x/app";
    i.endpointAddress = "1000002@x";
    i.h323Address = "h323:1000002@x";
    i.sipAddress = "sip:1000002@x";
    i.webLink = "https://x/web";
    i.extraText = "unused";
    i.description = "Weekly";
    // Lines end in CRLF, and a blank line closes each group. The H.323 and SIP lines form one
    // group, so no blank line stands between them.
    const QString expected = "Name:Team review\r\nTime:Now\r\nMeeting ID:1000002\r\nPassword:2468\r\n"
                             "Description:Weekly\r\n\r\nMeeting URL for App:https://x/app\r\n\r\n"
                             "For Endpoints:1000002@x\r\n\r\nFor H.323 Endpoints:h323:1000002@x\r\n"
                             "For SIP Endpoints:sip:1000002@x\r\n\r\nFor Web Links:https://x/web\r\n";
    QCOMPARE(conferenceCardText(i, labels()), expected);
}

void TstInCallRules::cardTextOptionalLines()
{
    kx::engine::KXConferenceInfo i;
    i.confName = "Demo";
    i.confNumber = "1";
    const QString t = conferenceCardText(i, labels());
    // An empty password, description or H.323 address drops its whole line, caption included. The
    // SIP and web link lines stay, with nothing after the caption.
    QVERIFY(!t.contains("Password:"));
    QVERIFY(!t.contains("Description:"));
    QVERIFY(!t.contains("H.323"));
    // The first CRLF ends the SIP line and the second is the blank line that closes its group.
    QVERIFY(t.contains("For SIP Endpoints:\r\n\r\n"));
    QVERIFY(t.endsWith("For Web Links:\r\n"));
}

void TstInCallRules::joiningLabel_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("showNumber");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << "1000001" << "Demo" << true << "1000001";
    QTest::newRow("blank number gives name") << "  " << "Demo" << true << "Demo";
    // A blank number gives the name even when numbers are hidden, so the blank check comes before
    // the showNumber check.
    QTest::newRow("blank number, hidden numbers") << "" << "Demo" << false << "Demo";
    // A number that exists but must be hidden gives an empty label; the name does not take its
    // place.
    QTest::newRow("number hidden") << "1000001" << "Demo" << false << "";
}

void TstInCallRules::joiningLabel()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(bool, showNumber);
    QFETCH(QString, text);
    QCOMPARE(joiningLabelText(number, name, showNumber), text);
}

void TstInCallRules::layoutCycle_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("balance");
    QTest::addColumn<int>("next");
    // The first three rows form one ring: 0 -> 2 -> 1 -> 0.
    QTest::newRow("gallery") << 0 << false << 2;
    QTest::newRow("new speaker") << 2 << false << 1;
    QTest::newRow("traditional") << 1 << false << 0;
    QTest::newRow("preferred content") << 3 << false << 4;
    // Without balance, 3 and 4 alternate. With it, both lead to 10 and 10 leads back to 3, so the
    // cycle no longer reaches 4.
    QTest::newRow("preferred content, balance") << 3 << true << 10;
    QTest::newRow("content only") << 4 << false << 3;
    QTest::newRow("content only, balance") << 4 << true << 10;
    QTest::newRow("balance") << 10 << true << 3;
    QTest::newRow("preferred whiteboard") << 5 << false << 6;
    QTest::newRow("whiteboard only") << 6 << false << 5;
    // -1 means there is no next mode. Row 9 shows that the balance flag does not change that.
    QTest::newRow("p2p") << 7 << false << -1;
    QTest::newRow("p2p content") << 8 << false << -1;
    QTest::newRow("audio only") << 9 << true << -1;
}

void TstInCallRules::layoutCycle()
{
    QFETCH(int, current);
    QFETCH(bool, balance);
    QFETCH(int, next);
    QCOMPARE(nextLayoutMode(current, balance), next);
}

void TstInCallRules::layoutImage_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("file");
    QTest::newRow("0") << 0 << "icon_gallery.svg";
    QTest::newRow("1") << 1 << "icon_traditional_speaker.svg";
    // The buffer behind qPrintable lives until the end of the statement, which is long enough
    // because newRow copies the tag.
    for (int m : {2, 4, 6})
        QTest::newRow(qPrintable(QString::number(m))) << m << "icon_speaker.svg";
    for (int m : {3, 5})
        QTest::newRow(qPrintable(QString::number(m))) << m << "icon_perferred_content.svg";
    QTest::newRow("10") << 10 << "icon_balance.svg";
    for (int m : {7, 8, 9})
        QTest::newRow(qPrintable(QString::number(m))) << m << "";
}

void TstInCallRules::layoutImage()
{
    QFETCH(int, mode);
    QFETCH(QString, file);
    const QString path = layoutModeImage(mode);
    // An empty expectation needs its own branch, because endsWith("") is true for every string and
    // would accept any picture.
    if (file.isEmpty()) {
        QVERIFY(path.isEmpty());
        return;
    }
    QVERIFY(path.endsWith(file));
    QVERIFY(QFile::exists(path));
}

QTEST_MAIN(TstInCallRules)
#include "tst_incall_rules.moc"
