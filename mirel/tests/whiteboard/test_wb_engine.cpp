// The whiteboard engine over a recording messaging engine: what pointer input
// publishes, how received and stored messages change the board, undo, timed
// self-erasing and the drawable lists.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "em_log.h"
#include "em_thread.h"
#include "ewb_content.h"
#include "ewb_datahandler.h"
#include "ewb_renderer.h"
#include "ewb_wbengine.h"
#include "fake_engine.h"
#include "mirel/mirel.h"

using namespace wbtest;
using ew::EWBContent;

namespace {

// A message as the server would deliver it, in the group "grpW" that the fixture's engine is
// created for.
EMMessageBody body(int seq, const std::string &from, const std::string &content)
{
    EMMessageBody b;
    b.groupId = "grpW";
    b.seq = seq;
    b.from = from;
    b.content = content;
    return b;
}

std::string addOf(const std::string &tool, std::vector<int16_t> pts, bool begin = true, int32_t color = 0x80)
{
    EMWhiteBoardAdd s;
    s.tool = tool;
    s.line_type = "solid";
    s.color = s.fill_color = color;
    s.line_width = 3;
    s.seq_begin = begin;
    s.obj_data = std::move(pts);
    return ew::ewbAddContent(s);
}

// Runs a real whiteboard engine over a FakeEngine. Pointer input goes in through iface and server
// events through handler; the results are read from the fake's sent list, from strokes() or from
// the drawable lists.
class WbEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        em::engine::emLogSetLevel(nullptr, em::engine::EM_LOG_FLAG_ERROR | em::engine::EM_LOG_FLAG_FATAL);
        iface = createEWBEngine(&fake, "grpW");
        ASSERT_NE(iface, nullptr);
        engine = static_cast<ew::EWBEngine *>(iface);
        handler = engine->dataHandler();
        // Creation has to register the data handler with the messaging engine; the tests then play
        // the server by calling that handler directly.
        ASSERT_EQ(fake.handler(), handler);
    }
    // Runs before the members are destroyed, so the fake is still there when the engine
    // unregisters from it.
    void TearDown() override { deleteEWBEngine(iface); }

    // Reports the history as complete, which makes the handler fetch and replay fake.stored. Live
    // messages are applied only after this.
    void completeHistory()
    {
        EMMessagesReceived info;
        info.groupId = "grpW";
        handler->onAllMessagesReceived(info);
    }
    void receive(int seq, const std::string &content, const std::string &from = "usrOther")
    {
        EMMessageBody b = body(seq, from, content);
        handler->onMessageReciveData(b);
    }
    // Acknowledges a publish: the stroke that carries msgId gets the server number seq, and its
    // isFromMe flag is set.
    void ack(const std::string &msgId, int seq)
    {
        EMMessageSendBlock b;
        b.msgId = msgId;
        b.seq = seq;
        handler->onMessageSendSucceed(b);
    }
    // A copy of the raw stroke list, hidden strokes included, whereas getWhiteBoardDataList leaves
    // those out.
    std::vector<EMWhiteBoardAdd> strokes()
    {
        return handler->withStrokes([](std::vector<EMWhiteBoardAdd> &l) { return l; });
    }
    // Press, one move and release with whatever tool is set, not just a rectangle. The move is
    // needed because a shape's second point comes from the last move, not from the release.
    void drawRect(int x0, int y0, int x1, int y1)
    {
        iface->setMouseBegin(x0, y0);
        iface->setMouseMove(x1, y1);
        iface->setMouseEnd(x1, y1);
    }

    FakeEngine fake;
    ew::IEWBEngine *iface = nullptr;
    ew::EWBEngine *engine = nullptr;
    ew::EWBDataHandler *handler = nullptr;
};

} // namespace

// ------------------------------------------------------------------ units

TEST(WbUnits, ColoursPackAndComeBackAsDrawableComponents)
{
    // Each component takes one byte, red highest and alpha lowest, with 0x80 for 1.0. So 0.5 packs
    // to 0.5 * 128 = 0x40 and comes back as 0.5 * 255 = 127.5, cut to 127.
    struct Case {
        float r, g, b, a;
        uint32_t packed;
        int r255, g255, b255, a255;
    } cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f, 0x80808080u, 255, 255, 255, 255},
        {0.5f, 0.0f, 0.0f, 1.0f, 0x40000080u, 127, 0, 0, 255},
        {0.0f, 0.0f, 0.0f, 1.0f, 0x00000080u, 0, 0, 0, 255},
        {0.0f, 0.0f, 1.0f, 0.5f, 0x00008040u, 0, 0, 255, 127},
        // Out of range and NaN are held to 0..1 instead of spilling into a neighbour.
        {2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0x80000080u, 255, 0, 0, 255},
    };
    for (const Case &c : cases) {
        const uint32_t p = static_cast<uint32_t>(ew::ewbPackColor(c.r, c.g, c.b, c.a));
        EXPECT_EQ(p, c.packed) << std::hex << p;
        EXPECT_EQ(ew::ewbByteTo255(p >> 24), c.r255);
        // The shifted value still holds the higher bytes, for example 0x8080 in the first case, so
        // only its lowest byte may count.
        EXPECT_EQ(ew::ewbByteTo255(p >> 16), c.g255);
        EXPECT_EQ(ew::ewbByteTo255(p >> 8), c.b255);
        EXPECT_EQ(ew::ewbByteTo255(p), c.a255);
    }
    EXPECT_FLOAT_EQ(ew::ewbByteToFloat(0x80), 1.0f);
    EXPECT_FLOAT_EQ(ew::ewbByteToFloat(0x40), 0.5f);
}

