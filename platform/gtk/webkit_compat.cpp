// Rendering differences of this engine that pages written for the Windows engine would not
// expect. Each rule says when it can go.
#include "gtk_backend.hpp"

namespace corvane {
namespace {

// The engine draws a <select> with its own theme (light, or its own dark grey) whatever
// background the page gives it, while keeping the page's text colour: on the shell's dark pages
// the chosen entry becomes unreadable. Drawn without the engine's theme, the list box takes the
// page's own colours, as on the Windows engine; the arrow the theme drew comes back as an image.
// The user-level !important lets the arrow survive the page's "background" shorthand. Applies to
// the local origin only; the hosted application is left as it is. Can go once the engine honours
// author backgrounds on list boxes.
constexpr const char* kLocalPageStyles =
    "select { color-scheme: dark; appearance: none;"
    " background-image: url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg'"
    " width='10' height='6'%3E%3Cpath d='M0 0h10L5 6z' fill='%23f0f0f0'/%3E%3C/svg%3E\")"
    " !important; background-repeat: no-repeat !important;"
    " background-position: right 14px center !important; }";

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
