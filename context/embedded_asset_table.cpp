#include "embedded_asset_table.hpp"

#include "context/brotli_stream.hpp"

namespace corvane {

EmbeddedAssetTable::EmbeddedAssetTable(std::span<const EmbeddedAsset> entries,
                                       std::vector<std::string> scriptHashes)
    : scriptHashes_(std::move(scriptHashes)) {
  for (const EmbeddedAsset& entry : entries) entries_.emplace(entry.key, entry);
}

namespace {

// Writes the key for `path` to `out`, which holds at least path.size() + 1 characters (a key is
// never longer: it adds one "/" at most and only drops characters otherwise); returns its length.
std::size_t writeKey(std::string_view path, char* out) {
  std::size_t length = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (!segment.empty() && segment != ".") {
      out[length++] = '/';
      segment.copy(out + length, segment.size());
      length += segment.size();
    }
    start = end + 1;
  }
  if (length == 0) out[length++] = '/';
  return length;
}

}  // namespace

std::string EmbeddedAssetTable::normalizeKey(std::string_view path) {
  std::string key(path.size() + 1, '\0');
  key.resize(writeKey(path, key.data()));
  return key;
}

std::optional<EmbeddedAsset> EmbeddedAssetTable::find(std::string_view path) const {
  // Request paths are short: their keys are written on the stack, so a lookup allocates nothing.
  char onStack[256];
  std::string onHeap;
  char* out = onStack;
  if (path.size() + 1 > sizeof onStack) {
    onHeap.resize(path.size() + 1);
    out = onHeap.data();
  }
  auto found = entries_.find(std::string_view(out, writeKey(path, out)));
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