// Units run from -4096 to 4096 on both axes, with v pointing up while pixel y points down. For u =
// -2048 on a width of 1000, (-2048 + 4096) / 8192 * 1000 = 250; for v = 2048 on a height of 500,
// (4096 - 2048) / 8192 * 500 = 125.
TEST(WbUnits, CoordinatesOnA1000By500Canvas)
{
    struct Case {
        int16_t u, v;
        int x, y;
    } cases[] = {
        {-4096, 4096, 0, 0}, {4096, -4096, 1000, 500}, {0, 0, 500, 250}, {-2048, 2048, 250, 125}};
    for (const Case &c : cases) {
        EXPECT_EQ(ew::ewbUnitsToPixelX(c.u, 1000), c.x) << c.u;
        EXPECT_EQ(ew::ewbUnitsToPixelY(c.v, 500), c.y) << c.v;
    }
    // Pixels to units and back; points outside the canvas are held to its edge.
    struct Px {
        int x, y;
        int16_t u, v;
    } px[] = {{0, 0, -4096, 4096}, {1000, 500, 4096, -4096}, {500, 250, 0, 0},
              {-300, 900, -4096, -4096}, {2500, -20, 4096, 4096}};
    for (const Px &p : px) {
        EXPECT_EQ(ew::ewbToUnits(ew::ewbNormX(p.x, 1000)), p.u) << p.x;
        EXPECT_EQ(ew::ewbToUnits(ew::ewbNormY(p.y, 500)), p.v) << p.y;
    }
}

// The data member of an add is a string that holds JSON of its own, hence the doubled escaping,
// while hide carries a plain array. Whole texts are compared, so member order and spacing are part
// of the format.
TEST(WbContent, TextsAreWrittenInTheirFixedForm)
{
    EXPECT_EQ(addOf("line", {-4096, 4096, 0, 0}, true, 128).substr(0, 0), "");
    EMWhiteBoardAdd s;
    s.tool = "line";
    s.line_type = "solid";
    s.color = s.fill_color = 128;
    s.line_width = 2;
    s.seq_begin = true;
    s.obj_data = {-4096, 4096, 0, 0};
    EXPECT_EQ(ew::ewbAddContent(s),
              "{\"op\": \"add\", \"data\": \"{\\\"tool\\\": \\\"line\\\", \\\"line_type\\\": \\\"solid\\\", "
              "\\\"color\\\": 128, \\\"fill_color\\\": 128, \\\"line_width\\\": 2, \\\"svg_data\\\": \\\"\\\", "
              "\\\"seq_begin\\\": true, \\\"obj_data\\\": [-4096, 4096, 0, 0]}\"}");
    EXPECT_EQ(ew::ewbHideContent({17, 18}), "{\"op\": \"hide\", \"data\": [17, 18]}");
    EXPECT_EQ(ew::ewbHideContent({}), "{\"op\": \"hide\", \"data\": []}");
    EXPECT_EQ(ew::ewbClearContent(), "{\"op\": \"clear\", \"data\": \"\"}");

    // All four bytes 0x80: written unsigned, read back as the same bits.
    s.color = s.fill_color = static_cast<int32_t>(0x80808080u);
    // With no points, obj_data is written as an empty string instead of an empty array, and the
    // reader has to take that as no points.
    s.obj_data.clear();
    const std::string text = ew::ewbAddContent(s);
    EXPECT_NE(text.find("\\\"color\\\": 2155905152"), std::string::npos) << text;
    EXPECT_NE(text.find("\\\"obj_data\\\": \\\"\\\""), std::string::npos) << text;
    EWBContent c = ew::ewbReadContent(text);
    ASSERT_TRUE(c.addValid);
    EXPECT_EQ(static_cast<uint32_t>(c.add.color), 0x80808080u);
    EXPECT_TRUE(c.add.obj_data.empty());
}

// A text without a usable op gives an empty op. An unknown op is passed through, and an add whose
// data is not JSON keeps its op but has addValid false. seq_begin counts only as the literal true:
// the number 1 reads as false.
TEST(WbContent, ReadingRules)
{
    struct Case {
        const char *text;
        const char *op;
        bool addValid;
        bool seqBegin;
        size_t points;
    } cases[] = {
        {"not json", "", false, false, 0},
        {"{\"data\": \"\"}", "", false, false, 0},
        {"{\"op\": 5}", "", false, false, 0},
        {"{\"op\": \"add\", \"data\": \"{\\\"seq_begin\\\": 1, \\\"obj_data\\\": [1, 2, 3]}\"}", "add", true, false, 3},
        {"{\"op\": \"add\", \"data\": \"{\\\"seq_begin\\\": true, \\\"obj_data\\\": \\\"\\\"}\"}", "add", true, true, 0},
        {"{\"op\": \"add\", \"data\": \"nope\"}", "add", false, false, 0},
        {"{\"data\": \"\", \"op\": \"clear\"}", "clear", false, false, 0},
        {"{\"op\": \"paint\"}", "paint", false, false, 0},
    };
    for (const Case &c : cases) {
        EWBContent r = ew::ewbReadContent(c.text);
        EXPECT_EQ(r.op, c.op) << c.text;
        EXPECT_EQ(r.addValid, c.addValid) << c.text;
        EXPECT_EQ(r.add.seq_begin, c.seqBegin) << c.text;
        EXPECT_EQ(r.add.obj_data.size(), c.points) << c.text;
    }
    // Wrong member types count as absent; points are cut to 16 bits.
    EWBContent r = ew::ewbReadContent(
        "{\"op\": \"add\", \"data\": \"{\\\"tool\\\": 3, \\\"color\\\": \\\"red\\\", \\\"line_width\\\": 4294967295, "
        "\\\"obj_data\\\": [70000, \\\"x\\\"]}\"}");
    ASSERT_TRUE(r.addValid);
    EXPECT_EQ(r.add.tool, "");
    EXPECT_EQ(r.add.color, 0);
    // 4294967295 keeps its low 32 bits, which as a signed number are -1.
    EXPECT_EQ(r.add.line_width, -1);
    ASSERT_EQ(r.add.obj_data.size(), 2u);
    // 70000 - 65536 = 4464 remains. The text "x" becomes 0 and keeps its place, as dropping it
    // would shift the x and y pairs after it. In the hide list below, the wrong entry "4" is
    // dropped instead.
    EXPECT_EQ(r.add.obj_data[0], static_cast<int16_t>(70000 & 0xffff));
    EXPECT_EQ(r.add.obj_data[1], 0);
    EWBContent h = ew::ewbReadContent("{\"op\": \"hide\", \"data\": [3, \"4\", 5]}");
    EXPECT_EQ(h.hide, (std::vector<int32_t>{3, 5}));
}

