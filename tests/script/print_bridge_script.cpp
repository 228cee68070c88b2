// Prints the shell's page scripts for the script tests, which run them in a JavaScript engine
// with stand-ins for what the engines provide:
//   print_bridge_script                 the first script, with the web-message transport
//   print_bridge_script top-level-only  a top-level-only script as engines that inject into
//                                       every frame receive it; it sets globalThis.ran
//   print_bridge_script file-drop       the drag script of engines that keep their own drop
//                                       target, for https://corvane.localhost
#include <cstdio>
#include <string_view>

#include "shell/bridge/bridge_script.hpp"
#include "shell/seam/bridge_transport.hpp"
#include "shell/seam/file_drop_script.hpp"
#include "shell/seam/page_script.hpp"

int main(int argc, char** argv) {
  constexpr const char* kKey = "00112233445566778899aabbccddeeff";
  const std::string_view what = argc > 1 ? argv[1] : "";
  std::string script;
  if (what == "top-level-only")
    script = corvane::sourceForEveryFrame({"globalThis.ran = true;", true});
  else if (what == "file-drop")
    script = corvane::fileDropScript(kKey, "https://corvane.localhost");
  else
    script = corvane::bridgeScript(kKey, corvane::webMessageTransport());
  std::fwrite(script.data(), 1, script.size(), stdout);
}
