#pragma once
// Everything compiled into the program, assembled once at start and read-only afterwards, so any
// thread may read it without locking.

#include <optional>
#include <string>
#include <vector>

#include "context/access_policy.hpp"
#include "context/embedded_asset_table.hpp"
#include "context/product_info.hpp"
#include "context/rgba_image.hpp"
#include "context/shell_config.hpp"
#include "support/result.hpp"

namespace corvane {

struct ShellContext {
  ShellConfig config;
  ProductInfo productInfo;
  EmbeddedAssetTable assets;
  std::optional<RgbaImage> defaultWindowIcon;  // for every window that names no icon of its own
  AccessPolicy accessPolicy;
  std::optional<std::vector<std::string>> pageApiScripts;
};

// The product's constants. Exposed apart from the context so tests can feed other texts to the
// same assembly.
struct ProductConstants {
  std::string name;
  std::string versionText;
  std::string identifier;
};
ProductConstants corvaneProductConstants();

// Assembles the context from the constants and the asset table handed in. Does no I/O; fails
// only when a constant does not parse.
Result<ShellContext> buildShellContext(EmbeddedAssetTable assets);
Result<ShellContext> buildShellContext(EmbeddedAssetTable assets, const ProductConstants& product);

MainWindowSpec corvaneMainWindowSpec();

}  // namespace corvane