// ------------------------------------------------------------------ drawing

TEST_F(WbEngineTest, PencilStrokeOfSixHundredPointsGoesOutInThreeSegments)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(8);
    iface->setPenColor(0, 0, 1, 1);
    iface->setLineWidth(4);
    // The press and 599 moves give 600 points; the release at the last position adds none.
    iface->setMouseBegin(100, 100);
    for (int i = 1; i <= 599; ++i)
        iface->setMouseMove(100 + i, 100 + (i % 50));
    iface->setMouseEnd(699, 100 + (599 % 50));
    auto sent = fake.sentCopy();
    ASSERT_EQ(sent.size(), 3u);
    // Counts of values, two per point: 257 + 257 + 88 points. That makes 602, the 600 drawn plus
    // the two repeated where a segment joins the one before.
    const size_t counts[] = {514, 514, 176};
    const bool begins[] = {true, false, false};
    std::vector<EWBContent> segments;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].category, 1);
        EXPECT_EQ(sent[i].conversation, "grpW");
        segments.push_back(ew::ewbReadContent(sent[i].content));
        ASSERT_TRUE(segments[i].addValid);
        EXPECT_EQ(segments[i].add.tool, "pencil");
        EXPECT_EQ(segments[i].add.line_type, "solid");
        EXPECT_EQ(static_cast<uint32_t>(segments[i].add.color), 0x00008080u);
        EXPECT_EQ(segments[i].add.fill_color, segments[i].add.color);
        EXPECT_EQ(segments[i].add.line_width, 4);
        EXPECT_EQ(segments[i].add.obj_data.size(), counts[i]);
        EXPECT_EQ(segments[i].add.seq_begin, begins[i]);
    }
    // Each later segment begins with the last point of the one before.
    for (size_t i = 1; i < 3; ++i) {
        const auto &prev = segments[i - 1].add.obj_data;
        const auto &cur = segments[i].add.obj_data;
        EXPECT_EQ(cur[0], prev[prev.size() - 2]);
        EXPECT_EQ(cur[1], prev[prev.size() - 1]);
    }
    // The first point is the press.
    EXPECT_EQ(segments[0].add.obj_data[0], ew::ewbToUnits(ew::ewbNormX(100, 1000)));
    EXPECT_EQ(segments[0].add.obj_data[1], ew::ewbToUnits(ew::ewbNormY(100, 500)));
    // Kept at once, sharing one local number, not yet acknowledged.
    auto list = strokes();
    ASSERT_EQ(list.size(), 3u);
    for (const auto &s : list) {
        EXPECT_EQ(s.local_seq, 0);
        EXPECT_EQ(s.seq, 0);
        // Drawing alone does not set this flag; the acknowledgement does. undo(-1) still finds
        // such a stroke as one's own before that.
        EXPECT_FALSE(s.isFromMe);
    }
    EXPECT_EQ(list[0].msgId, "1");
    EXPECT_EQ(list[2].msgId, "3");

    // After the acknowledgements one undo hides all three with their server seqs.
    ack("1", 41);
    ack("2", 42);
    ack("3", 43);
    EXPECT_TRUE(iface->undo(-1));
    sent = fake.sentCopy();
    ASSERT_EQ(sent.size(), 4u);
    EWBContent hide = ew::ewbReadContent(sent[3].content);
    EXPECT_EQ(hide.op, "hide");
    EXPECT_EQ(hide.hide, (std::vector<int32_t>{43, 42, 41}));
    // Undo hides strokes and does not remove them: the raw list keeps all three while the drawable
    // list is empty.
    for (const auto &s : strokes())
        EXPECT_FALSE(s.isShow);
    EXPECT_TRUE(iface->getWhiteBoardDataList().empty());
}

// A shape is one message with two points, the press and the last move. On the 1000 x 500 canvas
// the press at (0, 0) is (-4096, 4096) in units and the move to (500, 250) is (0, 0); without a
// move the press stands for both points.
TEST_F(WbEngineTest, ShapesCarryTheirTwoPointsAndTheSharedColour)
{
    iface->intCanvas(1000, 500);
    struct Case {
        int shape;
        const char *tool;
        bool move;
    } cases[] = {{1, "oval_fill", true},      {2, "oval_curve", true},     {3, "rectangle_fill", true},
                 {4, "rectangle_curve", true}, {5, "triangle_fill", true}, {6, "triangle_curve", true},
                 {7, "line", true},            {4, "rectangle_curve", false}};
    iface->setPenColor(0, 0, 1, 1);
    iface->setFillColor(1, 0, 0, 1);  // one colour: the last one set
    size_t n = 0;
    for (const Case &c : cases) {
        iface->setShapeType(c.shape);
        iface->setMouseBegin(0, 0);
        if (c.move)
            iface->setMouseMove(500, 250);
        iface->setMouseEnd(900, 400);  // the release point is not part of the shape
        auto sent = fake.sentCopy();
        ASSERT_EQ(sent.size(), ++n);
        EWBContent a = ew::ewbReadContent(sent.back().content);
        ASSERT_TRUE(a.addValid);
        EXPECT_EQ(a.add.tool, c.tool);
        EXPECT_EQ(static_cast<uint32_t>(a.add.color), 0x80000080u);
        EXPECT_EQ(a.add.fill_color, a.add.color);
        const std::vector<int16_t> want =
            c.move ? std::vector<int16_t>{-4096, 4096, 0, 0} : std::vector<int16_t>{-4096, 4096, -4096, 4096};
        EXPECT_EQ(a.add.obj_data, want) << c.tool;
    }
    // Every shape begins a logical stroke: local numbers 0, 1, 2, ...
    auto list = strokes();
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].local_seq, static_cast<int>(i));
}

