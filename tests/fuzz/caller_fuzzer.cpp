// Caller classification with any reported address, for both forms of the local origin.
//
// Input: a mode byte, then the data.
// Even mode: the data is the address. The classifier and the origin reader must agree with each
// other and with sameOrigin, which the Windows backend uses before it answers.
// Odd mode: the data picks the parts of an address (scheme, slashes, user information, host,
// port, what follows, and stray spaces, tabs and line breaks) from tables whose meaning under the
// URL rules is known, so the right class is known without another parser: the classifier must
// give exactly that class for both origins. The tables hold the forms where readers part ways.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "shell/bridge/caller.hpp"
#include "support/url.hpp"

namespace corvane {
namespace {

using fuzz::check;

const LocalOrigin kOrigins[] = {customSchemeLocalOrigin(), httpsLocalOrigin()};

void classifyAny(std::string_view text) {
  const std::string shown(text);
  int localCount = 0;
  for (const LocalOrigin& origin : kOrigins) {
    const Caller caller = classifyCaller(text, origin);
    check(caller.local == sameOrigin(text, origin.rootUrl()),
          "the classifier and the same-origin check agree", shown);
    if (!caller.local) {
      check(caller.url == text, "a remote caller carries the exact address", shown);
      continue;
    }
    ++localCount;
    check(caller.url.empty(), "a local caller carries no address", shown);
    check(readOrigin(text) == UrlOrigin{origin.scheme, origin.host, std::nullopt},
          "a local address has exactly the origin's scheme and host, and no port", shown);
  }
  check(localCount <= 1, "no address is local for both origins", shown);
}

struct Scheme {
  std::string_view text;
  std::string_view name;  // lower-case
  bool special;
};
constexpr std::array<Scheme, 8> kSchemes = {{{"https", "https", true},
                                             {"HtTpS", "https", true},
                                             {"http", "http", true},
                                             {"wss", "wss", true},
                                             {"corvane", "corvane", false},
                                             {"CORVANE", "corvane", false},
                                             {"ipc", "ipc", false},
                                             {"corvane+x", "corvane+x", false}}};

// After a special scheme any run of slashes and backslashes leads to the host; after another
// scheme only "//" does.
constexpr std::array<std::string_view, 8> kSlashes = {"//",   "//",  "/",   "",
                                                      "\\\\", "/\\", "///", "\\"};

// User information never decides the host: it is whatever follows the last "@".
constexpr std::array<std::string_view, 7> kUserinfo = {
    "", "", "u@", "u:p@", "a@b@", "corvane.localhost@", "localhost:@"};

struct Host {
  std::string_view text;
  std::optional<std::string_view> special;  // the host after a special scheme; nothing: failure
  std::optional<std::string_view> opaque;   // the host after another scheme
};
constexpr std::array<Host, 16> kHosts = {{
    {"corvane.localhost", "corvane.localhost", "corvane.localhost"},
    {"CORVANE.localhost", "corvane.localhost", "CORVANE.localhost"},
    {"corvane%2elocalhost", "corvane.localhost", "corvane%2elocalhost"},
    {"%63orvane.localhost", "corvane.localhost", "%63orvane.localhost"},
    {"localhost", "localhost", "localhost"},
    {"LocalHost", "localhost", "LocalHost"},
    {"local%68ost", "localhost", "local%68ost"},
    {"corvane.localhost.", "corvane.localhost.", "corvane.localhost."},
    {"corvane.localhost%00", std::nullopt, "corvane.localhost%00"},
    {"corvane%zzlocalhost", std::nullopt, "corvane%zzlocalhost"},
    {"corvane|localhost", std::nullopt, std::nullopt},
    {"corvan\xC3\xA9.localhost", std::nullopt, "corvan%C3%A9.localhost"},
    // A full-width "c": the engines map it to "c", this reader refuses what it cannot map.
    {"\xEF\xBD\x83orvane.localhost", std::nullopt, "%EF%BD%83orvane.localhost"},
    {"[::1]", "[::1]", "[::1]"},
    {"evil.example", "evil.example", "evil.example"},
    {"", std::nullopt, ""},
}};

enum class Port { None, Default443, Other, Invalid };
struct PortText {
  std::string_view text;
  Port port;
};
constexpr std::array<PortText, 8> kPorts = {{{"", Port::None},
                                             {":", Port::None},
                                             {":443", Port::Default443},
                                             {":00443", Port::Default443},
                                             {":80", Port::Other},
                                             {":8443", Port::Other},
                                             {":65536", Port::Invalid},
                                             {":4x", Port::Invalid}}};

// What may follow the host: nothing, or a character that ends it and anything after.
constexpr std::array<std::string_view, 4> kEnds = {"/", "?", "#", ""};

template <class T, std::size_t N>
const T& take(const std::array<T, N>& table, std::string_view& data) {
  if (data.empty()) return table[0];
  const auto index = static_cast<unsigned char>(data[0]) % N;
  data.remove_prefix(1);
  return table[index];
}

void classifyBuiltAddress(std::string_view data) {
  const Scheme& scheme = take(kSchemes, data);
  const std::string_view slashes = take(kSlashes, data);
  const std::string_view userinfo = take(kUserinfo, data);
  const Host& host = take(kHosts, data);
  const PortText& port = take(kPorts, data);
  std::string_view end = take(kEnds, data);
  // "\" ends the host only after a special scheme.
  if (scheme.special && !data.empty() && data[0] == '\\') end = "\\";
  const std::string_view stray = data.substr(0, std::min<std::size_t>(data.size(), 2));
  data.remove_prefix(stray.size());
  std::string text = std::string(scheme.text) + ":" + std::string(slashes) + std::string(userinfo) +
                     std::string(host.text) + std::string(port.text);
  if (!end.empty()) text += std::string(end) + std::string(data);
  // A tab or line break anywhere, and spaces or controls at the ends, change nothing.
  if (stray.size() == 2) {
    const std::size_t at = static_cast<unsigned char>(stray[0]) % (text.size() + 1);
    constexpr std::string_view kStray = "\t\n\r";
    text.insert(at, 1, kStray[static_cast<unsigned char>(stray[1]) % kStray.size()]);
    if (stray[1] & 8) text = " \x01" + text + "\x1f ";
  }

  // With nothing written between the slashes and the end, the slashes go on into what follows
  // ("https:////host", "corvane:/" + "/host"), which then holds the host: the tables do not say
  // what it is.
  if (userinfo.empty() && host.text.empty() && port.text.empty()) {
    classifyAny(text);
    return;
  }
  const bool authority = scheme.special || slashes == "//";
  const std::optional<std::string_view> read = scheme.special ? host.special : host.opaque;
  const bool hostless = host.text.empty() && (!userinfo.empty() || !port.text.empty());
  const bool portless = port.port == Port::None ||
                        (scheme.special && scheme.name == "https" && port.port == Port::Default443);
  for (const LocalOrigin& origin : kOrigins) {
    const bool expected = authority && !hostless && read && *read == origin.host &&
                          scheme.name == origin.scheme && port.port != Port::Invalid && portless;
    check(classifyCaller(text, origin).local == expected,
          expected ? "an address on the origin is local" : "an address elsewhere is remote", text);
  }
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
    classifyBuiltAddress(rest);
  return 0;
}
