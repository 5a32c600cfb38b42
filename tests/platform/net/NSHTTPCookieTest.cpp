/*
 * Checks two parsers without any network: cookies read from answer fields and written back as a
 * request field, and the splitting of addresses into parts. Both are strict about what they
 * accept: a cookie for a foreign domain is dropped, and an address with unescaped characters gives
 * no URL.
 */
#include <gtest/gtest.h>

#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSURL.h"

using namespace pf;

TEST(NSHTTPCookie, ReadsJoinedSetCookieFieldsForTheAnsweringURL) {
    Dict fields;
    fields.set("Content-Type", Value("text/xml"));
    // Four cookies in one field, joined by commas. The comma inside the Expires date must not
    // split the second, and the third is dropped because its domain does not cover the answering
    // host.
    fields.set("set-cookie", Value("CSPSESSIONID=abc12; path=/kavelink/; HttpOnly, "
                                   "lang=zh; Expires=Wed, 09 Jun 2027 10:18:14 GMT; Secure, "
                                   "other=1; Domain=elsewhere.example, "
                                   "wide=2; Domain=.example.org; Max-Age=60"));
    auto cookies = NSHTTPCookie::cookiesWithResponseHeaderFields(
        fields, "http://his.example.org:57772/kavelink/web/PXR.PublicService.cls");
    ASSERT_EQ(cookies.size(), 3u);
    EXPECT_EQ(cookies[0].name(), "CSPSESSIONID");
    EXPECT_EQ(cookies[0].value(), "abc12");
    EXPECT_EQ(cookies[0].path(), "/kavelink/");
    // Without a Domain the cookie belongs to the answering host, port left out.
    EXPECT_EQ(cookies[0].domain(), "his.example.org");
    EXPECT_TRUE(cookies[0].isHTTPOnly());
    EXPECT_TRUE(cookies[0].isSessionOnly());
    EXPECT_EQ(cookies[1].name(), "lang");
    // Without a path the default is the directory of the address, up to its last slash.
    EXPECT_EQ(cookies[1].path(), "/kavelink/web");
    ASSERT_TRUE(cookies[1].expiresDate());
    // Seconds since 1970: 1812499200 for midnight on 9 June 2027, plus 37094 for 10:18:14.
    EXPECT_EQ(cookies[1].expiresDate()->seconds, 1812536294.0);
    EXPECT_TRUE(cookies[1].isSecure());
    EXPECT_EQ(cookies[2].domain(), ".example.org");
    // Max-Age gives the cookie a lifetime just as Expires does.
    EXPECT_FALSE(cookies[2].isSessionOnly());

    EXPECT_EQ(Value(NSHTTPCookie::requestHeaderFieldsWithCookies(cookies))["Cookie"].str(),
              "CSPSESSIONID=abc12; lang=zh; wide=2");
    // No cookies means no Cookie field, not an empty one.
    EXPECT_TRUE(NSHTTPCookie::requestHeaderFieldsWithCookies({}).empty());
    EXPECT_TRUE(NSHTTPCookie::cookiesWithResponseHeaderFields(Dict{}, "http://h/").empty());
}

TEST(NSURL, AcceptsOnlyWhatThePlatformParses) {
    auto u = NSURL::URLWithString("http://10.0.0.5:57772/kavelink/web/PXR.PublicService.cls?a=1");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->host(), "10.0.0.5");
    EXPECT_EQ(u->port(), 57772);
    EXPECT_EQ(u->path(), "/kavelink/web/PXR.PublicService.cls");
    EXPECT_EQ(u->query(), "a=1");
    // The slash belongs to the query and must not be taken for the start of a path.
    EXPECT_EQ(NSURL::URLWithString("http://h?q=/x")->path(), "");
    for (const char* bad : {"", "no scheme", "http://h/中文", "http://h/a b", "http://h/{x}"})
        EXPECT_FALSE(NSURL::URLWithString(bad)) << bad;
}
