#include "shell/seam/session_bus.hpp"

#include <cstdio>
#include <string_view>

namespace corvane {
namespace {

// The published address without its transports that would start a bus; an address is a list of
// transports separated by ';', tried in turn.
std::string withoutAutolaunch(std::string_view address) {
  std::string kept;
  while (!address.empty()) {
    const auto end = address.find(';');
    const std::string_view transport = address.substr(0, end);
    if (!transport.empty() && !transport.starts_with("autolaunch:")) {
      if (!kept.empty()) kept += ';';
      kept += transport;
    }
    if (end == std::string_view::npos) break;
    address.remove_prefix(end + 1);
  }
  return kept;
}

// A value in an address: bytes other than these are written %XX.
std::string escapeValue(std::string_view value) {
  std::string escaped;
  for (const char c : value) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
    if (plain) {
      escaped += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      escaped += hex;
    }
  }
  return escaped;
}

}  // namespace

std::optional<std::string> sessionBusAddress(
    const char* published, const char* runtimeFolder,
    const std::function<bool(const std::string&)>& socketExists) {
  if (published && *published) {
    std::string address = withoutAutolaunch(published);
    if (address.empty()) return std::nullopt;
    return address;
  }
  // Only an absolute folder: a relative one would be looked for wherever the program was started.
  if (!runtimeFolder || runtimeFolder[0] != '/') return std::nullopt;
  const std::string socket = std::string(runtimeFolder) + "/bus";
  if (!socketExists(socket)) return std::nullopt;
  return "unix:path=" + escapeValue(socket);
}

}  // namespace corvane
