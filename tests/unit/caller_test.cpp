#include "shell/caller.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/url.hpp"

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

struct CallerCase {
  const char* url;
  bool local;
};

class ClassifyCallerTest : public testing::TestWithParam<CallerCase> {};

TEST_P(ClassifyCallerTest, LocalOnlyOnTheShellsOwnOrigins) {
  const CallerCase& c = GetParam();
  const Caller caller = classifyCaller(c.url, corvaneLocalOriginForms({"ipc"}));
  EXPECT_EQ(caller.local, c.local) << c.url;
  // Only a remote caller carries an address, and then exactly the one reported.
  EXPECT_EQ(caller.url, c.local ? "" : c.url) << c.url;
}

INSTANTIATE_TEST_SUITE_P(Local, ClassifyCallerTest,
                         testing::Values(CallerCase{"https://corvane.localhost/", true},
                                         CallerCase{"https://corvane.localhost", true},
                                         CallerCase{"http://corvane.localhost/index.html", true},
                                         CallerCase{"https://CORVANE.localhost/", true},
                                         CallerCase{"HTTPS://corvane.LOCALHOST/?a=1#top", true},
                                         CallerCase{"https://ipc.localhost/", true},
                                         CallerCase{"corvane://localhost/", true},
                                         CallerCase{"corvane://localhost", true},
                                         CallerCase{"CORVANE://localhost/index.html", true},
                                         CallerCase{"ipc://localhost/", true}));

INSTANTIATE_TEST_SUITE_P(
    Remote, ClassifyCallerTest,
    testing::Values(
        // The hosted application and look-alikes of the local host.
        CallerCase{"https://corvane.example/app/?cvn_lang=en", false},
        CallerCase{"https://corvane.localhost.evil.example/", false},
        CallerCase{"https://corvane.evil.example/", false},
        CallerCase{"https://ipc.evil.example/", false},
        CallerCase{"https://evil.corvane.localhost/", false},
        CallerCase{"https://corvane.localhost./", false},
        CallerCase{"https://corvanelocalhost/", false},
        CallerCase{"https://xcorvane.localhost/", false}, CallerCase{"https://.localhost/", false},
        CallerCase{"https://localhost/", false}, CallerCase{"http://localhost:5173/", false},
        CallerCase{"https://other.localhost/", false},
        CallerCase{"https://corvane.localhost.localhost/", false},
        // A port or user information makes another origin, or hides the real host.
        CallerCase{"https://corvane.localhost:8443/", false},
        CallerCase{"https://corvane.localhost:443/", false},
        CallerCase{"https://corvane.localhost:/", false},
        CallerCase{"corvane://localhost:80/", false},
        CallerCase{"https://corvane.localhost@evil.example/", false},
        CallerCase{"https://evil.example@corvane.localhost/", false},
        CallerCase{"https://corvane.localhost:@evil.example/", false},
        CallerCase{"corvane://user@localhost/", false},
        // Other schemes, and the custom scheme with any other host.
        CallerCase{"wss://corvane.localhost/", false},
        CallerCase{"ftp://corvane.localhost/", false},
        CallerCase{"corvane://corvane.localhost/", false},
        CallerCase{"corvane://LOCALHOST/", false}, CallerCase{"corvane:localhost", false},
        CallerCase{"corvane:///index.html", false}, CallerCase{"evil://localhost/", false},
        CallerCase{"https://corvane.localhost\\@evil.example/", false},
        CallerCase{"blob:https://corvane.localhost/0f3c", false},
        CallerCase{"data:text/html,hello", false}, CallerCase{"about:blank", false},
        CallerCase{"about:srcdoc", false}, CallerCase{"file:///C:/corvane/index.html", false},
        CallerCase{"javascript:alert(1)", false}, CallerCase{"null", false}, CallerCase{"", false},
        // Encodings that a different reader could decode into the local host.
        CallerCase{"https://corvane%2Elocalhost/", false},
        CallerCase{"https://xn--corvane-9za.localhost/", false},
        CallerCase{"https://corvan\xC3\xA9.localhost/", false}));

TEST(LocalOriginFormsTest, CarriesTheLocalOriginsHostAndScheme) {
  const LocalOriginForms forms = corvaneLocalOriginForms({"ipc"});
  EXPECT_EQ(forms.host, "corvane.localhost");
  EXPECT_EQ(forms.ownSchemes, (std::vector<std::string>{"corvane", "ipc"}));
  // Without the extra scheme its two forms are no longer local.
  EXPECT_FALSE(classifyCaller("https://ipc.localhost/", corvaneLocalOriginForms()).local);
  EXPECT_FALSE(classifyCaller("ipc://localhost/", corvaneLocalOriginForms()).local);
}

}  // namespace
}  // namespace corvane
