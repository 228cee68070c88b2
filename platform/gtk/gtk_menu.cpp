// Native menus from the shell's menu snapshots: pop-up menus over a window and a window's menu
// bar. Every menu widget owns a receiver that reports activations; the receiver goes with the
// widget, and the widgets go with the window, so no choice is reported for a window that is gone.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "gtk_backend.hpp"
#include "platform/gtk/gdk_keys.hpp"

namespace corvane {
namespace {

constexpr const char* kReceiverKey = "corvane-menu-receiver";

struct MenuReceiver {
  MenuActivated activated;
  // A pop-up reports nothing once it is being destroyed.
  bool destroyed = false;
  // A pop-up's window, which destroys the pop-up with itself while it is open.
  GtkWidget* owner = nullptr;
  gulong ownerDestroyHandler = 0;
};

void deleteReceiver(gpointer data) { delete static_cast<MenuReceiver*>(data); }

MenuReceiver* receiverOf(GtkWidget* menu) {
  return static_cast<MenuReceiver*>(g_object_get_data(G_OBJECT(menu), kReceiverKey));
}

// The menu widget owns its receiver; it is freed when the widget's last reference goes.
MenuReceiver* attachReceiver(GtkWidget* menu, MenuActivated activated) {
  auto* receiver = new MenuReceiver{};
  receiver->activated = std::move(activated);
  g_object_set_data_full(G_OBJECT(menu), kReceiverKey, receiver, deleteReceiver);
  return receiver;
}

// The portable key values are GDK's own.
static_assert(
    std::size(kNamedKeyvals) == 18 && keyvalNames(GDK_KEY_Return, NamedKey::Enter) &&
    keyvalNames(GDK_KEY_Tab, NamedKey::Tab) && keyvalNames(GDK_KEY_space, NamedKey::Space) &&
    keyvalNames(GDK_KEY_BackSpace, NamedKey::Backspace) &&
    keyvalNames(GDK_KEY_Delete, NamedKey::Delete) &&
    keyvalNames(GDK_KEY_Insert, NamedKey::Insert) &&
    keyvalNames(GDK_KEY_Escape, NamedKey::Escape) && keyvalNames(GDK_KEY_Home, NamedKey::Home) &&
    keyvalNames(GDK_KEY_End, NamedKey::End) && keyvalNames(GDK_KEY_Page_Up, NamedKey::PageUp) &&
    keyvalNames(GDK_KEY_Page_Down, NamedKey::PageDown) && keyvalNames(GDK_KEY_Up, NamedKey::Up) &&
    keyvalNames(GDK_KEY_Down, NamedKey::Down) && keyvalNames(GDK_KEY_Left, NamedKey::Left) &&
    keyvalNames(GDK_KEY_Right, NamedKey::Right) && keyvalNames(GDK_KEY_KP_Enter, NamedKey::Enter) &&
    keyvalNames(GDK_KEY_ISO_Enter, NamedKey::Enter) &&
    keyvalNames(GDK_KEY_ISO_Left_Tab, NamedKey::Tab));
static_assert(kKeyvalF1 == GDK_KEY_F1 && GDK_KEY_F24 == GDK_KEY_F1 + kFunctionKeys - 1);
// The letters, digits and punctuation that name keys have the values of their characters.
static_assert(GDK_KEY_a == 'a' && GDK_KEY_z == 'z' && GDK_KEY_A == 'A' && GDK_KEY_Z == 'Z' &&
              GDK_KEY_0 == '0' && GDK_KEY_9 == '9' && GDK_KEY_plus == '+' && GDK_KEY_minus == '-' &&
              GDK_KEY_equal == '=' && GDK_KEY_comma == ',' && GDK_KEY_period == '.' &&
              GDK_KEY_slash == '/' && GDK_KEY_backslash == '\\' && GDK_KEY_semicolon == ';' &&
              GDK_KEY_apostrophe == '\'' && GDK_KEY_grave == '`' && GDK_KEY_bracketleft == '[' &&
              GDK_KEY_bracketright == ']');

}  // namespace

// A key event as the portable matching reads it: the key as its cap shows it (the keyboard's
// first level), what it typed, and the modifiers held.
KeyPress keyPressOf(const GdkEventKey& event) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event.window));
  guint base = event.keyval;
  gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode, GdkModifierType(0),
                                      event.group, &base, nullptr, nullptr, nullptr);
  GdkModifierType state = GdkModifierType(event.state);
  gdk_keymap_add_virtual_modifiers(keymap, &state);
  unsigned modifiers = 0;
  if (state & GDK_SHIFT_MASK) modifiers |= kModShift;
  if (state & GDK_CONTROL_MASK) modifiers |= kModControl;
  if (state & GDK_MOD1_MASK) modifiers |= kModAlt;
  if (state & GDK_SUPER_MASK) modifiers |= kModSuper;
  // Letters by GDK's case rules: a few of other scripts have a Latin capital (the dotless i).
  return keyPressOfKeyvals(gdk_keyval_to_upper(base), gdk_keyval_to_upper(event.keyval), modifiers);
}

