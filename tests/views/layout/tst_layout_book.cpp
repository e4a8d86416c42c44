// The layout state both layout managers keep: which engine layouts wait
// undrawn, counts beyond the fixed site array, the speaker, site updates, pins,
// the host's lock and pages. No windows.
#include <QtTest>

#include <climits>

#include "views/common/layoutmodetype.h"
#include "views/incall/layout/layoutindicationbook.h"

using namespace kx_app::views::layoutlogic;
using namespace kx_app::models::enums;
using kx::engine::KX_MAX_LAYOUT_SITES;
using kx::engine::KXLayoutIndication;
using kx::engine::KXLayoutSpeakerIndication;
using kx::engine::KXSite;

namespace {

// Sites 0..n-1 (at most the array) with devices 7000 + i and windows at 0x100 * (i + 1).
KXLayoutIndication layoutOf(unsigned n, int speaker = -1)
{
    KXLayoutIndication ind;
    // The count is taken as given even where the loop stops at the array: layoutOf(26) reports 26
    // sites but fills 25. That is how the tests build a count beyond the array.
    ind.sites_size = n;
    ind.speaker_index = speaker;
    for (unsigned i = 0; i < n && i < KX_MAX_LAYOUT_SITES; ++i) {
        ind.sites[i].device_id = 7000 + i;
        ind.sites[i].name = "Site " + std::to_string(i);
        // These pointers are compared, never followed. The + 1 keeps site 0 from getting a null
        // window: it gets 0x100, site 2 gets 0x300.
        ind.sites[i].window = reinterpret_cast<void *>(quintptr(0x100 * (i + 1)));
    }
    return ind;
}

// The name is derived from the index, so a test can tell from the name alone whether this speaker
// or the one drawn before was kept.
KXLayoutSpeakerIndication speakerAt(int index)
{
    KXLayoutSpeakerIndication s;
    s.speaker_index = index;
    s.speaker_name = "Speaker " + std::to_string(index);
    return s;
}

} // namespace

// Qt Test runs a slot once for each row of the _data slot with the same name. The books are local
// to the slots, so no state passes from one row to the next.
class TstLayoutBook : public QObject
{
    Q_OBJECT
private slots:
    void acceptance_data();
    void acceptance();
    void counts_data();
    void counts();
    void speaker_data();
    void speaker();
    void siteMerge_data();
    void siteMerge();
    void pendingPin_data();
    void pendingPin();
    void pages_data();
    void pages();
    void callEnd();
};

// The rows cover two reasons for holding a layout back: a hot line that is not yet connected,
// whatever its status, and a point-to-point or hot line call still ringing out.
void TstLayoutBook::acceptance_data()
{
    QTest::addColumn<int>("callType");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("hotLine");
    QTest::addColumn<bool>("p2pOutgoing");
    QTest::newRow("meeting connected") << int(ConferenceCall) << int(Connected) << false << false;
    QTest::newRow("meeting joining") << int(ConferenceCall) << int(Joining) << false << false;
    QTest::newRow("point-to-point connected") << int(PointToPointCall) << int(Connected) << false << false;
    QTest::newRow("point-to-point ringing out") << int(PointToPointCall) << int(Calling) << false << true;
    QTest::newRow("hot line connected") << int(HotLineCall) << int(Connected) << false << false;
    QTest::newRow("hot line joining") << int(HotLineCall) << int(Joining) << true << false;
    QTest::newRow("hot line waiting for the peer") << int(HotLineCall) << int(WaitingForPeer) << true << false;
    // Both reasons apply at once here, so the two flags have to be reported independently.
    QTest::newRow("hot line ringing out") << int(HotLineCall) << int(Calling) << true << true;
}

