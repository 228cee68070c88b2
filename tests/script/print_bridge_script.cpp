// Prints the shell's page scripts for the script tests, which run them in a JavaScript engine
// with stand-ins for what the engines provide:
//   print_bridge_script                 the first script, with the web-message transport
//   print_bridge_script top-level-only  a top-level-only script as engines that inject into
//                                       every frame receive it; it sets globalThis.ran
#include <cstdio>
#include <string_view>

#include "shell/bridge/bridge_script.hpp"
#include "shell/seam/bridge_transport.hpp"
#include "shell/seam/page_script.hpp"

int main(int argc, char** argv) {
  std::string script;
  if (argc > 1 && std::string_view(argv[1]) == "top-level-only")
    script = corvane::sourceForEveryFrame({"globalThis.ran = true;", true});
  else
    script =
        corvane::bridgeScript("00112233445566778899aabbccddeeff", corvane::webMessageTransport());
  std::fwrite(script.data(), 1, script.size(), stdout);
}
