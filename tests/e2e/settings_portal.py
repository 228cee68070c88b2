#!/usr/bin/python3
"""A stand-in for the desktop's settings service on a private session bus: it owns
org.freedesktop.portal.Desktop and answers org.freedesktop.portal.Settings for one setting,
org.freedesktop.appearance color-scheme, with the value it is given.

  settings_portal.py --address ADDRESS --value 'uint32 1' [--then 'uint32 2'] [--read-only]
                     [--silent] [--flood SECONDS]

Values are written in GVariant's text form, so that a test can give a wrong type ('int32 2',
"'dark'"). --read-only leaves out ReadOne, as services older than it are; --silent takes the
calls and never answers them. On SIGUSR1 the service changes the setting to the --then value and
says so in a SettingChanged signal. It prints "ready" once the name is its own, and one line per
call it gets ("call ReadOne org.freedesktop.appearance color-scheme")."""

import argparse
import signal
import sys
import time

import gi

gi.require_version("GLib", "2.0")
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

SERVICE = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
NAMESPACE = "org.freedesktop.appearance"
KEY = "color-scheme"

READ_ONE = """
    <method name="ReadOne">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>"""

INTERFACE_XML = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>{read_one}
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


def say(line):
    print(line, flush=True)


class SettingsService:
    def __init__(self, options):
        self.value = GLib.Variant.parse(None, options.value, None, None)
        self.then = options.then and GLib.Variant.parse(None, options.then, None, None)
        self.read_only = options.read_only
        self.silent = options.silent
        self.flood_seconds = options.flood
        self.unanswered = []  # kept, so that they are never answered
        self.loop = GLib.MainLoop()
        self.connection = Gio.DBusConnection.new_for_address_sync(
            options.address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        node = Gio.DBusNodeInfo.new_for_xml(
            INTERFACE_XML.format(read_one="" if self.read_only else READ_ONE))
        self.connection.register_object(PATH, node.interfaces[0], self.method_call,
                                        self.get_property, None)
        Gio.bus_own_name_on_connection(self.connection, SERVICE, Gio.BusNameOwnerFlags.NONE,
                                       lambda *_: say("ready"), self.name_lost)
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, self.change)
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, self.flood)
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, self.stop)

    def method_call(self, connection, sender, path, interface, method, parameters, invocation):
        space, key = parameters.unpack()
        say(f"call {method} {space} {key}")
        if self.silent:
            self.unanswered.append(invocation)
        elif (space, key) != (NAMESPACE, KEY):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound",
                                         "Requested setting not found")
        elif method == "Read":
            # Read's answer is the value in one more variant.
            invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", self.value),)))
        else:
            invocation.return_value(GLib.Variant("(v)", (self.value,)))

    def get_property(self, connection, sender, path, interface, name):
        return GLib.Variant("u", 1 if self.read_only else 2)

    def change(self):
        if self.then is not None:
            self.value = self.then
            self.connection.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                                        GLib.Variant("(ssv)", (NAMESPACE, KEY, self.value)))
            self.connection.flush_sync(None)
            say("changed")
        return GLib.SOURCE_CONTINUE

    def flood(self):
        if self.then is None or not self.flood_seconds:
            return GLib.SOURCE_CONTINUE
        first = self.value
        sent = 0
        end = time.monotonic() + self.flood_seconds
        while sent % 2 == 0 or time.monotonic() < end:
            self.value = self.then if sent % 2 == 0 else first
            self.connection.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                                        GLib.Variant("(ssv)", (NAMESPACE, KEY, self.value)))
            sent += 1
        self.connection.flush_sync(None)
        say(f"flooded {sent}")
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
    parser.add_argument("--value", required=True, help="the setting, in GVariant text form")
    parser.add_argument("--then", help="the setting after SIGUSR1")
    parser.add_argument("--read-only", action="store_true", help="no ReadOne, only Read")
    parser.add_argument("--silent", action="store_true", help="never answer")
    parser.add_argument("--flood", type=float, help="seconds of changes to send on SIGUSR2")
    service = SettingsService(parser.parse_args())
    service.loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
