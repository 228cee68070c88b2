#include "shell/seam/context_menu.hpp"

namespace corvane {

bool contextItemOffered(ContextItem item, const ContextMenuRule& rule) {
  switch (item) {
    case ContextItem::OpenLinkInNewWindow:
      return rule.newWindows;
    case ContextItem::Inspect:
      return rule.inspector;
    case ContextItem::NoGuessesFound:
    case ContextItem::Stop:
    case ContextItem::Other:
      return false;
    case ContextItem::Separator:
      return false;  // kept between other items, by keptContextItems
    default:
      return true;
  }
}

std::vector<bool> keptContextItems(const std::vector<ContextItem>& proposed,
                                   const ContextMenuRule& rule) {
  std::vector<bool> kept(proposed.size(), false);
  // The separator waiting for a kept item after it; none yet, or none since the last one kept.
  std::size_t pendingSeparator = proposed.size();
  bool anyKept = false;
  for (std::size_t index = 0; index < proposed.size(); ++index) {
    if (proposed[index] == ContextItem::Separator) {
      if (anyKept && pendingSeparator == proposed.size()) pendingSeparator = index;
      continue;
    }
    if (!contextItemOffered(proposed[index], rule)) continue;
    if (pendingSeparator != proposed.size()) kept[pendingSeparator] = true;
    pendingSeparator = proposed.size();
    kept[index] = true;
    anyKept = true;
  }
  return kept;
}

}  // namespace corvane
