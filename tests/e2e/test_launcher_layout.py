"""The launcher page's column as it is laid out and drawn in the program's window."""

import subprocess
import unittest

from harness import DriverTestCase
from harness.processes import require_tool

# Where each element of the launcher is, in CSS pixels of its own document (scrolling included).
# arguments[0] is an iframe to measure inside, or null for the page itself.
_MEASURE = """
const doc = arguments[0] ? arguments[0].contentDocument : document;
const win = doc.defaultView;
const elements = {column: 'main.shell', logo: '.shell-logo', lead: '.shell-lead',
               label: '.shell-label', list: '#cvn-locale', button: '#cvn-continue'};
const rects = {};
for (const [name, selector] of Object.entries(elements)) {
  const r = doc.querySelector(selector).getBoundingClientRect();
  rects[name] = {left: r.left + win.scrollX, top: r.top + win.scrollY, width: r.width,
                 height: r.height, right: r.right + win.scrollX, bottom: r.bottom + win.scrollY};
}
return rects;
"""

# Layout works in fractions of a pixel; anything beyond this is a real difference.
_SLACK = 0.5

# The page's palette as drawn.
PAGE = (0x0A, 0x0A, 0x0C)
ACCENT = (0x00, 0xF0, 0xFF)


class Picture:
    """The pixels of a PNG, decoded through ImageMagick into 8-bit RGB."""

    def __init__(self, path):
        raw = subprocess.run([require_tool("convert", "imagemagick"), path, "-depth", "8",
                              "ppm:-"], check=True, capture_output=True, timeout=30).stdout
        # P6 header: magic, width, height, maximum value, then one whitespace byte.
        fields, offset = [], 0
        while len(fields) < 4:
            while raw[offset:offset + 1].isspace():
                offset += 1
            start = offset
            while not raw[offset:offset + 1].isspace():
                offset += 1
            fields.append(raw[start:offset])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"unexpected picture header {fields!r} from {path}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = raw[offset + 1:]

    def pixel(self, x, y):
        index = (int(y) * self.width + int(x)) * 3
        return tuple(self.data[index:index + 3])

    def count(self, predicate, left, top, right, bottom):
        return sum(1 for y in range(int(top), int(bottom)) for x in range(int(left), int(right))
                   if predicate(self.pixel(x, y)))


def _hex(colour):
    return "#" + "".join(f"{channel:02x}" for channel in colour)


def _near(colour, expected, tolerance=2):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def _lime(colour):
    # The wordmark's last letters (#a2ff00), with room for the edges' blending.
    red, green, blue = colour
    return 0x80 <= red <= 0xC8 and green >= 0xE0 and blue <= 0x50


