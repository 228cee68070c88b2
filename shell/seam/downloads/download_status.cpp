/*
 * Builds the one-line text for a download from its state. A running one shows its sizes, and a
 * failed one adds its reason in brackets; `failure` and `detail` are read only in that failed
 * state.
 */
#include "shell/seam/downloads/download_status.hpp"

#include <cstdio>
#include <iterator>

namespace corvane {
namespace {

std::string failureText(const DownloadStatus& status) {
  switch (status.failure) {
    case DownloadFailure::Cancelled:
      return "cancelled";
    case DownloadFailure::Network:
      return "the connection was cut off";
    case DownloadFailure::Disk:
      // `detail` is shown for disk failures only.
      return status.detail.empty() ? "the file could not be written"
                                   : "the file could not be written: " + status.detail;
  }
  return "failed";
}

}  // namespace

std::string downloadSizeText(std::uint64_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
  // The first division happens here, so `unit` 0 already means KB: 1234 bytes become 1.234 and
  // print as "1.2 KB".
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  // 999.95 KB would print as "1000.0 KB": it is 1.0 MB.
  while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  // Room enough for the largest count: values stop scaling at TB, so 64 bits of bytes print at
  // most "18446744.1 TB".
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::string downloadStatusText(const DownloadStatus& status) {
  switch (status.state) {
    case DownloadState::Running:
      return status.name + ": " + downloadSizeText(status.received) +
             (status.total ? " of " + downloadSizeText(*status.total) : "");
    case DownloadState::Saved:
      return status.name + ": saved";
    case DownloadState::Failed:
      return status.name + ": not saved (" + failureText(status) + ")";
  }
  return status.name;
}

}  // namespace corvane
