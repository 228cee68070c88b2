#pragma once
// What the download bar says of one download, whichever toolkit draws it.

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

enum class DownloadState { Running, Saved, Failed };

// Why a download did not end saved, as the backend learns it from its engine.
enum class DownloadFailure { Cancelled, Network, Disk };

struct DownloadStatus {
  DownloadState state = DownloadState::Running;
  std::string name;  // the file's name in the download folder
  std::uint64_t received = 0;
  std::optional<std::uint64_t> total;  // nothing while the server has not said
  DownloadFailure failure = DownloadFailure::Network;
  std::string detail;  // the engine's or the system's own words, when it gave any
};

// "report.csv: 1.2 MB of 3.4 MB", "report.csv: saved", "report.csv: not saved (the connection was
// cut off)".
std::string downloadStatusText(const DownloadStatus& status);

// A byte count as people read it: "512 bytes", "1.2 KB", "3.4 MB", "1.0 GB" (powers of 1000).
std::string downloadSizeText(std::uint64_t bytes);

}  // namespace corvane
