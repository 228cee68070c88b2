// What the user sees when the Windows engine ends a navigation of the window's document with an
// error status: the shell's page with its reason, or the page the window shows already (the load
// was stopped, became a download, or the server's own page stands). Every status leads somewhere.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/runtime/shell_pages.hpp"
#include "windows_rules/web_error.hpp"

namespace corvane {
namespace {

constexpr const char* kStays = "(the page shown stays)";

// The reason the shell's page gives, or kStays.
std::string shownFor(int status, int httpStatus = 0, bool pageShown = false,
                     bool becameDownload = false) {
  const auto why = failureOf({loadErrorOfWebError(status), httpStatus, pageShown, becameDownload});
  if (!why) return kStays;
  const std::string html = unreachablePageHtml({"https://app.example/app/", *why, httpStatus},
                                               "https://corvane.localhost/", "https");
  const auto start = html.find("<p>");
  return html.substr(start + 3, html.find("</p>", start) - start - 3);
}

TEST(WebError, EveryStatusLeadsToAPageThatSaysWhy) {
  struct Case {
    int status;
    const char* says;
  };
  const Case cases[] = {
      {0, "could not be loaded, for a reason the web engine does not name"},
      {1, "secure connection"},
      {2, "secure connection"},
      {3, "secure connection"},
      {4, "secure connection"},
      {5, "secure connection"},
      {6, "Nothing answered at this address"},
      {7, "The connection to the server timed out."},
      {8, "answer could not be read"},
      {9, "connection to the server broke"},
      {10, "connection to the server broke"},
      {11, "connection to the server broke"},
      {12, "Nothing answered at this address"},
      {13, "name could not be found"},
      {15, "redirections led to no page"},
      {16, "could not be loaded, for a reason the web engine does not name"},
      {17, "The server asks for a sign-in"},
      {18, "A proxy between this computer and the server asks for a sign-in"},
      // Statuses a later runtime may add.
      {19, "could not be loaded, for a reason the web engine does not name"},
      {-1, "could not be loaded, for a reason the web engine does not name"},
  };
  for (const Case& c : cases)
    EXPECT_NE(shownFor(c.status).find(c.says), std::string::npos)
        << c.status << ": " << shownFor(c.status);
}

TEST(WebError, TheEnginesTimeOutIsNotTheShellsClock) {
  EXPECT_EQ(shownFor(7).find("within"), std::string::npos) << shownFor(7);
}

TEST(WebError, StoppedDownloadedAndServerPagesStay) {
  EXPECT_EQ(shownFor(14), kStays);  // stopped, or replaced by another navigation
  // A navigation that became a download ends as an aborted one.
  EXPECT_EQ(shownFor(9, 0, false, true), kStays);
  // The server's own error page, whatever the engine calls the status.
  EXPECT_EQ(shownFor(0, 500, true), kStays);
  EXPECT_EQ(shownFor(0, 404, true), kStays);
  EXPECT_EQ(shownFor(17, 401, true), kStays);
}

TEST(WebError, AnErrorStatusWithNoPageIsNamed) {
  EXPECT_EQ(shownFor(0, 404),
            "The server answered with status 404 (Not Found) and sent no page to show.");
  EXPECT_NE(shownFor(0, 503).find("503 (Service Unavailable)"), std::string::npos);
  EXPECT_NE(shownFor(17, 401).find("401 (Unauthorized)"), std::string::npos);
  EXPECT_NE(shownFor(0, 599).find("status 599 and"), std::string::npos);
  // An answer that broke off on its way is the broken connection, not its status.
  EXPECT_NE(shownFor(10, 200).find("connection to the server broke"), std::string::npos);
}

}  // namespace
}  // namespace corvane
