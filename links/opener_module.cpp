#include "opener_module.hpp"

#include "links/link_click_script.hpp"
#include "links/opener_scope.hpp"
#include "os/default_handler.hpp"

namespace corvane {
namespace {

std::vector<ScopeList> collectedScope(const CommandCall& call) {
  std::vector<ScopeList> scopes = call.grantScopes;
  if (call.moduleScope) scopes.push_back(*call.moduleScope);
  return scopes;
}

// The system reads an address or a path only up to a NUL, so what the scope or the checks saw
// would not be what is opened or shown: "https://x/\0file:///etc/passwd" passes as https and
// opens as something else, or the other way round. Refused as the page's mistake, on every system.
Result<void> refuseNul(const CommandCall& call, std::string_view key, std::string_view text,
                       const char* what) {
  if (text.find('\0') == std::string_view::npos) return {};
  return invalidArgs(call, key, std::string(what) + " must not contain a NUL character");
}

CommandResult openUrl(const OpenerSystem& system, const CommandCall& call) {
  auto url = stringArg(call, "url");
  if (!url) return url.error();
  auto program = optionalStringArg(call, "with");
  if (!program) return program.error();
  if (auto ok = refuseNul(call, "url", *url, "the address"); !ok) return ok.error();
  if (*program)
    if (auto ok = refuseNul(call, "with", **program, "the program's name"); !ok) return ok.error();
  if (!urlAllowed(collectedScope(call), *url, *program))
    return makeError(openRefusal(*url, *program));
  // Only a scope entry with an "app" rule admits a named program, and this program has none; were
  // one added, refusing still beats opening with the default handler instead of what was named.
  if (*program) return makeError(openRefusal(*url, *program));
  Result<void> opened = system.open(*url);
  if (!opened) return opened.error();
  return nullptr;
}

CommandResult revealItems(const OpenerSystem& system, const CommandCall& call) {
  auto paths = stringListArg(call, "paths");
  if (!paths) return paths.error();
  for (const std::string& path : *paths)
    if (auto ok = refuseNul(call, "paths", path, "a path"); !ok) return ok.error();
  auto groups = revealGroups(*paths);
  if (!groups) return groups.error();
  for (const RevealGroup& group : *groups) {
    Result<void> shown = system.reveal(group);
    if (!shown) return shown.error();
  }
  return nullptr;
}

}  // namespace

OpenerSystem desktopOpenerSystem() {
  return {openWithDefaultHandler,
          [](const RevealGroup& group) { return showInFileManager(group.folder, group.items); }};
}

Module openerModule(OpenerSystem system) {
  CommandTable commands;
  commands.emplace("open_url", Command{CommandThread::Worker, [system](const CommandCall& call) {
                                         return openUrl(system, call);
                                       }});
  commands.emplace("reveal_item_in_dir",
                   Command{CommandThread::Worker, [system](const CommandCall& call) {
                             return revealItems(system, call);
                           }});
  return Module{"opener", PageScript{linkClickScript(), true}, std::move(commands)};
}

}  // namespace corvane
