#pragma once
// The folder downloads are saved in: the user's XDG download folder when one is set, otherwise
// "Downloads" in the home folder (made, private to the user, when it is missing).

#include <optional>
#include <string>

namespace corvane {

// `xdgDownload` is the XDG download folder as the desktop's settings give it, `home` the home
// folder. A setting that is empty, relative or the home folder itself means no download folder
// (the XDG rule for a folder switched off), so "Downloads" below home is taken. Nothing when
// there is no absolute home either.
std::optional<std::string> chooseDownloadFolder(const std::optional<std::string>& xdgDownload,
                                                const std::optional<std::string>& home);

}  // namespace corvane
