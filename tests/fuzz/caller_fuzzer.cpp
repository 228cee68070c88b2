// Caller classification with any reported address, for both forms of the local origin.
//
// Input: a mode byte, then the data. Even mode: the data is the address. Odd mode: the data
// writes an address of the local form (first byte: which origin, and which letters of the
// scheme, and of an https host, are upper case; the rest: a path, query and fragment of valid URL
// characters), which must be local for its own origin and for no other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "shell/bridge/caller.hpp"
#include "support/url.hpp"

namespace corvane {
namespace {

using fuzz::check;

const LocalOrigin kOrigins[] = {customSchemeLocalOrigin(), httpsLocalOrigin()};

std::string lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

// The local form written out: the origin's scheme in any case, "://", its host (in any case when
// the scheme is http or https, exactly otherwise), then the end or a path, query or fragment.
bool hasLocalForm(std::string_view text, const LocalOrigin& origin) {
  const std::string& scheme = origin.scheme;
  if (lowercase(text.substr(0, scheme.size())) != scheme) return false;
  text.remove_prefix(std::min(text.size(), scheme.size()));
  if (!text.starts_with("://")) return false;
  text.remove_prefix(3);
  const std::string_view host = text.substr(0, origin.host.size());
  const bool caseless = scheme == "https" || scheme == "http";
  if ((caseless ? lowercase(host) : std::string(host)) != origin.host) return false;
  text.remove_prefix(host.size());
  return text.empty() || text[0] == '/' || text[0] == '?' || text[0] == '#';
}

void classifyAny(std::string_view text) {
  const std::string shown(text);
  int localCount = 0;
  for (const LocalOrigin& origin : kOrigins) {
    const Caller caller = classifyCaller(text, origin);
    if (!caller.local) {
      check(caller.url == text, "a remote caller carries the exact address", shown);
      continue;
    }
    ++localCount;
    check(caller.url.empty(), "a local caller carries no address", shown);
    const Result<ParsedUrl> url = parseUrl(text);
    check(url.ok(), "a local address parses", shown);
    check(url->scheme == origin.scheme, "a local address has the origin's scheme", shown);
    check(!url->hasUserinfo && !url->port, "a local address has no userinfo or port", shown);
    check(hasLocalForm(text, origin), "a local address is the origin, then a path", shown);
  }
  check(localCount <= 1, "no address is local for both origins", shown);
  // The converse: every well-formed address of the local form is local.
  for (const LocalOrigin& origin : kOrigins)
    if (hasLocalForm(text, origin) && parseUrl(text))
      check(classifyCaller(text, origin).local, "a valid local address is local", shown);
}

void classifyLocalForm(std::string_view data) {
  if (data.empty()) return;
  const auto shape = static_cast<unsigned char>(data[0]);
  const LocalOrigin& origin = kOrigins[shape & 1];
  const LocalOrigin& other = kOrigins[(shape & 1) ^ 1];
  auto mixCase = [shape](std::string text, unsigned salt) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if ((shape >> ((i + salt) % 7 + 1)) & 1 && text[i] >= 'a' && text[i] <= 'z')
        text[i] = static_cast<char>(text[i] - 'a' + 'A');
    return text;
  };
  std::string text = mixCase(origin.scheme, 0) + "://" +
                     (origin.scheme == "https" ? mixCase(origin.host, 3) : origin.host);
  // Characters valid in a path; "?" and "#" open the query and the fragment, once each.
  constexpr std::string_view kPathCharacters = "abzAZ09-._~!$&'()*+,;=:@/%";
  bool inQuery = false, inFragment = false;
  for (char c : data.substr(1)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '?' && !inQuery && !inFragment) {
      inQuery = true;
      text += '?';
    } else if (byte == '#' && !inFragment) {
      inFragment = true;
      text += '#';
    } else if (text.size() == origin.text().size()) {
      text += '/';  // a path starts with "/" right after the host
    } else {
      const char next = kPathCharacters[byte % kPathCharacters.size()];
      text += next == '%' ? std::string("%2F") : std::string(1, next);
    }
  }
  check(classifyCaller(text, origin).local, "the local form is local", text);
  check(!classifyCaller(text, other).local, "the local form is remote for the other origin", text);
  classifyAny(text);
}

}  // namespace
}  // namespace corvane

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0)
    classifyAny(rest);
  else
    classifyLocalForm(rest);
  return 0;
}
