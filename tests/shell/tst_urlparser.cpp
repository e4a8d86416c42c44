/*
 * Runs a parser for "--url=" command-line links through tables of accepted and refused links, and
 * checks the whole parser state after each one. The data slots fill the rows, and Qt Test calls
 * the matching test slot once per row. Each test makes its own parser, gives it a deployment,
 * calls parse and only then reads the fields and the join or service type. fields() and
 * withDefaults() build maps with the same keys, so a field that a row does not name is still
 * compared, against its default. For refused links the log is captured too, through a global list
 * and a temporary message handler.
 */
#include "app/urljoinconfargsparser.h"

#include <QtTest>

using kx_app::models::CUrlJoinConfArgsParser;

// Lets a Deployment travel in a QVariant, which addColumn and QFETCH need. The macro must stand
// outside any namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(CUrlJoinConfArgsParser::Deployment)

namespace {

// The default type 2 accepts both kinds of server; the rows below use 1 for cloud only and 0 for
// enterprise only. The second scheme holds "." and "+" on purpose, so that a parser treating it as
// a regular expression gives itself away.
CUrlJoinConfArgsParser::Deployment dep(int type = 2, const QString &cloudHost = "cloud.vymora.com")
{
    CUrlJoinConfArgsParser::Deployment d;
    d.urlProtocol = "vymora";
    d.urlProtocol2 = "vym.app+x";
    d.deploymentType = type;
    d.cloudHost = cloudHost;
    return d;
}

// Every field of the parser with its value after parse; fields not named in the
// expectation must hold their defaults.
QVariantMap fields(const CUrlJoinConfArgsParser &p)
{
    // The keys must stay the same as those in withDefaults(). A field added to the parser needs an
    // entry in both maps, or no test looks at it.
    return {
        {"server", p.m_qstrServerAddress}, {"type", p.m_qstrType}, {"confid", p.m_qstrConfId},
        {"confalias", p.m_qstrConfAlias}, {"contactid", p.m_qstrContactId},
        {"contactalias", p.m_qstrContactAlias}, {"contactname", p.m_qstrContactName},
        {"password", p.m_qstrPassword}, {"protocol", p.m_qstrServerProtocol},
        {"port", p.m_iServerPort}, {"displayname", p.m_qstrDisplayName}, {"token", p.m_qstrToken},
        {"prompt", p.m_bShowPromptDialog}, {"quick", p.m_bQuickMode}, {"matched", p.m_bMatched},
    };
}

// The defaults depend on the outcome: a matched link without port or protocol gets port 80, a
// refused one has port 0. The prompt flag is true in both cases.
QVariantMap withDefaults(const QVariantMap &expected, bool matched)
{
    QVariantMap all = {
        {"server", QString()}, {"type", QString()}, {"confid", QString()}, {"confalias", QString()},
        {"contactid", QString()}, {"contactalias", QString()}, {"contactname", QString()},
        {"password", QString()}, {"protocol", QString()}, {"port", matched ? 80 : 0},
        {"displayname", QString()}, {"token", QString()}, {"prompt", true}, {"quick", false},
        {"matched", matched},
    };
    // A misspelt key in a row does not pass unnoticed: it adds an entry that fields() lacks, and
    // the comparison then fails.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        all[it.key()] = it.value();
    return all;
}

} // namespace

class UrlParserTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its table by the "_data" suffix, so the two must be renamed
    // together, or QFETCH finds no data.
    void parses_data();
    void parses();
    void nullArgument();
    void secondParseLeavesNothingBehind();
    void serviceTypeByAddress_data();
    void serviceTypeByAddress();
    void hostileLinksRefused_data();
    void hostileLinksRefused();
};

namespace {
// A global, because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_logged;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &msg)
{
    g_logged << msg;
}
} // namespace

