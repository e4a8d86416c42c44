// The web board's page address, script texts, view width and page log text,
// without a web engine.
#include <QtTest>

#include "views/webengine/webwhiteboardjscontext.h"
#include "views/webengine/whiteboardwebscripts.h"

using namespace kx_app::views;

// Compares the texts built by the wbweb functions and by cleanLogText() with exact expected
// strings; none of the scripts is run. Qt Test calls each _data function first and then the test
// of the same name once per row. The tests share no state, so they can run in any order.
class TestWbWebScripts : public QObject
{
    Q_OBJECT
private slots:
    void pageUrl_data();
    void pageUrl();
    void scripts_data();
    void scripts();
    void viewWidth_data();
    void viewWidth();
    void logText_data();
    void logText();
};

void TestWbWebScripts::pageUrl_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "https://wb.example.com" << "abc.def-ghi" << "https://wb.example.com/acs/index.html?jwt=abc.def-ghi";
    // The characters &, = and # become %26, %3D and %23, so the whole token stays the value of
    // jwt.
    QTest::newRow("token cannot add parameters") << "https://wb.example.com" << "a&admin=1#x"
                                                 << "https://wb.example.com/acs/index.html?jwt=a%26admin%3D1%23x";
    QTest::newRow("empty token") << "http://127.0.0.1:8080" << "" << "http://127.0.0.1:8080/acs/index.html?jwt=";
}

void TestWbWebScripts::pageUrl()
{
    QFETCH(QString, server);
    QFETCH(QString, token);
    QFETCH(QString, expected);
    const QUrl url = wbweb::pageUrl(server, token);
    QCOMPARE(url.toString(QUrl::FullyEncoded), expected);
    // Decoding the parameter must give back the very token, so the escaping loses nothing.
    QCOMPARE(QUrlQuery(url).queryItemValue("jwt", QUrl::FullyDecoded), token);
}

void TestWbWebScripts::scripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("start") << wbweb::call("startBoard") << "window.startBoard()";
    QTest::newRow("pencil") << wbweb::call("pencil", QString("pencil")) << "window.pencil(\"pencil\")";
    QTest::newRow("level 3") << wbweb::call("lineWight", 3) << "window.lineWight(3)";
    // The colour travels as JSON text inside single quotes, unlike the string arguments above,
    // which are double-quoted.
    QTest::newRow("colour") << wbweb::changeColor(255, 133, 23)
                            << "window.changeColor('{\"r\":255,\"g\":133,\"b\":23,\"a\":1}')";
    // Inside double quotes the single quote is harmless; the double quote and the line break are
    // escaped, so the text remains one argument.
    QTest::newRow("name cannot end the call") << wbweb::call("changeBackground", QString("x');alert(1);//\"\n"))
                                              << "window.changeBackground(\"x');alert(1);//\\\"\\n\")";
}

void TestWbWebScripts::scripts()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QCOMPARE(script, expected);
}

// Below 1920 the view is 2 narrower than the window (800 gives 798); from 1920 on it stays at
// 1920.
void TestWbWebScripts::viewWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("expected");
    QTest::newRow("1919") << 1919 << 1917;
    QTest::newRow("1920") << 1920 << 1920;
    QTest::newRow("2560") << 2560 << 1920;
    QTest::newRow("800") << 800 << 798;
}

void TestWbWebScripts::viewWidth()
{
    QFETCH(int, width);
    QFETCH(int, expected);
    QCOMPARE(wbweb::webViewWidth(width), expected);
}

void TestWbWebScripts::logText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << "board ready" << "board ready";
    // Only the escape character itself is dropped; the printable [31m after it stays.
    QTest::newRow("control characters dropped") << QString("a\nb\r\x1b[31mc") << "ab[31mc";
    // Needs kMaxLogChars below 5000 to show a cut; a larger limit would make the expected text
    // longer than the input.
    QTest::newRow("capped") << QString(5000, 'x') << QString(WebWhiteBoardJSContext::kMaxLogChars, 'x');
}

void TestWbWebScripts::logText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(WebWhiteBoardJSContext::cleanLogText(in), out);
}

QTEST_MAIN(TestWbWebScripts)
#include "tst_wb_webscripts.moc"
