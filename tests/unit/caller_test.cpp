#include "shell/bridge/caller.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "support/url.hpp"

namespace corvane {
namespace {

struct OriginCase {
  const char* text;
  std::optional<UrlOrigin> origin;  // nothing: no origin to read
};

class ReadOriginTest : public testing::TestWithParam<OriginCase> {};

TEST_P(ReadOriginTest, ReadsSchemeHostAndPortAsEnginesDo) {
  const OriginCase& c = GetParam();
  EXPECT_EQ(readOrigin(c.text), c.origin) << c.text;
}

UrlOrigin origin(const char* scheme, const char* host, std::optional<std::uint16_t> port = {}) {
  return UrlOrigin{scheme, host, port};
}

INSTANTIATE_TEST_SUITE_P(
    Read, ReadOriginTest,
    testing::Values(
        OriginCase{"https://corvane.localhost/", origin("https", "corvane.localhost")},
        OriginCase{"HTTPS://Corvane.Localhost", origin("https", "corvane.localhost")},
        OriginCase{"https://corvane.localhost:8443/a", origin("https", "corvane.localhost", 8443)},
        // Default and empty ports are no port.
        OriginCase{"https://corvane.localhost:443/", origin("https", "corvane.localhost")},
        OriginCase{"https://corvane.localhost:00443/", origin("https", "corvane.localhost")},
        OriginCase{"https://corvane.localhost:/", origin("https", "corvane.localhost")},
        OriginCase{"http://corvane.localhost:443/", origin("http", "corvane.localhost", 443)},
        OriginCase{"https://corvane.localhost:65536/", std::nullopt},
        OriginCase{"https://corvane.localhost:84x3/", std::nullopt},
        OriginCase{"https://corvane.localhost:1:2/", std::nullopt},
        // The host is what follows the last "@".
        OriginCase{"https://corvane.localhost@evil.example/", origin("https", "evil.example")},
        OriginCase{"https://u:p@corvane.localhost/", origin("https", "corvane.localhost")},
        OriginCase{"https://a@b@corvane.localhost/", origin("https", "corvane.localhost")},
        OriginCase{"https://corvane.localhost:@evil.example/", origin("https", "evil.example")},
        OriginCase{"https://user@/", std::nullopt},
        // "?", "#" and, after a special scheme, "\" end the host; what follows is not read.
        OriginCase{"https://corvane.localhost?x=@evil.example",
                   origin("https", "corvane.localhost")},
        OriginCase{"https://corvane.localhost#@evil.example", origin("https", "corvane.localhost")},
        OriginCase{"https://corvane.localhost\\@evil.example/",
                   origin("https", "corvane.localhost")},
        OriginCase{"https://evil.example\\@corvane.localhost/", origin("https", "evil.example")},
        OriginCase{"https://corvane.localhost/app/?q=a|b#/x?y=[1]{x}#a#b%zz <x>",
                   origin("https", "corvane.localhost")},
        // Slashes of either kind, any number of them, after a special scheme.
        OriginCase{"https:corvane.localhost", origin("https", "corvane.localhost")},
        OriginCase{"https:\\\\/corvane.localhost/", origin("https", "corvane.localhost")},
        OriginCase{"https:///", std::nullopt},
        // Spaces and controls at the ends, tabs and line breaks anywhere, are dropped.
        OriginCase{" \x01https://corvane.localhost/ ", origin("https", "corvane.localhost")},
        OriginCase{"ht\ttps://corvane.local\nhost:4\r43/", origin("https", "corvane.localhost")},
        // Special hosts are decoded; what is left must be a plain ASCII name.
        OriginCase{"https://corvane%2Elocalhost/", origin("https", "corvane.localhost")},
        OriginCase{"https://c%6Frvane.localhost/", origin("https", "corvane.localhost")},
        OriginCase{"https://corvane%00.localhost/", std::nullopt},
        OriginCase{"https://corvane%zz.localhost/", std::nullopt},
        OriginCase{"https://corvane.local host/", std::nullopt},
        OriginCase{"https://corvane|localhost/", std::nullopt},
        OriginCase{"https://corvan\xC3\xA9.localhost/", std::nullopt},
        OriginCase{"https://corvan%C3%A9.localhost/", std::nullopt},
        OriginCase{"https://corvane.localhost./", origin("https", "corvane.localhost.")},
        OriginCase{"http://[::1]:5173/", origin("http", "[::1]", 5173)},
        OriginCase{"http://[::1/", std::nullopt}, OriginCase{"https://[evil]/", std::nullopt},
        OriginCase{"https://[::1]x/", std::nullopt},
        // Other schemes: the host is opaque, kept as written; without "//" there is none.
        OriginCase{"corvane://localhost/index.html", origin("corvane", "localhost")},
        OriginCase{"CORVANE://LocalHost:80/", origin("corvane", "LocalHost", 80)},
        OriginCase{"corvane://localhost:/", origin("corvane", "localhost")},
        OriginCase{"corvane://local%68ost/", origin("corvane", "local%68ost")},
        OriginCase{"corvane://user@localhost/", origin("corvane", "localhost")},
        OriginCase{"corvane://localhost\\x/", std::nullopt},
        OriginCase{"corvane:localhost", std::nullopt},
        OriginCase{"file:///C:/x.html", std::nullopt},
        // A blob's origin is that of the http(s) page that made it.
        OriginCase{"blob:https://corvane.localhost/0f3c", origin("https", "corvane.localhost")},
        OriginCase{"BLOB:HTTP://Corvane.Localhost:80/0f3c", origin("http", "corvane.localhost")},
        OriginCase{"blob:https://corvane.localhost:8443/x",
                   origin("https", "corvane.localhost", 8443)},
        OriginCase{"blob:corvane://localhost/0f3c", std::nullopt},
        OriginCase{"blob:blob:https://corvane.localhost/0f3c", std::nullopt},
        OriginCase{"blob:file:///C:/x", std::nullopt}, OriginCase{"blob:", std::nullopt},
        OriginCase{"blob:null/0f3c", std::nullopt}, OriginCase{"about:blank", std::nullopt},
        OriginCase{"data:text/html,%3Ch1%3E", std::nullopt}, OriginCase{"", std::nullopt},
        OriginCase{"null", std::nullopt}, OriginCase{"corvane.localhost", std::nullopt},
        OriginCase{"//corvane.localhost/", std::nullopt}, OriginCase{"1https://x/", std::nullopt}));

TEST(SameOrigin, SchemeHostAndPort) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"https://corvane.localhost/", "https://corvane.localhost/other#x", true},
      {"https://corvane.localhost/", "HTTPS://Corvane.Localhost/", true},
      {"https://corvane.localhost/", "https://corvane.localhost:443/?q=a|b", true},
      {"https://corvane.localhost/", "https://corvane.example/", false},
      {"https://corvane.localhost/", "http://corvane.localhost/", false},
      {"https://corvane.localhost/", "https://corvane.localhost:8443/", false},
      {"not a url", "not a url", false},
      {"about:blank", "about:blank", false},
      {"blob:https://corvane.localhost/1", "https://corvane.localhost/", true},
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

// Addresses engines accept for a document of the shell's own origin, written another way: what
// follows the host, default and empty ports, user information, escapes in an https host.
INSTANTIATE_TEST_SUITE_P(
    OwnOriginsWrittenOtherwise, ClassifyCallerTest,
    testing::Values(CallerCase{"https://corvane.localhost/app/?q=a|b", false, true},
                    CallerCase{"https://corvane.localhost/app/#/x?y=[1]", false, true},
                    CallerCase{"https://corvane.localhost/?q={x}", false, true},
                    CallerCase{"https://corvane.localhost/#a#b", false, true},
                    CallerCase{"corvane://localhost/?q={x}|[1]#a#b", true, false},
                    CallerCase{"corvane://localhost/a b/%zz<x>", true, false},
                    CallerCase{"https://corvane.localhost:443/", false, true},
                    CallerCase{"https://corvane.localhost:/", false, true},
                    CallerCase{"corvane://localhost:/", true, false},
                    CallerCase{"https://evil.example@corvane.localhost/", false, true},
                    CallerCase{"corvane://user@localhost/", true, false},
                    CallerCase{"https://corvane%2Elocalhost/", false, true},
                    CallerCase{"https://corvane.localhost\\@evil.example/", false, true},
                    CallerCase{"https:corvane.localhost", false, true}));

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
        // Another port makes another origin; user information can hide the real host.
        CallerCase{"https://corvane.localhost:8443/", false, false},
        CallerCase{"corvane://localhost:80/", false, false},
        CallerCase{"https://corvane.localhost@evil.example/", false, false},
        CallerCase{"https://corvane.localhost:@evil.example/", false, false},
        // Other schemes, and the custom scheme with any other host.
        CallerCase{"wss://corvane.localhost/", false, false},
        CallerCase{"ftp://corvane.localhost/", false, false},
        CallerCase{"corvane://corvane.localhost/", false, false},
        CallerCase{"corvane://LOCALHOST/", false, false},
        CallerCase{"corvane:localhost", false, false},
        CallerCase{"corvane:///index.html", false, false},
        CallerCase{"evil://localhost/", false, false},
        // A blob made by a local page is local where that page is; one of another origin is not,
        // and the custom scheme's blobs have an opaque origin.
        CallerCase{"blob:https://corvane.localhost/0f3c", false, true},
        CallerCase{"blob:https://corvane.example/0f3c", false, false},
        CallerCase{"blob:https://corvane.localhost:8443/0f3c", false, false},
        CallerCase{"blob:corvane://localhost/0f3c", false, false},
        CallerCase{"data:text/html,hello", false, false}, CallerCase{"about:blank", false, false},
        CallerCase{"about:srcdoc", false, false},
        CallerCase{"file:///C:/corvane/index.html", false, false},
        CallerCase{"javascript:alert(1)", false, false}, CallerCase{"null", false, false},
        CallerCase{"", false, false},
        // Encodings that would be the local host for another reader, and hosts this reader
        // cannot map: an international name is never taken for the local one.
        CallerCase{"corvane://local%68ost/", false, false},
        CallerCase{"https://xn--corvane-9za.localhost/", false, false},
        CallerCase{"https://corvan\xC3\xA9.localhost/", false, false},
        CallerCase{"https://\xEF\xBD\x83orvane.localhost/", false, false},
        CallerCase{"https://corvane.localhost:65536/", false, false},
        CallerCase{"https://corvane.localhost%2F@evil.example/", false, false}));

}  // namespace
}  // namespace corvane
