// The page shown on giving up on a web process: the address it offers comes from the page that
// failed, which may be anyone's, and must stay text.
#include "shell/runtime/stopped_page.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace corvane {
namespace {

// The argument of the button's location.replace(...), read back as the script would.
std::string offeredAddress(const std::string& html) {
  const std::string call = "location.replace(";
  const auto start = html.find(call);
  const auto end = html.find(");\n});\n</script>", start);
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

}  // namespace
}  // namespace corvane
