/*
 * Builds complete HTML documents, as strings, for a window whose own page cannot be shown. The two
 * public functions pick the heading, the text and the buttons, and shellPage puts them into one
 * layout. Text that comes from outside takes one of two ways into the document: escapeHtml where
 * it is shown, scriptString where a button's script loads it. Nothing is kept between calls, so
 * the result depends on the arguments alone.
 */
#include "shell/runtime/shell_pages.hpp"

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane {
namespace {

// Works in one pass, so the ampersands it adds are not escaped a second time: "<a&b>" becomes
// "&lt;a&amp;b&gt;". Both quote characters are covered too, which lets the result stand in a
// quoted attribute as well as in element text. Bytes of multibyte UTF-8 characters never equal
// these five and pass through unchanged.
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
  // The dump supplies the surrounding quotes and escapes everything outside ASCII. The replace
  // handler puts a replacement character where the text is not valid UTF-8; the default handler
  // would throw there.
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

// The id goes into the markup and the script as it is, so it must be a plain word, unique within
// the page; label and url are escaped by shellPage.
struct PageButton {
  std::string id;
  std::string label;
  std::string url;  // loaded in place of the page
};

// The one layout of the shell's pages: a heading, lines of text, the address, buttons (the first
// takes the focus) and, where `reloadButton` names one, F5 and Ctrl+R press it as they would
// reload the page.
std::string shellPage(const std::string& heading, const std::vector<std::string>& lines,
                      const std::string& address, const std::vector<PageButton>& buttons,
                      const std::string& reloadButton = {}) {
  // The policy in the head denies every fetch and admits only inline style and script, which the
  // page needs because it carries both itself. An image, font or external script added here would
  // be blocked.
  std::string html = R"(<!DOCTYPE html>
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
button { font: inherit; padding: 8px 18px; border-radius: 6px; margin: 0 4px; }
</style>
</head>
<body>
<main>
<h1>)" + escapeHtml(heading) +
                     "</h1>\n";
  // Each line becomes a paragraph of its own and is escaped, so markup in it would show as text.
  for (const std::string& line : lines) html += "<p>" + escapeHtml(line) + "</p>\n";
  html += "<p class=\"address\">" + escapeHtml(address) + "</p>\n";
  for (std::size_t i = 0; i < buttons.size(); ++i)
    html += "<button id=\"" + buttons[i].id + "\" type=\"button\"" + (i == 0 ? " autofocus" : "") +
            ">" + escapeHtml(buttons[i].label) + "</button>\n";
  // The script comes after the buttons because it looks them up by id as soon as it runs.
  html += "</main>\n<script>\n";
  // location.replace puts the loaded address in this page's place in the history, so going back
  // does not return to the button.
  for (const PageButton& button : buttons)
    html += "document.getElementById(\"" + button.id +
            "\").addEventListener(\"click\", function () {\n  location.replace(" +
            scriptString(button.url) + ");\n});\n";
  // autofocus is applied when the engine next renders; Enter must work at once.
  if (!buttons.empty())
    html += "document.getElementById(\"" + buttons.front().id + "\").focus();\n";
  // The name must be the id of one of the buttons, or the lookup in the key handler finds nothing
  // to click. The default action is cancelled so that the key does only what the button does.
  if (!reloadButton.empty())
    html += R"(document.addEventListener("keydown", function (event) {
  var reload = event.key === "F5" ||
    ((event.ctrlKey || event.metaKey) && !event.altKey && (event.key === "r" || event.key === "R"));
  if (!reload) return;
  event.preventDefault();
  document.getElementById(")" +
            reloadButton + R"(").click();
});
)";
  html += "</script>\n</body>\n</html>\n";
  return html;
}

// The status's own name, where it is one the user may have met.
std::string statusName(int status) {
  static const std::pair<int, const char*> kNames[] = {
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {408, "Request Timeout"},
      {410, "Gone"},
      {429, "Too Many Requests"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
  };
  // 404 gives "404 (Not Found)"; a status that is not in the table, such as 418, gives the bare
  // number.
  for (const auto& [number, name] : kNames)
    if (number == status) return std::to_string(status) + " (" + name + ")";
  return std::to_string(status);
}

// Gives one sentence or two for the user; httpStatus is read only for ErrorStatus.
std::string reasonOf(const FailedLoad& failed) {
  switch (failed.why) {
    case LoadFailure::Unknown:
      return "The page could not be loaded, for a reason the web engine does not name.";
    case LoadFailure::NameNotResolved:
      return "The server's name could not be found. Check that this computer is connected to the "
             "internet.";
    case LoadFailure::CannotConnect:
      return "Nothing answered at this address. The server may be down, or this computer may be "
             "offline.";
    case LoadFailure::SecureConnection:
      return "A secure connection to the server could not be made, so nothing was loaded from it. "
             "A network that stands between this computer and the internet can cause this.";
    case LoadFailure::ConnectionCut:
      return "The connection to the server broke before the page arrived.";
    case LoadFailure::InvalidAnswer:
      return "The server's answer could not be read.";
    case LoadFailure::RedirectLoop:
      return "The server sent the page on from address to address without end, in a loop.";
    case LoadFailure::RedirectRefused:
      return "The server sent the page on to an address that the window does not follow.";
    case LoadFailure::RedirectFailed:
      return "The server's redirections led to no page: they went round in a loop, or on to an "
             "address that the window does not follow.";
    case LoadFailure::RestrictedPort:
      return "The address uses a network port that is kept for other kinds of service, so no "
             "page is loaded from it.";
    case LoadFailure::SignInRequired:
      return "The server asks for a sign-in, and none that it accepts was given.";
    case LoadFailure::ProxySignInRequired:
      return "A proxy between this computer and the server asks for a sign-in, and none that it "
             "accepts was given.";
    case LoadFailure::EngineTimedOut:
      return "The connection to the server timed out.";
    case LoadFailure::NoAnswer:
      // The count is printed as seconds, so the constant must stay in that unit.
      return "The server did not answer within " + std::to_string(kLoadAnswerTimeout.count()) +
             " seconds.";
    case LoadFailure::ErrorStatus:
      return "The server answered with status " + statusName(failed.httpStatus) +
             " and sent no page to show.";
  }
  // Reached only when the value matches none of the cases above.
  return "The page could not be loaded.";
}

}  // namespace

std::string stoppedPageHtml(const std::string& url) {
  // The wording repeats the limits kGiveUpAt and kWindow of WebProcessRecovery by hand; change
  // them together. No reload button is named, so the page's script leaves F5 alone.
  return shellPage("This page stopped working",
                   {"It stopped three times within a minute, so Corvane did not load it again."},
                   url, {{"again", "Load the page again", url}});
}

std::string unreachablePageHtml(const FailedLoad& failed, const std::string& launcherUrl,
                                std::string_view localScheme) {
  // Offered in both forms of the page, so there is a way on even when the failed address cannot be
  // tried again.
  const PageButton back{"launcher", "Back to the launcher", launcherUrl};
  // A port the engine keeps pages away from stays closed, however often it is tried.
  if (!windowCanShow(failed.url, localScheme) || failed.why == LoadFailure::RestrictedPort)
    return shellPage("The application could not be reached", {reasonOf(failed)}, failed.url,
                     {back});
  // "Try again" comes first to take the focus, so Enter retries at once, and its id is the one
  // passed for the reload keys.
  return shellPage("The application could not be reached", {reasonOf(failed)}, failed.url,
                   {{"again", "Try again", failed.url}, back}, "again");
}

}  // namespace corvane
