/*
 * Maps the engine's menu item names to portable items through one fixed table, searched from the
 * top. The result separates Other, a recognised item with no portable counterpart here, from
 * Unknown, a name the table does not hold.
 */
#include "windows_rules/context_menu_names.hpp"

#include <array>
#include <utility>

namespace corvane {
namespace {

using Named = std::pair<std::string_view, ContextItem>;

// The array's size is deduced from its entries, so adding a name needs no count, but each entry
// must be spelled as Named. Several names may share one item, as those mapped to Other do; a
// repeated name would never get past its first entry.
constexpr std::array kNames{
    Named{"cut", ContextItem::Cut},
    Named{"copy", ContextItem::Copy},
    Named{"paste", ContextItem::Paste},
    Named{"pasteAndMatchStyle", ContextItem::PasteAsPlainText},
    Named{"selectAll", ContextItem::SelectAll},
    Named{"undo", ContextItem::Undo},
    Named{"redo", ContextItem::Redo},
    Named{"emoji", ContextItem::InsertEmoji},
    Named{"spellCheck", ContextItem::SpellingGroup},
    Named{"copyLinkLocation", ContextItem::CopyLink},
    Named{"copyImage", ContextItem::CopyImage},
    Named{"copyImageLocation", ContextItem::CopyImageAddress},
    Named{"openLinkInNewWindow", ContextItem::OpenLinkInNewWindow},
    Named{"back", ContextItem::Back},
    Named{"forward", ContextItem::Forward},
    Named{"reload", ContextItem::Reload},
    Named{"inspectElement", ContextItem::Inspect},
    // Outside the groups both systems offer. A name the engine spells otherwise is Unknown and
    // stays: a wrong name here can leave an item in, never take one out that belongs.
    Named{"saveAs", ContextItem::Other},
    Named{"print", ContextItem::Other},
    Named{"saveImageAs", ContextItem::SaveImage},
    Named{"saveLinkAs", ContextItem::SaveLink},
    Named{"saveMediaAs", ContextItem::Other},
    Named{"createQrCode", ContextItem::Other},
    Named{"share", ContextItem::Other},
    Named{"webCapture", ContextItem::Other},
    Named{"readAloud", ContextItem::Other},
    Named{"translate", ContextItem::Other},
    Named{"openLinkInNewTab", ContextItem::Other},
    Named{"openImageInNewTab", ContextItem::Other},
    Named{"extension", ContextItem::Other},
};

}  // namespace

ContextItem contextItemOfEngineName(std::string_view name) {
  // The comparison is exact and case-sensitive: "copy" gives Copy, while "Copy" or an empty name
  // falls through to Unknown.
  for (const auto& [known, item] : kNames)
    if (name == known) return item;
  return ContextItem::Unknown;
}

}  // namespace corvane
