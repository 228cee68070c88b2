// Start-up rules of the Windows program that hold on any system: the DPI-awareness order and the
// missing-runtime dialog's text.
#include <gtest/gtest.h>

#include "windows_rules/dpi_awareness.hpp"
#include "windows_rules/missing_runtime.hpp"

namespace corvane {
namespace {

// One imagined system: which of the three calls it offers, whether it accepts the first context
// value, and the calls expected in order.
struct DpiCase {
  const char* name;
  bool hasContext, contextV2Succeeds, hasAwareness, hasAware;
  std::vector<std::string> expected;
};

TEST(DpiAwareness, OnlyTheNewestAvailableCallIsMade) {
  const DpiCase cases[] = {
      {"v2 accepted", true, true, true, true, {"context -4"}},
      {"v2 refused, v1 once", true, false, true, true, {"context -4", "context -3"}},
      {"no context call", false, false, true, true, {"awareness 2"}},
      {"only the oldest", false, false, false, true, {"aware"}},
      {"none at all", false, false, false, false, {}},
  };
  for (const DpiCase& c : cases) {
    std::vector<std::string> calls;
    DpiAwarenessCalls available;
    // A function left unset stands for a call this system does not have.
    if (c.hasContext)
      available.setProcessDpiAwarenessContext = [&](std::intptr_t context) {
        calls.push_back("context " + std::to_string(context));
        // Only the V2 value can succeed. In the second case -4 and then -3 are both refused, yet
        // the older calls, though available, are not tried: having the context call rules them
        // out.
        return context == kDpiContextPerMonitorAwareV2 ? c.contextV2Succeeds : false;
      };
    if (c.hasAwareness)
      available.setProcessDpiAwareness = [&](int value) {
        calls.push_back("awareness " + std::to_string(value));
      };
    if (c.hasAware) available.setProcessDpiAware = [&] { calls.push_back("aware"); };
    makeProcessDpiAware(available);
    // Comparing the whole list catches extra calls and a wrong order as well as missing ones.
    EXPECT_EQ(calls, c.expected) << c.name;
  }
}

// The address appears twice, as the link's target and as its visible text, so a change must touch
// both.
TEST(MissingRuntime, DialogText) {
  EXPECT_EQ(missingRuntimeText(),
            "Could not find the WebView2 Runtime.\n\n"
            "Make sure it is installed or download it from "
            "<a href=\"https://developer.microsoft.com/en-us/microsoft-edge/webview2/\">"
            "https://developer.microsoft.com/en-us/microsoft-edge/webview2/</a>\n\n"
            "You may have it installed on another user account, but it is not available for this "
            "one.\n");
}

}  // namespace
}  // namespace corvane