// The cases run one after another on the same engine, so a press left behind by one would show up
// in the next, above all in the last, which has no press of its own. Input counts only with a tool
// set and a canvas whose width and height are not 0.
TEST_F(WbEngineTest, PointerInputThatSendsNothing)
{
    struct Case {
        const char *what;
        int shape;
        int width, height;
        bool press;
    } cases[] = {
        {"no tool", 0, 1000, 500, true},
        {"no canvas size", 8, 0, 0, true},
        {"zero height", 4, 800, 0, true},
        {"release without press", 4, 1000, 500, false},
    };
    for (const Case &c : cases) {
        iface->resizeCanvas(c.width, c.height);
        iface->setShapeType(c.shape);
        if (c.press)
            iface->setMouseBegin(10, 10);
        iface->setMouseMove(20, 20);
        iface->setMouseEnd(30, 30);
        iface->setMouseEnd(30, 30);
        EXPECT_TRUE(fake.sentCopy().empty()) << c.what;
    }
    // A second release after a real stroke does not send it again.
    iface->resizeCanvas(1000, 500);
    iface->setShapeType(8);
    iface->setMouseBegin(10, 10);
    iface->setMouseMove(20, 20);
    iface->setMouseEnd(20, 20);
    iface->setMouseEnd(20, 20);
    EXPECT_EQ(fake.sentCopy().size(), 1u);
}

// A send that returns an empty id leaves neither a stroke nor a self-erase timer. The fake records
// the attempt all the same, hence the one sent entry.
TEST_F(WbEngineTest, AStrokeThatCannotBeSentIsNotKeptNorTimed)
{
    iface->intCanvas(1000, 500);
    iface->setUndoType(1);
    iface->setShapeType(7);
    fake.failSend = true;
    drawRect(0, 0, 100, 100);
    EXPECT_EQ(fake.sentCopy().size(), 1u);
    EXPECT_TRUE(strokes().empty());
    EXPECT_EQ(engine->timedCount(), 0u);
    fake.failSend = false;
    drawRect(0, 0, 100, 100);
    EXPECT_EQ(strokes().size(), 1u);
    EXPECT_EQ(engine->timedCount(), 1u);
}

// ------------------------------------------------------------------ undo

TEST_F(WbEngineTest, UndoResults)
{
    // Empty list: false, nothing sent.
    EXPECT_FALSE(iface->undo(-1));
    EXPECT_FALSE(iface->undo(0));
    EXPECT_TRUE(fake.sentCopy().empty());

    completeHistory();
    // The first stroke takes local number 0, the one that undo(0) names further down.
    receive(5, addOf("line", {0, 0, 10, 10}));
    // Below -1: false, nothing sent.
    EXPECT_FALSE(iface->undo(-2));
    EXPECT_TRUE(fake.sentCopy().empty());
    // -1 without an own stroke: nothing to take back, nothing sent to the others.
    EXPECT_FALSE(iface->undo(-1));
    EXPECT_TRUE(fake.sentCopy().empty());
    // Another site's stroke is never taken back by its local number.
    EXPECT_TRUE(iface->undo(0));
    // The local number exists, so undo reports true and publishes a hide, but with no seq in it,
    // since the stroke came from another site.
    auto sent = fake.sentCopy();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].content, "{\"op\": \"hide\", \"data\": []}");
    EXPECT_TRUE(strokes()[0].isShow);
}

// A hide names a stroke by its server seq, so undo has to wait while that is still 0. Here it
// arrives from another thread after 60 ms, which works only if the handler can take the
// acknowledgement while undo is waiting.
TEST_F(WbEngineTest, UndoWaitsForTheServerSeqOfAStrokeJustDrawn)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(4);
    drawRect(10, 10, 50, 50);
    std::thread acker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ack("1", 77);
    });
    EXPECT_TRUE(iface->undo(-1));
    acker.join();
    auto sent = fake.sentCopy();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].content, "{\"op\": \"hide\", \"data\": [77]}");
}

// Without an acknowledgement the wait must be bounded. Undo still returns true and sends a hide,
// with the stroke left out because it has no seq to be named by.
TEST_F(WbEngineTest, UndoGivesUpOnASeqThatNeverComes)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(4);
    drawRect(10, 10, 50, 50);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(iface->undo(0));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(ms, 2000);
    auto sent = fake.sentCopy();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].content, "{\"op\": \"hide\", \"data\": []}");
}

// The hook runs inside sendMessage, so the acknowledgement reaches the handler before the engine
// knows the id "1" and can keep a stroke under it. The handler has to remember id and seq and
// apply them when the stroke arrives; otherwise seq would stay 0 and no hide could name the
// stroke.
TEST_F(WbEngineTest, AnAcknowledgementBeforeTheStrokeIsKeptStillGivesItsSeq)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(7);
    fake.afterSend = [&](const std::string &id) { ack(id, 500); };
    drawRect(0, 0, 10, 10);
    fake.afterSend = nullptr;
    auto list = strokes();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].seq, 500);
    EXPECT_TRUE(list[0].isFromMe);
}

// The same early arrival, but of an error: the refusal has to be remembered by id until the stroke
// is about to be kept. Otherwise a stroke the server refused would stay on this board alone.
TEST_F(WbEngineTest, APublishRefusedBeforeTheStrokeIsKeptLeavesNoStrokeAndNoTimer)
{
    iface->intCanvas(1000, 500);
    iface->setUndoType(3);
    iface->setShapeType(7);
    fake.afterSend = [&](const std::string &id) {
        EMError e;
        e.type = 7;
        e.msgId = id;
        handler->onEMError(e);
    };
    drawRect(0, 0, 10, 10);
    fake.afterSend = nullptr;
    EXPECT_TRUE(strokes().empty());
    EXPECT_EQ(engine->timedCount(), 0u);
}

