#include "support/url.hpp"

namespace corvane {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Every character is one of `extra`, unreserved, a sub-delimiter, or starts a well-formed
// percent escape.
bool isEncodedText(std::string_view text, std::string_view extra) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
        return false;
      }
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool isScheme(std::string_view text) {
  if (text.empty() || !isAlpha(text[0])) return false;
  for (char c : text) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// IP literals are accepted only in their plain IPv6 shape; they are never a local origin, so
// there is nothing to gain from reading them more closely.
bool isIpLiteral(std::string_view host) {
  if (host.size() < 3 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2)) {
    if (!isHexDigit(c) && c != ':' && c != '.') return false;
  }
  return true;
}

Result<void> parseAuthority(std::string_view authority, ParsedUrl& url) {
  if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
    url.hasUserinfo = true;
    const std::string_view userinfo = authority.substr(0, at);
    if (!isEncodedText(userinfo, ":")) return makeError("invalid userinfo");
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return makeError("unterminated IP literal");
    host = authority.substr(0, close + 1);
    if (!isIpLiteral(host)) return makeError("invalid IP literal");
  } else {
    host = authority.substr(0, authority.find(':'));
    if (host.find('%') != std::string_view::npos) return makeError("percent-encoded host");
    if (!isEncodedText(host, "")) return makeError("invalid host");
  }
  const std::string_view afterHost = authority.substr(host.size());
  if (!afterHost.empty()) {
    // A name ends only at ":", but an IP literal can be followed by anything.
    if (afterHost.front() != ':') return makeError("invalid text after host");
    const std::string_view port = afterHost.substr(1);
    for (char c : port) {
      if (!isDigit(c)) return makeError("invalid port");
    }
    url.port = std::string(port);
  }
  url.host = std::string(host);
  return {};
}

}  // namespace

Result<ParsedUrl> parseUrl(std::string_view text) {
  ParsedUrl url;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || !isScheme(text.substr(0, colon))) {
    return makeError("no valid scheme");
  }
  url.scheme = asciiLowercase(text.substr(0, colon));
  std::string_view rest = text.substr(colon + 1);

  if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    const std::string_view fragment = rest.substr(hash + 1);
    if (!isEncodedText(fragment, ":@/?")) return makeError("invalid fragment");
    url.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
    const std::string_view query = rest.substr(question + 1);
    if (!isEncodedText(query, ":@/?")) return makeError("invalid query");
    url.query = std::string(query);
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const std::size_t slash = rest.find('/');
    if (auto authority = parseAuthority(rest.substr(0, slash), url); !authority) {
      return authority.error();
    }
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!isEncodedText(rest, ":@/")) return makeError("invalid path");
  url.path = std::string(rest);
  return url;
}

std::string asciiLowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool sameOrigin(std::string_view a, std::string_view b) {
  auto first = parseUrl(a);
  auto second = parseUrl(b);
  return first && second && first->scheme == second->scheme &&
         asciiLowercase(first->host) == asciiLowercase(second->host) && first->port == second->port;
}

}  // namespace corvane
