#pragma once
// A navigation of the window's own document to an address only another program can open (a
// same-window mailto: or tel: link): the user is asked first, as the Windows engine asks, and
// the program the desktop names for the scheme opens it only on yes. The page stays either way.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct ExternalHandlerQuestion {
  std::string title;   // "Open the mail program?"
  std::string detail;  // which address, and what will happen
  std::string open;    // the button that opens it
  std::string cancel;  // the button that keeps to the page, the default
};

// The longest address shown in the question; a longer one is cut, with "…".
inline constexpr std::size_t kShownAddressLength = 200;

// The question for a navigation to `url`; nothing for a scheme other than mailto: and tel:, and
// for a navigation the user did not start, so that a page's script cannot raise one question
// after another (it keeps the page with no question).
std::optional<ExternalHandlerQuestion> externalHandlerQuestion(std::string_view url,
                                                               bool userStarted);

}  // namespace corvane
