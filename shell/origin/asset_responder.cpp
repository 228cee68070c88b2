/*
 * Turns a URL under the local origin into a complete HTTP response taken from the embedded assets.
 * The URL is first reduced to a table path, then looked up with fallbacks and decompressed, and
 * the bytes found become the body. Headers come last, because the content type is judged from the
 * finished body and the policy depends on which asset was found. A request fails only when not
 * even the start page can be served.
 */
#include "shell/origin/asset_responder.hpp"

#include <optional>

#include "context/brotli_stream.hpp"
#include "shell/origin/content_type.hpp"
#include "support/text.hpp"

namespace corvane {
namespace {

// The key is a view into the table and is valid only as long as the table is; the bytes are owned,
// so they can be moved into the response.
struct FoundAsset {
  std::string_view key;  // the table's own
  std::vector<std::uint8_t> bytes;
};

// For "about" the order is "about", "about.html", "about/index.html" and at last "index.html". An
// unknown path thus gets the start page, which lets a page handle its own routes.
std::optional<FoundAsset> findWithFallbacks(const EmbeddedAssetTable& assets,
                                            const std::string& requested) {
  // Each candidate is only spelled out once the one before it missed: nearly every request
  // names a file and is found at the first. One whose bytes do not decompress counts as missing.
  const auto found = [&assets](const std::string& candidate) -> std::optional<FoundAsset> {
    if (auto entry = assets.find(candidate))
      if (auto bytes = brotliDecompress(entry->stored, entry->size))
        return FoundAsset{entry->key, std::move(*bytes)};
    return std::nullopt;
  };
  if (auto asset = found(requested)) return asset;
  std::string candidate;
  // Eleven is the length of "/index.html", the longer suffix, so one allocation serves both
  // candidates.
  candidate.reserve(requested.size() + 11);
  for (const char* suffix : {".html", "/index.html"}) {
    candidate.assign(requested).append(suffix);
    if (auto asset = found(candidate)) return asset;
  }
  return found("index.html");
}

// What follows scheme "://" host when the URL is under the origin, compared in place. The origin
// ends at the host: "corvane://localhostx/..." is another host, not a path.
std::optional<std::string_view> pathUnderOrigin(std::string_view url, const LocalOrigin& origin) {
  if (!url.starts_with(origin.scheme)) return std::nullopt;
  url.remove_prefix(origin.scheme.size());
  if (!url.starts_with("://")) return std::nullopt;
  url.remove_prefix(3);
  if (!url.starts_with(origin.host)) return std::nullopt;
  url.remove_prefix(origin.host.size());
  if (!url.empty() && url.front() != '/') return std::nullopt;
  return url;
}

// Borrows the bytes without copying, so the vector must outlive the view and stay unchanged.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::vector<std::uint8_t> toBytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Adds the hashes of an HTML document's scripts to the configured policy. With "script-src 'self';
// img-src *" the hashes go in just before the semicolon, each led by a space. Without script-src a
// new directive is appended, and it includes 'self' so that the page's own script files still
// load.
void addContentSecurityPolicy(HttpResponse& response, const std::string& policy,
                              const std::vector<std::string>& hashes, bool isHtml) {
  std::string value = policy;
  if (isHtml && !hashes.empty()) {
    std::string sources;
    for (const std::string& hash : hashes) sources += " " + hash;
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

std::string requestedAssetPath(std::string_view url, const LocalOrigin& origin) {
  // Cut before decoding, so an encoded "%3F" stays part of the file name and doesn't start a
  // query.
  url = url.substr(0, url.find_first_of("?#"));
  std::string_view path = pathUnderOrigin(url, origin).value_or(std::string_view());
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percentDecode(path);
  if (!isValidUtf8(decoded)) decoded = utf8Lossy(decoded);
  // The leading "/" goes only after decoding, so one written as "%2F" is dropped too. "/docs/"
  // ends up as "docs".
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

  // Judged by the key that was found, not the path asked for: "about" served from "about.html" is
  // HTML.
  const bool isHtml = found->key.ends_with(".html");
  // Three covers the origin, type and policy headers added below.
  response.headers.reserve(
      3 + (context.config.extraResponseHeaders ? context.config.extraResponseHeaders->size() : 0));
  // A document goes out as UTF-8; the launcher's always is, and is then sent without a copy.
  if (isHtml && !isValidUtf8(asText(found->bytes)))
    response.body = toBytes(utf8Lossy(found->bytes));
  else
    response.body = std::move(found->bytes);
  if (const auto& extra = context.config.extraResponseHeaders)
    for (const auto& header : *extra) response.headers.push_back(header);
  response.headers.emplace_back("Access-Control-Allow-Origin", origin.text());
  // Must follow the body, since found->bytes may have been moved from by now. The requested path
  // is passed, not the key, so "about" has no extension and falls back to HTML if its bytes tell
  // nothing.
  response.headers.emplace_back("Content-Type", chooseContentType(response.body, requested));
  if (const auto& policy = context.config.contentSecurityPolicy)
    addContentSecurityPolicy(response, *policy, context.assets.scriptHashes(found->key), isHtml);
  return response;
}

}  // namespace corvane
