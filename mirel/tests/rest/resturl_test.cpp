/*
 * Runs emParseUrl over a table of URLs and compares the parts it fills in with the expected text.
 * UrlSplitTest is run once per UrlCase row, with an EMUrlParts of its own, so rows can't influence
 * one another. Accepted rows check the whole URL and its parts; rejected rows check the result and
 * that the host was left alone. A null URL has its own test.
 */
#include "em_url.h"

#include <gtest/gtest.h>

using namespace em::engine;

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// In the rows below kind is 0 for a dotted IPv4 host, 1 for a bracketed IPv6 host and 2 for a
// name. Rejected rows carry 0 and empty parts, which are not compared.
struct UrlCase {
    const char *name;
    const char *url;
    bool ok;
    int kind;
    const char *scheme, *user, *password, *host, *port, *path;
    Query query;
    const char *fragment;
};

class UrlSplitTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlSplitTest, Splits)
{
    const UrlCase &c = GetParam();
    EMUrlParts p;
    // Marker that shows whether a failed parse wrote to the host.
    p.host = "untouched";
    ASSERT_EQ(c.ok, emParseUrl(c.url, p));
    if (!c.ok) {
        EXPECT_EQ("untouched", p.host);
        return;
    }
    EXPECT_EQ(c.url, p.whole);
    EXPECT_EQ(c.kind, p.kind);
    EXPECT_EQ(c.scheme, p.scheme);
    EXPECT_EQ(c.user, p.user);
    EXPECT_EQ(c.password, p.password);
    EXPECT_EQ(c.host, p.host);
    EXPECT_EQ(c.port, p.port);
    EXPECT_EQ(c.path, p.path);
    EXPECT_EQ(c.query, p.query);
    EXPECT_EQ(c.fragment, p.fragment);
}

// Paths are expected without the leading slash and IPv6 hosts without brackets. A query key runs
// up to the equals sign, so x&y=2 gives one pair, x&y and 2.
INSTANTIATE_TEST_SUITE_P(
    Urls, UrlSplitTest,
    ::testing::Values(
        UrlCase{"allNineParts", "https://usr:pw@zone.example.com:81/api/rest?a=1&b=two#frag", true, 2, "https", "usr",
                "pw", "zone.example.com", "81", "api/rest", {{"a", "1"}, {"b", "two"}}, "frag"},
        UrlCase{"bracketedWithPort", "http://[fe80::1]:8443/x", true, 1, "http", "", "", "fe80::1", "8443", "x", {},
                ""},
        UrlCase{"bracketedNoPort", "http://[::1]", true, 1, "http", "", "", "::1", "", "", {}, ""},
        UrlCase{"numericHost", "http://10.1.2.3:8080", true, 0, "http", "", "", "10.1.2.3", "8080", "", {}, ""},
        UrlCase{"nameNoPort", "http://zone/", true, 2, "http", "", "", "zone", "", "", {}, ""},
        UrlCase{"fragmentWithoutQuery", "http://h/p#f", true, 2, "http", "", "", "h", "", "p", {}, "f"},
        UrlCase{"queryItemWithoutValueSign", "http://h/p?x&y=2", true, 2, "http", "", "", "h", "", "p",
                {{"x&y", "2"}}, ""},
        UrlCase{"atInPathIsNotUser", "http://zone.example:80/files/a@b:c", true, 2, "http", "", "", "zone.example",
                "80", "files/a@b:c", {}, ""},
        UrlCase{"atInQueryIsNotUser", "http://h/p?mail=a:b@c", true, 2, "http", "", "", "h", "", "p",
                {{"mail", "a:b@c"}}, ""},
        UrlCase{"noSlashes", "mailto:a@b", false, 0, "", "", "", "", "", "", {}, ""},
        UrlCase{"noScheme", "zone.example.com/x", false, 0, "", "", "", "", "", "", {}, ""},
        UrlCase{"empty", "", false, 0, "", "", "", "", "", "", {}, ""},
        UrlCase{"userWithoutColon", "http://user@h/", false, 0, "", "", "", "", "", "", {}, ""},
        UrlCase{"unclosedBracket", "http://[::1/x", false, 0, "", "", "", "", "", "", {}, ""}),
    [](const ::testing::TestParamInfo<UrlCase> &i) { return std::string(i.param.name); });

TEST(UrlSplit, NullFails)
{
    EMUrlParts p;
    EXPECT_FALSE(emParseUrl(nullptr, p));
}

} // namespace
