#include "shell/bridge/caller.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "support/url.hpp"

namespace corvane {
namespace {

struct UrlCase {
  const char* text;
  const char* scheme;
  const char* host;
  bool userinfo;
  std::optional<std::string> port;
  const char* path;
};

class ParseUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(ParseUrlTest, SplitsTheAuthority) {
  const UrlCase& c = GetParam();
  const Result<ParsedUrl> url = parseUrl(c.text);
  ASSERT_TRUE(url) << c.text << ": " << url.error().message;
  EXPECT_EQ(url->scheme, c.scheme) << c.text;
  EXPECT_EQ(url->host, c.host) << c.text;
  EXPECT_EQ(url->hasUserinfo, c.userinfo) << c.text;
  EXPECT_EQ(url->port, c.port) << c.text;
  EXPECT_EQ(url->path, c.path) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Valid, ParseUrlTest,
    testing::Values(
        UrlCase{"https://corvane.localhost/", "https", "corvane.localhost", false, {}, "/"},
        UrlCase{"HTTPS://Corvane.Localhost", "https", "Corvane.Localhost", false, {}, ""},
        UrlCase{"https://corvane.localhost:8443/a", "https", "corvane.localhost", false, "8443",
                "/a"},
        UrlCase{"https://corvane.localhost:/", "https", "corvane.localhost", false, "", "/"},
        UrlCase{"https://corvane.localhost@evil.example/", "https", "evil.example", true, {}, "/"},
        UrlCase{"https://u:p@corvane.localhost/", "https", "corvane.localhost", true, {}, "/"},
        UrlCase{"https://corvane.localhost?x=@evil.example",
                "https",
                "corvane.localhost",
                false,
                {},
                ""},
        UrlCase{
            "https://corvane.localhost#@evil.example", "https", "corvane.localhost", false, {}, ""},
        UrlCase{"http://[::1]:5173/", "http", "[::1]", false, "5173", "/"},
        UrlCase{"corvane://localhost/index.html", "corvane", "localhost", false, {}, "/index.html"},
        UrlCase{"file:///C:/x.html", "file", "", false, {}, "/C:/x.html"},
        UrlCase{"file:/C:/x.html", "file", "", false, {}, "/C:/x.html"},
        UrlCase{"blob:https://corvane.localhost/0f3c",
                "blob",
                "",
                false,
                {},
                "https://corvane.localhost/0f3c"},
        UrlCase{"about:blank", "about", "", false, {}, "blank"},
        UrlCase{"data:text/html,%3Ch1%3E", "data", "", false, {}, "text/html,%3Ch1%3E"}));

class ParseUrlFailureTest : public testing::TestWithParam<const char*> {};

TEST_P(ParseUrlFailureTest, Fails) { EXPECT_FALSE(parseUrl(GetParam())) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(
    Invalid, ParseUrlFailureTest,
    testing::Values("", "null", "corvane.localhost", "//corvane.localhost/", "1https://x/",
                    " https://corvane.localhost/", "https://corvane.localhost/ ",
                    "https://corvane.local\thost/", "https://corvane.localhost\\@evil.example/",
                    "https://evil.example\\@corvane.localhost/", "https://a@b@corvane.localhost/",
                    "https://corvane%2Elocalhost/", "https://c%6Frvane.localhost/",
                    "https://corvan\xC3\xA9.localhost/", "https://corvane.localhost:84x3/",
                    "https://corvane.localhost:1:2/", "https://[::1/", "https://[evil]/",
                    "https://corvane.localhost/%zz", "https://corvane.localhost/a b",
                    "https://corvane.localhost/?q=<x>", "https://corvane.localhost/#a#b"));

TEST(SameOrigin, SchemeHostAndPort) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"https://corvane.localhost/", "https://corvane.localhost/other#x", true},
      {"https://corvane.localhost/", "HTTPS://Corvane.Localhost/", true},
      {"https://corvane.localhost/", "https://corvane.example/", false},
      {"https://corvane.localhost/", "http://corvane.localhost/", false},
      {"https://corvane.localhost/", "https://corvane.localhost:8443/", false},
      {"https://corvane.localhost:/", "https://corvane.localhost/", false},
      {"not a url", "not a url", false},
  };
  for (const auto& [a, b, same] : cases) EXPECT_EQ(sameOrigin(a, b), same) << a << " " << b;
}

struct CallerCase {
  const char* url;
  bool localOnLinux;    // the document origin corvane://localhost
  bool localOnWindows;  // the document origin https://corvane.localhost
};

class ClassifyCallerTest : public testing::TestWithParam<CallerCase> {};

