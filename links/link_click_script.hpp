#pragma once

#include <string>

namespace corvane {

// The page half of the opener: a click on a link that asks for a new window (target "_blank",
// or Ctrl or Shift held) with an http, https, mailto or tel address is taken from the web view
// and handed to "plugin:opener|open_url". Meant for top-level documents only.
std::string linkClickScript();

}  // namespace corvane