// A segment without seq_begin takes the current local number instead of a new one, so strokes of
// two sites can share a number. Undo must therefore go by ownership as well: seq 10 goes into the
// hide, 11 does not.
TEST_F(WbEngineTest, ReceivedContinuationSharingMyLocalNumberIsNotUndone)
{
    iface->intCanvas(1000, 500);
    completeHistory();
    iface->setShapeType(7);
    drawRect(0, 0, 10, 10);  // mine: local 0
    ack("1", 10);
    // Another site's continuation segment arrives next and takes local number 0 too.
    receive(11, addOf("pencil", {1, 1, 2, 2}, false));
    auto list = strokes();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].local_seq, 0);
    EXPECT_TRUE(iface->undo(-1));
    EXPECT_EQ(fake.sentCopy().back().content, "{\"op\": \"hide\", \"data\": [10]}");
    list = strokes();
    EXPECT_FALSE(list[0].isShow);
    EXPECT_TRUE(list[1].isShow);
}

// Types 1, 2 and 3 choose 3, 5 and 10 seconds; the other values tried, a negative one included,
// switch self-erasing off.
TEST_F(WbEngineTest, UndoTypesSetTheSelfEraseDelay)
{
    struct Case {
        int type;
        uint64_t ms;
    } cases[] = {{1, 3000}, {2, 5000}, {3, 10000}, {0, 0}, {7, 0}, {-1, 0}};
    for (const Case &c : cases) {
        iface->setUndoType(c.type);
        EXPECT_EQ(engine->selfEraseDelay(), c.ms) << c.type;
    }
}

// Hands timer messages to process() directly, so the steps need not wait for the worker thread's
// own tick.
TEST_F(WbEngineTest, TimedStrokesEraseThemselvesForEverybody)
{
    iface->intCanvas(1000, 500);
    iface->setUndoType(1);
    iface->setShapeType(4);
    drawRect(10, 10, 60, 60);
    ack("1", 31);
    EXPECT_EQ(engine->timedCount(), 1u);
    // Not due before its 3 s: a tick now changes nothing.
    engine->process(em::engine::EMThreadMsg::create(em::engine::EM_MSG_TIMER));
    EXPECT_EQ(engine->timedCount(), 1u);
    EXPECT_TRUE(strokes()[0].isShow);
    // Switching self-erasing off makes every pending stroke due at the next tick.
    iface->setUndoType(0);
    // Lets some time pass since the drawing, so that the stroke is older than the new delay of 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    engine->process(em::engine::EMThreadMsg::create(em::engine::EM_MSG_TIMER));
    EXPECT_EQ(engine->timedCount(), 0u);
    EXPECT_FALSE(strokes()[0].isShow);
    EXPECT_EQ(fake.sentCopy().back().content, "{\"op\": \"hide\", \"data\": [31]}");
    // Segments that continue a stroke are not timed on their own.
    iface->setUndoType(2);
    iface->setShapeType(8);
    iface->setMouseBegin(0, 0);
    // 300 moves are more than the 257 points one segment holds, so the stroke goes out in two
    // messages, and only the first, with seq_begin set, is timed.
    for (int i = 0; i < 300; ++i)
        iface->setMouseMove(i, i % 100);
    iface->setMouseEnd(0, 0);
    EXPECT_EQ(engine->timedCount(), 1u);
}

// There is no process() call here: the engine's own worker has to deliver the tick. The immediate
// acknowledgement gives the stroke seq 90, so the erasing need not wait for a number.
TEST_F(WbEngineTest, TheTimerThreadErasesAStrokeAfterItsDelay)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(4);
    fake.afterSend = [&](const std::string &id) { ack(id, 90); };
    iface->setUndoType(1);
    drawRect(10, 10, 60, 60);
    // Switched off at once: the worker's next tick (at most a second away) erases it.
    iface->setUndoType(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (strokes()[0].isShow && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(strokes()[0].isShow);
    fake.afterSend = nullptr;
}

TEST_F(WbEngineTest, AStrokeDrawnWithTheShortestDelayStaysThreeSecondsThenGoes)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(4);
    fake.afterSend = [&](const std::string &id) { ack(id, 91); };
    iface->setUndoType(1);
    // Taken before the drawing, so the measured time cannot be shorter than the stroke's real
    // life. Taken afterwards, a correct 3 s could measure as slightly less and fail the check
    // below.
    const auto drawn = std::chrono::steady_clock::now();
    drawRect(10, 10, 60, 60);
    fake.afterSend = nullptr;
    // The delay of 3 s plus up to a second until the next tick stays well within the 8 s limit.
    while (strokes()[0].isShow && std::chrono::steady_clock::now() - drawn < std::chrono::seconds(8))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - drawn).count();
    EXPECT_FALSE(strokes()[0].isShow);
    EXPECT_GE(ms, 3000);
    EXPECT_EQ(fake.sentCopy().back().content, "{\"op\": \"hide\", \"data\": [91]}");
}

// ------------------------------------------------------------------ received messages

TEST_F(WbEngineTest, LiveMessagesWaitForTheHistory)
{
    // A message applied now would be lost anyway, as the replay starts from an empty list.
    receive(3, addOf("line", {0, 0, 1, 1}));
    EXPECT_TRUE(strokes().empty());
    completeHistory();
    receive(3, addOf("line", {0, 0, 1, 1}));
    ASSERT_EQ(strokes().size(), 1u);
    // A seq already in the list is ignored.
    receive(3, addOf("line", {5, 5, 6, 6}));
    ASSERT_EQ(strokes().size(), 1u);
    // Still 0, not 5: the second text with the same seq did not replace the points.
    EXPECT_EQ(strokes()[0].obj_data[0], 0);
}