namespace {

// Before the window's own handling (mnemonics, the focused web view): the shell's own keys and a
// menu bar's shortcut win over the page, as a desktop application's do.
gboolean onKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  const auto state = lockWindow(data);
  if (!state) return FALSE;
  return state->backend->keyPressed(*state, keyPressOf(*event)) ? TRUE : FALSE;
}

GdkModifierType modifiersFor(unsigned modifiers) {
  unsigned mask = 0;
  if (modifiers & kModShift) mask |= GDK_SHIFT_MASK;
  if (modifiers & kModControl) mask |= GDK_CONTROL_MASK;
  if (modifiers & kModAlt) mask |= GDK_MOD1_MASK;
  if (modifiers & kModSuper) mask |= GDK_SUPER_MASK;
  return static_cast<GdkModifierType>(mask);
}

// Reports one entry's activation to the receiver of the menu it was built for.
struct ItemTarget {
  MenuReceiver* receiver;
  ResourceId rid;
};

void onItemActivated(GtkMenuItem*, gpointer data) {
  const auto* target = static_cast<const ItemTarget*>(data);
  const MenuReceiver* receiver = target->receiver;
  if (!receiver->destroyed && receiver->activated) receiver->activated(target->rid);
}

// The icon's picture, as the shell fitted it to the menu's icon size; nothing for an empty icon.
GtkWidget* iconImage(const std::shared_ptr<const ImageData>& icon) {
  if (!icon || icon->width == 0 || icon->height == 0 ||
      icon->rgba.size() != std::size_t(icon->width) * icon->height * 4)
    return nullptr;
  const int width = static_cast<int>(icon->width);
  const int height = static_cast<int>(icon->height);
  // The pixbuf borrows the pixels and keeps the image alive while it does.
  auto* keep = new std::shared_ptr<const ImageData>(icon);
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_data(
      icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4,
      [](guchar*, gpointer data) { delete static_cast<std::shared_ptr<const ImageData>*>(data); },
      keep));
  return gtk_image_new_from_pixbuf(pixbuf.get());
}

// An item with its picture before the label; the label still shows the accelerator.
GtkWidget* iconItem(const MenuEntry& entry, GtkAccelLabel** label) {
  GtkWidget* item = gtk_menu_item_new();
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  if (GtkWidget* image = iconImage(entry.icon))
    gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
  GtkWidget* text = gtk_accel_label_new(entry.text.c_str());
  gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
  gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(text), item);
  gtk_box_pack_start(GTK_BOX(box), text, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(item), box);
  *label = GTK_ACCEL_LABEL(text);
  return item;
}

void fillMenu(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, MenuReceiver* receiver);

GtkWidget* buildItem(const MenuEntry& entry, MenuReceiver* receiver) {
  if (entry.separator) return gtk_separator_menu_item_new();
  GtkWidget* item = nullptr;
  GtkAccelLabel* label = nullptr;
  switch (entry.kind) {
    case MenuKind::Check:
      item = gtk_check_menu_item_new_with_label(entry.text.c_str());
      // Before any handler is connected: setting the state is not a choice.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), entry.checked);
      break;
    case MenuKind::Icon:
      item = iconItem(entry, &label);
      break;
    default:
      item = gtk_menu_item_new_with_label(entry.text.c_str());
      break;
  }
  if (!label) label = GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item)));
  gtk_widget_set_sensitive(item, entry.enabled);

  if (entry.kind == MenuKind::Menu || entry.kind == MenuKind::Submenu) {
    GtkWidget* submenu = gtk_menu_new();
    fillMenu(GTK_MENU_SHELL(submenu), entry.items, receiver);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    return item;
  }
  if (entry.accelerator) {
    const guint keyval = keyvalOfKeyName(entry.accelerator->key);
    const GdkModifierType modifiers = modifiersFor(entry.accelerator->modifiers);
    // Shown only: the window's key presses are matched against the bar (watchShortcuts).
    if (keyval != 0) gtk_accel_label_set_accel(label, keyval, modifiers);
  }
  // Only "activate": a check item's own toggle is not a second report.
  g_signal_connect_data(
      item, "activate", G_CALLBACK(onItemActivated), new ItemTarget{receiver, entry.rid},
      [](gpointer data, GClosure*) { delete static_cast<ItemTarget*>(data); }, GConnectFlags(0));
  return item;
}

