/*
 * Translates between editing commands and predefined menu items, both ways, by searching one table
 * of pairs. Each command and each item appears in one row, so a round trip returns the value it
 * began with.
 */
#include "shell/seam/editing_command.hpp"

#include <array>
#include <utility>

namespace corvane {
namespace {

constexpr std::array<std::pair<EditingCommand, PredefinedItem>, 6> kEditingItems = {{
    {EditingCommand::Copy, PredefinedItem::Copy},
    {EditingCommand::Cut, PredefinedItem::Cut},
    {EditingCommand::Paste, PredefinedItem::Paste},
    {EditingCommand::SelectAll, PredefinedItem::SelectAll},
    {EditingCommand::Undo, PredefinedItem::Undo},
    {EditingCommand::Redo, PredefinedItem::Redo},
}};

}  // namespace

std::optional<EditingCommand> editingCommandOf(PredefinedItem item) {
  for (const auto& [command, predefined] : kEditingItems)
    if (predefined == item) return command;
  return std::nullopt;
}

PredefinedItem editingItemOf(EditingCommand command) {
  for (const auto& [editing, predefined] : kEditingItems)
    if (editing == command) return predefined;
  // Every command listed in the enum has a row, so this is not reached for them; a new command
  // without a row would silently become Copy.
  return PredefinedItem::Copy;
}

}  // namespace corvane