void TstLayoutBook::acceptance()
{
    QFETCH(int, callType);
    QFETCH(int, status);
    QFETCH(bool, hotLine);
    QFETCH(bool, p2pOutgoing);
    CLayoutIndicationBook book;
    // Two sites are kept before and four arrive, so the count read afterwards tells which of the
    // two layouts the book holds.
    book.keep(layoutOf(2));
    // The arriving layout names speaker 1, so a speaker index still at -1 afterwards proves that
    // accept did not take it over.
    const KXLayoutIndication next = layoutOf(4, 1);
    const LayoutAcceptance a = book.accept(next, callType, CallStatus(status));
    QCOMPARE(a.hotLine, hotLine);
    QCOMPARE(a.p2pOutgoing, p2pOutgoing);
    const bool held = hotLine || p2pOutgoing;
    QCOMPARE(a.draw(), !held);
    // A held layout is kept at once for the redraw at connection; a drawn one
    // only once its draw is done, which still reads the layout before it.
    QCOMPARE(book.indication().sites_size, held ? 4u : 2u);
    // Neither sets the speaker: only a drawn layout does, through its caller.
    QCOMPARE(book.speakerIndex(), -1);
}

void TstLayoutBook::counts_data()
{
    QTest::addColumn<uint>("sites");
    QTest::addColumn<int>("speaker");
    QTest::addColumn<uint>("sitesAfter");
    QTest::addColumn<int>("speakerAfter");
    QTest::addColumn<bool>("cut");
    QTest::newRow("in range") << 3u << 1 << 3u << 1 << false;
    QTest::newRow("no speaker") << 3u << -1 << 3u << -1 << false;
    QTest::newRow("full array") << 25u << 24 << 25u << 24 << false;
    QTest::newRow("one site too many") << 26u << 0 << 25u << 0 << true;
    // Converted to int before being limited, this count would turn into -1; the limit has to be
    // applied to the unsigned value to give 25.
    QTest::newRow("count far beyond") << uint(UINT_MAX) << 2 << 25u << 2 << true;
    // Index 25 is the first one past an array of 25, so it becomes -1, no speaker. The cut flag
    // stays false because it reports a reduced site count, not a dropped speaker.
    QTest::newRow("speaker beyond the array") << 3u << 25 << 3u << -1 << false;
    QTest::newRow("speaker far beyond") << 3u << INT_MAX << 3u << -1 << false;
    QTest::newRow("negative speaker") << 3u << -2 << 3u << -1 << false;
    // The limit for the speaker here is the array, not the number of sites: 7 is readable in the
    // array and stays, although there are 3 sites.
    QTest::newRow("speaker beyond the sites, inside the array") << 3u << 7 << 3u << 7 << false;
}

void TstLayoutBook::counts()
{
    QFETCH(uint, sites);
    QFETCH(int, speaker);
    QFETCH(uint, sitesAfter);
    QFETCH(int, speakerAfter);
    QFETCH(bool, cut);
    KXLayoutIndication ind = layoutOf(sites, speaker);
    // Asked before the clamp changes the layout, so sitesOf has to limit the count itself: for 26
    // sites it gives 25 while sites_size still says 26.
    QCOMPARE(CLayoutIndicationBook::sitesOf(ind), int(sitesAfter));
    QCOMPARE(CLayoutIndicationBook::clampToArray(ind), cut);
    QCOMPARE(ind.sites_size, sitesAfter);
    QCOMPARE(ind.speaker_index, speakerAfter);
}

// Stricter than the clamp: an index is kept if it is -1 or names a site that is both counted and
// inside the array. With 3 sites that means -1 to 2.
void TstLayoutBook::speaker_data()
{
    QTest::addColumn<uint>("sites");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a site of the layout") << 3u << 2 << true;
    QTest::newRow("the first site") << 3u << 0 << true;
    QTest::newRow("no speaker in the layout") << 3u << -1 << true;
    QTest::newRow("just beyond the sites") << 3u << 3 << false;
    QTest::newRow("beyond the sites") << 3u << 20 << false;
    QTest::newRow("no layout yet") << 0u << 0 << false;
    QTest::newRow("no layout, no speaker") << 0u << -1 << true;
    // The client-drawn manager keeps the engine's count as reported.
    QTest::newRow("count beyond the array, speaker beyond it") << 30u << 26 << false;
    // Of 30 reported sites the array holds 25, so 24 is the last index that can be accepted.
    QTest::newRow("count beyond the array, speaker inside") << 30u << 24 << true;
}

