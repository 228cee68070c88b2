#pragma once
// The settings of the one window the shell opens. Optional members are absent, not empty, when
// the program does not set them.

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

enum class WindowTheme { Light, Dark };

struct RgbaColor {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct MainWindowSpec {
  // Identity and content.
  std::string label;
  bool createdAtStart = true;
  std::string firstPage;  // a page of the embedded assets, served at the local origin's root
  // The first page's own background: the window and its web view show it until that page has
  // painted, so nothing brighter flashes before a dark page. Nothing: the defaults throughout.
  std::optional<RgbaColor> firstPageBackground;
  std::string title;

  // Size and position.
  LogicalSize innerSize;
  std::optional<LogicalPosition> position;
  bool centered = false;
  std::optional<LogicalSize> minSize;
  std::optional<LogicalSize> maxSize;
  bool preventOverflow = false;
  bool maximized = false;
  bool fullscreen = false;

  // Frame and behaviour.
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool visible = true;
  bool focusOnCreate = true;
  bool focusable = true;
  bool alwaysOnTop = false;
  bool alwaysOnBottom = false;
  bool visibleOnAllWorkspaces = false;
  bool contentProtected = false;
  bool skipTaskbar = false;
  std::optional<WindowTheme> theme;
  std::optional<RgbaColor> backgroundColor;

  // Web view.
  bool useHttpsScheme = true;
  bool incognito = false;
  std::optional<std::string> dataDirectory;
  std::optional<std::string> additionalBrowserArgs;
  std::optional<std::string> userAgent;
  std::optional<std::string> proxyUrl;
  bool shellHandlesFileDrops = true;
  bool zoomHotkeysEnabled = false;
  bool browserExtensionsEnabled = false;
  std::optional<bool> devtools;
  bool javascriptDisabled = false;
  bool generalAutofillEnabled = true;
};

}  // namespace corvane
