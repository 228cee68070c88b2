// Classifies the addresses it reads for the differential test against Node's URL: each input line
// is one address as a JSON string (so that any character can be written); each output line is
// [local on Linux, local on Windows].
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/bridge/caller.hpp"

int main() {
  const corvane::LocalOrigin onLinux = corvane::customSchemeLocalOrigin();
  const corvane::LocalOrigin onWindows = corvane::httpsLocalOrigin();
  std::string line;
  while (std::getline(std::cin, line)) {
    const nlohmann::json text = nlohmann::json::parse(line, nullptr, false);
    if (!text.is_string()) {
      std::cout << "null\n";
      continue;
    }
    const std::string url = text.get<std::string>();
    std::cout << nlohmann::json::array({corvane::classifyCaller(url, onLinux).local,
                                        corvane::classifyCaller(url, onWindows).local})
              << '\n';
  }
  return 0;
}