void TstLayoutBook::speaker()
{
    QFETCH(uint, sites);
    QFETCH(int, index);
    QFETCH(bool, kept);
    CLayoutIndicationBook book;
    // Without sites the drawn speaker is -1, so the row with no layout does not start from a
    // speaker that does not exist.
    KXLayoutIndication drawn = layoutOf(sites, sites ? 0 : -1);
    drawn.speaker_name = "First";
    // The book has a speaker index of its own beside the one in the kept layout. Both start at the
    // drawn speaker, so the checks below can show that they change together or not at all.
    book.setSpeakerIndex(drawn.speaker_index);
    book.keep(drawn);
    QCOMPARE(book.applySpeaker(speakerAt(index)), kept);
    // One not kept leaves the drawn speaker in place, for the next redraw too.
    QCOMPARE(book.speakerIndex(), kept ? index : drawn.speaker_index);
    QCOMPARE(book.indication().speaker_index, kept ? index : drawn.speaker_index);
    QCOMPARE(book.indication().speaker_name, kept ? speakerAt(index).speaker_name : std::string("First"));
    QCOMPARE(book.indication().sites_size, sites);
}

void TstLayoutBook::siteMerge_data()
{
    QTest::addColumn<uint>("sites");
    QTest::addColumn<quint64>("device");
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<bool>("keepNativeWindow");
    QTest::addColumn<int>("mergedAt"); // -1: no site takes it
    QTest::addColumn<bool>("oldWindowStays");
    QTest::newRow("engine-drawn, no window: the cell's stays") << 3u << quint64(7001) << false << true << 1 << true;
    QTest::newRow("engine-drawn, a new window replaces it") << 3u << quint64(7001) << true << true << 1 << false;
    // With keepNativeWindow false the record's null window is taken too: site 2 loses its 0x300.
    QTest::newRow("client-drawn takes the record as is") << 3u << quint64(7002) << false << false << 2 << false;
    // The last column has no effect in this row: with no merge expected, the test compares every
    // site with its old state.
    QTest::newRow("unknown device") << 3u << quint64(9999) << false << true << -1 << true;
    QTest::newRow("the last site") << 25u << quint64(7024) << false << true << 24 << true;
    // Device 7024 sits at index 24, the last slot that exists, and is still found with a reported
    // count of 40.
    QTest::newRow("count beyond the array") << 40u << quint64(7024) << false << false << 24 << false;
}

void TstLayoutBook::siteMerge()
{
    QFETCH(uint, sites);
    QFETCH(quint64, device);
    QFETCH(bool, withWindow);
    QFETCH(bool, keepNativeWindow);
    QFETCH(int, mergedAt);
    QFETCH(bool, oldWindowStays);
    CLayoutIndicationBook book;
    const KXLayoutIndication before = layoutOf(sites, 1);
    book.keep(before);
    KXSite site;
    site.device_id = device;
    site.name = "Renamed";
    site.mic_muted = true;
    // The windows from layoutOf are multiples of 0x100, so this value cannot be mistaken for one
    // of them.
    site.window = withWindow ? reinterpret_cast<void *>(quintptr(0xBEEF)) : nullptr;
    book.mergeSite(site, keepNativeWindow);
    const KXLayoutIndication &after = book.indication();
    QCOMPARE(after.sites_size, sites);
    QCOMPARE(after.speaker_index, 1);
    // Bounded by sitesOf, not by sites_size, which stays at 40 in the last row and would lead past
    // the array.
    for (int i = 0; i < CLayoutIndicationBook::sitesOf(after); ++i) {
        const KXSite &s = after.sites[i];
        if (i != mergedAt) {
            QCOMPARE(s.name, before.sites[i].name);
            QCOMPARE(s.window, before.sites[i].window);
            continue;
        }
        QCOMPARE(s.name, std::string("Renamed"));
        QVERIFY(s.mic_muted);
        QCOMPARE(s.window, oldWindowStays ? before.sites[i].window : site.window);
    }
}

