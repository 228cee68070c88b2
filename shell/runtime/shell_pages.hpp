#pragma once
// Pages the shell shows in a window in place of one that cannot be shown: text of the program's
// own, shown through the engine's way of showing a page from text. They fetch and connect
// nowhere, call nothing native and read well in the system's light and dark appearance alike.
// The addresses they name may hold anything a page's address can, and stay text.

#include <string>
#include <string_view>

#include "shell/seam/load_failure.hpp"

namespace corvane {

// Giving up on a web process: the page stopped working; a button loads `url` again.
std::string stoppedPageHtml(const std::string& url);

// The window's document could not be loaded: why, in plain words, the address, and the buttons
// "Try again" (loads the address again; F5 and Ctrl+R do the same) and "Back to the launcher"
// (loads `launcherUrl`). Try again only for an address the window can show (windowCanShow, with
// the shell's `localScheme`; a server's redirection may name any address, a script's too) and
// could show another time (not at a restricted port).
std::string unreachablePageHtml(const FailedLoad& failed, const std::string& launcherUrl,
                                std::string_view localScheme);

}  // namespace corvane
