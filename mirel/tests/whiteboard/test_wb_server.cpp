// The whiteboard engine end to end against the development server: what
// goes out for strokes, undo and clear, what another site sees, and the
// stored history replayed after a join.
#include "peer_process.h"
#include "wb_fixture.h"

using namespace wbtest;

namespace {

class WbServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start({}, 170)); }
    void TearDown() override
    {
        peer.stop();
        a.close();
        server.shutdown();
    }
    bool waitPubs(int n) { return server.cmd("wait pub " + std::to_string(n) + " 15000").rfind("ok", 0) == 0; }

    vymtest::DevServer server;
    Site a;
    Peer peer;  // the other site
};

} // namespace

TEST_F(WbServerTest, PencilStrokeUndoAndClearGoOutAsWhiteboardMessages)
{
    a.open(server.port, "grpWb", "Ann");
    ASSERT_TRUE(a.strokes().empty());
    a.wb->setShapeType(8);
    a.wb->setPenColor(0.5f, 0.0f, 0.0f, 1.0f);
    a.wb->setLineWidth(3);
    std::vector<std::pair<int, int>> points = {{100, 100}};
    for (int i = 1; i <= 599; ++i)
        points.emplace_back(100 + i, 100 + (i * 7) % 300);
    a.wb->setMouseBegin(points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i)
        a.wb->setMouseMove(points[i].first, points[i].second);
    a.wb->setMouseEnd(points.back().first, points.back().second);
    ASSERT_TRUE(waitPubs(3));

    // Segments of 257, 257 and 88 points; every later one starts at the last
    // point of the one before.
    const size_t firsts[] = {0, 256, 512};
    const size_t sizes[] = {257, 257, 88};
    auto contents = publishedContents(server);
    ASSERT_EQ(contents.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        std::vector<int16_t> pts;
        for (size_t i = firsts[k]; i < firsts[k] + sizes[k]; ++i) {
            pts.push_back(unitX(points[i].first, 1000));
            pts.push_back(unitY(points[i].second, 500));
        }
        EXPECT_EQ(pts.size(), k < 2 ? 514u : 176u);
        EXPECT_EQ(addObjectText(contents[k]), expectedAddObject("pencil", 0x40000080u, 3, k == 0, pts)) << k;
    }

    // Undo after the acknowledgements: one hide naming the server's seqs.
    ASSERT_TRUE(a.listener.waitFor([&] { return a.listener.acks.size() >= 3; }));
    ASSERT_TRUE(eventually([&] {
        for (const auto &s : a.strokes())
            if (s.seq == 0)
                return false;
        return true;
    }));
    std::vector<int32_t> seqs;
    for (const auto &s : a.strokes())
        seqs.push_back(s.seq);
    EXPECT_TRUE(a.wb->undo(-1));
    ASSERT_TRUE(waitPubs(4));
    contents = publishedContents(server);
    ASSERT_EQ(contents.size(), 4u);
    const ew::EWBContent hide = ew::ewbReadContent(contents[3]);
    EXPECT_EQ(hide.op, "hide");
    EXPECT_EQ(hide.hide, std::vector<int32_t>(seqs.rbegin(), seqs.rend()));
    EXPECT_EQ(a.visible(), 0u);

    a.wb->clearCanvas();
    ASSERT_TRUE(waitPubs(5));
    contents = publishedContents(server);
    ASSERT_EQ(contents.size(), 5u);
    EXPECT_EQ(contents[4], "{\"op\": \"clear\", \"data\": \"\"}");
    EXPECT_TRUE(a.strokes().empty());
}

