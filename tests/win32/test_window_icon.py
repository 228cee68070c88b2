"""The main window's icons as the system's shell asks for them: the small icon is the first image of
icons/icon.ico, opaque throughout, and there is no large icon, neither the window's nor its
class's."""

import unittest

from harness import icon_file
from wine_harness.case import WineTestCase, closing


class WindowIconTest(WineTestCase):

    def test_small_icon_is_the_window_icon_and_there_is_no_large_one(self):
        self.install_runtime()
        self.run_program(closing({"windowIcons": True}))
        icons = self.single("windowIcons")
        width, height, pixels = icon_file.window_icon()

        small = icons["small"]
        self.assertIsNotNone(small, "WM_GETICON ICON_SMALL answers no icon")
        self.assertEqual((small.get("width"), small.get("height"), small.get("bitsPerPixel")),
                         (width, height, 32), small)
        self.assertEqual(icon_file.pixel_differences(pixels, bytes.fromhex(small["pixels"])), "")
        mask_row = (width + 15) // 16 * 2
        self.assertEqual(bytes.fromhex(small["mask"]), bytes(mask_row * height),
                         "the mask marks every pixel opaque")
        others = {name: (icons[name] or {}).get("width", "?")
                  for name in ("big", "classIcon", "classSmallIcon") if icons[name] is not None}
        self.assertEqual(others, {}, "icons besides the small one (by width)")


if __name__ == "__main__":
    unittest.main()