// Receives 7, 5 and 6 with an own stroke drawn in between. Live adds leave the list in order of
// seq, so the own stroke, whose seq is 0, ends up first: 0, 5, 6, 7.
TEST_F(WbEngineTest, LiveAddsAreKeptInSeqOrderAndClearEmptiesEverything)
{
    iface->intCanvas(1000, 500);
    completeHistory();
    receive(7, addOf("line", {0, 0, 1, 1}));
    receive(5, addOf("line", {0, 0, 1, 1}));
    iface->setShapeType(4);
    drawRect(1, 1, 2, 2);  // own, seq 0 until acknowledged
    // The sender matches the fake's user id, so the stroke counts as one's own although this
    // engine never sent it.
    receive(6, addOf("line", {0, 0, 1, 1}, true), "usrMe");
    auto list = strokes();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].seq, 0);  // the unacknowledged own stroke moves to the front
    EXPECT_EQ(list[1].seq, 5);
    EXPECT_EQ(list[2].seq, 6);
    EXPECT_TRUE(list[2].isFromMe);  // sent by this user from elsewhere
    EXPECT_EQ(list[3].seq, 7);
    // A hide naming an unknown seq changes nothing.
    receive(8, "{\"op\": \"hide\", \"data\": [999]}");
    for (const auto &s : strokes())
        EXPECT_TRUE(s.isShow);
    receive(9, "{\"op\": \"hide\", \"data\": [5, 7]}");
    EXPECT_EQ(iface->getWhiteBoardDataList().size(), 2u);
    // A clear from another site empties the list, own strokes included.
    receive(10, "{\"op\": \"clear\", \"data\": \"\"}");
    EXPECT_TRUE(strokes().empty());
    EXPECT_TRUE(iface->getWhiteBoardDataList().empty());
    // Unknown operations and broken texts change nothing.
    receive(11, "{\"op\": \"paint\"}");
    receive(12, "garbage");
    EXPECT_TRUE(strokes().empty());
}

// Seqs 1 and 2 go with the clear in 3, which also starts the local numbers again: 4 gets 0, 9 gets
// 1, and 6, a continuation, shares 1. The hide in 7 marks seq 4 as not shown and the broken text
// in 8 is skipped, so 4, 9 and 6 remain.
TEST_F(WbEngineTest, StoredHistoryIsReplayedInItsOrder)
{
    fake.stored = {
        body(1, "usrOther", addOf("line", {0, 0, 1, 1})),
        body(2, "usrMe", addOf("rectangle_curve", {0, 0, 2, 2})),
        body(3, "usrOther", "{\"op\": \"clear\", \"data\": \"\"}"),
        body(4, "usrOther", addOf("oval_curve", {0, 0, 3, 3})),
        body(9, "usrMe", addOf("pencil", {0, 0, 4, 4})),
        body(6, "usrOther", addOf("pencil", {4, 4, 5, 5}, false)),
        body(7, "usrOther", "{\"op\": \"hide\", \"data\": [4]}"),
        body(8, "usrOther", "no json"),
    };
    receive(100, addOf("line", {0, 0, 1, 1}));  // before the history: not applied
    completeHistory();
    EXPECT_EQ(fake.historyAskedFor, "grpW");
    auto list = strokes();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].seq, 4);
    EXPECT_FALSE(list[0].isShow);
    EXPECT_EQ(list[1].seq, 9);  // stored order, not sorted
    EXPECT_TRUE(list[1].isFromMe);
    EXPECT_EQ(list[1].local_seq, 1);
    EXPECT_EQ(list[2].seq, 6);
    EXPECT_EQ(list[2].local_seq, 1);
    EXPECT_FALSE(list[2].isFromMe);
    EXPECT_TRUE(engine->historyComplete());
    // A later history report replays from an empty list again.
    completeHistory();
    EXPECT_EQ(strokes().size(), 3u);
}

// With historyResult other than 0 the fake fills in nothing, although stored has an entry. The
// listener is still called once, since passing on the report does not depend on the read.
TEST_F(WbEngineTest, AFailedHistoryReadLeavesTheListEmptyAndStillTellsTheListeners)
{
    struct Listener : ew::IEWBEventCallBack {
        int all = 0;
        void onAllMessagesReceived(EMMessagesReceived &) override { ++all; }
    } l;
    iface->registerEventCallBack(&l);
    fake.historyResult = 3;
    fake.stored = {body(1, "usrOther", addOf("line", {0, 0, 1, 1}))};
    completeHistory();
    EXPECT_TRUE(strokes().empty());
    EXPECT_EQ(l.all, 1);
    // The listener is a local object and the engine lives on until TearDown, so it has to be taken
    // out first.
    iface->unregisterEventCallBack(&l);
}

// An error of type 7 names the refused publish by msgId. Only the stroke with that id goes, from
// the raw and the drawable list alike.
TEST_F(WbEngineTest, ARefusedPublishRemovesItsStroke)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(7);
    drawRect(0, 0, 5, 5);
    drawRect(0, 0, 6, 6);
    EMError e;
    e.type = 7;
    e.msgId = "1";
    handler->onEMError(e);
    auto list = strokes();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].msgId, "2");
    EXPECT_EQ(iface->getWhiteBoardDataList().size(), 1u);
    // Other error types leave the list alone.
    e.type = 8;
    e.msgId = "2";
    handler->onEMError(e);
    EXPECT_EQ(strokes().size(), 1u);
}

