/*
 * Builds the dialog text from one URL, used as both the link's target and its visible label, so
 * the two cannot differ.
 */
#include "windows_rules/missing_runtime.hpp"

namespace corvane {

std::string missingRuntimeText() {
  const std::string url = kWebView2DownloadUrl;
  return "Could not find the WebView2 Runtime.\n\nMake sure it is installed or download it from "
         "<a href=\"" +
         url + "\">" + url +
         "</a>\n\nYou may have it installed on another user account, but it is not available for "
         "this one.\n";
}

}  // namespace corvane
