#include "shell_context.hpp"

#include "context/page_api_scripts.hpp"
#include "context/product_version.h"
#include "context/window_icon.hpp"

namespace corvane {

ProductConstants corvaneProductConstants() {
  return {"Corvane", CORVANE_VERSION_TEXT, "com.kestrelworks.corvane"};
}

MainWindowSpec corvaneMainWindowSpec() {
  MainWindowSpec spec;
  spec.label = "main";
  spec.createdAtStart = true;
  spec.firstPage = "index.html";
  // The launcher's background (its stylesheet's :root), held until the launcher has painted.
  spec.firstPageBackground = RgbaColor{0x0a, 0x0a, 0x0c, 0xff};
  spec.title = "Corvane";
  spec.innerSize = {1280.0, 800.0};
  // Everything else keeps the struct's defaults, which are this window's values: placed by the
  // system, normal state, resizable with all buttons, framed, visible and focused, no theme or
  // background of its own, https local origin, persistent profile, shell-handled file drops,
  // zoom shortcuts off.
  return spec;
}

Result<ShellContext> buildShellContext(EmbeddedAssetTable assets) {
  return buildShellContext(std::move(assets), corvaneProductConstants());
}

Result<ShellContext> buildShellContext(EmbeddedAssetTable assets, const ProductConstants& product) {
  ShellContext context;
  ShellConfig& config = context.config;
  config.productName = product.name;
  config.versionText = product.versionText;
  config.identifier = product.identifier;
  config.windows.push_back(corvaneMainWindowSpec());
  config.build.launcherFolder = "../dist";
  config.build.devServer = {"http", "127.0.0.1", 1420, "/"};
  config.build.packagingIcons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                 "icons/icon.icns", "icons/icon.ico"};
  config.globalPageInterface = true;
  config.trayIcon = false;
  config.freezePrototype = false;
  config.localFileServing = false;
  config.messagePattern = MessagePattern::Direct;

  auto version = parseSemanticVersion(product.versionText);
  if (!version)
    return makeError("invalid version \"" + product.versionText + "\": " + version.error().message);
  context.productInfo = {product.name, std::move(*version), "Kestrel Works",
                         "Corvane desktop shell (loads hosted corvane-web)", "corvane-desktop"};
  context.accessPolicy = corvaneAccessPolicy();
  context.assets = std::move(assets);
  context.defaultWindowIcon = corvaneWindowIcon();
  context.pageApiScripts = corvanePageApiScripts();
  return context;
}

}  // namespace corvane
