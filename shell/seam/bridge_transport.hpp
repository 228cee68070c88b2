#pragma once
// The page side of a backend's bridge transport: JavaScript expressions for the function the
// shell's first script sends each request with (see shell/bridge/bridge_script.hpp). A backend
// answers bridgeTransport() with the one its engine carries.

#include <string>
#include <string_view>

namespace corvane {

// The transport of backends whose engine answers custom schemes: a GET to `endpoint` (ending in
// "/") whose path carries a request counter and the percent-encoded message, with the key in
// the request header kBridgeKeyHeader. No body: pages cannot make the shell read one.
std::string schemeGetTransport(std::string_view endpoint);

// The transport of backends whose engine carries web messages (window.chrome.webview): the
// document introduces itself ("<key> document <token>") as the script starts, then the string
// "<key> <id> <message>" goes out per request, and the answer comes back as "<id> <answer>"
// (bridge_message.hpp). It reads the bridge script's `key`.
std::string webMessageTransport();

}  // namespace corvane
