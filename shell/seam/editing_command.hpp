#pragma once
// The engine's editing commands, and the predefined menu items that run them.

#include <optional>

#include "resources/menu_model.hpp"

namespace corvane {

enum class EditingCommand { Copy, Cut, Paste, SelectAll, Undo, Redo };

// Nothing for the items that do not edit (Minimize, Quit...).
std::optional<EditingCommand> editingCommandOf(PredefinedItem item);
PredefinedItem editingItemOf(EditingCommand command);

}  // namespace corvane
