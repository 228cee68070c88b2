/*
 * Holds two page scripts as string constants and returns them in the order they must run. Together
 * they build window.__CORVANE__ over the bridge's invoke function. Most functions are made from
 * lists of command names: "inner_size" in the "window" list becomes window.innerSize(args), which
 * invokes "plugin:window|inner_size". Commands that carry image bytes or handlers are written out
 * by hand, since bytes must first become plain lists and a handler has to stay in the page.
 * Listening calls addListener first because the shell is told the id it returns; removing drops
 * the page's handler before telling the shell. The second script reuses the first one's
 * core.invoke.
 */
#include "page_api_scripts.hpp"

namespace corvane {
namespace {

// One member per facility; each function takes the command's named arguments as one object and
// returns the bridge's promise. Events keep their handlers in the page and tell the shell only
// the event name and a handler id.
constexpr const char* kGlobalInterface = R"JS((() => {
  const internals = window.__CORVANE_INTERNALS__;
  if (!internals || window.__CORVANE__) return;
  const invoke = internals.invoke;
  const camel = (name) => name.replace(/_([a-z])/g, (_, c) => c.toUpperCase());
  const commandsOf = (module, commands) => {
    const member = {};
    for (const command of commands) {
      member[camel(command)] = (args = {}) => invoke(`plugin:${module}|${command}`, args);
    }
    return member;
  };
  const facility = (module, commands) => Object.freeze(commandsOf(module, commands));
  // Typed arrays and buffers travel as plain lists of bytes.
  const byteList = (bytes) =>
    bytes instanceof ArrayBuffer ? Array.from(new Uint8Array(bytes))
      : ArrayBuffer.isView(bytes)
        ? Array.from(new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength))
        : bytes;
  const events = {
    async listen(event, handler, options = {}) {
      const id = internals.addListener(event, handler);
      await invoke("plugin:event|listen", { event, target: options.target ?? null, handler: id });
      return () => events.unlisten(event, id);
    },
    async once(event, handler, options = {}) {
      let stop = null;
      stop = await events.listen(event, (e) => { stop(); handler(e); }, options);
      return stop;
    },
    unlisten(event, id) {
      internals.removeListener(event, id);
      return invoke("plugin:event|unlisten", { event, eventId: id });
    },
    emit: (event, payload) => invoke("plugin:event|emit", { event, payload }),
    emitTo: (target, event, payload) => invoke("plugin:event|emit_to", { target, event, payload }),
  };
  // The application's own events keep their handlers in the page, as other events do.
  const removeAppListener = (event, id) => {
    internals.removeListener(`app:${event}`, id);
    return invoke("plugin:app|remove_listener", { event, handler: id });
  };
  const registerAppListener = async (event, handler) => {
    const id = internals.addListener(`app:${event}`, handler);
    await invoke("plugin:app|register_listener", { event, handler: id });
    return () => removeAppListener(event, id);
  };
  // Left extensible: the opener adds its member after this script.
  Object.defineProperty(window, "__CORVANE__", {
    value: {
      core: Object.freeze({ invoke }),
      event: Object.freeze(events),
      app: Object.freeze({
        ...commandsOf("app", ["name", "version", "identifier", "movra_version", "bundle_type",
          "supports_multiple_windows"]),
        registerListener: registerAppListener,
        removeListener: removeAppListener,
      }),
      path: facility("path", ["basename", "dirname", "extname", "is_absolute", "join",
        "normalize", "resolve", "resolve_directory"]),
      window: facility("window", ["title", "inner_size", "outer_size", "inner_position",
        "outer_position", "scale_factor", "is_focused", "is_maximized", "is_minimized",
        "is_fullscreen", "is_resizable", "is_decorated", "is_visible", "is_maximizable",
        "is_minimizable", "is_closable", "is_enabled", "is_always_on_top", "theme",
        "current_monitor", "primary_monitor", "available_monitors", "monitor_from_point",
        "cursor_position", "get_all_windows", "activity_name", "scene_identifier",
        "internal_toggle_maximize"]),
      webview: facility("webview", ["get_all_webviews", "webview_position", "webview_size",
        "internal_toggle_devtools"]),
      image: Object.freeze({
        ...commandsOf("image", ["from_path", "rgba", "size"]),
        new: ({ rgba, width, height } = {}) =>
          invoke("plugin:image|new", { rgba: byteList(rgba), width, height }),
        fromBytes: ({ bytes } = {}) => invoke("plugin:image|from_bytes", { bytes: byteList(bytes) }),
      }),
      menu: facility("menu", ["new", "append", "prepend", "insert", "remove", "remove_at",
        "items", "get", "popup", "create_default", "set_as_app_menu", "set_as_window_menu",
        "set_as_help_menu_for_nsapp", "set_as_windows_menu_for_nsapp", "text", "set_text",
        "is_enabled", "set_enabled", "set_accelerator", "is_checked", "set_checked", "set_icon"]),
      tray: facility("tray", ["new", "get_by_id", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click",
        "set_temp_dir_path", "set_tooltip", "set_title", "set_visible"]),
      resources: facility("resources", ["close"]),
    },
  });
})();
)JS";

// Adds the opener member to the object that kGlobalInterface defined. It returns early when that
// object is missing or already has an opener, so a second run changes nothing. The new member can
// be neither reassigned nor deleted, as defineProperty's defaults make it read-only and fixed, and
// the object it holds is frozen. The caller's openWith argument travels under the key "with", the
// name the native command reads. A single path is wrapped in a list, so "a.txt" is sent as
// ["a.txt"], because reveal_item_in_dir reads "paths" as a list of strings.
constexpr const char* kOpenerAddition = R"JS((() => {
  const api = window.__CORVANE__;
  if (!api || api.opener) return;
  const invoke = api.core.invoke;
  Object.defineProperty(api, "opener", {
    value: Object.freeze({
      openUrl: (url, openWith) => invoke("plugin:opener|open_url", { url, with: openWith }),
      openPath: (path, openWith) => invoke("plugin:opener|open_path", { path, with: openWith }),
      revealItemInDir: (paths) =>
        invoke("plugin:opener|reveal_item_in_dir", { paths: Array.isArray(paths) ? paths : [paths] }),
    }),
  });
})();
)JS";

}  // namespace

// Copies both constants into a new vector on each call. The order of the two matters: the opener
// script looks for window.__CORVANE__ the moment it runs and gives up without it, so swapped
// scripts would leave a page with every facility except opener. Both must also run after the
// script that sets window.__CORVANE_INTERNALS__; without that object the first returns early and
// the second then finds nothing to extend.
std::vector<std::string> corvanePageApiScripts() { return {kGlobalInterface, kOpenerAddition}; }

}  // namespace corvane
