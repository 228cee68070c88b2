// The shell's own pages: the addresses they offer come from the page that failed, which may be
// anyone's, and must stay text.
#include "shell/runtime/shell_pages.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane {
namespace {

// The argument of the button's location.replace(...), read back as the script would.
std::string offeredAddress(const std::string& html) {
  const std::string call = "location.replace(";
  const auto start = html.find(call);
  const auto end = html.find(");\n});\n", start);
  if (start == std::string::npos || end == std::string::npos) return "(no call)";
  return nlohmann::json::parse(html.substr(start + call.size(), end - start - call.size()))
      .get<std::string>();
}

TEST(StoppedPage, OffersTheAddressAsTextWhateverItHolds) {
  const std::string addresses[] = {
      "corvane://localhost/",
      "https://app.example/app/?cvn_lang=de#top",
      "https://evil.example/</script><script>alert(1)</script>",
      "https://evil.example/?q=\"'><img src=x onerror=alert(1)>&amp;",
      "https://evil.example/\\u2028\\\");alert(1);//",
  };
  for (const std::string& address : addresses) {
    const std::string html = stoppedPageHtml(address);
    EXPECT_EQ(offeredAddress(html), address);
    // One script element, the page's own; no tag of the address's making.
    EXPECT_EQ(html.find("<script>"), html.rfind("<script>")) << address;
    EXPECT_EQ(html.find("</script>"), html.rfind("</script>")) << address;
    EXPECT_EQ(html.find("<img"), std::string::npos) << address;
  }
  const std::string html = stoppedPageHtml("https://a.example/?x=<b>");
  EXPECT_NE(html.find("https://a.example/?x=&lt;b&gt;"), std::string::npos);
}

// Every address the page loads, in the order of its buttons, read back as the script would.
std::vector<std::string> offeredAddresses(const std::string& html) {
  std::vector<std::string> found;
  const std::string call = "location.replace(";
  for (auto start = html.find(call); start != std::string::npos;
       start = html.find(call, start + 1)) {
    const auto end = html.find(");\n});\n", start);
    if (end == std::string::npos) break;
    found.push_back(
        nlohmann::json::parse(html.substr(start + call.size(), end - start - call.size()))
            .get<std::string>());
  }
  return found;
}

TEST(UnreachablePage, OffersTryAgainAndTheLauncherWhateverTheAddressHolds) {
  const std::string hostile = "https://evil.example/</script><script>alert(1)</script>\"'<img>";
  for (const std::string& address :
       {std::string("https://127.0.0.1:47443/app/?cvn_lang=de"), hostile}) {
    const std::string html = unreachablePageHtml({address, LoadFailure::CannotConnect},
                                                 "corvane://localhost/", "corvane");
    EXPECT_EQ(offeredAddresses(html), (std::vector<std::string>{address, "corvane://localhost/"}));
    EXPECT_EQ(html.find("<script>"), html.rfind("<script>")) << address;
    EXPECT_EQ(html.find("<img"), std::string::npos) << address;
    EXPECT_NE(html.find(">Try again</button>"), std::string::npos);
    EXPECT_NE(html.find(">Back to the launcher</button>"), std::string::npos);
    // Try again has the focus, so Enter presses it; F5 and Ctrl+R press it too.
    EXPECT_NE(html.find("id=\"again\" type=\"button\" autofocus"), std::string::npos);
    EXPECT_NE(html.find("event.key === \"F5\""), std::string::npos);
  }
}

TEST(UnreachablePage, SaysWhyInItsOwnWords) {
  using F = LoadFailure;
  const LoadFailure failures[] = {F::Unknown,          F::NameNotResolved, F::CannotConnect,
                                  F::SecureConnection, F::ConnectionCut,   F::InvalidAnswer,
                                  F::RedirectLoop,     F::RedirectRefused, F::RedirectFailed,
                                  F::RestrictedPort,   F::SignInRequired,  F::ProxySignInRequired,
                                  F::EngineTimedOut,   F::NoAnswer,        F::ErrorStatus};
  std::set<std::string> pages;
  for (LoadFailure why : failures)
    pages.insert(
        unreachablePageHtml({"https://a.example/", why, 404}, "corvane://localhost/", "corvane"));
  EXPECT_EQ(pages.size(), std::size(failures)) << "two failures read the same";
  EXPECT_NE(unreachablePageHtml({"https://a.example/", F::NoAnswer}, "x", "corvane")
                .find("within " + std::to_string(kLoadAnswerTimeout.count()) + " seconds"),
            std::string::npos);
  // The server's status by its number and, where it has a common one, its name.
  EXPECT_NE(unreachablePageHtml({"https://a.example/", F::ErrorStatus, 503}, "x", "corvane")
                .find("status 503 (Service Unavailable) and sent no page"),
            std::string::npos);
  // The give-up page has no second button and leaves the keys to the engine.
  const std::string stopped = stoppedPageHtml("https://a.example/");
  EXPECT_EQ(offeredAddresses(stopped), std::vector<std::string>{"https://a.example/"});
  EXPECT_EQ(stopped.find("keydown"), std::string::npos);
}

// A failed address comes from the server too (a redirection's): "Try again", Enter, F5 and Ctrl+R
// load it only where the window can show it, never run it as a script in the shell's page.
TEST(UnreachablePage, OffersTryAgainOnlyForAnAddressTheWindowCanShow) {
  const std::pair<const char*, bool> cases[] = {
      {"https://127.0.0.1:47443/app/", true}, {"http://a.example/", true},
      {"corvane://localhost/", true},         {"javascript:window.__pwn=4", false},
      {"JavaScript:alert(1)", false},         {"file:///etc/passwd", false},
      {"mailto:someone@a.example", false},    {"no scheme", false},
  };
  for (const auto& [address, again] : cases) {
    const std::string html = unreachablePageHtml({address, LoadFailure::RedirectRefused},
                                                 "corvane://localhost/", "corvane");
    const std::vector<std::string> offered = offeredAddresses(html);
    if (again) {
      EXPECT_EQ(offered, (std::vector<std::string>{address, "corvane://localhost/"})) << address;
      continue;
    }
    EXPECT_EQ(offered, std::vector<std::string>{"corvane://localhost/"}) << address;
    EXPECT_EQ(html.find(">Try again</button>"), std::string::npos) << address;
    // The launcher's button takes the focus (and Enter); F5 and Ctrl+R press nothing.
    EXPECT_NE(html.find("id=\"launcher\" type=\"button\" autofocus"), std::string::npos);
    EXPECT_EQ(html.find("keydown"), std::string::npos) << address;
  }
  // Nor where the engine refuses the address's port, whenever it is tried.
  EXPECT_EQ(
      offeredAddresses(unreachablePageHtml({"https://127.0.0.1:6000/", LoadFailure::RestrictedPort},
                                           "corvane://localhost/", "corvane")),
      std::vector<std::string>{"corvane://localhost/"});
}

TEST(LoadFailure, WindowsShowTheWebsSchemesAndTheShellsOwn) {
  const std::pair<const char*, bool> cases[] = {
      {"https://corvane.example/app/", true},
      {"HTTP://a.example/", true},
      {"corvane://localhost/", true},
      {"about:blank", true},
      {"data:text/html,x", true},
      {"blob:https://a.example/1", true},
      {"mailto:someone@a.example", false},
      {"tel:+15551234", false},
      {"file:///etc/passwd", false},
      {"javascript:window.__pwn=4", false},
      {"ipc://localhost/1/x", false},
      {"zoommtg://a.example/join", false},
      {"no scheme here", false},
      {":nothing", false},
      {"", false},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(windowCanShow(url, "corvane"), shown) << url;
  EXPECT_FALSE(windowCanShow("corvane://localhost/", "other"));
}

}  // namespace
}  // namespace corvane
