"""Which runtime the program's built-in loader picks: registered per machine or per user, stale or
too old entries passed over, and the loader's environment overrides."""

import ntpath
import unittest
from collections import namedtuple

from wine_harness.case import WineTestCase, closing
from wine_harness.runtime_install import SCRATCH

# One registered runtime: the hive, whether its files are there, its version, its channel.
Entry = namedtuple("Entry", "hive files version channel", defaults=(True, None, "stable"))

OLDER_THAN_SUPPORTED = "80.0.361.48"  # below the oldest runtime the program can use


class RuntimeDiscoveryTest(WineTestCase):

    # Case, the registered runtimes in order, and the one the program must load.
    CASES = [
        ("per machine", [Entry("machine")], 0),
        ("per user only", [Entry("user")], 0),
        ("per machine before per user", [Entry("machine"), Entry("user")], 0),
        ("stale per-machine entry skipped", [Entry("machine", files=False), Entry("user")], 1),
        ("too old per-machine runtime skipped",
         [Entry("machine", version=OLDER_THAN_SUPPORTED), Entry("user")], 1),
        ("next channel after stale stable entries",
         [Entry("machine", files=False), Entry("user", files=False),
          Entry("machine", channel="beta")], 2),
    ]

    def folder_of(self, entry):
        if entry.channel == "beta":
            return self.runtime.beta_folder()
        if entry.hive == "machine":
            return self.runtime.machine_folder(entry.version)
        return self.runtime.user_folder(entry.version)

    def register(self, entries):
        self.runtime.reset([self.runtime.register(entry.hive, self.folder_of(entry), entry.channel)
                            for entry in entries])
        for entry in entries:
            if entry.files:
                self.runtime.install_files(self.folder_of(entry))

    def test_loads_the_first_usable_runtime(self):
        for index, (name, entries, chosen) in enumerate(self.CASES):
            with self.subTest(name):
                self.register(entries)
                self.run_program(closing(), name=f"discovery-{index}")
                call = self.environment_call()
                expected = self.runtime.dll_path(self.folder_of(entries[chosen]))
                self.assertEqual(call["dll"].casefold(), expected.casefold())
                self.assertEqual(call["runtimeType"], 0, "an installed runtime")
                self.assertIs(call["checkRunningInstance"], True)


POLICY_ROOT = r"Software\Policies\Microsoft\Edge\WebView2"


def policy(hive, name, value):
    """A reg command that sets the loader's policy `name` for corvane.exe, per machine (in the view
    the loader reads) or per user."""
    root, view = (r"HKLM", " /reg:32") if hive == "machine" else (r"HKCU", "")
    return f'reg add "{root}\\{POLICY_ROOT}\\{name}" /v corvane.exe /t REG_SZ /d "{value}" /f{view}'


def clear_policies():
    return [f'-reg delete "HKLM\\{POLICY_ROOT}" /f /reg:32', f'-reg delete "HKCU\\{POLICY_ROOT}" /f']


class LoaderOverrideTest(WineTestCase):
    """Wine runs every process elevated (its tokens, the linked limited one included, carry High
    integrity), so here the loader reads only what an administrator wrote: the machine's policy
    beats what the program passes and the registered runtime, while the variables and the user's
    policy, which a process of the user's could have set, count for nothing."""

    def setUp(self):
        super().setUp()
        self.installed = self.runtime.machine_folder()
        self.fixed = self.runtime.fixed_folder()
        self.runtime.reset([self.runtime.register("machine", self.installed)])
        self.runtime.install_files(self.installed)
        self.runtime.install_files(self.fixed)
        self.addCleanup(self.prefix.run_commands, clear_policies())

    def test_machine_policy_replaces_folders(self):
        data_folder = ntpath.join(SCRATCH, "data from the policy")
        # Policy, its value, then the runtime folder, runtime type and data folder expected.
        cases = [
            ("UserDataFolder", data_folder, self.installed, 0, data_folder),
            ("BrowserExecutableFolder", self.fixed, self.fixed, 1, self.runtime.profile_folder()),
        ]
        for index, (name, value, runtime, runtime_type, data) in enumerate(cases):
            with self.subTest(name):
                self.prefix.run_commands([*clear_policies(), policy("machine", name, value)])
                self.run_program(closing(), name=f"policy-{index}")
                call = self.environment_call()
                self.assertEqual(call["dll"].casefold(), self.runtime.dll_path(runtime).casefold())
                self.assertEqual(call["runtimeType"], runtime_type)
                self.assertEqual(call["userDataFolder"], data)

    def test_variables_and_user_policy_are_ignored(self):
        elsewhere = ntpath.join(SCRATCH, "data the user chose")
        self.prefix.run_commands([*clear_policies(),
                                  policy("user", "BrowserExecutableFolder", self.fixed),
                                  policy("user", "UserDataFolder", elsewhere)])
        # Variable, its value.
        cases = [
            ("WEBVIEW2_USER_DATA_FOLDER", elsewhere),
            ("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", self.fixed),
        ]
        for index, (variable, value) in enumerate(cases):
            with self.subTest(variable):
                self.run_program(closing(), name=f"ignored-{index}", **{variable: value})
                call = self.environment_call()
                self.assertEqual(call["dll"].casefold(),
                                 self.runtime.dll_path(self.installed).casefold())
                self.assertEqual(call["runtimeType"], 0, "the registered runtime")
                self.assertEqual(call["userDataFolder"], self.runtime.profile_folder())


if __name__ == "__main__":
    unittest.main()
