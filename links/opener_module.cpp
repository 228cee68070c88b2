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

CommandResult openUrl(const OpenerSystem& system, const CommandCall& call) {
  auto url = stringArg(call, "url");
  if (!url) return url.error();
  auto program = optionalStringArg(call, "with");
  if (!program) return program.error();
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
