#pragma once
// File names for downloads. A suggested name is the server's (Content-Disposition) or the page's
// (the download attribute), so it is hostile input: what comes out is one plain, visible file name
// that stays inside the folder it is joined to.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Longest plain name, in bytes of UTF-8. It leaves room under the file system's 255 bytes for the
// number of the name's sequence and the temporary name the file is written under.
inline constexpr std::size_t kDownloadNameBytes = 150;

// The suggestion made plain: valid UTF-8; every path separator, control character and text-
// direction override becomes "_"; no run of dots (so no ".."), no leading dot (nothing hidden),
// no leading or trailing space and no trailing dot; at most kDownloadNameBytes, shortened in its
// stem so that its extension stays. What is left empty becomes "download".
std::string plainDownloadName(std::string_view suggested);

// The name's place in the sequence that never replaces a file: 0 is the name itself, n > 0 puts
// " (n)" before the extension ("report.csv", "report (1).csv", "report (2).csv").
std::string numberedDownloadName(std::string_view plainName, unsigned number);

// The hidden name the file is written under until it is complete, in the same folder, made from
// the final name and a random token of the caller's.
std::string temporaryDownloadName(std::string_view finalName, std::string_view token);

}  // namespace corvane
