// Rendering differences of this engine that pages written for the Windows engine would not
// expect. Each rule says when it can go.
#include "gtk_backend.hpp"

namespace corvane {
namespace {

// The engine draws a <select> with its own light theme even when the page gives it a dark
// background, while keeping the page's light text: the chosen entry becomes unreadable. Saying
// that the shell's own pages are dark makes it draw a dark control. Applies to the local origin
// only; the hosted application is left as it is. Can go once the engine honours author
// backgrounds on list boxes.
constexpr const char* kLocalPageStyles = "select { color-scheme: dark; }";

}  // namespace

void addCompatStyles(WebKitUserContentManager* content, const LocalOrigin& origin) {
  const std::string pages = origin.rootUrl() + "*";
  const char* allow[] = {pages.c_str(), nullptr};
  WebKitUserStyleSheet* sheet =
      webkit_user_style_sheet_new(kLocalPageStyles, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                  WEBKIT_USER_STYLE_LEVEL_USER, allow, nullptr);
  webkit_user_content_manager_add_style_sheet(content, sheet);
  webkit_user_style_sheet_unref(sheet);
}

}  // namespace corvane
