#include "context/shell_context.hpp"

#include <gtest/gtest.h>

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

  ASSERT_EQ(context->config.windows.size(), 1u);
  const MainWindowSpec& window = context->config.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.title, "Corvane");
  EXPECT_EQ(window.firstPage, "index.html");
  EXPECT_EQ(window.innerSize.width, 1280.0);
  EXPECT_EQ(window.innerSize.height, 800.0);
  EXPECT_FALSE(window.position || window.minSize || window.maxSize);
  EXPECT_TRUE(window.resizable && window.visible && window.decorations && window.useHttpsScheme);
  EXPECT_FALSE(window.maximized || window.fullscreen || window.incognito ||
               window.zoomHotkeysEnabled);
  EXPECT_FALSE(window.dataDirectory || window.additionalBrowserArgs || window.userAgent);
  EXPECT_FALSE(context->config.contentSecurityPolicy || context->config.extraResponseHeaders);
}

TEST(ShellContext, AMalformedVersionFailsTheWholeBuild) {
  ProductConstants product = corvaneProductConstants();
  product.versionText = "0.1";
  auto context = buildShellContext(compiledInAssetTable(), product);
  ASSERT_FALSE(context.ok());
  EXPECT_NE(context.error().message.find("0.1"), std::string::npos);
}

}  // namespace
}  // namespace corvane
