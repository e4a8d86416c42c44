// Buffers and text forms of the websocket message objects.
#include <gtest/gtest.h>

#include <cstring>

#include "wsmessage.h"

using namespace em::engine;

// The flag asks for 16 free bytes ahead of the text. length() counts them, so 9 bytes of text give
// 25, and the terminator sits at index 25, outside the length. frameText() skips the free bytes.
TEST(WsMessageBuffer, SetBufferWithHeadroomPutsTextAfterSixteenBytes)
{
    EMWebsocketMsg m;
    const char text[] = "{\"hi\":{}}";
    m.setBuffer(text, 9, true);
    ASSERT_TRUE(m.bufferSet());
    EXPECT_EQ(m.length(), 25);
    EXPECT_EQ(std::memcmp(m.buffer() + 16, text, 9), 0);
    EXPECT_EQ(m.buffer()[25], '\0');
    EXPECT_EQ(m.frameText(), text);
}

TEST(WsMessageBuffer, SetBufferReadsExactlyTheGivenLength)
{
    // A received fragment is not zero-terminated: only `length` bytes may be read.
    char raw[8] = {'a', 'b', 'c', 'X', 'Y', 'Z', 'Q', 'R'};
    EMWebsocketMsg m;
    // Without headroom the text starts at index 0 and the length is that of the text alone.
    m.setBuffer(raw, 3, false);
    EXPECT_EQ(m.length(), 3);
    EXPECT_EQ(m.frameText(), "abc");
    EXPECT_EQ(m.buffer()[3], '\0');

    // A zero byte inside the frame is kept, so the parser sees the real frame.
    const char withNul[] = {'{', '\0', '}'};
    // Setting a buffer again replaces the earlier one; nothing of "abc" is kept.
    m.setBuffer(withNul, 3, false);
    EXPECT_EQ(m.length(), 3);
    // The expected string is built with its length, because the one-argument form would stop at
    // the zero byte.
    EXPECT_EQ(m.frameText(), std::string(withNul, 3));
}

// The length grows from 5 to 8 and the terminator moves from index 5 to index 8. The 'D' after the
// given three bytes must not be read.
TEST(WsMessageBuffer, AppendJoinsFragmentsAndTerminates)
{
    EMWebsocketMsg m;
    m.setBuffer("hello", 5, false);
    const char more[4] = {'a', 'b', 'c', 'D'};
    EXPECT_EQ(m.appendToBuffer(more, 3), 0);
    EXPECT_EQ(m.length(), 8);
    EXPECT_EQ(m.buffer()[8], '\0');
    EXPECT_EQ(m.frameText(), "helloabc");
}

// Appending needs a buffer made by setBuffer() before; without one it returns 1 and creates none,
// so a continuation that has no first fragment leaves no half frame behind.
TEST(WsMessageBuffer, AppendWithoutBufferFailsAndChangesNothing)
{
    EMWebsocketMsg m;
    EXPECT_EQ(m.appendToBuffer("abc", 3), 1);
    EXPECT_FALSE(m.bufferSet());
    EXPECT_EQ(m.length(), 0);
}

// Every field is given a value different from its default first, so a field that reset() leaves
// out would show.
TEST(WsMessageBuffer, ResetForgetsEverything)
{
    EMWebsocketMsg m("7");
    m.setMethod("pub");
    m.setQueueTime(1234);
    m.setBuffer("x", 1, true);
    m.reset();
    EXPECT_EQ(m.getId(), "");
    EXPECT_EQ(m.getMethod(), "");
    EXPECT_EQ(m.queueTime(), 0u);
    EXPECT_FALSE(m.bufferSet());
    EXPECT_EQ(m.buffer(), nullptr);
    EXPECT_EQ(m.length(), 0);
}

// Copy construction and assignment both duplicate the bytes. With a shared buffer, freeing a's
// would take b's text away, which the check after freeBuffer() would catch.
TEST(WsMessageBuffer, CopyNeverSharesTheBuffer)
{
    MsgServerData a;
    a.setBuffer("frame", 5, false);
    a.content = "c";
    MsgServerData b(a);
    // Checked first because a null pointer would also differ from a's buffer.
    ASSERT_NE(b.buffer(), nullptr);
    EXPECT_NE(b.buffer(), a.buffer());
    EXPECT_EQ(b.frameText(), "frame");
    EXPECT_EQ(b.content, "c");
    a.freeBuffer();
    EXPECT_EQ(b.frameText(), "frame");
    MsgServerData c;
    c = b;
    EXPECT_NE(c.buffer(), b.buffer());
    EXPECT_EQ(c.frameText(), "frame");
}

