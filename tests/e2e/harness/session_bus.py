"""A private session bus for a test (no service files: nothing of the machine's starts on it), and
waiting for a line from a helper process such as a stand-in desktop service."""

import os

from .processes import HarnessError, ManagedProcess, require_tool

# A session bus of the test's own: no service files, so nothing of the machine's is started on it.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class PrivateBusMixin:
    """For a test case: start_bus() runs a bus of the test's own in its sandbox."""

    def start_bus(self, socket):
        config = os.path.join(self.sandbox, "session-bus.conf")
        with open(config, "w") as stream:
            stream.write(BUS_CONFIG.format(socket=socket))
        bus = ManagedProcess([require_tool("dbus-daemon", "dbus"), f"--config-file={config}",
                              "--nofork", "--print-address=1"],
                             env={"PATH": os.environ.get("PATH", "/usr/bin:/bin")},
                             stdout_path=self.artifact_path("bus.stdout"),
                             stderr_path=self.artifact_path("bus.stderr"))
        self.addCleanup(bus.stop)
        return self.wait_for_line(bus, lambda line: line.startswith("unix:"), "bus address")

    def wait_for_line(self, process, matches, what, timeout=15.0):
        def found():
            if process.poll() is not None:
                raise HarnessError(f"{what} ended with {process.returncode}: "
                                   + process.read_stderr()[-2000:])
            return next((line for line in process.read_stdout().splitlines() if matches(line)),
                        None)
        return self.wait_until(found, timeout=timeout, message=what, ignoring=())
