#pragma once
// Decides each permission a page asks for: refused without a question where the page may not ask,
// answered from the remembered decisions where the user has answered before, and otherwise put to
// the user, one question at a time per window, over that window. A question still open when its
// window shows another document is withdrawn, and the requests behind it are refused without
// keeping anything. Requests for what is already being asked join the open question. UI thread
// only.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/permissions/permission_site.hpp"
#include "shell/permissions/permission_store.hpp"
#include "shell/seam/local_origin.hpp"
#include "shell/seam/permission_request.hpp"
#include "support/result.hpp"

namespace corvane {

class PermissionBroker {
 public:
  // Shows a question over the window; `answered` comes once, later.
  using Ask = std::function<Result<void>(const std::string& window, const PermissionPrompt& prompt,
                                         PermissionAnswered answered)>;
  // Takes the window's open question away; its `answered` then comes with nothing.
  using Withdraw = std::function<void(const std::string& window)>;

  PermissionBroker(PermissionStore& store, LocalOrigin localOrigin, std::string productName,
                   Ask ask, Withdraw withdraw);

  void request(const std::string& window, const PermissionRequest& request,
               PermissionDecided decided);
  // The window shows another document (or is gone): what it asked is dropped.
  void documentChanged(const std::string& window);
  // What the page at `documentUrl` would be told of a kind now: allowed, blocked (also for pages
  // that may not ask), or nothing while the user has not answered.
  std::optional<bool> state(const std::string& documentUrl, PermissionKind kind) const;

 private:
  struct Question {
    PermissionSite site;
    std::vector<PermissionKind> kinds;
    std::vector<PermissionDecided> waiting;
    bool shown = false;
  };

  // The remembered answer to all of the kinds: blocked when any is, allowed when all are.
  std::optional<bool> remembered(const std::string& origin,
                                 const std::vector<PermissionKind>& kinds) const;
  void showNext(const std::string& window);
  void answered(const std::string& window, std::uint64_t serial, std::optional<bool> allowed);

  PermissionStore& store_;
  const LocalOrigin localOrigin_;
  const std::string productName_;
  const Ask ask_;
  const Withdraw withdraw_;
  // Per window: the questions in order, the first one shown; and the serial of the one shown, so
  // that an answer to a question already withdrawn finds nothing.
  std::map<std::string, std::deque<Question>> questions_;
  std::map<std::string, std::uint64_t> shownSerial_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace corvane
