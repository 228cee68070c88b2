#pragma once
// What a backend reports about its windows and monitors, in physical pixels.

#include <cstdint>
#include <optional>
#include <string>

namespace corvane {

struct PhysicalSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct PhysicalPosition {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

struct MonitorInfo {
  std::string name;
  PhysicalSize size;
  PhysicalPosition position;
  PhysicalSize workAreaSize;
  PhysicalPosition workAreaPosition;
  double scaleFactor = 1.0;
};

struct WindowSnapshot {
  std::string title;
  PhysicalSize innerSize;
  PhysicalSize outerSize;
  PhysicalPosition innerPosition;
  PhysicalPosition outerPosition;
  double scaleFactor = 1.0;
  bool focused = false;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool resizable = false;
  bool decorated = false;
  bool visible = false;
  bool maximizable = false;
  bool minimizable = false;
  bool closable = false;
  bool enabled = true;
  bool alwaysOnTop = false;
  bool dark = false;
  std::optional<MonitorInfo> currentMonitor;
};

// A window's theme as pages are told it: `theme`'s answer and the theme-changed event's payload.
inline const char* themeName(bool dark) { return dark ? "dark" : "light"; }

}  // namespace corvane
