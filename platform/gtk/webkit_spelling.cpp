// Spell checking in editable fields, as the Windows engine does by default, in the languages of
// the user's locale (shell/seam/spelling_languages.hpp).
#include <string>
#include <string_view>
#include <vector>

#include "gtk_backend.hpp"
#include "shell/seam/spelling_languages.hpp"

namespace corvane {

void checkSpelling(WebKitWebContext* context) {
  std::vector<std::string_view> names;
  for (const gchar* const* name = g_get_language_names(); *name; ++name) names.emplace_back(*name);
  const std::vector<std::string> languages = spellingLanguages(names);
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
  // None named: the engine's own choice.
  if (languages.empty()) return;
  std::vector<const gchar*> list;
  for (const std::string& language : languages) list.push_back(language.c_str());
  list.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, list.data());
}

}  // namespace corvane
