// The sign-in window's rules that are not about pixels: which page has a back
// button and where it leads, the first page of a deployment, the port and
// meeting-number checks, the display-name rule, the mobile number shown, the
// picture code read from the engine's buffer and the password-rule sentence.

#include <QRegExp>
#include <QtTest>

#include "engine/kxsdk/kxrecords.h"
#include "helpers/appconfigutils.h"
#include "views/login/loginflow.h"

using namespace kx_app::views;
using kx_app::helpers::CAppConfigUtils;
using namespace kx_app::models::enums;

// QTest stores a table cell as a QVariant, so addColumn<LoginProgress> and QFETCH compile only
// once the enum is declared as a metatype. The macro has to stand at global scope, ahead of the
// first use.
Q_DECLARE_METATYPE(LoginProgress)

class TestLoginLogic : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: backButton_data fills the table, then backButton runs once for
    // each row. Renaming one of a pair without the other leaves the test without its rows.
    void backButton_data();
    void backButton();
    void backTarget_data();
    void backTarget();
    void firstPage();
    void port_data();
    void port();
    void meetingNumber_data();
    void meetingNumber();
    void displayName_data();
    void displayName();
    void mobileNumber();
    void pictureCode();
    void passwordRules_data();
    void passwordRules();
};

void TestLoginLogic::backButton_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("dialing");
    QTest::addColumn<bool>("qel");
    QTest::addColumn<LoginProgress>("progress");
    QTest::addColumn<bool>("hidden");
    // Held as int because the "type" column is int and a row's values must match the column types
    // exactly.
    const int E = CAppConfigUtils::EnterpriseOnly, C = CAppConfigUtils::CloudOnly, B = CAppConfigUtils::Both;
    QTest::newRow("both, type page") << B << true << false << SelectServiceType << true;
    QTest::newRow("both, options") << B << true << false << EnterpriseOptions << false;
    QTest::newRow("both, account") << B << false << false << CloudLogin << false;
    QTest::newRow("enterprise, options") << E << true << false << EnterpriseOptions << true;
    // Only dialing differs between this row and the next: with true the enterprise account page
    // shows its back button, with false it hides it.
    QTest::newRow("enterprise, account with options") << E << true << false << EnterpriseLogin << false;
    QTest::newRow("enterprise, account without options") << E << false << false << EnterpriseLogin << true;
    QTest::newRow("cloud, options") << C << true << false << CloudOptions << true;
    QTest::newRow("cloud, account without options") << C << false << false << CloudLogin << true;
    QTest::newRow("cloud, join") << C << true << false << CloudJoinConf << false;
    // The third flag outweighs the rest: the type is Both, yet the button is hidden here.
    QTest::newRow("customer edition, server settings") << B << true << true << AdvancedSettings << true;
}

void TestLoginLogic::backButton()
{
    QFETCH(int, type);
    QFETCH(bool, dialing);
    QFETCH(bool, qel);
    QFETCH(LoginProgress, progress);
    QFETCH(bool, hidden);
    // The braces fill type, dialing and qel by position. The last two are both bool, so swapping
    // them would still compile and test the wrong case.
    QCOMPARE(loginflow::isBackButtonHidden({type, dialing, qel}, progress), hidden);
}

// Where handled is true the expected target equals previous; in the two rows where it is false the
// target is the page itself, meaning no move.
void TestLoginLogic::backTarget_data()
{
    QTest::addColumn<bool>("dialing");
    QTest::addColumn<LoginProgress>("progress");
    QTest::addColumn<LoginProgress>("previous");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<LoginProgress>("target");
    QTest::newRow("options to type") << true << CloudOptions << SelectServiceType << true << SelectServiceType;
    QTest::newRow("account to options") << true << EnterpriseLogin << EnterpriseOptions << true << EnterpriseOptions;
    // With dialing false the account page leads straight to the type page, while the row above,
    // with dialing true, stops at the options page first.
    QTest::newRow("account to type") << false << CloudLogin << SelectServiceType << true << SelectServiceType;
    QTest::newRow("join to options") << false << CloudJoinConf << CloudOptions << true << CloudOptions;
    QTest::newRow("server settings to previous") << true << AdvancedSettings << EnterpriseJoinConf << true
                                                  << EnterpriseJoinConf;
    QTest::newRow("sso to previous") << true << CloudSsoLogin << CloudLogin << true << CloudLogin;
    QTest::newRow("binding to previous") << true << WechatBind << EnterpriseLogin << true << EnterpriseLogin;
    QTest::newRow("two-factor ends the sign-in") << true << CloudGraphicAuth << CloudLogin << false
                                                 << CloudGraphicAuth;
    QTest::newRow("type page stays") << true << SelectServiceType << SelectServiceType << false
                                     << SelectServiceType;
}

