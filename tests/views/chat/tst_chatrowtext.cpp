// How a peer's text is prepared for the chat rows, the viewer of a whole
// message and the names beside them: cut without splitting a character,
// long unbroken runs given places to break (and those taken out again when
// copying), bidirectional controls made visible.

#include <QtTest>

#include "helpers/peertext.h"
#include "views/chat/list/chatrowtext.h"

using namespace kx_app::views;
using namespace kx_app::helpers;

namespace {
// QChar::isSpace() is false for the zero-width space, so longestRun() has to test for it by name;
// otherwise a run with breaks in it would still count as one long run.
const QChar kBreak(0x200B);
const QString kRlo(QChar(0x202E));

// The longest stretch without white space or a break.
int longestRun(const QString &text)
{
    // Counts UTF-16 units, not characters: "ab cde" gives 3, while a single emoji outside the
    // basic plane gives 2. An empty text gives 0.
    int longest = 0;
    int run = 0;
    for (const QChar c : text) {
        run = (c.isSpace() || c == kBreak) ? 0 : run + 1;
        longest = qMax(longest, run);
    }
    return longest;
}
} // namespace

// Slots ending in _data fill a table, and QtTest runs the slot of the same name once per row. The
// tests share no state, so a row can be added or run alone.
class TstChatRowText : public QObject
{
    Q_OBJECT
private slots:
    void rowText_data();
    void rowText();
    void breaksOnlyLongRuns();
    void cutKeepsCharactersWhole_data();
    void cutKeepsCharactersWhole();
    void viewerBlocks_data();
    void viewerBlocks();
    void peerNames_data();
    void peerNames();
};

void TstChatRowText::rowText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << "hello there" << false;
    // Five characters per word, so the text ends at the limit or just under it and must come
    // through whole.
    QTest::newRow("prose at the limit") << QString("word ").repeated(kChatRowShownChars / 5) << false;
    QTest::newRow("one character over") << QString(kChatRowShownChars + 1, 'y') << true;
    QTest::newRow("megabyte without spaces") << QString(1 << 20, 'x') << true;
    // 600 emoji are 1200 UTF-16 units and must be cut, while the 400 letters with marks below are
    // 800 units and must not be. Both rows hold just for a kChatRowShownChars from 800 to 1199.
    QTest::newRow("emoji run") << QString::fromUtf8("\xF0\x9F\x98\x8A").repeated(600) << true;
    QTest::newRow("letters with marks") << QString::fromUtf8("e\xCC\x81").repeated(400) << false;
    QTest::newRow("override inside") << "safe " + kRlo + "gnp.exe" << false;
    QTest::newRow("empty") << QString() << false;
}

void TstChatRowText::rowText()
{
    QFETCH(QString, content);
    QFETCH(bool, cut);
    const ChatRowText row = chatRowText(content);
    QCOMPARE(row.cut, cut);
    QCOMPARE(row.length, content.size());
    // The limit applies to the message's own text, so the inserted breaks are taken out before
    // measuring; row.shown itself may be longer.
    const QString back = withoutRunBreaks(row.shown);
    QVERIFY(back.size() <= kChatRowShownChars);
    QVERIFY(longestRun(row.shown) <= kChatLongestRun * 2); // a grapheme may be two units
    QVERIFY(!row.shown.contains(kRlo));
    // What is shown is the beginning of the message, character for character
    // (the controls aside).
    QString expected = content.left(back.size());
    // One unit replaces one unit, so the expected text keeps its length and can still be compared
    // position by position.
    expected.replace(kRlo, QString(QChar::ReplacementCharacter));
    QCOMPARE(back, expected);
    if (!cut)
        QCOMPARE(back.size(), content.size());
}

// A word up to kChatLongestRun characters moves to the next line whole; a
// longer run gets a place to break every kChatRunBreakStep characters.
void TstChatRowText::breaksOnlyLongRuns()
{
    const QString word(kChatLongestRun, 'w');
    QCOMPARE(breakLongRuns("a " + word + " b"), "a " + word + " b");
    const QString run(kChatLongestRun + 1, 'r');
    const QString broken = breakLongRuns(run + " " + word);
    // A break never ends the run, hence the division of the limit and not of the run's length.
    // Were the limit 20 and the step 10, 21 letters would get breaks after 10 and 20, which is 20
    // / 10 = 2.
    QCOMPARE(broken.count(kBreak), kChatLongestRun / kChatRunBreakStep);
    QCOMPARE(broken.indexOf(kBreak), kChatRunBreakStep);
    QVERIFY(broken.endsWith(" " + word));
    QCOMPARE(withoutRunBreaks(broken), run + " " + word);
}

