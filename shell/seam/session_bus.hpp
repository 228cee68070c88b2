#pragma once
// Where the user's session message bus is, when there is one. A program that finds none does
// without: it never has one started for it.

#include <functional>
#include <optional>
#include <string>

namespace corvane {

// The bus address: the one the session publishes in DBUS_SESSION_BUS_ADDRESS (`published`), or
// else the socket "bus" in the user's runtime folder ($XDG_RUNTIME_DIR), when `socketExists` finds
// it there. Transports that would start a bus ("autolaunch:") are left out, and an address of
// nothing else is none: what starts a bus is the session's to decide.
std::optional<std::string> sessionBusAddress(
    const char* published, const char* runtimeFolder,
    const std::function<bool(const std::string&)>& socketExists);

}  // namespace corvane