// "why" is a piece of text that the log must contain, so a link refused for the wrong reason fails
// as well. Reasons starting with "URLProtocol" also mark links whose scheme is not ours, for which
// refusal() must stay empty.
void UrlParserTest::hostileLinksRefused_data()
{
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("emptySecondScheme");

    QTest::newRow("local file through the server part")
        << "--url=vymora:///etc/hostname#/join?token=abc&protocol=file" << "server" << false;
    QTest::newRow("file protocol") << "--url=vymora://h/join?token=abc&protocol=file" << "protocol" << false;
    QTest::newRow("ftp protocol") << "--url=vymora://h/join?confid=1&protocol=ftp" << "protocol" << false;
    QTest::newRow("javascript protocol")
        << "--url=vymora://h/join?confid=1&protocol=javascript:alert(1)//" << "protocol" << false;
    QTest::newRow("javascript scheme") << "--url=javascript://alert(1)/join?confid=1" << "URLProtocol2" << false;
    QTest::newRow("file scheme") << "--url=file:///etc/passwd/join?confid=1" << "URLProtocol2" << false;
    QTest::newRow("bare path") << "--url=/etc/passwd" << "URLProtocol2" << false;
    // With an empty second scheme, a bare prefix comparison would look for "://" and accept this
    // link.
    QTest::newRow("empty scheme of the deployment matches nothing")
        << "--url=://h/join?confid=1" << "URLProtocol2" << true;
    QTest::newRow("server with a path") << "--url=vymora://h/a/b/join?confid=1" << "server" << false;
    QTest::newRow("server with a query") << "--url=vymora://h/x?y/join?confid=1" << "server" << false;
    QTest::newRow("server with a user part") << "--url=vymora://u:p@h/join?confid=1" << "server" << false;
    QTest::newRow("server with percent escapes") << "--url=vymora://%2e%2e/join?confid=1" << "server" << false;
    QTest::newRow("server with a fragment") << "--url=vymora://h#x/join?confid=1" << "server" << false;
    QTest::newRow("server dot dot") << "--url=vymora://../join?confid=1" << "server" << false;
    QTest::newRow("port out of range") << "--url=vymora://h:70000/join?confid=1" << "server" << false;
    QTest::newRow("port zero") << "--url=vymora://h:0/join?confid=1" << "server" << false;
    QTest::newRow("overlong server")
        << "--url=vymora://" + QString(300, 'a') + "/join?confid=1" << "server" << false;
    // The 9000 characters also put the log to the test: the refusal must not write the argument
    // out in full, as each line has to stay under 400.
    QTest::newRow("overlong argument")
        << "--url=vymora://h/join?confid=1&token=" + QString(9000, 't') << "too long" << false;
    // The NUL is appended as a QChar because a C string would end there, and the protocol
    // parameter behind it would never reach the parser.
    QTest::newRow("NUL inside") << QStringLiteral("--url=vymora://h/join?confid=1") + QChar(0) + "&protocol=file"
                                << "control" << false;
    QTest::newRow("line break inside") << "--url=vymora://h/join?confid=1\rprotocol=https" << "control" << false;
    // The escapes are proper hex, but the bytes FF FE FD are not UTF-8, so the link is refused.
    // Compare "%zz%4" in parses_data, which is no escape at all and is kept as text.
    QTest::newRow("percent garbage in a name")
        << "--url=vymora://h/join?confid=1&displayname=%ff%fe%fd" << "decode" << false;
    QTest::newRow("percent NUL in a name")
        << "--url=vymora://h/join?confid=1&contactname=a%00b" << "decode" << false;
    QTest::newRow("port value above 65535") << "--url=vymora://h/join?confid=1&port=65536" << "port" << false;
    QTest::newRow("negative port value") << "--url=vymora://h/join?confid=1&port=-1" << "port" << false;
    // 4294967739 is 2^32 + 443, so a conversion that wrapped to 32 bits would see the valid port
    // 443.
    QTest::newRow("port value beyond 32 bits")
        << "--url=vymora://h/join?confid=1&protocol=https&port=4294967739" << "port" << false;
    // The raw line break above is refused as a control character; this one appears only after
    // decoding, hence the other reason. Decoded, the name would start a second log line reading
    // "INFO forged".
    QTest::newRow("percent line break in a name")
        << "--url=vymora://h/join?confid=1&displayname=a%0d%0aINFO%20forged" << "decode" << false;
}