// These defaults go into the frame when a caller does not set them: an account request signs in as
// a new anonymous user, a publish asks for no echo, and a deletion is a hard one. Changing one
// changes what is sent.
TEST(WsMessageKinds, ConstructorsSetMethodAndDefaults)
{
    EXPECT_EQ(MsgClientHi().getMethod(), "hi");
    MsgClientAcc acc;
    EXPECT_EQ(acc.getMethod(), "acc");
    EXPECT_EQ(acc.scheme, "anonymous");
    EXPECT_EQ(acc.user, "new");
    EXPECT_TRUE(acc.login);
    MsgClientSub sub;
    EXPECT_FALSE(sub.getPresent);
    EXPECT_FALSE(sub.setPresent);
    MsgClientPub pub("12");
    EXPECT_EQ(pub.getId(), "12");
    EXPECT_TRUE(pub.noecho);
    MsgClientDel del;
    EXPECT_EQ(del.what, "msg");
    EXPECT_TRUE(del.hard);
    EXPECT_EQ(MsgClientNote("3").getId(), "3");
    EXPECT_EQ(MsgServerCtrl().getMethod(), "ctrl");
    EXPECT_EQ(MsgServerData().getMethod(), "data");
    EXPECT_EQ(MsgServerMeta().getMethod(), "meta");
    EXPECT_EQ(MsgServerPres().getMethod(), "pres");
    EXPECT_EQ(MsgServerInfo().getMethod(), "info");
}

// Only the hi message lists its fields. The login text is empty although a secret is set, and a
// kind that does not override toString() falls back to the base's fixed text, so printing a
// message cannot leak its fields.
TEST(WsMessageKinds, TextForms)
{
    MsgClientHi hi;
    hi.setId("1");
    hi.ver = "0.15.14";
    hi.ua = "Mac OS";
    hi.dev = "dev";
    hi.lang = "Chinese";
    EXPECT_EQ(hi.toString(), "hi[, id:1, ver:0.15.14, ua:Mac OS, dev:dev, lang:Chinese]");
    EXPECT_EQ(EMWebsocketMsg().toString(), "EMWebsocketMsg");
    MsgClientLogin login;
    login.secret = "c2VjcmV0";
    EXPECT_EQ(login.toString(), ""); // never shows the secret
    EXPECT_EQ(MsgServerCtrl().toString(), "");
    EXPECT_EQ(MsgServerMeta().toString(), "");
    // Every other kind keeps the base's text (never a content or a secret).
    EXPECT_EQ(MsgClientAcc().toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgClientSub().toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgClientPub("5").toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgClientGet().toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgClientSet().toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgClientDel().toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgClientNote("6").toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgServerData().toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgServerPres().toString(), "EMWebsocketMsg");
    EXPECT_EQ(MsgServerInfo().toString(), "EMWebsocketMsg");
}

// The base reports failure with 1 both ways and makes no buffer; the concrete kinds supply the
// frames.
TEST(WsMessageKinds, BaseHasNothingToSendOrRead)
{
    EMWebsocketMsg m;
    EXPECT_EQ(m.serialize(), 1);
    EXPECT_EQ(m.deserialize("{}"), 1);
    EXPECT_FALSE(m.bufferSet());
}

// The params of a sign-in reply hold the session token. The reader writes what
// it looked at only to the library's own log (masked there), never to the
// host program's standard output.
TEST(MsgServerCtrlOutput, ReaderPrintsNothingToStandardOutput)
{
    MsgServerCtrl ctrl;
    ctrl.params = R"({"user":"usrA","token":"tok-secret-123","expires":"2030"})";
    testing::internal::CaptureStdout();
    // A missing key takes the failing path of the reader, which still returns 0 and must stay
    // silent while the output is captured.
    EXPECT_EQ(ctrl.getIntParam("missing"), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "");
}
