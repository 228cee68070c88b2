#pragma once
// The page the shell shows in place of a page whose web content process kept ending: it says the
// page stopped working and offers a button that loads it again. It is text of the program's own,
// shown through the engine's way of showing a page from text: no file, no native call, nothing
// fetched, and readable in the system's light and dark appearance alike.

#include <string>

namespace corvane {

// `url` is the address the button loads; it may hold anything a page's address can, and is
// written into the page only as escaped text.
std::string stoppedPageHtml(const std::string& url);

}  // namespace corvane