void TstLayoutBook::pendingPin_data()
{
    QTest::addColumn<QList<int>>("modes"); // the layouts drawn after the double click
    QTest::addColumn<int>("takenAt");      // -1: still waiting
    QTest::newRow("switch to the new speaker layout") << QList<int>{NEW_SPEAKER_MODE} << 0;
    // The pin waits through the gallery and the traditional speaker layout and is taken at index
    // 2. The second new speaker layout, at index 3, must not take it again.
    QTest::newRow("engine still in the gallery, then switches")
        << QList<int>{GALLERY_MODE, TRADITIONAL_SPEAKER_MODE, NEW_SPEAKER_MODE, NEW_SPEAKER_MODE} << 2;
    QTest::newRow("never switches") << QList<int>{GALLERY_MODE, PREFERRED_CONTENT_MODE} << -1;
}

void TstLayoutBook::pendingPin()
{
    QFETCH(QList<int>, modes);
    QFETCH(int, takenAt);
    CLayoutIndicationBook book;
    KXSite wanted;
    // Wider than 32 bits, so an id cut to 32 bits anywhere on the way would come back as 2 and
    // fail the comparison.
    wanted.device_id = Q_UINT64_C(0x100000002);
    book.holdPin(wanted);
    QVERIFY(book.pinPending());
    for (int i = 0; i < modes.size(); ++i) {
        KXSite site;
        const bool taken = book.takePendingPin(modes[i], site);
        // Taken once only, in the first new speaker layout.
        QCOMPARE(taken, i == takenAt);
        if (taken)
            QCOMPARE(site.device_id, wanted.device_id);
        // With takenAt 2 the pin is still pending after layouts 0 and 1 and gone after 2 and 3;
        // with -1 it stays pending throughout.
        QCOMPARE(book.pinPending(), takenAt < 0 || i < takenAt);
    }
    // The pinned state reports its changes only.
    QVERIFY(book.setPinned(true));
    QVERIFY(!book.setPinned(true));
    QVERIFY(book.pinned());
    QVERIFY(book.setPinned(false));
    QVERIFY(!book.setPinned(false));
}

void TstLayoutBook::pages_data()
{
    QTest::addColumn<int>("callType");
    QTest::addColumn<bool>("controls");
    QTest::newRow("meeting") << int(ConferenceCall) << true;
    QTest::newRow("point-to-point") << int(PointToPointCall) << false;
    QTest::newRow("hot line") << int(HotLineCall) << false;
}

void TstLayoutBook::pages()
{
    QFETCH(int, callType);
    QFETCH(bool, controls);
    CLayoutIndicationBook book;
    kx::engine::KXPageInfo info;
    info.current_page = 2;
    info.pages_number = 3;
    // The result says whether the call type gets page controls, not whether the information was
    // stored.
    QCOMPARE(book.acceptPageInfo(info, callType), controls);
    // Kept either way: the page buttons read it when the call type allows them.
    QCOMPARE(book.pageInfo().current_page, 2);
    QCOMPARE(book.pageInfo().pages_number, 3);
    book.clearPageInfo();
    // Clearing leaves a single page rather than none.
    QCOMPARE(book.pageInfo().pages_number, 1);
}

void TstLayoutBook::callEnd()
{
    CLayoutIndicationBook book;
    // The book is filled with a layout, a waiting pin, the lock and a page count first, so that
    // forgetCall has something to drop or to leave.
    book.keep(layoutOf(3, 1));
    book.setSpeakerIndex(1);
    book.holdPin(layoutOf(3).sites[2]);
    book.setLayoutChangeDisabled(true);
    kx::engine::KXPageInfo info;
    info.pages_number = 4;
    book.setPageInfo(info);
    book.forgetCall();
    QCOMPARE(book.indication().sites_size, 0u);
    QVERIFY(!book.pinPending());
    // The host's lock of this meeting does not carry over into the next call.
    QVERIFY(!book.layoutChangeDisabled());
    // The page goes with the status that ends the call, not here.
    QCOMPARE(book.pageInfo().pages_number, 4);
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TstLayoutBook)
#include "tst_layout_book.moc"