void UrlParserTest::hostileLinksRefused()
{
    QFETCH(QString, arg);
    QFETCH(QString, why);
    QFETCH(bool, emptySecondScheme);
    CUrlJoinConfArgsParser::Deployment d = dep();
    if (emptySecondScheme)
        d.urlProtocol2.clear();
    CUrlJoinConfArgsParser parser;
    parser.setDeployment(d);
    // The list outlives a row, so messages of the row before would otherwise satisfy the checks on
    // the log.
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    const bool matched = parser.parse(arg);
    const int joinType = parser.getUrlJoinConfType();
    // Restored before the first check, because a failing QVERIFY returns from the function at once
    // and would leave the recorder installed for the tests that follow.
    qInstallMessageHandler(previous);

    QVERIFY(!matched);
    QVERIFY(!parser.m_bMatched);
    QCOMPARE(joinType, 0);
    const QVariantMap actual = fields(parser);
    const QVariantMap want = withDefaults({}, false);
    for (auto it = want.begin(); it != want.end(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    // The refusal is in the log, with its reason, and no line is overlong.
    const QString all = g_logged.join('\n');
    QVERIFY2(all.contains("Invalid url"), qPrintable(all.left(2000)));
    QVERIFY2(all.contains(why), qPrintable(all.left(2000)));
    for (const QString &line : qAsConst(g_logged))
        QVERIFY2(line.size() < 400, qPrintable(line.left(300)));
    QVERIFY(!all.contains("token=abc"));
    // A link of our scheme that was refused is told to the user; another
    // program's link is none of ours.
    QCOMPARE(parser.refusal().isEmpty(), why.startsWith("URLProtocol"));
}

// An empty expected map means that parse must return false. The join types are 1 conference id, 2
// conference alias, 3 contact id, 4 contact alias, 5 token and 0 nothing to do.
void UrlParserTest::parses_data()
{
    QTest::addColumn<CUrlJoinConfArgsParser::Deployment>("deployment");
    QTest::addColumn<QString>("arg");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<int>("joinType");

    const QString p2 = "--url=vym.app+x://";
    QTest::newRow("second protocol, conference id, decoded blank")
        << dep() << p2 + "meet.example.com/join?confid=123&displayname=A%20B"
        << QVariantMap{{"server", "meet.example.com"}, {"type", "join"}, {"confid", "123"},
                       {"displayname", "A B"}}
        << 1;
    QTest::newRow("https gives 443")
        << dep() << "--url=vymora://h/join?confid=1&protocol=https"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "1"}, {"protocol", "https"},
                       {"port", 443}}
        << 1;
    // The order is explicit port, then the protocol's port, then 80. A port that is no number, as
    // in the next row, counts as not given, while a number out of range refuses the link.
    QTest::newRow("explicit port wins over protocol")
        << dep() << "--url=vymora://h/join?confid=1&protocol=https&port=8443"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "1"}, {"protocol", "https"},
                       {"port", 8443}}
        << 1;
    // The protocol's letter case is not the server's choice of security:
    // "HTTPS" joins over https on 443 as "https" does.
    QTest::newRow("non-numeric port and HTTPS upper case give the https port")
        << dep() << "--url=vymora://h/join?confid=1&port=abc&protocol=HTTPS"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "1"}, {"protocol", "https"}, {"port", 443}}
        << 1;
    QTest::newRow("Http mixed case gives 80")
        << dep() << "--url=vymora://h/join?confid=1&protocol=Http"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "1"}, {"protocol", "http"}}
        << 1;
    QTest::newRow("highest port")
        << dep() << "--url=vymora://h/join?confid=1&port=65535"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "1"}, {"port", 65535}}
        << 1;
    // The 8080 stays part of the server text and the port field keeps its default of 80. "+" is
    // not decoded to a blank, the three escaped bytes make one character, and the unknown key and
    // empty pairs are skipped.
    QTest::newRow("alias, every other key")
        << dep() << "--url=vymora://h:8080/join?confalias=9&password=pw&contactname=%E5%BC%A0+x"
                    "&showPromptDialog=false&quickmode=1&unknown=3&&"
        << QVariantMap{{"server", "h:8080"}, {"type", "join"}, {"confalias", "9"},
                       {"password", "pw"}, {"contactname", QString::fromUtf8("\xE5\xBC\xA0+x")},
                       {"prompt", false}, {"quick", true}}
        << 2;
    QTest::newRow("broken percent escapes stay as written")
        << dep() << "--url=vymora://h/join?confid=1&displayname=%zz%4"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "1"}, {"displayname", "%zz%4"}}
        << 1;
    // Only the exact words "false" and "1" are shown to switch these flags; other spellings leave
    // the defaults, prompt on and quick mode off.
    QTest::newRow("FALSE and true are not the switch words")
        << dep() << "--url=vymora://h/join?confid=1&showPromptDialog=FALSE&quickmode=true"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "1"}}
        << 1;
    QTest::newRow("contact id wins over token")
        << dep() << "--url=vymora://h/call?contactid=7&contactalias=al&token=t"
        << QVariantMap{{"server", "h"}, {"type", "call"}, {"contactid", "7"}, {"contactalias", "al"},
                       {"token", "t"}}
        << 3;
    QTest::newRow("contact alias")
        << dep() << "--url=vymora://h/call?contactalias=al"
        << QVariantMap{{"server", "h"}, {"type", "call"}, {"contactalias", "al"}} << 4;
    // Two rules in one link: a value ends at the next "=", so "abc==" gives "abc", and of two
    // equal keys the last wins, so confid is 6. The token outranks the conference id, hence 5.
    QTest::newRow("token with conference, value cut at '='")
        << dep() << "--url=vymora://h/join?confid=5&token=abc==&confid=6"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confid", "6"}, {"token", "abc"}} << 5;
    QTest::newRow("token alone")
        << dep() << "--url=vymora://h/login?token=tok"
        << QVariantMap{{"server", "h"}, {"type", "login"}, {"token", "tok"}} << 5;
    // The link matches and parse returns true, yet the join type is 0. Callers cannot take one for
    // the other.
    QTest::newRow("nothing to do")
        << dep() << "--url=vymora://h/join?foo=1"
        << QVariantMap{{"server", "h"}, {"type", "join"}} << 0;
    // Without "=" the confid key sets nothing, so the alias decides the type.
    QTest::newRow("key without value is skipped")
        << dep() << "--url=vymora://h/join?confid&confalias=2"
        << QVariantMap{{"server", "h"}, {"type", "join"}, {"confalias", "2"}} << 2;
    QTest::newRow("address forms: IPv4 with port")
        << dep() << "--url=vymora://10.0.0.7:8443/join?confid=1&protocol=https"
        << QVariantMap{{"server", "10.0.0.7:8443"}, {"type", "join"}, {"confid", "1"}, {"protocol", "https"},
                       {"port", 443}}
        << 1;
    QTest::newRow("address forms: IPv6, host with dash and underscore")
        << dep() << "--url=vymora://[::1]:80/join?confid=1"
        << QVariantMap{{"server", "[::1]:80"}, {"type", "join"}, {"confid", "1"}} << 1;
    QTest::newRow("address forms: plain http protocol")
        << dep() << "--url=vymora://meet-01.corp_x.example/join?confid=1&protocol=http"
        << QVariantMap{{"server", "meet-01.corp_x.example"}, {"type", "join"}, {"confid", "1"}, {"protocol", "http"}}
        << 1;
    // The host check touches the join type only: the link still matches and its fields are filled,
    // but the type is 0 because "other" is not the deployment's cloud host.
    QTest::newRow("cloud only, other host: conference refused")
        << dep(1) << "--url=vymora://other/join?confid=1"
        << QVariantMap{{"server", "other"}, {"type", "join"}, {"confid", "1"}} << 0;
    QTest::newRow("cloud only, other host: contact refused")
        << dep(1) << "--url=vymora://other/call?contactid=1"
        << QVariantMap{{"server", "other"}, {"type", "call"}, {"contactid", "1"}} << 0;
    QTest::newRow("cloud only, other host: token alone passes")
        << dep(1) << "--url=vymora://other/login?token=t"
        << QVariantMap{{"server", "other"}, {"type", "login"}, {"token", "t"}} << 5;
    // For a deployment of type 2, a conference id with a token gives 5. Here the conference check
    // comes first and gives 0.
    QTest::newRow("cloud only, other host: token does not lift the conference check")
        << dep(1) << "--url=vymora://other/join?confid=1&token=t"
        << QVariantMap{{"server", "other"}, {"type", "join"}, {"confid", "1"}, {"token", "t"}} << 0;
    QTest::newRow("cloud only, other host: token does not lift the contact check")
        << dep(1) << "--url=vymora://other/call?contactalias=a&token=t"
        << QVariantMap{{"server", "other"}, {"type", "call"}, {"contactalias", "a"}, {"token", "t"}} << 0;
    QTest::newRow("cloud only, cloud host: conference")
        << dep(1) << "--url=vymora://cloud.vymora.com/join?confid=1"
        << QVariantMap{{"server", "cloud.vymora.com"}, {"type", "join"}, {"confid", "1"}} << 1;
    // Read as a regular expression, "vym.app+x" would match "vymXappppx": "." takes the X and "p+"
    // the run of p.
    QTest::newRow("protocol is not a pattern")
        << dep() << "--url=vymXappppx://h/join?confid=1" << QVariantMap() << 0;
    QTest::newRow("unknown protocol") << dep() << "--url=http://h/join?confid=1" << QVariantMap() << 0;
    // The scheme must match in letter case, unlike the value of the protocol parameter.
    QTest::newRow("protocol case-sensitive") << dep() << "--url=VYMORA://h/join?confid=1" << QVariantMap() << 0;
    QTest::newRow("no query") << dep() << "--url=vymora://h/join" << QVariantMap() << 0;
    // In a regular expression "$" also matches before a final line break, so a pattern ending that
    // way would let this link through.
    QTest::newRow("trailing newline") << dep() << "--url=vymora://h/join?confid=1\n" << QVariantMap() << 0;
    QTest::newRow("not a url argument") << dep() << "-platform" << QVariantMap() << 0;
}

