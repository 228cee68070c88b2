// Prints the shell's first script with the web-message transport, for the script tests to run
// in a JavaScript engine with a stand-in window.chrome.webview.
#include <cstdio>

#include "shell/bridge_script.hpp"

int main() {
  const std::string script =
      corvane::bridgeScript("00112233445566778899aabbccddeeff", corvane::webMessageTransport());
  std::fwrite(script.data(), 1, script.size(), stdout);
}