class LauncherLayoutTest(DriverTestCase):

    def resize(self, width, height):
        self.driver.set_window_rect(width=width, height=height)
        self.wait_until(lambda: self.execute("return [innerWidth, innerHeight]") == [width, height],
                        message=f"a page area of {width} x {height} px after resizing the window")

    def measure(self, frame=None):
        return self.execute(_MEASURE, frame)

    def assertAbout(self, actual, expected, what):
        self.assertAlmostEqual(actual, expected, delta=_SLACK,
                               msg=f"{what}: {actual} px, expected {expected} px")

    def test_column_width_logo_size_and_spacing_follow_the_window_width(self):
        # 1280 is the window the program opens with; 360 keeps the full-size logo in a column
        # narrower than 420; at 300 the logo shrinks to 70 % of the width.
        for width in (1280, 360, 300):
            with self.subTest(width=width):
                self.resize(width, 800)
                rects = self.measure()
                column, logo = rects["column"], rects["logo"]
                column_width = min(width, 420)
                content_width = column_width - 2 * 24
                logo_size = min(220, 0.7 * width)

                self.assertAbout(column["width"], column_width, "column width")
                self.assertAbout(column["left"], (width - column_width) / 2, "column left edge")
                self.assertAbout(logo["width"], logo_size, "logo width")
                self.assertAbout(logo["height"], logo_size, "logo height")
                self.assertAbout(logo["left"] + logo["width"] / 2, width / 2, "logo centre")
                self.assertAbout(rects["lead"]["left"] + rects["lead"]["width"] / 2, width / 2,
                                 "lead text centre")
                for name in ("label", "list", "button"):
                    self.assertAbout(rects[name]["width"], content_width, f"{name} width")
                    self.assertAbout(rects[name]["left"], column["left"] + 24, f"{name} left edge")

                for upper, lower, gap in (("logo", "lead", 14), ("lead", "label", 14),
                                          ("label", "list", 14), ("list", "button", 22)):
                    self.assertAbout(rects[lower]["top"] - rects[upper]["bottom"], gap,
                                     f"space between {upper} and {lower}")

                # The content fits in 800 px, so the column fills the window and centres it.
                self.assertAbout(column["top"], 0, "column top")
                self.assertAbout(column["height"], 800, "column height")
                self.assertAbout(logo["top"] - column["top"],
                                 column["bottom"] - rects["button"]["bottom"],
                                 "space above the logo against space below the button")

    def test_short_window_scrolls_from_the_top_of_the_column(self):
        self.resize(1280, 300)
        rects = self.measure()
        column = rects["column"]
        scroll_height = self.execute("return document.documentElement.scrollHeight")
        self.assertGreater(scroll_height, 300, "the page does not grow beyond a short window")
        self.assertAbout(column["top"], 0, "column top in the document")
        self.assertAbout(rects["logo"]["top"], 24, "logo top in the document")
        self.assertAbout(column["height"], scroll_height, "column height against the document's")
        self.assertAbout(column["bottom"] - rects["button"]["bottom"], 24,
                         "padding below the button")

        scrolled = self.execute("scrollTo(0, document.documentElement.scrollHeight);"
                                "return [scrollY, document.getElementById('cvn-continue')"
                                ".getBoundingClientRect().bottom];")
        self.assertAbout(scrolled[0], scroll_height - 300, "scroll position at the bottom")
        self.assertAbout(scrolled[1], 300 - 24, "button bottom in the window, scrolled down")

    def test_label_shows_capitals_while_the_list_is_named_language(self):
        label = self.driver.find_element(".shell-label")
        self.assertEqual(label.css_value("text-transform"), "uppercase")
        self.assertEqual(label.text, "LANGUAGE", "the label as rendered")
        self.assertEqual(self.execute("return arguments[0].innerText", label), "LANGUAGE")
        self.assertEqual(self.execute("return arguments[0].textContent.trim()", label), "Language",
                         "the label's text in the document")

        select = self.driver.find_element("#cvn-locale")
        self.assertEqual(select.attribute("aria-label"), "Language")
        self.assertTrue(self.execute("return arguments[0].control === arguments[1]", label, select),
                        "the label is not tied to the list")
        self.assertEqual(self.driver.command("GET", f"/element/{select.id}/computedlabel"),
                         "Language", "the list's accessible name")

    def test_page_renders_completely_without_its_script(self):
        page = self.measure()
        # Same origin, so its document can be read, but no scripts: the page script never runs.
        frame = self.execute("""
            const frame = document.createElement('iframe');
            frame.setAttribute('sandbox', 'allow-same-origin');
            frame.style.cssText = 'position:fixed;left:0;top:0;width:1280px;height:800px;border:0';
            frame.addEventListener('load', () => { frame.dataset.loaded = 'yes'; });
            frame.src = '/';
            document.body.appendChild(frame);
            return frame;""")
        self.wait_until(lambda: self.execute(
                            "return arguments[0].dataset.loaded === 'yes' && "
                            "arguments[0].contentDocument.readyState === 'complete'", frame),
                        message="the launcher loaded in a script-less frame")
        state = self.execute("""
            const doc = arguments[0].contentDocument;
            const button = doc.getElementById('cvn-continue');
            return {url: doc.defaultView.location.href,
                    options: doc.getElementById('cvn-locale').options.length,
                    logoPixels: doc.querySelector('.shell-logo').naturalWidth,
                    buttonFill: getComputedStyle(button).backgroundColor};
            """, frame)
        self.assertEqual(state["url"], "corvane://localhost/")
        self.assertEqual(state["options"], 0, "the list was filled although no script ran")
        self.assertEqual(state["logoPixels"], 1024, "the logo image did not load")
        self.assertEqual(state["buttonFill"], "rgb(0, 240, 255)", "the style sheet did not apply")

        # Everything but the list's entries is the same as on the page whose script did run.
        bare = self.measure(frame)
        for name, rect in bare.items():
            with self.subTest(element=name):
                self.assertGreater(rect["width"] * rect["height"], 0, f"{name} has no area")
                for side in ("left", "top", "width", "height"):
                    self.assertAbout(rect[side], page[name][side], f"{name} {side}")

    def test_screen_shows_the_dark_launcher_at_the_start_size(self):
        self.assertEqual(self.execute("return [innerWidth, innerHeight]"), [1280, 800])
        self.wait_until(lambda: self.execute(
            "return document.querySelector('.shell-logo').complete && "
            "document.fonts.status === 'loaded'"), message="logo and fonts loaded")
        rects = self.measure()
        window = self.driver.window_rect()
        origin_x, origin_y = window["x"], window["y"]

        # The X server may show the finished page a little after the engine has laid it out.
        def drawn():
            picture = Picture(self.screenshot("launcher-1280x800"))
            logo = rects["logo"]
            return picture if picture.count(_lime, origin_x + logo["left"], origin_y + logo["top"],
                                             origin_x + logo["right"],
                                             origin_y + logo["bottom"]) > 50 else None
        picture = self.wait_until(drawn, timeout=15, message="the logo's wordmark on screen")

        def at(x, y):
            return picture.pixel(origin_x + x, origin_y + y)

        for corner in ((4, 4), (1275, 4), (4, 795), (1275, 795)):
            self.assertTrue(_near(at(*corner), PAGE),
                            f"page at {corner} is {_hex(at(*corner))}, expected {_hex(PAGE)}")

        button = rects["button"]
        middle = (button["top"] + button["bottom"]) / 2
        for x in (button["left"] + 8, button["right"] - 8):
            self.assertTrue(_near(at(x, middle), ACCENT),
                            f"button at ({x}, {middle}) is {_hex(at(x, middle))}, "
                            f"expected {_hex(ACCENT)}")

        # The list is a dark field with the chosen language ("English") in light text.
        listbox = rects["list"]
        fill = at(listbox["left"] + listbox["width"] / 2, listbox["top"] + 4)
        self.assertTrue(_near(fill, (0x12, 0x12, 0x18)),
                        f"the list is not drawn in the page's #121218 ({_hex(fill)})")
        light_text = picture.count(lambda colour: min(colour) >= 0xC0,
                                   origin_x + listbox["left"] + 14, origin_y + listbox["top"] + 12,
                                   origin_x + listbox["left"] + 120,
                                   origin_y + listbox["bottom"] - 12)
        self.assertGreater(light_text, 0, "no light text in the list")

        # Nothing but the logo carries its lime green.
        stray = picture.count(_lime, origin_x, origin_y, origin_x + 1280, origin_y + 800) - \
            picture.count(_lime, origin_x + rects["logo"]["left"], origin_y + rects["logo"]["top"],
                          origin_x + rects["logo"]["right"], origin_y + rects["logo"]["bottom"])
        self.assertEqual(stray, 0, "lime green outside the logo")


if __name__ == "__main__":
    unittest.main()