void UrlParserTest::parses()
{
    QFETCH(CUrlJoinConfArgsParser::Deployment, deployment);
    QFETCH(QString, arg);
    QFETCH(QVariantMap, expected);
    QFETCH(int, joinType);
    CUrlJoinConfArgsParser parser;
    parser.setDeployment(deployment);
    // Derived from the map, so a row for an accepted link must name at least one field.
    const bool matched = !expected.isEmpty();
    // Passes UTF-8 bytes as const char *, whereas hostileLinksRefused hands over a QString, so
    // both ways of calling parse are covered.
    QCOMPARE(parser.parse(arg.toUtf8().constData()), matched);
    const QVariantMap actual = fields(parser);
    const QVariantMap want = withDefaults(expected, matched);
    for (auto it = want.begin(); it != want.end(); ++it)
        QVERIFY2(actual.value(it.key()) == it.value(),
                 qPrintable(it.key() + ": " + actual.value(it.key()).toString() + " != "
                            + it.value().toString()));
    QCOMPARE(parser.getUrlJoinConfType(), joinType);
}

void UrlParserTest::nullArgument()
{
    CUrlJoinConfArgsParser parser;
    parser.setDeployment(dep());
    QVERIFY(!parser.m_bShowPromptDialog);   // construction leaves the flags off
    // The cast gives the null pointer the type const char *; parse must take it as a link that
    // does not match.
    QVERIFY(!parser.parse(static_cast<const char *>(nullptr)));
    QVERIFY(!parser.m_bMatched);
    QVERIFY(parser.m_bShowPromptDialog);    // parse cleared to the defaults
    QCOMPARE(parser.getUrlJoinConfType(), 0);
}