void fillMenu(GtkMenuShell* shell, const std::vector<MenuEntry>& entries, MenuReceiver* receiver) {
  for (const MenuEntry& entry : entries) gtk_menu_shell_append(shell, buildItem(entry, receiver));
}

// The item at `position` in a menu; null past its end.
GtkWidget* itemAt(GtkWidget* menu, std::size_t position) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  auto* item = static_cast<GtkWidget*>(g_list_nth_data(items, static_cast<guint>(position)));
  g_list_free(items);
  return item;
}

// The menu a bar update's path leads to: the submenu of the item at each position in turn.
GtkWidget* menuAt(GtkWidget* bar, const std::vector<std::size_t>& path) {
  GtkWidget* menu = bar;
  for (std::size_t position : path) {
    GtkWidget* item = itemAt(menu, position);
    menu =
        item && GTK_IS_MENU_ITEM(item) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(item)) : nullptr;
    if (!menu) return nullptr;
  }
  return menu;
}

// A submenu's item keeps its submenu and takes the new text and state; any other item is made
// again in its place.
void changeItem(GtkWidget* menu, GtkWidget* old, std::size_t position, const MenuEntry& entry,
                MenuReceiver* receiver) {
  if (entry.kind == MenuKind::Submenu) {
    gtk_menu_item_set_label(GTK_MENU_ITEM(old), entry.text.c_str());
    gtk_widget_set_sensitive(old, entry.enabled);
    return;
  }
  GtkWidget* item = buildItem(entry, receiver);
  gtk_widget_destroy(old);
  gtk_menu_shell_insert(GTK_MENU_SHELL(menu), item, static_cast<gint>(position));
  gtk_widget_show_all(item);
}

// --- Pop-up menus ------------------------------------------------------------------------------

// The choice, if any, is reported right after "deactivate" in the same turn of the loop; the
// menu goes on the next one.
gboolean destroyPopup(gpointer data) {
  GtkWidget* menu = GTK_WIDGET(data);
  if (!receiverOf(menu)->destroyed) gtk_widget_destroy(menu);
  return G_SOURCE_REMOVE;
}

void onPopupDeactivated(GtkMenuShell* menu, gpointer) {
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, destroyPopup, g_object_ref(menu), g_object_unref);
}

void onPopupOwnerDestroyed(GtkWidget*, gpointer menu) { gtk_widget_destroy(GTK_WIDGET(menu)); }

// Runs once: the first destruction disconnects it. The widget lives until this handler returns.
void onPopupDestroyed(GtkWidget* menu, gpointer) {
  MenuReceiver* receiver = receiverOf(menu);
  receiver->destroyed = true;
  if (receiver->owner) g_signal_handler_disconnect(receiver->owner, receiver->ownerDestroyHandler);
  receiver->owner = nullptr;
  g_object_unref(menu);
}

// Where the menu opens, in the coordinates of the window's own GDK window: the page's point,
// scaled by the view's zoom, or the pointer.
GdkRectangle popupAnchor(GtkWindowState& state, const MenuPlacement& at) {
  GdkRectangle rect{0, 0, 1, 1};
  GdkWindow* area = gtk_widget_get_window(state.window);
  if (at.x && at.y) {
    const double zoom = webkit_web_view_get_zoom_level(state.webView);
    gtk_widget_translate_coordinates(GTK_WIDGET(state.webView), state.window,
                                     int(std::lround(*at.x * zoom)), int(std::lround(*at.y * zoom)),
                                     &rect.x, &rect.y);
  } else {
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(area));
    gdk_window_get_device_position(area, gdk_seat_get_pointer(seat), &rect.x, &rect.y, nullptr);
  }
  return rect;
}

}  // namespace

void watchShortcuts(const std::shared_ptr<GtkWindowState>& state) {
  connectWeak(state->window, "key-press-event", G_CALLBACK(onKeyPress), state);
}

