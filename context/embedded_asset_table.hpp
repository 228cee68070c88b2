#pragma once
// The launcher files compiled into the program, each stored as one Brotli stream.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct EmbeddedAsset {
  std::string_view key;                  // "/" + path below the launcher folder
  std::span<const std::uint8_t> stored;  // one Brotli stream; refers to constant data
  std::size_t size = 0;                  // decompressed, as the build saw it; 0 when not known
};

class EmbeddedAssetTable {
 public:
  EmbeddedAssetTable() = default;
  EmbeddedAssetTable(std::span<const EmbeddedAsset> entries, std::vector<std::string> scriptHashes);

  // A leading "/" is added, "/" and "\" both separate, empty and "." segments are dropped and
  // ".." is kept as an ordinary segment (the table is a map, not a file system).
  static std::string normalizeKey(std::string_view path);

  // The decompressed file, or nothing when the normalised path is not a key or its stored bytes
  // do not decompress. Decompresses afresh on every call.
  std::optional<std::vector<std::uint8_t>> get(std::string_view path) const;

  // The entry under the normalised path, its key as the table holds it; nothing when there is
  // none. Decompressing its stream is the caller's (brotliDecompress).
  std::optional<EmbeddedAsset> find(std::string_view path) const;

  // Content-security-policy hash sources for an HTML document: one global list.
  const std::vector<std::string>& scriptHashes(std::string_view htmlPath) const;

  std::vector<std::string_view> keys() const;

 private:
  std::map<std::string_view, EmbeddedAsset, std::less<>> entries_;
  std::vector<std::string> scriptHashes_;
};

// The launcher table generated at build time from the launcher folder.
EmbeddedAssetTable compiledInAssetTable();

}  // namespace corvane