void UrlParserTest::secondParseLeavesNothingBehind()
{
    CUrlJoinConfArgsParser parser;
    parser.setDeployment(dep());
    // Sets password, token, port and quick mode, none of which the second link names. Any value
    // carried over, such as port 9 in place of 80, shows in the comparison.
    QVERIFY(parser.parse("--url=vymora://a/join?confid=1&password=p&token=t&port=9&quickmode=1"));
    QVERIFY(parser.parse("--url=vymora://b/call?contactid=2"));
    QCOMPARE(fields(parser), withDefaults({{"server", "b"}, {"type", "call"}, {"contactid", "2"}}, true));
    // A failed parse must wipe the fields of the good one before it, down to port 0.
    QVERIFY(!parser.parse("garbage"));
    QCOMPARE(fields(parser), withDefaults({}, false));
    parser.clear();
    QCOMPARE(fields(parser), withDefaults({}, false));
}

// Results are 1 for enterprise and 2 for cloud. In these rows types 0 and 1 fix the answer
// whatever the host, and only type 2 compares the server with the cloud host.
void UrlParserTest::serviceTypeByAddress_data()
{
    QTest::addColumn<int>("deploymentType");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("serviceType");
    QTest::newRow("enterprise only, cloud host") << 0 << "cloud.vymora.com" << 1;
    QTest::newRow("cloud only, any host") << 1 << "other" << 2;
    QTest::newRow("both, cloud host") << 2 << "cloud.vymora.com" << 2;
    QTest::newRow("both, other host") << 2 << "other" << 1;
}

void UrlParserTest::serviceTypeByAddress()
{
    QFETCH(int, deploymentType);
    QFETCH(QString, server);
    QFETCH(int, serviceType);
    CUrlJoinConfArgsParser parser;
    parser.setDeployment(dep(deploymentType));
    // The server address comes from the link, so parse has to succeed before the service type is
    // asked for.
    QVERIFY(parser.parse(QString("--url=vymora://%1/join?confid=1").arg(server)));
    QCOMPARE(parser.getServiceTypeByAddress(), serviceType);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(UrlParserTest)
#include "tst_urlparser.moc"
