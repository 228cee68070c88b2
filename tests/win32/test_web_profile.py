"""What the program hands the runtime for its profile: the data folder, made in the prefix, and
the browser arguments, with and without the automation switch."""

import os
import unittest

from wine_harness.case import WineTestCase, closing

BROWSER_ARGUMENTS = ("--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"
                     " --autoplay-policy=no-user-gesture-required")


class WebProfileTest(WineTestCase):

    def test_data_folder_and_browser_arguments(self):
        profile = self.runtime.profile_folder()
        # MOVRA_WEBVIEW_AUTOMATION's value, and the data folder the runtime must get.
        cases = [
            (None, profile),
            ("true", None),   # driven by automation: the runtime's own default folder
            ("TRUE", profile),  # exactly "true" only
            ("1", profile),
        ]
        for index, (switch, data_folder) in enumerate(cases):
            with self.subTest(automation=switch):
                self.install_runtime()
                self.run_program(closing(), name=f"profile-{index}",
                                 MOVRA_WEBVIEW_AUTOMATION=switch)
                call = self.environment_call()
                self.assertEqual(call["userDataFolder"], data_folder)
                # Made before the web view exists, whether or not the runtime is told about it.
                self.assertTrue(os.path.isdir(self.prefix.unix_path(profile)),
                                f"{profile} was not made")
                options = call["options"]
                self.assertEqual(options["additionalBrowserArguments"], BROWSER_ARGUMENTS)
                # The SDK level the declarations follow, as four numbers.
                self.assertRegex(options["targetCompatibleBrowserVersion"] or "",
                                 r"^\d+\.\d+\.\d+\.\d+$")


if __name__ == "__main__":
    unittest.main()
