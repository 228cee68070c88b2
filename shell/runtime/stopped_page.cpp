/*
 * Builds the page shown once reloading has been given up, as one HTML string. The address goes in
 * twice, each time escaped for its place: as visible text through escapeHtml, and as the argument
 * of location.replace through scriptString.
 */
#include "shell/runtime/stopped_page.hpp"

#include <nlohmann/json.hpp>

namespace corvane {
namespace {

// A single pass, so an ampersand it adds is not escaped again.
std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A JavaScript string literal that cannot end the script element it stands in.
std::string scriptString(const std::string& text) {
  // Invalid UTF-8 is replaced instead of making the dump throw, and characters outside ASCII come
  // out as escapes.
  const std::string json =
      nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  std::string out;
  for (char c : json) {
    if (c == '<')
      out += "\\u003c";
    else
      out += c;
  }
  return out;
}

}  // namespace

// The count and the minute in the text are fixed words that must agree with kGiveUpAt and kWindow
// in WebProcessRecovery.
std::string stoppedPageHtml(const std::string& url) {
  return R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width">
<title>Corvane</title>
<style>
:root { color-scheme: light dark; }
body { margin: 0; min-height: 100vh; display: flex; align-items: center; justify-content: center;
       font: 15px/1.5 system-ui, sans-serif; background: Canvas; color: CanvasText; }
main { max-width: 32em; padding: 24px; text-align: center; }
h1 { font-size: 20px; font-weight: 600; margin: 0 0 8px; }
p { margin: 0 0 20px; }
.address { font-size: 13px; opacity: 0.75; overflow-wrap: anywhere; }
button { font: inherit; padding: 8px 18px; border-radius: 6px; }
</style>
</head>
<body>
<main>
<h1>This page stopped working</h1>
<p>It stopped three times within a minute, so Corvane did not load it again.</p>
<p class="address">)" +
         escapeHtml(url) + R"(</p>
<button id="again" type="button" autofocus>Load the page again</button>
</main>
<script>
document.getElementById("again").addEventListener("click", function () {
  location.replace()" +
         scriptString(url) + R"();
});
</script>
</body>
</html>
)";
}

}  // namespace corvane
