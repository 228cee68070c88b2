/*
 * Turns sizes, positions and monitor data into JSON objects, the monitor's form nesting the other
 * two.
 */
#include "shell/seam/window_state.hpp"

namespace corvane {

nlohmann::json toJson(const PhysicalSize& size) {
  return {{"width", size.width}, {"height", size.height}};
}

nlohmann::json toJson(const PhysicalPosition& position) {
  return {{"x", position.x}, {"y", position.y}};
}

nlohmann::json toJson(const MonitorInfo& monitor) {
  return {
      {"name", monitor.name},
      {"size", toJson(monitor.size)},
      {"position", toJson(monitor.position)},
      {"workArea",
       {{"position", toJson(monitor.workAreaPosition)}, {"size", toJson(monitor.workAreaSize)}}},
      {"scaleFactor", monitor.scaleFactor}};
}

nlohmann::json toJson(const std::optional<MonitorInfo>& monitor) {
  // No monitor becomes JSON null; the dereferenced value selects the MonitorInfo overload, so this
  // does not call itself.
  return monitor ? toJson(*monitor) : nlohmann::json(nullptr);
}

}  // namespace corvane
