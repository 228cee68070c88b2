/*
 * Turns a request address into a complete response. requestedAssetPath reduces the address to a
 * path, findWithFallbacks tries that path and its variants in the asset table, and
 * answerLocalRequest builds body and headers from the match. The key that matched, not the path
 * requested, decides whether the body is treated as HTML and which script hashes join the policy.
 */
#include "asset_responder.hpp"

#include <optional>

#include "shell/content_type.hpp"
#include "support/text.hpp"

namespace corvane {
namespace {

struct FoundAsset {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

std::optional<FoundAsset> findWithFallbacks(const EmbeddedAssetTable& assets,
                                            const std::string& requested) {
  // For "docs" the order is "docs", "docs.html", "docs/index.html", "index.html". The last makes
  // an unknown path show the start page with status 200, so the 500 answer appears only when that
  // page is absent too.
  const std::string candidates[] = {requested, requested + ".html", requested + "/index.html",
                                    "index.html"};
  for (const std::string& candidate : candidates)
    if (auto bytes = assets.get(candidate))
      return FoundAsset{EmbeddedAssetTable::normalizeKey(candidate), std::move(*bytes)};
  return std::nullopt;
}

std::vector<std::uint8_t> toBytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

void addContentSecurityPolicy(HttpResponse& response, const std::string& policy,
                              const std::vector<std::string>& hashes, bool isHtml) {
  std::string value = policy;
  if (isHtml && !hashes.empty()) {
    std::string sources;
    for (const std::string& hash : hashes) sources += " " + hash;
    // Hashes go at the end of the existing directive: "script-src 'self'; img-src *" becomes
    // "script-src 'self' h1; img-src *". Each hash brings its own leading space.
    std::size_t directive = value.find("script-src");
    if (directive == std::string::npos) {
      value += (value.empty() ? "" : "; ") + std::string("script-src 'self'") + sources;
    } else {
      std::size_t end = value.find(';', directive);
      value.insert(end == std::string::npos ? value.size() : end, sources);
    }
  }
  response.headers.emplace_back("Content-Security-Policy", value);
}

}  // namespace

// The first header with exactly this spelling wins, case included. The pointer refers into
// `headers` and may dangle once that vector changes.
const std::string* HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

std::string requestedAssetPath(std::string_view url, const LocalOrigin& origin) {
  // Cut before decoding, so an encoded "%3F" stays part of the path. After the origin,
  // "/docs/a%20b/?v=2" becomes "/docs/a%20b/", then "/docs/a%20b", and finally "docs/a b".
  url = url.substr(0, url.find_first_of("?#"));
  const std::string prefix = origin.text();
  // The origin ends at the host: "corvane://localhostx/..." is another host, not a path.
  const bool underOrigin =
      url.starts_with(prefix) && (url.size() == prefix.size() || url[prefix.size()] == '/');
  std::string_view path = underOrigin ? url.substr(prefix.size()) : std::string_view();
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = utf8Lossy(percentDecode(path));
  if (decoded.starts_with('/')) decoded.erase(0, 1);
  if (decoded.empty()) return "index.html";
  return decoded;
}

HttpResponse answerLocalRequest(const ShellContext& context, const LocalOrigin& origin,
                                std::string_view url) {
  const std::string requested = requestedAssetPath(url, origin);
  HttpResponse response;
  std::optional<FoundAsset> found = findWithFallbacks(context.assets, requested);
  if (!found) {
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"},
                        {"Access-Control-Allow-Origin", origin.text()}};
    response.body = toBytes("asset not found: " + requested);
    return response;
  }

  const bool isHtml = found->key.ends_with(".html");
  // Must precede chooseContentType, which reads response.body. Only the bytes are moved out;
  // found->key is still needed for the script hashes.
  response.body = isHtml ? toBytes(utf8Lossy(found->bytes)) : std::move(found->bytes);
  if (const auto& extra = context.config.extraResponseHeaders)
    for (const auto& header : *extra) response.headers.push_back(header);
  response.headers.emplace_back("Access-Control-Allow-Origin", origin.text());
  response.headers.emplace_back("Content-Type", chooseContentType(response.body, requested));
  if (const auto& policy = context.config.contentSecurityPolicy)
    addContentSecurityPolicy(response, *policy, context.assets.scriptHashes(found->key), isHtml);
  return response;
}

}  // namespace corvane