void TstChatRowText::cutKeepsCharactersWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chars");
    QTest::addColumn<int>("expected");
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x8A"); // two UTF-16 units
    // Units 2 and 3 are the two halves of the emoji. Cutting at 3 would part them, so the cut
    // moves back to 2; at 4, in the next row, the pair fits.
    QTest::newRow("surrogate pair at the cut") << "ab" + smile + "cd" << 3 << 2;
    QTest::newRow("pair before the cut") << "ab" + smile + "cd" << 4 << 4;
    // The accent is a unit of its own after the "e", so a cut at 3 would leave the letter bare,
    // and the letter goes too. The literal is split because "f" would otherwise be read as another
    // hex digit.
    QTest::newRow("mark after the cut") << QString::fromUtf8("abe\xCC\x81" "f") << 3 << 2;
    QTest::newRow("shorter than the cut") << "abc" << 10 << 3;
    QTest::newRow("nothing") << "abc" << 0 << 0;
    QTest::newRow("lone high surrogate") << QString("ab") + QChar(0xD83D) + "cd" << 3 << 2;
}

void TstChatRowText::cutKeepsCharactersWhole()
{
    QFETCH(QString, text);
    QFETCH(int, chars);
    QFETCH(int, expected);
    bool cut = false;
    const QString part = cutText(text, chars, &cut);
    QCOMPARE(part.size(), expected);
    // Anything missing must be reported: 3 expected of "abc" means not cut, 0 expected means cut.
    QCOMPARE(cut, expected < text.size());
    QVERIFY(text.startsWith(part));
}

void TstChatRowText::viewerBlocks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("joinedWith"); // what stands between the blocks
    // The empty line and the newline at the end each leave an empty block: "one", "two", "",
    // "three", "". Dropping either would lose a newline when the blocks are joined again.
    QTest::newRow("lines") << "one\ntwo\n\nthree\n" << "\n";
    QTest::newRow("megabyte without spaces") << QString(1 << 20, 'z') << "";
    QTest::newRow("long prose") << QString("lorem ipsum dolor ").repeated(3000) << "";
}

void TstChatRowText::viewerBlocks()
{
    QFETCH(QString, text);
    QFETCH(QString, joinedWith);
    const QStringList blocks = chatViewerBlocks(text);
    QString joined;
    for (const QString &b : blocks) {
        QVERIFY(withoutRunBreaks(b).size() <= kChatViewerBlockChars);
        QVERIFY(longestRun(b) <= kChatLongestRun * 2);
    }
    // Blocks of one overlong line are joined with nothing, separate lines with a newline; either
    // way the whole text must come back.
    for (int i = 0; i < blocks.size(); ++i)
        joined += (i ? joinedWith : QString()) + withoutRunBreaks(blocks.at(i));
    QCOMPARE(joined, text);
}

void TstChatRowText::peerNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Bob" << "Bob";
    QTest::newRow("override") << "Bob" + kRlo + "gnp.exe" << "Bob\xEF\xBF\xBDgnp.exe";
    // The bytes EF BF BD are the replacement character in UTF-8, one for each control. The
    // literals are split before "b" and "c", which would otherwise be taken as hex digits.
    QTest::newRow("isolates and embeddings")
        << QString("a") + QChar(0x2066) + "b" + QChar(0x2069) + QChar(0x202B) + "c" << "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c";
    QTest::newRow("marks stay") << QString("a") + QChar(0x200F) + "b" << QString("a") + QChar(0x200F) + "b";
    // The dots come on top of the limit, so the longest shown name has kPeerNameShownChars + 3
    // characters.
    QTest::newRow("endless") << QString(1 << 20, 'n') << QString(kPeerNameShownChars, 'n') + "...";
}

void TstChatRowText::peerNames()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QCOMPARE(peerName(name), shown);
}

QTEST_MAIN(TstChatRowText)
#include "tst_chatrowtext.moc"