TEST_F(WbServerTest, TwoSitesSeeEachOthersStrokesAndAReceivedClearEmptiesTheBoard)
{
    a.open(server.port, "grpPair", "Ann");
    ASSERT_TRUE(peer.start());
    ASSERT_EQ(peer.cmd("open " + std::to_string(server.port) + " grpPair Ben"), "ok");
    a.wb->setShapeType(4);
    a.wb->setPenColor(0, 0, 1, 1);
    a.wb->setMouseBegin(100, 100);
    a.wb->setMouseMove(300, 200);
    a.wb->setMouseEnd(300, 200);
    ASSERT_EQ(peer.cmd("wait 1 15000"), "ok");
    // shape r g b a points x0 y0 x1 y1
    EXPECT_EQ(peer.cmd("entries"), "ok 4 0 0 255 255 2 100 100 300 200;");

    ASSERT_EQ(peer.cmd("color 1 0 0 1"), "ok");
    ASSERT_EQ(peer.cmd("draw 2 500 250 600 300"), "ok");
    ASSERT_TRUE(eventually([&] { return a.visible() == 2; }));
    auto seen = a.wb->getWhiteBoardDataList();
    EXPECT_EQ(seen[1].shape, 2);
    EXPECT_EQ(seen[1].r, 255);
    // Content units are truncated both ways: 600 comes back as 599.
    EXPECT_EQ(seen[1].points[1].x, 599);
    EXPECT_FALSE(a.strokes()[1].isFromMe);

    // A's undo reaches the other site.
    ASSERT_TRUE(eventually([&] { return a.strokes()[0].seq != 0; }));
    EXPECT_TRUE(a.wb->undo(-1));
    ASSERT_EQ(peer.cmd("wait 1 15000"), "ok");
    EXPECT_EQ(peer.cmd("entries"), "ok 2 255 0 0 255 2 500 250 599 299;");

    // The other site's clear empties A's board.
    ASSERT_EQ(peer.cmd("clear"), "ok");
    ASSERT_TRUE(eventually([&] { return a.strokes().empty(); }));
    EXPECT_EQ(a.visible(), 0u);
}

TEST_F(WbServerTest, ReceivedMessagesAreStoredAndReplayedInTimeOrderAfterAJoin)
{
    ASSERT_TRUE(peer.start());
    ASSERT_EQ(peer.cmd("open " + std::to_string(server.port) + " grpHist Ben"), "ok");
    ASSERT_EQ(peer.cmd("color 0 0 0 1"), "ok");
    const int shapes[] = {7, 4, 2, 7};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(peer.cmd("draw " + std::to_string(shapes[i]) + " " + std::to_string(10 * i) + " 10 " +
                           std::to_string(100 + 10 * i) + " 200"),
                  "ok");
    ASSERT_TRUE(waitPubs(4));
    // Takes back its latest stroke (the second line): a hide of its seq.
    ASSERT_EQ(peer.cmd("undo -1"), "ok 1");
    ASSERT_TRUE(waitPubs(5));

    // A joins later: the history comes from the server, is kept in the
    // whiteboard table and replayed in its order.
    a.open(server.port, "grpHist", "Ann");
    std::vector<em::engine::EMMessageBody> rows;
    ASSERT_EQ(a.em->getWbConversationMessage("grpHist", 0, 0, rows), 0);
    ASSERT_EQ(rows.size(), 5u);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].seq, rows[i].seq);
    EXPECT_EQ(ew::ewbReadContent(rows[4].content).op, "hide");
    auto list = a.strokes();
    ASSERT_EQ(list.size(), 4u);
    const char *tools[] = {"line", "rectangle_curve", "oval_curve", "line"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].tool, tools[i]);
        EXPECT_EQ(list[i].seq, rows[i].seq);
        EXPECT_EQ(list[i].local_seq, static_cast<int>(i));
        EXPECT_EQ(list[i].isShow, i != 3);
        EXPECT_FALSE(list[i].isFromMe);
    }
    auto drawn = a.wb->getWhiteBoardDataList();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].shape, 7);
    EXPECT_EQ(drawn[1].shape, 4);
    EXPECT_EQ(drawn[2].shape, 2);
    EXPECT_EQ(drawn[2].points[0].x, 20);
}
