/*
 * Turns accelerator text into modifier flags and one canonical key name, and back into a menu
 * label. Parsing splits the text at "+", trims and lowercases each part, then reads the last part
 * as the key and the ones before it as modifiers. The first part that does not fit ends the parse
 * with an error quoting the whole text.
 */
#include "accelerator.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "resources/key_names.hpp"

namespace corvane {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Expects a lowercased name. Spellings that share a flag count as the same modifier, so
// "Ctrl+Cmd+S" is refused as a repeat.
std::optional<unsigned> modifierFromName(const std::string& name) {
  if (name == "shift") return kModShift;
  if (name == "ctrl" || name == "control" || name == "cmdorctrl" || name == "commandorcontrol" ||
      name == "cmd" || name == "command")
    return kModControl;
  if (name == "alt" || name == "option") return kModAlt;
  if (name == "super" || name == "meta" || name == "win") return kModSuper;
  return std::nullopt;
}

std::optional<std::string> keyFromName(const std::string& name) {
  if (name.size() == 1)
    if (std::string key = keyNameOfCharacter(static_cast<unsigned char>(name[0])); !key.empty())
      return key;
  // "KeyA" and "Digit1", as the page's keyboard events name keys.
  if (name.size() == 4 && name.starts_with("key") && name[3] >= 'a' && name[3] <= 'z')
    return keyFromName(name.substr(3));
  // The digit is already its own canonical name: "digit7" gives "7".
  if (name.size() == 6 && name.starts_with("digit") && name[5] >= '0' && name[5] <= '9')
    return name.substr(5);
  // At most two digits reach std::stoi, so it cannot throw here. "f05" gives "F5", while "f0" gets
  // no function key name and falls through to the word lookup, which does not know it.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    const unsigned number = static_cast<unsigned>(std::stoi(name.substr(1)));
    if (std::string key = functionKeyName(number); !key.empty()) return key;
  }
  return keyNameOfWord(name);
}

Error invalid(std::string_view text, const std::string& why) {
  return makeError("invalid accelerator `" + std::string(text) + "`: " + why);
}

// "Ctrl++" names the plus key: a "+" right after a separator, or at the end, is a key.
std::vector<std::string> splitParts(std::string_view text) {
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // In "Ctrl++" the first "+" ends "Ctrl"; the second finds nothing collected and becomes the
    // part "+", later named "Plus".
    if (c == '+' && !current.empty()) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // Added even when empty, so "Ctrl+" yields "Ctrl" and "", which is how the parser notices the
  // missing key.
  parts.push_back(current);
  return parts;
}

}  // namespace

// The order is fixed whatever the text had: "shift+ctrl+s" is shown as "Ctrl+Shift+S".
std::string Accelerator::label() const {
  std::string text;
  if (modifiers & kModControl) text += "Ctrl+";
  if (modifiers & kModAlt) text += "Alt+";
  if (modifiers & kModShift) text += "Shift+";
  if (modifiers & kModSuper) text += "Super+";
  return text + key;
}

Result<Accelerator> parseAccelerator(std::string_view text) {
  if (text.find_first_not_of(" \t") == std::string_view::npos) return invalid(text, "it is empty");
  Accelerator accelerator;
  const std::vector<std::string> parts = splitParts(text);
  if (parts.size() > 1 && parts.back().empty()) return invalid(text, "it has modifiers but no key");
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    part.erase(0, part.find_first_not_of(" \t"));
    // For an all-blank part the line above has erased everything; here npos + 1 wraps to 0, a
    // valid position in the empty string.
    part.erase(part.find_last_not_of(" \t") + 1);
    if (part.empty()) return invalid(text, "a part between \"+\" is empty");
    const std::string name = lower(part);
    const bool last = i + 1 == parts.size();
    if (!last) {
      auto modifier = modifierFromName(name);
      if (!modifier) return invalid(text, "unknown modifier `" + part + "`");
      if (accelerator.modifiers & *modifier)
        return invalid(text, "modifier `" + part + "` appears twice");
      accelerator.modifiers |= *modifier;
      continue;
    }
    // Catches "Ctrl+Shift" and a lone "Shift", where a modifier stands in the key's place.
    if (modifierFromName(name)) return invalid(text, "it has modifiers but no key");
    auto key = keyFromName(name);
    if (!key) return invalid(text, "unknown key `" + part + "`");
    accelerator.key = *key;
  }
  return accelerator;
}

}  // namespace corvane
