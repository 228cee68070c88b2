"""What the program shows outside its pages, read as assistive technology reads it: the
accessible objects of the program's windows (bars, labels, menus, dialogs) from the desktop's
accessibility service, printed as JSON. With --press NAME it also presses the first showing
push button or menu item of that name, as a screen reader's user would.

Runs with the test's session bus in DBUS_SESSION_BUS_ADDRESS; the page's own content (inside the
engine's document) is not walked."""

import argparse
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

SKIPPED_ROLES = {"document web", "document frame", "embedded"}
PRESSABLE_ROLES = {"push button", "menu item", "check menu item", "radio menu item"}


def walk(node, path, found, depth=0):
    if node is None or depth > 40:
        return
    try:
        role = node.get_role_name()
        name = node.get_name()
        states = node.get_state_set()
        showing = states.contains(Atspi.StateType.SHOWING)
        count = node.get_child_count()
    except gi.repository.GLib.Error:
        return
    entry = {"role": role, "name": name, "showing": showing,
             "enabled": states.contains(Atspi.StateType.ENABLED), "path": path}
    found.append((entry, node))
    if role in SKIPPED_ROLES:
        return
    for index in range(count):
        try:
            child = node.get_child_at_index(index)
        except gi.repository.GLib.Error:
            continue
        walk(child, path + [f"{role}:{name}"], found, depth + 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--application", default="corvane")
    parser.add_argument("--press")
    options = parser.parse_args()
    desktop = Atspi.get_desktop(0)
    found = []
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is not None and application.get_name() == options.application:
            walk(application, [], found)
    pressed = None
    if options.press:
        for entry, node in found:
            if (entry["name"] == options.press and entry["showing"]
                    and entry["role"] in PRESSABLE_ROLES):
                action = node.get_action_iface()
                pressed = bool(action and action.do_action(0))
                break
    json.dump({"objects": [entry for entry, _ in found], "pressed": pressed}, sys.stdout)


if __name__ == "__main__":
    main()
