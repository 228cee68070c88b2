#!/usr/bin/python3
"""A stand-in for the desktop's notification service on a private session bus: it owns
org.freedesktop.Notifications and answers its methods as a desktop does.

  notification_service.py --address ADDRESS [--plain]

It says it reads markup in bodies ("body-markup") unless --plain is given. It prints "ready" once
the name is its own and one JSON line per call: {"call": "Notify", "app_name": ..., "icon": ...,
"summary": ..., "body": ..., "actions": [...], "hints": {...}, "id": n} or
{"call": "CloseNotification", "id": n}. On SIGUSR1 the user clicks the last notification shown
(ActionInvoked with "default"); on SIGUSR2 the user dismisses it (NotificationClosed, reason 2).
"""

import argparse
import json
import signal
import sys

import gi

gi.require_version("GLib", "2.0")
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SERVICE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTERFACE = "org.freedesktop.Notifications"

INTERFACE_XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification">
      <arg type="u" name="id" direction="in"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
  </interface>
</node>
"""

# Why a notification closed, as the service reports it.
DISMISSED_BY_USER = 2
CLOSED_BY_CALL = 3


def say(record):
    print(record if isinstance(record, str) else json.dumps(record), flush=True)


class NotificationService:
    def __init__(self, options):
        self.capabilities = ["actions", "body"] + ([] if options.plain else ["body-markup"])
        self.next_id = 1
        self.open = []
        self.loop = GLib.MainLoop()
        self.connection = Gio.DBusConnection.new_for_address_sync(
            options.address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        node = Gio.DBusNodeInfo.new_for_xml(INTERFACE_XML)
        self.connection.register_object(PATH, node.interfaces[0], self.method_call, None, None)
        Gio.bus_own_name_on_connection(self.connection, SERVICE, Gio.BusNameOwnerFlags.NONE,
                                       lambda *_: say("ready"), self.name_lost)
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, self.click)
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, self.dismiss)
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, self.stop)

    def method_call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "GetCapabilities":
            say({"call": method})
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "Notify":
            app_name, _, icon, summary, body, actions, hints, timeout = parameters.unpack()
            number = self.next_id
            self.next_id += 1
            self.open.append(number)
            say({"call": method, "app_name": app_name, "icon": icon, "summary": summary,
                 "body": body, "actions": actions, "hints": hints, "timeout": timeout,
                 "id": number})
            invocation.return_value(GLib.Variant("(u)", (number,)))
        elif method == "CloseNotification":
            (number,) = parameters.unpack()
            say({"call": method, "id": number})
            invocation.return_value(None)
            if number in self.open:
                self.open.remove(number)
                self.emit("NotificationClosed", GLib.Variant("(uu)", (number, CLOSED_BY_CALL)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "corvane tests", "1",
                                                            "1.2")))

    def emit(self, name, value):
        self.connection.emit_signal(None, PATH, INTERFACE, name, value)
        self.connection.flush_sync(None)

    def click(self):
        if self.open:
            self.emit("ActionInvoked", GLib.Variant("(us)", (self.open[-1], "default")))
            say("clicked")
        return GLib.SOURCE_CONTINUE

    def dismiss(self):
        if self.open:
            number = self.open.pop()
            self.emit("NotificationClosed", GLib.Variant("(uu)", (number, DISMISSED_BY_USER)))
            say("dismissed")
        return GLib.SOURCE_CONTINUE

    def name_lost(self, *_):
        say(f"could not own {SERVICE}")
        self.loop.quit()

    def stop(self):
        self.loop.quit()
        return GLib.SOURCE_REMOVE


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--address", required=True, help="the bus to serve on")
    parser.add_argument("--plain", action="store_true", help="no markup in bodies")
    service = NotificationService(parser.parse_args())
    service.loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
