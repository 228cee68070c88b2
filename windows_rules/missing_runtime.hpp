#pragma once
// What the user sees when no WebView2 Runtime is available to them: a task dialog owned by no
// window, with a link to the runtime's download page.

#include <string>

namespace corvane {

inline constexpr const char* kWebView2DownloadUrl =
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/";
inline constexpr const char* kMissingRuntimeTitle = "Error";

// The dialog's text, its link written as the task dialog's <a href="...">...</a> markup.
std::string missingRuntimeText();

// The start-up error after the dialog was dismissed.
inline constexpr const char* kMissingRuntimeError = "could not find the WebView2 Runtime";

}  // namespace corvane