Result<void> GtkBackend::doPopupMenu(const std::shared_ptr<BackendWindow>& window,
                                     std::vector<MenuEntry> entries, MenuPlacement at,
                                     MenuActivated activated) {
  const auto state = gtkWindow(window);
  if (!gtk_widget_get_mapped(state->window))
    return makeError("the window is not shown: " + state->label);

  // Ours until it is destroyed: a menu attached to no widget stays floating, and nobody else
  // would drop it.
  GtkWidget* menu = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
  MenuReceiver* receiver = attachReceiver(menu, std::move(activated));
  fillMenu(GTK_MENU_SHELL(menu), entries, receiver);
  gtk_menu_set_screen(GTK_MENU(menu), gtk_widget_get_screen(state->window));
  receiver->owner = state->window;
  receiver->ownerDestroyHandler =
      g_signal_connect(state->window, "destroy", G_CALLBACK(onPopupOwnerDestroyed), menu);
  g_signal_connect(menu, "destroy", G_CALLBACK(onPopupDestroyed), nullptr);
  g_signal_connect(menu, "deactivate", G_CALLBACK(onPopupDeactivated), nullptr);
  gtk_widget_show_all(menu);

  const GdkRectangle anchor = popupAnchor(*state, at);
  GdkWindow* area = gtk_widget_get_window(state->window);
  // A page's call, not an input event, opens this menu. GTK wants the event that did (and warns
  // without one): an event of no kind, over the window, from the pointer, at no particular time.
  GdkEvent* trigger = gdk_event_new(GDK_NOTHING);
  trigger->any.window = GDK_WINDOW(g_object_ref(area));
  gdk_event_set_device(
      trigger, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(area))));
  gtk_menu_popup_at_rect(GTK_MENU(menu), area, &anchor, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  gdk_event_free(trigger);
  // GTK gives up on a menu whose pointer and keyboard grab is refused (another grab holds them).
  if (!gtk_widget_get_mapped(menu)) {
    gtk_widget_destroy(menu);
    return makeError("the menu could not be shown: the pointer or keyboard is held elsewhere");
  }
  return {};
}

Result<void> GtkBackend::doSetWindowMenu(const std::shared_ptr<BackendWindow>& window) {
  const auto state = gtkWindow(window);
  if (GtkWidget* old = std::exchange(state->menuBarWidget, nullptr))
    gtk_widget_destroy(gtk_widget_get_ancestor(old, GTK_TYPE_SCROLLED_WINDOW));
  if (!window->menuBar) return {};

  GtkWidget* bar = gtk_menu_bar_new();
  // The bar's items report through the window's current callback, as its shortcuts do.
  MenuReceiver* receiver =
      attachReceiver(bar, [this, weak = std::weak_ptr<GtkWindowState>(state)](ResourceId entry) {
        if (const auto state = weak.lock()) activateMenuBarItem(*state, entry);
      });
  fillMenu(GTK_MENU_SHELL(bar), *window->menuBar, receiver);
  // A bar asks for the width of all its titles side by side, which a page's long ones would force
  // on the window (wider than any screen, and each resize of that window and its page a long
  // turn of the UI thread): held in a scrolled window without a bar of its own, it asks for none,
  // and titles past the window's edge are cut off, as they would be off-screen.
  GtkWidget* holder = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(holder), GTK_POLICY_EXTERNAL,
                                 GTK_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(holder), bar);
  // The view is packed at the end, so the bar goes above it.
  gtk_box_pack_start(GTK_BOX(state->content), holder, FALSE, FALSE, 0);
  gtk_widget_show_all(holder);
  state->menuBarWidget = bar;
  return {};
}

Result<void> GtkBackend::doUpdateWindowMenu(const std::shared_ptr<BackendWindow>& window,
                                            const MenuBarUpdate& update) {
  const auto state = gtkWindow(window);
  GtkWidget* menu = state->menuBarWidget ? menuAt(state->menuBarWidget, update.menu) : nullptr;
  if (!menu) return makeError("the native menu bar has no such menu");
  MenuReceiver* receiver = receiverOf(state->menuBarWidget);
  switch (update.kind) {
    case MenuBarUpdate::Kind::Insert:
      for (std::size_t i = 0; i < update.entries.size(); ++i) {
        GtkWidget* item = buildItem(update.entries[i], receiver);
        gtk_menu_shell_insert(GTK_MENU_SHELL(menu), item, static_cast<gint>(update.position + i));
        gtk_widget_show_all(item);
      }
      break;
    case MenuBarUpdate::Kind::Remove:
    case MenuBarUpdate::Kind::Change: {
      GtkWidget* item = itemAt(menu, update.position);
      if (!item) return makeError("the native menu bar has no such item");
      if (update.kind == MenuBarUpdate::Kind::Remove)
        gtk_widget_destroy(item);
      else
        changeItem(menu, item, update.position, update.entries.front(), receiver);
      break;
    }
  }
  return {};
}

std::uint32_t GtkBackend::doMenuIconSize(const std::shared_ptr<BackendWindow>&) const {
  int size = kDefaultMenuIconSize;
  gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &size, nullptr);
  return static_cast<std::uint32_t>(size);
}

}  // namespace corvane
