/*
 * Builds the commands through which a page asks about windows, monitors, the pointer and web
 * views. Most window questions share one path: pick the target label, take a snapshot from the
 * backend, and let a small function turn one part of it into JSON. Monitor and pointer questions
 * go to the backend directly, and the lists of windows and web views are read from the
 * configuration. The handlers hold references to the backend and the context, so both must outlive
 * the modules returned here.
 */
#include "shell/modules/builtin_modules.hpp"
#include "shell/seam/backend.hpp"

namespace corvane {
namespace {

// Sizes, positions and monitors as the page reads them.
nlohmann::json toJson(const PhysicalSize& size) {
  return {{"width", size.width}, {"height", size.height}};
}

nlohmann::json toJson(const PhysicalPosition& position) {
  return {{"x", position.x}, {"y", position.y}};
}

// The work area is nested with its own position and size, which may differ from those of the whole
// monitor.
nlohmann::json toJson(const MonitorInfo& monitor) {
  return {
      {"name", monitor.name},
      {"size", toJson(monitor.size)},
      {"position", toJson(monitor.position)},
      {"workArea",
       {{"position", toJson(monitor.workAreaPosition)}, {"size", toJson(monitor.workAreaSize)}}},
      {"scaleFactor", monitor.scaleFactor}};
}

// Turns a missing monitor into JSON null, so a getter can pass on an optional without checking it.
nlohmann::json toJson(const std::optional<MonitorInfo>& monitor) {
  return monitor ? toJson(*monitor) : nlohmann::json(nullptr);
}

using Getter = std::function<nlohmann::json(const WindowSnapshot&)>;

// Window getters read a snapshot of the window the call names ("label"), or of the calling
// window when it names none.
Command windowGetter(Backend& backend, Getter get) {
  // The getter is copied into the handler because the handler runs long after this function has
  // returned; the backend is only referenced.
  return Command{CommandThread::Ui, [&backend, get](const CommandCall& call) -> CommandResult {
                   auto label = optionalStringArg(call, "label");
                   if (!label) return label.error();
                   // An absent label falls back to the calling window. The chosen name is kept
                   // because both the lookup and the error message need it.
                   const std::string target = label->value_or(call.windowLabel);
                   auto snapshot = backend.windowSnapshot(target);
                   if (!snapshot) return windowNotFound(target);
                   return get(*snapshot);
                 }};
}

// Accepts whole and fractional JSON numbers alike and returns them as double. A number written as
// a string, such as "12", is refused with the type that was found.
Result<double> coordinateArg(const CommandCall& call, std::string_view key) {
  auto value = anyArg(call, key);
  if (!value) return value.error();
  if (!value->is_number())
    return invalidArgs(call, key,
                       std::string("invalid type: ") + value->type_name() + ", expected a number");
  return value->get<double>();
}

// The left and top edges belong to the monitor, the right and bottom edges don't. A monitor at x 0
// with width 1920 holds 1919.5 but not 1920, which falls to a neighbour starting there, so
// monitors side by side never both claim a point. Positions left of or above the origin work the
// same way with negative numbers.
bool contains(const MonitorInfo& monitor, double x, double y) {
  return x >= double(monitor.position.x) && y >= double(monitor.position.y) &&
         x < double(monitor.position.x + monitor.size.width) &&
         y < double(monitor.position.y + monitor.size.height);
}

Command constantNull() {
  return Command{CommandThread::Ui, [](const CommandCall&) -> CommandResult { return nullptr; }};
}

}  // namespace

Module windowModule(const ModuleServices& services) {
  Backend& backend = services.backend;
  Module module{"window", std::nullopt, {}};
  auto& commands = module.commands;
  // Registers one snapshot getter under a name. The helper refers to locals of this function,
  // which is fine because it is used only while the module is being built; the stored handler
  // doesn't keep it.
  auto add = [&](const char* name, Getter get) {
    commands.emplace(name, windowGetter(backend, std::move(get)));
  };
  add("title", [](const WindowSnapshot& w) { return w.title; });
  add("inner_size", [](const WindowSnapshot& w) { return toJson(w.innerSize); });
  add("outer_size", [](const WindowSnapshot& w) { return toJson(w.outerSize); });
  add("inner_position", [](const WindowSnapshot& w) { return toJson(w.innerPosition); });
  add("outer_position", [](const WindowSnapshot& w) { return toJson(w.outerPosition); });
  add("scale_factor", [](const WindowSnapshot& w) { return w.scaleFactor; });
  add("is_focused", [](const WindowSnapshot& w) { return w.focused; });
  add("is_maximized", [](const WindowSnapshot& w) { return w.maximized; });
  add("is_minimized", [](const WindowSnapshot& w) { return w.minimized; });
  add("is_fullscreen", [](const WindowSnapshot& w) { return w.fullscreen; });
  add("is_resizable", [](const WindowSnapshot& w) { return w.resizable; });
  add("is_decorated", [](const WindowSnapshot& w) { return w.decorated; });
  add("is_visible", [](const WindowSnapshot& w) { return w.visible; });
  add("is_maximizable", [](const WindowSnapshot& w) { return w.maximizable; });
  add("is_minimizable", [](const WindowSnapshot& w) { return w.minimizable; });
  add("is_closable", [](const WindowSnapshot& w) { return w.closable; });
  add("is_enabled", [](const WindowSnapshot& w) { return w.enabled; });
  add("is_always_on_top", [](const WindowSnapshot& w) { return w.alwaysOnTop; });
  add("theme", [](const WindowSnapshot& w) { return themeName(w.dark); });
  // Goes through the optional overload, so a window without a current monitor answers null and not
  // an error.
  add("current_monitor", [](const WindowSnapshot& w) { return toJson(w.currentMonitor); });

  commands.emplace("primary_monitor",
                   Command{CommandThread::Ui, [&backend](const CommandCall&) -> CommandResult {
                             return toJson(backend.primaryMonitor());
                           }});
  commands.emplace("available_monitors",
                   Command{CommandThread::Ui, [&backend](const CommandCall&) -> CommandResult {
                             // Starts as an array so that having no monitors answers [] and not
                             // null.
                             nlohmann::json list = nlohmann::json::array();
                             for (const MonitorInfo& monitor : backend.monitors())
                               list.push_back(toJson(monitor));
                             return list;
                           }});
  commands.emplace("cursor_position",
                   Command{CommandThread::Ui, [&backend](const CommandCall&) -> CommandResult {
                             auto position = backend.cursorPosition();
                             // Unlike a missing monitor, an unknown pointer position fails the
                             // command, so the page never gets null in place of a point.
                             if (!position) return makeError("the pointer's position is unknown");
                             return toJson(*position);
                           }});
  // A point on the virtual screen, in physical pixels.
  commands.emplace("monitor_from_point",
                   Command{CommandThread::Ui, [&backend](const CommandCall& call) -> CommandResult {
                             // Both coordinates are checked before the monitors are asked for, and
                             // the error names the first bad one.
                             auto x = coordinateArg(call, "x");
                             if (!x) return x.error();
                             auto y = coordinateArg(call, "y");
                             if (!y) return y.error();
                             for (const MonitorInfo& monitor : backend.monitors())
                               if (contains(monitor, *x, *y)) return toJson(monitor);
                             // Monitors need not cover the whole virtual screen, so a point in a
                             // gap or outside them all is a normal answer of null.
                             return nullptr;
                           }});
  // What a double click on a page's own title bar does: only a window the user could maximize.
  commands.emplace(
      "internal_toggle_maximize",
      Command{CommandThread::Ui, [&backend](const CommandCall& call) -> CommandResult {
                auto label = optionalStringArg(call, "label");
                if (!label) return label.error();
                // The target is chosen as in windowGetter, but the label is needed again for the
                // action, so this handler can't be built from that helper.
                const std::string target = label->value_or(call.windowLabel);
                auto snapshot = backend.windowSnapshot(target);
                if (!snapshot) return windowNotFound(target);
                // A window that can't be resized or maximized is left alone, and the command still
                // succeeds with null. The page therefore can't tell from the answer whether
                // anything was toggled.
                if (!snapshot->resizable || !snapshot->maximizable) return nullptr;
                if (auto done = backend.windowAction(target, WindowAction::ToggleMaximize); !done)
                  return done.error();
                return nullptr;
              }});
  // Desktop windows belong to no mobile activity or scene.
  commands.emplace("activity_name", constantNull());
  commands.emplace("scene_identifier", constantNull());

  const ShellContext& context = services.context;
  // Lists the labels in the configuration, in its order, without asking the backend which windows
  // are open. The configuration is read at each call through the captured reference.
  commands.emplace("get_all_windows",
                   Command{CommandThread::Ui, [&context](const CommandCall&) -> CommandResult {
                             nlohmann::json labels = nlohmann::json::array();
                             for (const MainWindowSpec& spec : context.config.windows)
                               labels.push_back(spec.label);
                             return labels;
                           }});
  return module;
}

// Web view commands lean on the one-view-per-window rule: labels come from the configured windows,
// and size and position are answered through the same window getter as above.
Module webviewModule(const ModuleServices& services) {
  Backend& backend = services.backend;
  const ShellContext& context = services.context;
  Module module{"webview", std::nullopt, {}};
  // Each window holds one web view that fills it and carries the window's label.
  module.commands.emplace(
      "get_all_webviews",
      Command{CommandThread::Ui, [&context](const CommandCall&) -> CommandResult {
                nlohmann::json list = nlohmann::json::array();
                for (const MainWindowSpec& spec : context.config.windows)
                  list.push_back({{"label", spec.label}, {"windowLabel", spec.label}});
                return list;
              }});
  // The view fills its window, so its size is the window's inner size.
  module.commands.emplace("webview_size", windowGetter(backend, [](const WindowSnapshot& w) {
                            return toJson(w.innerSize);
                          }));
  module.commands.emplace(
      "internal_toggle_devtools",
      Command{CommandThread::Ui, [&backend](const CommandCall& call) -> CommandResult {
                auto label = optionalStringArg(call, "label");
                if (!label) return label.error();
                // The fallback here is the calling web view's label, not the window's as in the
                // getters.
                if (auto done = backend.toggleDevtools(label->value_or(call.webviewLabel)); !done)
                  return done.error();
                return nullptr;
              }});
  // A view that fills its window starts at its top left corner, so the position is fixed. Going
  // through windowGetter still reports an error for a label that names no window.
  module.commands.emplace("webview_position", windowGetter(backend, [](const WindowSnapshot&) {
                            return toJson(PhysicalPosition{0, 0});
                          }));
  return module;
}

}  // namespace corvane