// The local list follows the publish: if the clear cannot be sent the strokes stay, so this board
// does not go empty while the other sites keep theirs.
TEST_F(WbEngineTest, ClearGoesOutAndEmptiesTheListOnlyWhenSent)
{
    iface->intCanvas(1000, 500);
    iface->setShapeType(7);
    drawRect(0, 0, 5, 5);
    fake.failSend = true;
    iface->clearCanvas();
    EXPECT_EQ(strokes().size(), 1u);
    fake.failSend = false;
    iface->clearCanvas();
    EXPECT_TRUE(strokes().empty());
    EXPECT_EQ(fake.sentCopy().back().content, "{\"op\": \"clear\", \"data\": \"\"}");
}

// ------------------------------------------------------------------ drawable lists

TEST_F(WbEngineTest, DrawableEntriesInPixelsAndColours)
{
    iface->intCanvas(1000, 500);
    completeHistory();
    // The two points are opposite corners of the whole canvas. Colour 0x40000080 is half red with
    // full alpha, so red gives 127 and alpha 255.
    receive(1, addOf("rectangle_fill", {-4096, 4096, 4096, -4096}, true, static_cast<int32_t>(0x40000080u)));
    receive(2, addOf("mystery", {0, 0, 0, 0}));
    // Works as a flag for changes since the last fetch: messages set it and fetching a drawable
    // list clears it.
    EXPECT_TRUE(iface->isAllMessagesReceived());
    auto list = iface->getWhiteBoardDataList();
    EXPECT_FALSE(iface->isAllMessagesReceived());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].shape, 3);
    EXPECT_EQ(list[0].r, 127);
    EXPECT_EQ(list[0].g, 0);
    EXPECT_EQ(list[0].b, 0);
    EXPECT_EQ(list[0].a, 255);
    EXPECT_EQ(list[0].lineWidth, 3);
    ASSERT_EQ(list[0].pointCount, 2);
    EXPECT_EQ(list[0].points[0].x, 0);
    EXPECT_EQ(list[0].points[0].y, 0);
    EXPECT_EQ(list[0].points[1].x, 1000);
    EXPECT_EQ(list[0].points[1].y, 500);
    EXPECT_EQ(list[1].shape, 0);  // unknown tool
    // A new canvas size gives new pixels.
    iface->resizeCanvas(200, 100);
    // Strokes are kept in units, so the pixels are worked out again for the new size: u = 4096
    // gives x = 200 and v = -4096 gives y = 100.
    list = iface->getWhiteBoardDataList();
    EXPECT_EQ(list[0].points[1].x, 200);
    EXPECT_EQ(list[0].points[1].y, 100);
}

// A drawable entry holds at most 512 points. A longer pencil stroke continues in further entries
// that repeat the joining point, so the line has no gap: 512 + 511 + 177 new points make 1200. The
// line shape is cut at 512 instead.
TEST_F(WbEngineTest, ReceivedStrokesLongerThanAnEntryAreSplitOrCut)
{
    iface->intCanvas(1000, 500);
    completeHistory();
    std::vector<int16_t> pts;
    for (int i = 0; i < 1200; ++i) {
        pts.push_back(static_cast<int16_t>(-4096 + i * 6));
        pts.push_back(static_cast<int16_t>(i % 100));
    }
    receive(1, addOf("pencil", pts));
    std::vector<int16_t> shape = pts;
    receive(2, addOf("line", shape));
    auto list = iface->getWhiteBoardDataList();
    // 1200 pencil points: 512 + 512 + 178 (each later entry repeats the last point before it).
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].pointCount, 512);
    EXPECT_EQ(list[1].pointCount, 512);
    EXPECT_EQ(list[2].pointCount, 178);
    EXPECT_EQ(list[1].points[0].x, list[0].points[511].x);
    EXPECT_EQ(list[2].points[0].x, list[1].points[511].x);
    // The stroke's very last point, whose x is at index 2 * 1199, has to come through the
    // splitting.
    EXPECT_EQ(list[2].points[177].x, ew::ewbUnitsToPixelX(pts[2 * 1199], 1000));
    EXPECT_EQ(list[3].shape, 7);
    EXPECT_EQ(list[3].pointCount, 512);
}

// Fetching must not use up or alter the strokes. The later part checks the ownership of pointer
// lists: two lists held at once share neither the vector nor the entries compared.
TEST_F(WbEngineTest, FetchesWithoutChangesGiveTheSameEntries)
{
    iface->intCanvas(1000, 500);
    completeHistory();
    for (int i = 1; i <= 20; ++i)
        receive(i, addOf("pencil", {static_cast<int16_t>(i), 0, 100, 100, 200, 300}));
    auto a = iface->getWhiteBoardDataList();
    auto b = iface->getWhiteBoardDataList();
    ASSERT_EQ(a.size(), 20u);
    ASSERT_EQ(b.size(), 20u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].pointCount, b[i].pointCount);
        EXPECT_EQ(a[i].points[0].x, b[i].points[0].x);
    }
    // Lists of pointers: owned by the caller, reused after release, same content.
    std::vector<ew::EWBDrawData *> *q1 = iface->getWhiteBoardDataListQt();
    ASSERT_EQ(q1->size(), 20u);
    EXPECT_EQ((*q1)[3]->points[0].x, a[3].points[0].x);
    std::vector<ew::EWBDrawData *> *q2 = iface->getWhiteBoardDataListQt();
    EXPECT_NE(q1, q2);
    EXPECT_NE((*q1)[0], (*q2)[0]);
    iface->releaseWhiteBoardDataList(q1);
    // Hides the first stroke, so 19 remain and q3 starts with what was a[1].
    receive(30, "{\"op\": \"hide\", \"data\": [1]}");
    EXPECT_TRUE(iface->isAllMessagesReceived());
    std::vector<ew::EWBDrawData *> *q3 = iface->getWhiteBoardDataListQt();
    EXPECT_FALSE(iface->isAllMessagesReceived());
    ASSERT_EQ(q3->size(), 19u);
    EXPECT_EQ((*q3)[0]->points[0].x, a[1].points[0].x);
    iface->releaseWhiteBoardDataList(q2);
    iface->releaseWhiteBoardDataList(q3);
    iface->releaseWhiteBoardDataList(nullptr);
}

