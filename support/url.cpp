#include "support/url.hpp"

#include <array>

namespace corvane {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
unsigned hexValue(char c) {
  return isDigit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

struct SpecialScheme {
  std::string_view name;
  std::uint16_t defaultPort;
};
// "file" is special too, but its origin is opaque, so it never reaches the host reading.
constexpr std::array<SpecialScheme, 5> kSpecialSchemes = {
    {{"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}, {"ftp", 21}}};

const SpecialScheme* specialScheme(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes)
    if (special.name == scheme) return &special;
  return nullptr;
}

// Characters no host may hold: they end or split an address elsewhere.
bool isForbiddenHostCharacter(unsigned char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/' ||
         c == ':' || c == '<' || c == '>' || c == '?' || c == '@' || c == '[' || c == '\\' ||
         c == ']' || c == '^' || c == '|';
}

// A domain may hold none of those, no control character, no "%" (left over from an escape that
// did not decode) and no DEL.
bool isForbiddenDomainCharacter(unsigned char c) {
  return isForbiddenHostCharacter(c) || c < 0x20 || c == '%' || c == 0x7F;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) &&
        isHexDigit(text[i + 2])) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// "[...]" with only what an IPv6 address (with an IPv4 tail) is written with. Engines report
// them in their one canonical form, so the text, lower-cased, is compared as it stands.
std::optional<std::string> readIpv6(std::string_view host) {
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return std::nullopt;
  const std::string_view inside = host.substr(1, host.size() - 2);
  if (inside.find(':') == std::string_view::npos) return std::nullopt;
  for (char c : inside)
    if (!isHexDigit(c) && c != ':' && c != '.') return std::nullopt;
  return asciiLowercase(host);
}

std::optional<std::string> readSpecialHost(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '[') return readIpv6(text);
  const std::string decoded = percentDecode(text);
  for (char c : decoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || isForbiddenDomainCharacter(byte)) return std::nullopt;
  }
  // An ASCII name maps to itself in lower case. A name ending in a number is an IPv4 address
  // an engine rewrites in dotted decimal; such a host is never one of the shell's own, so it is
  // kept as written.
  return asciiLowercase(decoded);
}

std::optional<std::string> readOpaqueHost(std::string_view text) {
  if (!text.empty() && text.front() == '[') return readIpv6(text);
  std::string host;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isForbiddenHostCharacter(byte)) return std::nullopt;
    if (byte < 0x20 || byte > 0x7E) {
      constexpr char kHex[] = "0123456789ABCDEF";
      host += '%';
      host += kHex[byte >> 4];
      host += kHex[byte & 15];
    } else {
      host += c;
    }
  }
  return host;
}

// The port's digits; nothing for an empty port, failure for anything else or more than 65535.
bool readPort(std::string_view text, std::optional<std::uint16_t>& port) {
  if (text.empty()) return true;
  std::uint32_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return false;
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

// The address as the engines read it: leading and trailing spaces and controls dropped, and every
// tab and line break.
std::string cleaned(std::string_view url) {
  std::size_t begin = 0, end = url.size();
  while (begin < end && static_cast<unsigned char>(url[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(url[end - 1]) <= 0x20) --end;
  std::string text;
  text.reserve(end - begin);
  for (char c : url.substr(begin, end - begin))
    if (c != '\t' && c != '\n' && c != '\r') text += c;
  return text;
}

// Where the scheme of a cleaned address ends (at its ":"); nothing when it has none.
std::optional<std::size_t> schemeEnd(std::string_view text) {
  if (text.empty() || !isAlpha(text[0])) return std::nullopt;
  std::size_t colon = 1;
  while (colon < text.size() && (isAlpha(text[colon]) || isDigit(text[colon]) ||
                                 text[colon] == '+' || text[colon] == '-' || text[colon] == '.'))
    ++colon;
  if (colon == text.size() || text[colon] != ':') return std::nullopt;
  return colon;
}

}  // namespace

std::optional<std::string> readScheme(std::string_view url) {
  const std::string text = cleaned(url);
  const auto colon = schemeEnd(text);
  if (!colon) return std::nullopt;
  return asciiLowercase(std::string_view(text).substr(0, *colon));
}

std::optional<UrlOrigin> readOrigin(std::string_view url) {
  const std::string text = cleaned(url);
  const auto found = schemeEnd(text);
  if (!found) return std::nullopt;
  const std::size_t colon = *found;
  UrlOrigin origin;
  origin.scheme = asciiLowercase(std::string_view(text).substr(0, colon));
  std::string_view rest = std::string_view(text).substr(colon + 1);

  // A blob: address has the origin of the address inside it when that one is http or https (the
  // document that made the blob had it); any other is opaque.
  if (origin.scheme == "blob") {
    const auto inner = readScheme(rest);
    return inner == "http" || inner == "https" ? readOrigin(rest) : std::nullopt;
  }
  const SpecialScheme* special = specialScheme(origin.scheme);
  if (origin.scheme == "file") return std::nullopt;
  if (special) {
    while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  } else {
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);
  }
  std::string_view authority = rest.substr(0, rest.find_first_of(special ? "/\\?#" : "/?#"));
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
    if (authority.empty()) return std::nullopt;  // user information and no host
  }

  std::string_view hostText = authority;
  std::string_view afterHost;
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    hostText = authority.substr(0, close + 1);
    afterHost = authority.substr(close + 1);
  } else if (const std::size_t portColon = authority.find(':');
             portColon != std::string_view::npos) {
    hostText = authority.substr(0, portColon);
    afterHost = authority.substr(portColon);
  }
  if (!afterHost.empty() && (afterHost.front() != ':' || hostText.empty())) return std::nullopt;
  if (!afterHost.empty() && !readPort(afterHost.substr(1), origin.port)) return std::nullopt;
  if (special && origin.port == special->defaultPort) origin.port.reset();

  std::optional<std::string> host = special ? readSpecialHost(hostText) : readOpaqueHost(hostText);
  if (!host) return std::nullopt;
  origin.host = std::move(*host);
  return origin;
}

bool sameOrigin(std::string_view a, std::string_view b) {
  const auto first = readOrigin(a);
  const auto second = readOrigin(b);
  return first && second && *first == *second;
}

std::string asciiLowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

}  // namespace corvane
