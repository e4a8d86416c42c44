// Base64, SHA-1, AES, URL splitting and the small text helpers.
#include <string>

#include <gtest/gtest.h>

#include "em_log.h"
#include "em_url.h"
#include "em_utils.h"

using namespace em::engine;

namespace {

class Quiet : public ::testing::Environment {
public:
    void SetUp() override { emLogSetHandler(nullptr); }
};
const auto *g_quiet = ::testing::AddGlobalTestEnvironment(new Quiet);

struct Pair {
    std::string plain;
    std::string coded;
};

} // namespace

class Base64Test : public ::testing::TestWithParam<Pair> {
};

TEST_P(Base64Test, EncodesAndDecodes)
{
    EXPECT_EQ(EMUtils::base64Encode(GetParam().plain), GetParam().coded);
    EXPECT_EQ(EMUtils::base64Decode(GetParam().coded), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4648, Base64Test,
    ::testing::Values(Pair{"", ""}, Pair{"f", "Zg=="}, Pair{"fo", "Zm8="}, Pair{"foo", "Zm9v"},
                      Pair{"foobar", "Zm9vYmFy"},
                      Pair{std::string("\0\xff\xfe>?", 5), "AP/+Pj8="},
                      // long input: no line breaks in the output
                      Pair{std::string(100, 'a'),
                           "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYQ=="}));

TEST(Base64, RoundTripsEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    for (size_t n = 0; n <= all.size(); n += 17)
        EXPECT_EQ(EMUtils::base64Decode(EMUtils::base64Encode(all.substr(0, n))), all.substr(0, n));
}

TEST(Base64, GarbageDecodesToEmpty)
{
    EXPECT_EQ(EMUtils::base64Decode("!!!!"), "");
}

TEST(Sha1, HexDigests)
{
    EXPECT_EQ(EMUtils::sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(EMUtils::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(EMUtils::sha1Hex(std::string("a\0b", 3)).size(), 40u);
}

struct AesCase {
    std::string plain;
    size_t size;
    std::string base64;  // empty: only the size is checked
};

class AesTest : public ::testing::TestWithParam<AesCase> {
};

TEST_P(AesTest, ZeroCompletedBlocksUnderDefaults)
{
    std::string out = EMUtils::aesEncode(GetParam().plain);
    EXPECT_EQ(out.size(), GetParam().size);
    if (!GetParam().base64.empty()) {
        EXPECT_EQ(EMUtils::aesBase64(GetParam().plain), GetParam().base64);
    }
}

// References made with `openssl enc -aes-128-cbc -nopad` over the zero-completed text.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AesTest,
    ::testing::Values(AesCase{"", 0, ""},
                      AesCase{"0123456789abcdef", 16, "+KW5hsCSTsUpv6TECwFvHw=="},
                      AesCase{"hello world, this is twenty", 32,
                              "+ljQnNb2kZx0t8pEBaAbvSukaQlvbEnUy+tIzlGPM0o="},
                      AesCase{std::string(20, 'x'), 32, ""},
                      AesCase{std::string(33, 'y'), 48, ""}));

TEST(Aes, KeyAndIvAreParameters)
{
    std::string a = EMUtils::aesEncode("secret", EMUtils::kDefaultAesKey, EMUtils::kDefaultAesIv);
    EXPECT_EQ(a, EMUtils::aesEncode("secret"));
    EXPECT_NE(a, EMUtils::aesEncode("secret", "another key 1234", EMUtils::kDefaultAesIv));
    EXPECT_NE(a, EMUtils::aesEncode("secret", EMUtils::kDefaultAesKey, "another iv 12345"));
    // Only the first 16 bytes of the key count; a short key is zero-filled.
    EXPECT_EQ(EMUtils::aesEncode("x", "c81e4a6d2b97f305EXTRA"), EMUtils::aesEncode("x"));
    EXPECT_EQ(EMUtils::aesEncode("x", nullptr, nullptr).size(), 16u);
}

struct UrlCase {
    std::string url;
    int result;
    std::string scheme;
    std::string host;
    int port;
};

class ParseUrlTest : public ::testing::TestWithParam<UrlCase> {
};

TEST_P(ParseUrlTest, SchemeHostPort)
{
    std::string scheme = "untouched", host = "untouched";
    int port = -7;
    EXPECT_EQ(EMUtils::parseUrl(GetParam().url, scheme, host, port), GetParam().result);
    if (GetParam().result == 0) {
        EXPECT_EQ(scheme, GetParam().scheme);
        EXPECT_EQ(host, GetParam().host);
        EXPECT_EQ(port, GetParam().port);
    } else {
        EXPECT_EQ(scheme, "untouched");
        EXPECT_EQ(host, "untouched");
        EXPECT_EQ(port, -7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, ParseUrlTest,
    ::testing::Values(UrlCase{"https://example.org:81/a/b?x=1&y=2#frag", 0, "https", "example.org", 81},
                      UrlCase{"http://10.0.0.1/x", 0, "http", "10.0.0.1", 0},
                      UrlCase{"wss://[::1]:9443", 0, "wss", "::1", 9443},
                      UrlCase{"https://u:p@host:8080/", 0, "https", "host", 8080},
                      UrlCase{"no-scheme-here", 1, "", "", 0},
                      UrlCase{"http:/one-slash", 1, "", "", 0}, UrlCase{"", 1, "", "", 0},
                      UrlCase{"https://[::1", 1, "", "", 0},
                      UrlCase{"https://user@host/", 1, "", "", 0}));

TEST(UrlParts, AllNineParts)
{
    EMUrlParts p;
    ASSERT_TRUE(emParseUrl("https://alice:s3cret@chat.example.org:81/im/v1?k1=v1&k2=v2#top", p));
    EXPECT_EQ(p.kind, EMUrlParts::NAME);
    EXPECT_EQ(p.scheme, "https");
    EXPECT_EQ(p.user, "alice");
    EXPECT_EQ(p.password, "s3cret");
    EXPECT_EQ(p.host, "chat.example.org");
    EXPECT_EQ(p.port, "81");
    EXPECT_EQ(p.path, "im/v1");
    ASSERT_EQ(p.query.size(), 2u);
    EXPECT_EQ(p.query[0], std::make_pair(std::string("k1"), std::string("v1")));
    EXPECT_EQ(p.query[1], std::make_pair(std::string("k2"), std::string("v2")));
    EXPECT_EQ(p.fragment, "top");

    ASSERT_TRUE(emParseUrl("http://[fe80::1]:9000/x", p));
    EXPECT_EQ(p.kind, EMUrlParts::BRACKETED);
    EXPECT_EQ(p.host, "fe80::1");
    EXPECT_EQ(p.port, "9000");

    ASSERT_TRUE(emParseUrl("http://192.168.1.2", p));
    EXPECT_EQ(p.kind, EMUrlParts::NUMERIC);
    EXPECT_TRUE(p.path.empty());
}

// An "@" after the authority (path, query) is no user information.
TEST(UrlParts, UserInfoOnlyFromAuthority)
{
    EMUrlParts p;
    ASSERT_TRUE(emParseUrl("https://host.example/login?mail=a:b@c.d", p));
    EXPECT_EQ(p.host, "host.example");
    EXPECT_TRUE(p.user.empty());
    EXPECT_TRUE(p.password.empty());
    ASSERT_EQ(p.query.size(), 1u);
    EXPECT_EQ(p.query[0].second, "a:b@c.d");
}

TEST(UrlParts, LogFormHidesUserInfo)
{
    EXPECT_EQ(emUrlForLog("https://alice:s3cret@host:1/p?q=a@b"), "https://host:1/p?q=a@b");
    EXPECT_EQ(emUrlForLog("https://host/p?q=a@b"), "https://host/p?q=a@b");
    EXPECT_EQ(emUrlForLog("plain"), "plain");
}

TEST(UtilsText, PlatformNamesAndNumbers)
{
    const char *names[] = {"EM_PLATFORM_UNKNOWN", "EM_PLATFORM_WIN",       "EM_PLATFORM_ANDROID",
                           "EM_PLATFORM_OSX",     "EM_PLATFORM_IOS",       "EM_PLATFORM_AMLOGIC",
                           "EM_PLATFORM_ALLWINNER", "EM_PLATFORM_TOSKAL", "EM_PLATFORM_OTHER"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(EMUtils::platformName(i), names[i]);
    EXPECT_EQ(EMUtils::platformName(9), "UNKNOWN");
    EXPECT_EQ(EMUtils::platformName(-1), "UNKNOWN");
    EXPECT_EQ(EMUtils::platform(), 1);
    EXPECT_EQ(EMUtils::intToText(-42), "-42");
    EXPECT_EQ(EMUtils::int64ToText(9007199254740993LL), "9007199254740993");
    EXPECT_EQ(EMUtils::generateUUID(), "");
}

TEST(UtilsText, BuildInfoNamesDateBranchAndCommit)
{
    std::string info = EMUtils::buildInfo();
    EXPECT_EQ(info.rfind("compile date: ", 0), 0u);
    size_t commit = info.find(", commit: ");
    ASSERT_NE(info.find(", branch: "), std::string::npos);
    ASSERT_NE(commit, std::string::npos);
    EXPECT_EQ(info.size() - (commit + 10), 40u);
}
