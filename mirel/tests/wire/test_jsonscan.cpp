// The scanner that lifts a large text out of a frame or a content accepts
// and reads exactly what the JSON parser does: every document of the table
// is read both ways and must give the same answer.
#include <gtest/gtest.h>
#include <jansson.h>

#include <string>

#include "jsonscan.h"

using namespace em::engine;

namespace {

// The content of {"data":{...,"content":...}} as the parser reads the whole
// document; false when it refuses it or the content is no text.
bool parsed(const std::string &doc, std::string &content)
{
    json_t *root = json_loadb(doc.data(), doc.size(), 0, nullptr);
    json_t *c = json_object_get(json_object_get(root, "data"), "content");
    const bool ok = json_is_string(c);
    if (ok)
        content.assign(json_string_value(c), json_string_length(c));
    json_decref(root);
    return ok;
}

// The same through the scanner: the text lifted, the rest parsed.
bool lifted(const std::string &doc, std::string &content)
{
    static const char *const path[] = {"data", "content"};
    std::string skeleton;
    if (!jsonscan::lift(doc.data(), doc.size(), path, 2, skeleton, content))
        return false;
    std::string empty;
    return parsed(skeleton, empty) && empty.empty();
}

struct Case {
    const char *what;
    std::string doc;
};

class Lift : public ::testing::TestWithParam<Case> {};

TEST_P(Lift, SameAsTheParser)
{
    std::string a, b;
    const bool p = parsed(GetParam().doc, a);
    const bool l = lifted(GetParam().doc, b);
    // The scanner may decline a document the parser reads (the caller then
    // parses it whole), never read one the parser refuses, nor read it otherwise.
    if (l) {
        EXPECT_TRUE(p) << GetParam().what;
        EXPECT_EQ(a, b) << GetParam().what;
    }
    if (p && GetParam().doc.find("\"content\": \"") != std::string::npos) {
        EXPECT_TRUE(l) << GetParam().what << " not lifted";
    }
}

std::string frame(const std::string &literal)
{
    return "{\"data\": {\"topic\": \"grpA\", \"seq\": 3, \"content\": " + literal + ", \"from\": \"usrB\"}}";
}

INSTANTIATE_TEST_SUITE_P(
    Documents, Lift,
    ::testing::Values(
        Case{"plain", frame("\"hello\"")}, Case{"empty", frame("\"\"")},
        Case{"escapes", frame(R"("a\"b\\c\/d\b\f\n\r\t")")},
        Case{"unicode escape", frame(R"("\u00e9\u4e2d")")},
        Case{"surrogate pair", frame(R"("\ud83d\ude00")")},
        Case{"lone high surrogate", frame(R"("\ud83d x")")},
        Case{"lone low surrogate", frame(R"("\ude00")")},
        Case{"nul escape", frame(R"("a\u0000b")")},
        Case{"bad escape", frame(R"("a\qb")")},
        Case{"short unicode escape", frame(R"("\u12")")},
        Case{"raw control character", frame("\"a\x01b\"")},
        Case{"raw utf-8", frame("\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"")},
        Case{"overlong utf-8", frame("\"\xc0\xaf\"")},
        Case{"truncated utf-8", frame("\"\xe4\xb8\"")},
        Case{"encoded surrogate", frame("\"\xed\xa0\x80\"")},
        Case{"above U+10FFFF", frame("\"\xf4\x90\x80\x80\"")},
        Case{"unterminated", "{\"data\": {\"content\": \"abc}}"},
        Case{"content is a number", frame("42")}, Case{"content is an object", frame("{\"content\": \"x\"}")},
        Case{"named twice", "{\"data\": {\"content\": \"first\", \"content\": \"second\"}}"},
        Case{"nested name only", "{\"data\": {\"inner\": {\"content\": \"deep\"}}}"},
        Case{"no data", "{\"ctrl\": {\"content\": \"x\"}}"},
        Case{"trailing garbage", frame("\"x\"") + " x"},
        Case{"trailing comma", "{\"data\": {\"content\": \"x\",}}"},
        Case{"white space everywhere", " \n{ \"data\" :\t{ \"content\" : \"x\" } } \r\n"},
        Case{"numbers and literals", "{\"data\": {\"a\": -0.5e+3, \"b\": [true, false, null, 1], \"content\": \"x\"}}"},
        Case{"bad number", "{\"data\": {\"a\": 01, \"content\": \"x\"}}"},
        Case{"key with escape", "{\"data\": {\"cont\\u0065nt\": \"escaped key\", \"content\": \"x\"}}"},
        Case{"not an object", "[\"data\"]"}),
    [](const ::testing::TestParamInfo<Case> &i) {
        std::string n;
        for (char c : std::string(i.param.what))
            n += isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

// A large text is read whole, escapes and all.
TEST(LiftLarge, MegabytesOfEscapedText)
{
    std::string text, literal = "\"";
    for (int i = 0; i < 200000; ++i) {
        text += "line \"" + std::to_string(i) + "\"\n";
        literal += "line \\\"" + std::to_string(i) + "\\\"\\n";
    }
    literal += "\"";
    std::string out;
    ASSERT_TRUE(lifted(frame(literal), out));
    EXPECT_EQ(out, text);
}

// Numbers beside the text: the scanner takes exactly those the parser can
// hold, so it never lifts a text out of a document the parser refuses (the
// document would then be read one way here and refused by the parser).
TEST(LiftNumbers, SameRangeAsTheParser)
{
    static const char *const path[] = {"data", "content"};
    const char *const numbers[] = {
        "9223372036854775807",  "-9223372036854775808", "9223372036854775808", "-9223372036854775809",
        "2222222222222222222222222222222222222222221", "1e308", "1e309", "-1.8e308", "1e-400",
        "0.000001", "123456789012345678901234567890.5",
    };
    for (const char *n : numbers) {
        const std::string doc = std::string("{\"data\": {\"seq\": ") + n + ", \"content\": \"x\"}}";
        json_t *root = json_loadb(doc.data(), doc.size(), 0, nullptr);
        const bool parser = root != nullptr;
        json_decref(root);
        std::string skeleton, text;
        EXPECT_EQ(jsonscan::lift(doc.data(), doc.size(), path, 2, skeleton, text), parser) << n;
    }
}

} // namespace
