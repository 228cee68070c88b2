#pragma once
// The items a "reveal_item_in_dir" call names, checked and grouped by the folder that holds them:
// each group is one file-manager window.

#include <string>
#include <vector>

#include "support/path.hpp"
#include "support/result.hpp"

namespace corvane {

struct RevealGroup {
  Path folder;
  std::vector<Path> items;  // absolute, in the order the page gave them

  bool operator==(const RevealGroup&) const = default;
};

// Each path is made absolute against the current folder and must exist; groups come in the order
// their first item was given. The first path that fails decides the error text.
Result<std::vector<RevealGroup>> revealGroups(const std::vector<std::string>& paths);

}  // namespace corvane
