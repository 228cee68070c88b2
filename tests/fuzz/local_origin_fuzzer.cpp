// The local-origin responder with any path and query, under both forms of the local origin.
//
// Input: one selector byte, then the text. Selector bit 0: the origin (corvane://localhost or
// https://corvane.localhost); bits 1-2: the context (the launcher table; the unit fixture table;
// the fixture table with configured headers and a content-security policy; a table whose files
// do not decompress); bit 3: the text is the whole URL instead of what follows the origin.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "shell/origin/asset_responder.hpp"
#include "support/text.hpp"

namespace corvane {
// Feeds arbitrary URLs to requestedAssetPath and answerLocalRequest and aborts through check as
// soon as an answer breaks a rule. The setups are built once, on the first input, and pair each
// context with the bodies it may send, so later inputs are only compared with data already at
// hand. The entry point turns the selector into an origin, a setup and a URL; checkResponse then
// judges the path, the headers, the status and the body, and asks again without query and
// fragment.
EmbeddedAssetTable fixtureAssetTable();

namespace {

using fuzz::check;

// setupOf derives the last two members from the context's assets, so changing the assets
// afterwards would leave them stale.
struct Setup {
  ShellContext context;
  // What the responder may send as a body, by table key: the file, HTML as UTF-8 text.
  std::map<std::string, std::vector<std::uint8_t>, std::less<>> bodies;
  bool servesDocuments = false;  // the table's index.html decompresses
};

// A failed build aborts inside check, so value() is reached only with a context in hand.
ShellContext contextOf(EmbeddedAssetTable table) {
  Result<ShellContext> context = buildShellContext(std::move(table));
  check(context.ok(), "the context builds");
  return std::move(context).value();
}

Setup setupOf(ShellContext context) {
  Setup setup{std::move(context), {}, false};
  for (std::string_view key : setup.context.assets.keys()) {
    std::optional<std::vector<std::uint8_t>> bytes = setup.context.assets.get(key);
    // An asset that yields no bytes gets no body; if that is "/index.html", checkResponse expects
    // errors from this setup.
    if (!bytes) continue;
    if (key.ends_with(".html")) {
      const std::string text = utf8Lossy(*bytes);
      bytes->assign(text.begin(), text.end());
    }
    setup.bodies.emplace(std::string(key), std::move(*bytes));
  }
  setup.servesDocuments = setup.bodies.contains("/index.html");
  return setup;
}

EmbeddedAssetTable brokenTable() {
  // Static storage keeps the bytes and entries alive for the whole process, so the returned table
  // may refer to them.
  static constexpr std::uint8_t kGarbage[] = {0xde, 0xad, 0xbe, 0xef};
  static const EmbeddedAsset kEntries[] = {{"/index.html", kGarbage}, {"/app.js", kGarbage}};
  return EmbeddedAssetTable(kEntries, {});
}

const std::vector<Setup>& setups() {
  // The order is part of the input format: selector bits 1-2 index this list, so reordering it
  // changes what saved inputs test.
  static const std::vector<Setup> all = [] {
    std::vector<Setup> list;
    list.push_back(setupOf(contextOf(compiledInAssetTable())));
    list.push_back(setupOf(contextOf(fixtureAssetTable())));
    ShellContext configured = contextOf(fixtureAssetTable());
    configured.config.extraResponseHeaders = {{{"X-Extra", "1"}}};
    configured.config.contentSecurityPolicy = "default-src 'self'; script-src 'self'";
    list.push_back(setupOf(std::move(configured)));
    list.push_back(setupOf(contextOf(brokenTable())));
    return list;
  }();
  return all;
}

// Names compare exactly, so a header in another letter case is not counted here, but it still
// shows in the total that checkHeaders verifies.
std::size_t headerCount(const HttpResponse& response, std::string_view name) {
  std::size_t count = 0;
  for (const auto& header : response.headers) count += header.first == name;
  return count;
}

bool isUtf8(const std::string& text) { return utf8Lossy(text) == text; }

bool sameResponse(const HttpResponse& a, const HttpResponse& b) {
  return a.status == b.status && a.headers == b.headers && a.body == b.body;
}

// Whether the URL names a resource of the origin: the origin's text, then nothing or a "/".
bool underOrigin(std::string_view url, const LocalOrigin& origin) {
  url = url.substr(0, url.find_first_of("?#"));
  const std::string prefix = origin.text();
  return url.starts_with(prefix) && (url.size() == prefix.size() || url[prefix.size()] == '/');
}

void checkHeaders(const Setup& setup, const LocalOrigin& origin, const HttpResponse& response,
                  const std::string& url) {
  const ShellConfig& config = setup.context.config;
  // Counting first also guards the next check, which dereferences the header.
  check(headerCount(response, "Access-Control-Allow-Origin") == 1, "one allowed origin", url);
  check(*response.header("Access-Control-Allow-Origin") == origin.text(),
        "the allowed origin is the local origin", url);
  check(headerCount(response, "Content-Type") == 1, "one content type", url);
  check(!response.header("Content-Type")->empty(), "a content type", url);
  // The configured setup expects 2 + 1 + 1 = 4 headers on success; errors carry neither the extra
  // headers nor the policy.
  if (response.status == 200) {
    const std::size_t extra = config.extraResponseHeaders ? config.extraResponseHeaders->size() : 0;
    const std::size_t policy = config.contentSecurityPolicy ? 1 : 0;
    check(headerCount(response, "Content-Security-Policy") == policy, "the policy when set", url);
    check(response.headers.size() == 2 + extra + policy, "only the expected headers", url);
  } else {
    check(response.headers.size() == 2, "an error has two headers", url);
  }
  for (const auto& [name, value] : response.headers) {
    // The explicit length keeps the NUL in the set; read as a plain C string, the literal would
    // end there and lose the colon too.
    check(name.find_first_of(std::string_view("\r\n\0:", 4)) == std::string::npos,
          "a header name without line breaks", url);
    // Values may hold a colon, as the allowed origin does.
    check(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
          "a header value without line breaks", url);
  }
}

void checkResponse(const Setup& setup, const LocalOrigin& origin, const std::string& url) {
  const std::string requested = requestedAssetPath(url, origin);
  check(isUtf8(requested), "the requested path is UTF-8", url);
  check(!requested.empty(), "a path is requested", url);
  // This holds one way only: a URL under the origin may ask for the root document as well.
  if (!underOrigin(url, origin))
    check(requested == "index.html", "a URL not under the origin asks for the root", url);

  const HttpResponse response = answerLocalRequest(setup.context, origin, url);
  checkHeaders(setup, origin, response, url);
  if (setup.servesDocuments) {
    check(response.status == 200, "a table with a root document always serves", url);
    bool known = false;
    // Unknown paths also get 200, so at first any body of the table will do; the lookup below is
    // stricter when the path names a file.
    for (const auto& [key, body] : setup.bodies) known = known || body == response.body;
    check(known, "the body is one of the table's files", url);
    const auto exact = setup.bodies.find(EmbeddedAssetTable::normalizeKey(requested));
    if (exact != setup.bodies.end())
      check(response.body == exact->second, "a path that names a file gets that file", url);
  } else {
    check(response.status == 500, "a table without documents answers 500", url);
    check(*response.header("Content-Type") == "text/plain", "the error is plain text", url);
    const std::string expected = "asset not found: " + requested;
    check(std::string(response.body.begin(), response.body.end()) == expected,
          "the error names the requested path", url);
  }

  // The query and the fragment never change the answer.
  const std::string bare = url.substr(0, url.find_first_of("?#"));
  if (bare != url)
    check(sameResponse(response, answerLocalRequest(setup.context, origin, bare)),
          "query and fragment leave the answer alone", url);
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  if (size == 0) return 0;
  // Selector 5 (binary 0101) gives the https origin, setup 2 with the configured headers, and text
  // appended to the origin. The upper four bits are ignored.
  const std::uint8_t selector = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const LocalOrigin origin = (selector & 1) ? httpsLocalOrigin() : customSchemeLocalOrigin();
  const Setup& setup = setups()[(selector >> 1) & 3];
  checkResponse(setup, origin, (selector & 8) ? text : origin.text() + text);
  return 0;
}