void TestLoginLogic::backTarget()
{
    QFETCH(bool, dialing);
    QFETCH(LoginProgress, progress);
    QFETCH(LoginProgress, previous);
    QFETCH(bool, handled);
    QFETCH(LoginProgress, target);
    // Starts as the opposite of the expected flag, so a backTarget that never writes through the
    // pointer fails the last comparison.
    bool h = !handled;
    QCOMPARE(loginflow::backTarget({CAppConfigUtils::Both, dialing, false}, progress, previous, &h), target);
    QCOMPARE(h, handled);
}

// firstProgress returns an int rather than the enum because -1 has to fit: that is its answer for
// Both, where the deployment does not fix one page. QCOMPARE needs equal types, hence the int()
// casts.
void TestLoginLogic::firstPage()
{
    QCOMPARE(loginflow::firstProgress({CAppConfigUtils::EnterpriseOnly, false, false}), int(EnterpriseOptions));
    QCOMPARE(loginflow::firstProgress({CAppConfigUtils::CloudOnly, true, false}), int(CloudOptions));
    QCOMPARE(loginflow::firstProgress({CAppConfigUtils::CloudOnly, false, false}), int(CloudLogin));
    QCOMPARE(loginflow::firstProgress({CAppConfigUtils::Both, true, false}), -1);
}

// In the refused rows the port of 0 is only a filler, since port() compares the number for
// accepted text alone.
void TestLoginLogic::port_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("https");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("port");
    QTest::newRow("empty, https") << "" << true << true << 443;
    // Text of blanks alone counts as empty and takes the scheme's default, 80 for http and 443 for
    // https.
    QTest::newRow("empty, http") << "  " << false << true << 80;
    QTest::newRow("lowest") << "1" << false << true << 1;
    QTest::newRow("highest") << "65535" << true << true << 65535;
    QTest::newRow("blanks around") << " 8443 " << true << true << 8443;
    QTest::newRow("zero") << "0" << false << false << 0;
    QTest::newRow("too high") << "65536" << false << false << 0;
    QTest::newRow("negative") << "-5" << false << false << 0;
    // QString's own number conversion would take "+80" as 80, so parsePort has to be stricter than
    // a plain toInt followed by a range check.
    QTest::newRow("plus sign") << "+80" << false << false << 0;
    QTest::newRow("letter") << "80a" << false << false << 0;
    QTest::newRow("inner blank") << "80 80" << false << false << 0;
}

void TestLoginLogic::port()
{
    QFETCH(QString, text);
    QFETCH(bool, https);
    QFETCH(bool, ok);
    QFETCH(int, port);
    int value = 0;
    QCOMPARE(loginflow::parsePort(text, https, &value), ok);
    if (ok)
        QCOMPARE(value, port);
}

void TestLoginLogic::meetingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("number and password") << "12345*6789" << true;
    QTest::newRow("letter in the number") << "12a45" << false;
    // Only the part before the star is held to digits; the password after it may contain letters.
    QTest::newRow("letters in the password") << "12345*ab" << true;
    // No number to join: refused here rather than by the engine in silence.
    QTest::newRow("password only") << "*6789" << false;
    QTest::newRow("star only") << "*" << false;
    QTest::newRow("blank inside") << "123 45" << false;
    QTest::newRow("digits") << "1000001" << true;
}

void TestLoginLogic::meetingNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(loginflow::isMeetingNumberValid(text), valid);
}

