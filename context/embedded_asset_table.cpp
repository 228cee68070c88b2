#include "embedded_asset_table.hpp"

#include "context/brotli_stream.hpp"

namespace corvane {

EmbeddedAssetTable::EmbeddedAssetTable(std::span<const EmbeddedAsset> entries,
                                       std::vector<std::string> scriptHashes)
    : scriptHashes_(std::move(scriptHashes)) {
  for (const EmbeddedAsset& entry : entries) entries_.emplace(entry.key, entry);
}

std::string EmbeddedAssetTable::normalizeKey(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      key += '/';
      key += segment;
    }
    start = end + 1;
  }
  return key.empty() ? std::string("/") : key;
}

std::optional<EmbeddedAsset> EmbeddedAssetTable::find(std::string_view path) const {
  auto found = entries_.find(normalizeKey(path));
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::get(std::string_view path) const {
  auto entry = find(path);
  if (!entry) return std::nullopt;
  return brotliDecompress(entry->stored, entry->size);
}

const std::vector<std::string>& EmbeddedAssetTable::scriptHashes(std::string_view) const {
  return scriptHashes_;
}

std::vector<std::string_view> EmbeddedAssetTable::keys() const {
  std::vector<std::string_view> result;
  for (const auto& [key, stored] : entries_) result.push_back(key);
  return result;
}

}  // namespace corvane
