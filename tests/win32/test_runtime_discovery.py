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


class LoaderOverrideTest(WineTestCase):
    """The loader's variables beat what the program passes and what the registry says."""

    def test_variables_replace_folders(self):
        data_folder = ntpath.join(SCRATCH, "data from the variable")
        installed = self.runtime.machine_folder()
        fixed = self.runtime.fixed_folder()
        # Variable, its value, then the runtime folder, runtime type and data folder expected.
        cases = [
            ("WEBVIEW2_USER_DATA_FOLDER", data_folder, installed, 0, data_folder),
            ("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", fixed, fixed, 1, self.runtime.profile_folder()),
        ]
        for index, (variable, value, runtime, runtime_type, data) in enumerate(cases):
            with self.subTest(variable):
                # A registered runtime is there too: the variable must win over it.
                self.runtime.reset([self.runtime.register("machine", installed)])
                self.runtime.install_files(installed)
                self.runtime.install_files(fixed)
                self.run_program(closing(), name=f"override-{index}", **{variable: value})
                call = self.environment_call()
                self.assertEqual(call["dll"].casefold(), self.runtime.dll_path(runtime).casefold())
                self.assertEqual(call["runtimeType"], runtime_type)
                self.assertEqual(call["userDataFolder"], data)


if __name__ == "__main__":
    unittest.main()