TEST_P(ClassifyCallerTest, LocalOnlyOnTheBackendsOwnDocumentOrigin) {
  const CallerCase& c = GetParam();
  const std::pair<LocalOrigin, bool> backends[] = {{customSchemeLocalOrigin(), c.localOnLinux},
                                                   {httpsLocalOrigin(), c.localOnWindows}};
  for (const auto& [origin, local] : backends) {
    const Caller caller = classifyCaller(c.url, origin);
    EXPECT_EQ(caller.local, local) << c.url << " on " << origin.text();
    // Only a remote caller carries an address, and then exactly the one reported.
    EXPECT_EQ(caller.url, local ? "" : c.url) << c.url;
  }
}

INSTANTIATE_TEST_SUITE_P(OwnOrigins, ClassifyCallerTest,
                         testing::Values(CallerCase{"corvane://localhost", true, false},
                                         CallerCase{"corvane://localhost/", true, false},
                                         CallerCase{"CORVANE://localhost/index.html", true, false},
                                         CallerCase{"corvane://localhost/?a=1#top", true, false},
                                         CallerCase{"https://corvane.localhost", false, true},
                                         CallerCase{"https://corvane.localhost/", false, true},
                                         CallerCase{"https://CORVANE.localhost/", false, true},
                                         CallerCase{"HTTPS://corvane.LOCALHOST/?a=1#top", false,
                                                    true}));

INSTANTIATE_TEST_SUITE_P(
    NearMisses, ClassifyCallerTest,
    testing::Values(
        // On Linux, http(s)://corvane.localhost is whatever listens on loopback; Windows never
        // serves plain http.
        CallerCase{"http://corvane.localhost/", false, false},
        CallerCase{"http://corvane.localhost/index.html", false, false},
        // The bridge's own scheme never holds a document, in either form.
        CallerCase{"ipc://localhost/", false, false},
        CallerCase{"https://ipc.localhost/", false, false},
        CallerCase{"http://ipc.localhost/", false, false},
        // The hosted application and look-alikes of the local host.
        CallerCase{"https://corvane.example/app/?cvn_lang=en", false, false},
        CallerCase{"https://127.0.0.1:47443", false, false},
        CallerCase{"https://corvane.localhost.evil.example/", false, false},
        CallerCase{"https://corvane.evil.example/", false, false},
        CallerCase{"https://evil.corvane.localhost/", false, false},
        CallerCase{"https://corvane.localhost./", false, false},
        CallerCase{"https://corvanelocalhost/", false, false},
        CallerCase{"https://xcorvane.localhost/", false, false},
        CallerCase{"https://.localhost/", false, false},
        CallerCase{"https://localhost/", false, false},
        CallerCase{"http://localhost:5173/", false, false},
        CallerCase{"https://corvane.localhost.localhost/", false, false},
        // A port or user information makes another origin, or hides the real host.
        CallerCase{"https://corvane.localhost:8443/", false, false},
        CallerCase{"https://corvane.localhost:443/", false, false},
        CallerCase{"https://corvane.localhost:/", false, false},
        CallerCase{"corvane://localhost:80/", false, false},
        CallerCase{"corvane://localhost:/", false, false},
        CallerCase{"https://corvane.localhost@evil.example/", false, false},
        CallerCase{"https://evil.example@corvane.localhost/", false, false},
        CallerCase{"https://corvane.localhost:@evil.example/", false, false},
        CallerCase{"corvane://user@localhost/", false, false},
        // Other schemes, and the custom scheme with any other host.
        CallerCase{"wss://corvane.localhost/", false, false},
        CallerCase{"ftp://corvane.localhost/", false, false},
        CallerCase{"corvane://corvane.localhost/", false, false},
        CallerCase{"corvane://LOCALHOST/", false, false},
        CallerCase{"corvane:localhost", false, false},
        CallerCase{"corvane:///index.html", false, false},
        CallerCase{"evil://localhost/", false, false},
        CallerCase{"https://corvane.localhost\\@evil.example/", false, false},
        CallerCase{"blob:https://corvane.localhost/0f3c", false, false},
        CallerCase{"blob:corvane://localhost/0f3c", false, false},
        CallerCase{"data:text/html,hello", false, false}, CallerCase{"about:blank", false, false},
        CallerCase{"about:srcdoc", false, false},
        CallerCase{"file:///C:/corvane/index.html", false, false},
        CallerCase{"javascript:alert(1)", false, false}, CallerCase{"null", false, false},
        CallerCase{"", false, false},
        // Encodings that a different reader could decode into the local host.
        CallerCase{"https://corvane%2Elocalhost/", false, false},
        CallerCase{"corvane://local%68ost/", false, false},
        CallerCase{"https://xn--corvane-9za.localhost/", false, false},
        CallerCase{"https://corvan\xC3\xA9.localhost/", false, false}));

}  // namespace
}  // namespace corvane