void TestLoginLogic::displayName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("plain") << "Room Aurora" << true;
    // This row and the next pin the limit: 32 characters pass and 33 do not.
    QTest::newRow("32 characters") << QString(32, 'x') << true;
    QTest::newRow("33 characters") << QString(33, 'x') << false;
    QTest::newRow("Chinese") << QString::fromUtf8("会议室") << true;
    // Each forbidden character gets a row of its own, named after the text, so a failure shows
    // which one slipped through.
    for (const char *bad : {"a\"b", "a<b", "a>b", "50%"})
        QTest::newRow(bad) << QString::fromLatin1(bad) << false;
}

void TestLoginLogic::displayName()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // exactMatch demands that the whole name fits the pattern, so one bad character anywhere
    // refuses it. The pattern must also match the empty string, as the first row expects.
    QCOMPARE(QRegExp(loginflow::displayNamePattern()).exactMatch(name), accepted);
}

void TestLoginLogic::mobileNumber()
{
    QCOMPARE(loginflow::firstMobileNumber("139****5678,138****1111"), QString("139****5678"));
    // A comma at position 0 does not cut the text, which would leave an empty number; the input
    // comes back whole.
    QCOMPARE(loginflow::firstMobileNumber(",139****5678"), QString(",139****5678"));
    QCOMPARE(loginflow::firstMobileNumber("139****5678"), QString("139****5678"));
}

void TestLoginLogic::pictureCode()
{
    // The length is given explicitly: 10 bytes, the first of them not ASCII, to show that decoding
    // returns raw bytes. In Base64 they take 16 characters, so the NUL appended below sits at
    // index 16 and the 7 bytes after it must be ignored.
    const QByteArray png = QByteArray("\x89PNG-bytes", 10);
    QByteArray buffer = png.toBase64();
    buffer.append('\0');
    buffer.append("garbage");
    QCOMPARE(loginflow::decodePictureCode(buffer.constData(), buffer.size()), png);
    // No NUL inside the buffer: the text is not complete.
    const QByteArray full = png.toBase64();
    // The size passed is 16, all of it text. QByteArray keeps a NUL just past that, so the decoder
    // must search within the given size only.
    QVERIFY(loginflow::decodePictureCode(full.constData(), full.size()).isEmpty());
    // Not Base64, empty, no buffer.
    QVERIFY(loginflow::decodePictureCode("@@@@\0", 5).isEmpty());
    QVERIFY(loginflow::decodePictureCode("\0", 1).isEmpty());
    // The size claims 10 bytes, so the pointer has to be checked before anything is read.
    QVERIFY(loginflow::decodePictureCode(nullptr, 10).isEmpty());
}

// The expected sentences fix the order of the parts: lowercase, uppercase, digit, special. With no
// requirement set, the whole "must contain" clause goes and only the length remains.
void TestLoginLogic::passwordRules_data()
{
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("digit");
    QTest::addColumn<bool>("special");
    QTest::addColumn<QString>("text");
    QTest::newRow("lower and digit") << true << false << true << false
                                     << "Password length 8-16 bits, must contain lowercase letter, digit.";
    QTest::newRow("none") << false << false << false << false << "Password length 8-16 bits.";
    QTest::newRow("all") << true << true << true << true
                         << "Password length 8-16 bits, must contain lowercase letter, uppercase letter, digit, "
                            "special character !@#.";
}

void TestLoginLogic::passwordRules()
{
    QFETCH(bool, lower);
    QFETCH(bool, upper);
    QFETCH(bool, digit);
    QFETCH(bool, special);
    QFETCH(QString, text);
    kx::engine::KXPasswordPolicy policy;
    policy.minLength = 8;
    policy.maxLength = 16;
    // Set for every row, although only "all" expects to see these characters:
    // requireSpecialCharacter decides whether they are mentioned, not whether the string is
    // filled.
    policy.specialCharacters = "!@#";
    policy.requireLowercase = lower;
    policy.requireUppercase = upper;
    policy.requireDigit = digit;
    policy.requireSpecialCharacter = special;
    QCOMPARE(loginflow::passwordRules(policy), text);
}

// The test class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below
// for the slots to be found and the program to link.
QTEST_MAIN(TestLoginLogic)
#include "tst_login_logic.moc"
