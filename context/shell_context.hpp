#pragma once
// Everything compiled into the program, assembled once at start and read-only afterwards, so any
// thread may read it without locking.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "context/access_policy.hpp"
#include "context/embedded_asset_table.hpp"
#include "context/product_info.hpp"
#include "context/shell_config.hpp"
#include "support/result.hpp"

namespace corvane {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const std::uint8_t> pixels;  // row by row from the top, 4 bytes per pixel
};

struct ShellContext {
  ShellConfig config;
  ProductInfo productInfo;
  EmbeddedAssetTable assets;
  std::optional<RgbaImage> defaultWindowIcon;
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