// ------------------------------------------------------------------ listeners and lifetime

TEST_F(WbEngineTest, ListenersHearHistoryAndAcknowledgementsAndMayLeaveDuringACall)
{
    struct Listener : ew::IEWBEventCallBack {
        ew::IEWBEngine *engine = nullptr;
        Listener *removeOther = nullptr;
        int all = 0, acks = 0;
        void onAllMessagesReceived(EMMessagesReceived &) override
        {
            ++all;
            // Changes the engine's listener list while the engine is going through it, so the
            // round must cope with an entry that vanishes and must not call it afterwards.
            if (removeOther)
                engine->unregisterEventCallBack(removeOther);
        }
        void onMessageSendSucceed(EMMessageSendBlock &) override { ++acks; }
    };
    Listener a, b;
    a.engine = iface;
    a.removeOther = &b;
    // The order matters: a has to be called first for its removal of b to come in time.
    EXPECT_EQ(iface->registerEventCallBack(&a), 0);
    EXPECT_EQ(iface->registerEventCallBack(&b), 0);
    EXPECT_EQ(iface->registerEventCallBack(nullptr), 0);
    completeHistory();
    EXPECT_EQ(a.all, 1);
    EXPECT_EQ(b.all, 0);  // removed by a during the same round
    // No stroke has the id "x"; listeners hear of the acknowledgement all the same.
    ack("x", 1);
    EXPECT_EQ(a.acks, 1);
    EXPECT_EQ(b.acks, 0);
    // Null takes out all listeners, so a hears nothing of "y" and the engine keeps no pointer to
    // these local objects.
    iface->unregisterEventCallBack(nullptr);
    ack("y", 2);
    EXPECT_EQ(a.acks, 1);
}

// withLastEngine calls its function only while the engine created last still exists. After second
// is deleted it does not fall back to first, although first is alive, so seen stays 1.
TEST(WbLifetime, DestructionUnregistersAndForgetsTheLastEngine)
{
    FakeEngine fake;
    ew::IEWBEngine *first = createEWBEngine(&fake, "grpA");
    ew::IEWBEngine *second = createEWBEngine(&fake, "grpB");
    ASSERT_EQ(fake.wbHandlers.size(), 2u);
    int seen = 0;
    ew::EWBEngine::withLastEngine([&](ew::EWBEngine *e) {
        EXPECT_EQ(e, static_cast<ew::EWBEngine *>(second));
        ++seen;
    });
    EXPECT_EQ(seen, 1);
    deleteEWBEngine(second);
    ew::EWBEngine::withLastEngine([&](ew::EWBEngine *) { ++seen; });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(fake.wbHandlers.size(), 1u);
    deleteEWBEngine(first);
    EXPECT_TRUE(fake.wbHandlers.empty());
    // Null has to be accepted here, because TearDown passes it when SetUp stops at a failed
    // creation.
    deleteEWBEngine(nullptr);
}

// ------------------------------------------------------------------ drawing window shapes

TEST(WbRenderer, VerticesOfEachShape)
{
    // vertices counts x, y pairs, which is why out.size() is halved below. An oval takes 360 of
    // them, the rectangles, triangles and line one per corner or end, and a pencil curve 100.
    struct Case {
        int shape;
        std::vector<float> points;
        size_t vertices;
    } cases[] = {
        {1, {-0.5f, 0.5f, 0.5f, -0.5f}, 360},
        {2, {-0.5f, 0.5f, 0.5f, -0.5f}, 360},
        {3, {-0.5f, 0.5f, 0.5f, -0.5f}, 4},
        {4, {-0.5f, 0.5f, 0.5f, -0.5f}, 4},
        {5, {-0.5f, 0.5f, 0.5f, -0.5f}, 3},
        {6, {-0.5f, 0.5f, 0.5f, -0.5f}, 3},
        {7, {-0.5f, 0.5f, 0.5f, -0.5f}, 2},
        {7, {-0.5f, 0.5f}, 0},        // a shape needs exactly two points
        {8, {}, 0},                   // a pencil without points draws nothing
        {8, {0.1f, 0.1f}, 101},       // padded to five points: one curve and the last point
        {8, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}, 200},  // two curves, nothing left over
        {0, {0, 0, 1, 1}, 0},         // unknown shapes build nothing
    };
    for (const Case &c : cases) {
        ew::EWBRenderShape s;
        s.shape = c.shape;
        s.points = c.points;
        std::vector<float> out;
        ew::EWBRenderer::buildVertices(s, out);
        EXPECT_EQ(out.size() / 2, c.vertices) << c.shape << " with " << c.points.size() / 2 << " points";
    }
    // The rectangle's corners and the triangle's apex.
    ew::EWBRenderShape r;
    r.shape = 4;
    r.points = {-0.5f, 0.5f, 0.5f, -0.5f};
    std::vector<float> out;
    ew::EWBRenderer::buildVertices(r, out);
    // The order is top left, bottom left, bottom right, top right, so joining the corners in turn
    // gives the outline without crossing it.
    EXPECT_EQ(out, (std::vector<float>{-0.5f, 0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f}));
    r.shape = 6;
    // out is used again without being emptied here, so buildVertices must start it afresh: the
    // rectangle left -0.5 at out[0], where the apex needs 0.
    ew::EWBRenderer::buildVertices(r, out);
    // The apex lies halfway between the two x values, (-0.5 + 0.5) / 2 = 0, at the upper y.
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);
    // A curve starts at its first point and passes its group's last one.
    r.shape = 8;
    // Five points are one full group, so no padding comes in and the last vertex falls on the last
    // point.
    r.points = {0, 0, 0.2f, 0.4f, 0.6f, 0.4f, 0.8f, 0.0f, 1.0f, 0.0f};
    ew::EWBRenderer::buildVertices(r, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[out.size() - 2], 1.0f);
}
