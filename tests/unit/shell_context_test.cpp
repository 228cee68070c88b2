/*
 * Builds the shell context from the compiled-in assets and checks what comes out against fixed
 * values, against the assets themselves and against the icon's constant data. The tests share no
 * state: each builds its own context and stops at once if that fails, because everything after it
 * reads the result. The last test feeds in a bad version and expects an error instead of a
 * context.
 */
#include "context/shell_context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <regex>
#include <string>

#include "context/window_icon.hpp"

namespace corvane {
namespace {

TEST(ShellContext, CarriesTheProductAndTheOneWindow) {
  auto context = buildShellContext(compiledInAssetTable());
  ASSERT_TRUE(context.ok()) << context.error().message;
  const ProductInfo& product = context->productInfo;
  EXPECT_EQ(product.name, "Corvane");
  EXPECT_EQ(product.version, (SemanticVersion{0, 1, 1, "", ""}));
  EXPECT_EQ(context->config.versionText, "0.1.1");
  EXPECT_EQ(product.authors, "Kestrel Works");
  EXPECT_EQ(product.description, "Corvane desktop shell (loads hosted corvane-web)");
  EXPECT_EQ(product.packageName, "corvane-desktop");
  EXPECT_EQ(context->config.identifier, "com.kestrelworks.corvane");
  EXPECT_EQ(context->config.productName, product.name);

  // Must stop here on a wrong count, because the next line indexes the list without a check.
  ASSERT_EQ(context->config.windows.size(), 1u);
  const MainWindowSpec& window = context->config.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Corvane");
  EXPECT_EQ(window.firstPage, "index.html");
  EXPECT_EQ(window.innerSize.width, 1280.0);
  EXPECT_EQ(window.innerSize.height, 800.0);
  // One check covers three optional values: it passes only when none of them is set.
  EXPECT_FALSE(window.position || window.minSize || window.maxSize);
  EXPECT_TRUE(window.resizable && window.visible && window.decorations && window.useHttpsScheme);
  EXPECT_FALSE(window.maximized || window.fullscreen || window.incognito ||
               window.zoomHotkeysEnabled);
  EXPECT_FALSE(window.dataDirectory || window.additionalBrowserArgs || window.userAgent);
  EXPECT_FALSE(context->config.contentSecurityPolicy || context->config.extraResponseHeaders);
}

// The colour the window holds before the launcher paints is the launcher's own: the first page's
// stylesheet (linked from it) gives its root that background.
TEST(ShellContext, FirstPageBackgroundIsTheFirstPagesOwn) {
  // A second table, kept for the whole test, lets the page and its stylesheet be read
  // independently of the context under test.
  const EmbeddedAssetTable assets = compiledInAssetTable();
  auto context = buildShellContext(compiledInAssetTable());
  ASSERT_TRUE(context.ok()) << context.error().message;
  const MainWindowSpec& window = context->config.windows.at(0);
  ASSERT_TRUE(window.firstPageBackground);
  // A missing asset reads as empty text, so the searches below fail with their own message instead
  // of reading through an empty result.
  auto text = [&](const std::string& path) {
    auto bytes = assets.get(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  };
  // A match refers to the text it was found in, so page and style are named strings that stay
  // alive while link and root are used.
  std::smatch link;
  const std::string page = text(window.firstPage);
  // Group 1 is the href as written, and it is used unchanged as an asset path below. The link must
  // therefore name the stylesheet the way the asset table does.
  ASSERT_TRUE(std::regex_search(page, link, std::regex(R"re(<link[^>]*href="([^"]+\.css)")re")))
      << "the first page links no stylesheet";
  std::smatch root;
  const std::string style = text(link[1].str());
  // [^}]* keeps the search inside the :root block. The optional "-color" is group 1, so the six
  // digits are group 2. A three-digit colour or a named one would not match.
  ASSERT_TRUE(std::regex_search(
      style, root,
      std::regex(R"re(:root\s*\{[^}]*background(-color)?:\s*#([0-9a-fA-F]{6})\s*;)re")))
      << "no :root background in " << link[1].str();
  const RgbaColor& held = *window.firstPageBackground;
  // Six digits and the closing null take 7 of the 8 bytes. %02x keeps the leading zero, so a
  // channel of 10 prints as "0a".
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x", held.r, held.g, held.b);
  EXPECT_EQ(hex, [&] {
    std::string css = root[2].str();
    // The stylesheet may write its digits in either case, while %02x prints lower case. The cast
    // matters because tolower is undefined for a negative char.
    for (char& c : css) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return css;
  }());
  EXPECT_EQ(held.a, 255);
}

TEST(ShellContext, RefersToTheOpaque32By32WindowIconWithoutCopyingIt) {
  auto context = buildShellContext(compiledInAssetTable());
  ASSERT_TRUE(context.ok()) << context.error().message;
  ASSERT_TRUE(context->defaultWindowIcon);
  const RgbaImage& icon = *context->defaultWindowIcon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  ASSERT_EQ(icon.pixels.size(), 4096u);
  // The constant data itself, not a copy of it in the context.
  EXPECT_EQ(icon.pixels.data(), corvaneWindowIcon().pixels.data());
  // Four bytes make a pixel and alpha is the last, so the loop reads indexes 3, 7 and so on up to
  // 4095, the end of pixel 1023.
  for (std::size_t alpha = 3; alpha < icon.pixels.size(); alpha += 4)
    ASSERT_EQ(icon.pixels[alpha], 255) << "pixel " << alpha / 4;
  // A picture, not one flat colour (the end-to-end tests compare it with icons/icon.ico).
  const auto firstPixel = icon.pixels.first(4);
  // Stops at the first pixel that differs from pixel 0. Comparing four bytes from each step stays
  // in range because the size was asserted to be 4096, a multiple of 4.
  bool varies = false;
  for (std::size_t at = 4; at < icon.pixels.size() && !varies; at += 4)
    varies = !std::equal(firstPixel.begin(), firstPixel.end(), icon.pixels.begin() + at);
  EXPECT_TRUE(varies);
}

TEST(ShellContext, AMalformedVersionFailsTheWholeBuild) {
  // Changes only the version in a copy of the real constants, so nothing else can explain the
  // failure. "0.1" has no patch number.
  ProductConstants product = corvaneProductConstants();
  product.versionText = "0.1";
  auto context = buildShellContext(compiledInAssetTable(), product);
  ASSERT_FALSE(context.ok());
  // The message must quote the refused text, so that whoever reads it can find the bad constant.
  EXPECT_NE(context.error().message.find("0.1"), std::string::npos);
}

}  // namespace
}  // namespace corvane
