/*
 * Checks the table that finds Brotli-compressed files by path and unpacks them on lookup. Small
 * hand-made tables show how paths become keys and what happens to damaged streams or wrong
 * recorded sizes. The last two tests read tables made by the build step, one from a fixture and
 * one for the launcher, so they also depend on the files that went into the build.
 */
#include "context/embedded_asset_table.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
// Must stay outside the unnamed namespace below: inside it, the name would have internal linkage
// and could not refer to a definition in another source file.
EmbeddedAssetTable fixtureAssetTable();

namespace {

// Backslashes become slashes, empty and "." segments vanish, and exactly one slash leads. A ".."
// segment is kept as it is, so "assets/../app.js" does not turn into the key "/app.js".
TEST(EmbeddedAssetTable, NormalizesKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"assets\\app.js", "/assets/app.js"},
      {"//assets///app.js", "/assets/app.js"},
      {"./assets/./app.js", "/assets/app.js"},
      {"assets/../app.js", "/assets/../app.js"},
      {"assets/app.js/", "/assets/app.js"},
      {"", "/"},
      {".", "/"},
  };
  for (const auto& [path, key] : cases) EXPECT_EQ(EmbeddedAssetTable::normalizeKey(path), key);
}

TEST(EmbeddedAssetTable, DecompressesEachLookupAndRejectsBrokenStreams) {
  // "hello" as one Brotli stream, then the same stream truncated and with trailing bytes.
  static constexpr std::uint8_t kHello[] = {0x0f, 0x02, 0x80, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x03};
  static constexpr std::uint8_t kTruncated[] = {0x0f, 0x02, 0x80, 0x68, 0x65};
  static constexpr std::uint8_t kTrailing[] = {0x0f, 0x02, 0x80, 0x68, 0x65,
                                               0x6c, 0x6c, 0x6f, 0x03, 0x00};
  const EmbeddedAsset entries[] = {
      {"/hello.txt", kHello}, {"/truncated.txt", kTruncated}, {"/trailing.txt", kTrailing}};
  const EmbeddedAssetTable table(entries, {});
  // The missing slash is added by the same normalization, so this finds "/hello.txt". Letter case
  // is not changed, which is why "/Hello.txt" below finds nothing.
  auto hello = table.get("hello.txt");
  ASSERT_TRUE(hello.has_value());
  EXPECT_EQ(std::string(hello->begin(), hello->end()), "hello");
  EXPECT_FALSE(table.get("/truncated.txt").has_value());
  EXPECT_FALSE(table.get("/trailing.txt").has_value());
  EXPECT_FALSE(table.get("/Hello.txt").has_value());
}

TEST(EmbeddedAssetTable, SizeFromTheBuildOnlyPlacesTheFirstBuffer) {
  // A size the build recorded wrongly, too small or too large, still gives the whole stream.
  static constexpr std::uint8_t kHello[] = {0x0f, 0x02, 0x80, 0x68, 0x65, 0x6c, 0x6c, 0x6f, 0x03};
  // The last value is the recorded size; the text really has 5 bytes. With 1 the output must grow
  // past the first buffer, and with 4096 the result must shrink to what was unpacked.
  const EmbeddedAsset entries[] = {
      {"/exact", kHello, 5}, {"/small", kHello, 1}, {"/large", kHello, 4096}};
  const EmbeddedAssetTable table(entries, {});
  for (const char* path : {"/exact", "/small", "/large"}) {
    auto text = table.get(path);
    ASSERT_TRUE(text.has_value()) << path;
    EXPECT_EQ(std::string(text->begin(), text->end()), "hello") << path;
    ASSERT_TRUE(table.find(path).has_value());
    EXPECT_EQ(table.find(path)->key, path);
  }
  EXPECT_FALSE(table.find("/missing").has_value());
}

TEST(EmbeddedAssetTable, BuildStepKeysFilesAndHashesTheScript) {
  const EmbeddedAssetTable fixture = fixtureAssetTable();
  auto script = fixture.get("/app.js");
  ASSERT_TRUE(script.has_value());
  EXPECT_EQ(std::string(script->begin(), script->end()), "export const answer = 42;\n");
  // The uncompressed length, 26 bytes with the final newline.
  EXPECT_EQ(fixture.find("/app.js")->size, script->size());  // recorded by the build step
  EXPECT_TRUE(fixture.get("/docs/index.html").has_value());
  // Independently computed: SHA-256 of the fixture script, standard Base64.
  ASSERT_EQ(fixture.scriptHashes("/index.html").size(), 1u);
  EXPECT_EQ(fixture.scriptHashes("/index.html")[0],
            "'sha256-ogmL2SsQv4uBbSS3VWsc6MSah50TBIkGXvEFHBfgQvY='");
}

TEST(EmbeddedAssetTable, LauncherTableHoldsTheFourFiles) {
  const EmbeddedAssetTable launcher = compiledInAssetTable();
  // The comparison includes the order, so the names stand sorted by byte value. A renamed launcher
  // file has to be renamed here too.
  std::vector<std::string_view> expected = {"/assets/index-CCkqhvxQ.css",
                                            "/assets/index-DCT5bOlA.js",
                                            "/assets/logo-MgJX3p6n.png", "/index.html"};
  EXPECT_EQ(launcher.keys(), expected);
  for (std::string_view key : expected) EXPECT_TRUE(launcher.get(key).has_value()) << key;
  const std::string& hash = launcher.scriptHashes("/index.html").at(0);
  // Two quotes, the 7 characters of "sha256-" and 44 of Base64 make 53. A 32-byte digest always
  // encodes to 44 characters with a single "=" at the end.
  EXPECT_EQ(hash.size(), 53u);
  EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("='")) << hash;
}

}  // namespace
}  // namespace corvane
