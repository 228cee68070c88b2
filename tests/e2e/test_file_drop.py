"""A file dragged from another program onto the window: the shell takes it, so the page does not
open the file, and listening pages hear of the drag as corvane://drag-* events. A link dragged from
another program holds no file: it is the engine's, and lands in the page as any drop would. A
script address is refused, since the engine would run it in the page.

The drag is a real one over X drag-and-drop: a small GTK program (drag_source.c) offers the file
or link as a URI list, and xdotool presses on it and carries the pointer over to the program's
window."""

import os
import subprocess
import time
import unittest
from pathlib import Path

from harness import DriverTestCase, Settings
from harness import x11
from harness.processes import ManagedProcess, require_tool

LAUNCHER_URL = "corvane://localhost/"
DRAG_EVENTS = ("corvane://drag-enter", "corvane://drag-over", "corvane://drag-drop",
               "corvane://drag-leave")

# Collects every drag event the page hears, in order, and marks the document so that a test can
# tell it is still the same one afterwards.
LISTEN = """
const done = arguments[arguments.length - 1];
const events = window.__CORVANE__.event;
window.__dragSeen = [];
window.__dragMark = arguments[1];
Promise.all(arguments[0].map((name) => events.listen(
    name, (e) => window.__dragSeen.push([name, e.payload]))))
  .then(() => done(true), (error) => done(String(error)));
"""

SEEN = "return window.__dragSeen || null"

LINK = "https://corvane.example/dragged-link"
# Spelled as the engine still reads it as a script address: it drops the tab, and a scheme's case
# does not matter.
SCRIPT = "Java\tScript:window.__droppedScript=true;void(0)"

# A text area over the middle of the launcher, for a dragged link to land in; the page's own drag
# events on it are kept, to show when the engine has the drag.
ADD_TEXT_AREA = """
const area = document.createElement('textarea');
area.id = 'drop-here';
area.style.cssText = 'position: fixed; left: 50%; top: 50%; width: 360px; height: 160px;'
  + ' margin: -80px 0 0 -180px; z-index: 2147483647';
window.__domDrag = [];
for (const name of ['dragenter', 'dragover', 'drop'])
  area.addEventListener(name, () => window.__domDrag.push(name));
document.body.appendChild(area);
const box = area.getBoundingClientRect();
return [box.left + box.width / 2, box.top + box.height / 2];
"""

# A drop zone of the page's own over the middle of the launcher, keeping what is dropped on it.
ADD_DROP_ZONE = """
const zone = document.createElement('div');
zone.style.cssText = 'position: fixed; left: 50%; top: 50%; width: 360px; height: 160px;'
  + ' margin: -80px 0 0 -180px; z-index: 2147483647; background: #ddd';
zone.addEventListener('dragover', (event) => event.preventDefault());
zone.addEventListener('drop', (event) => {
  event.preventDefault();
  window.__zoneGot = event.dataTransfer.getData('text/uri-list').trim();
});
document.body.appendChild(zone);
const box = zone.getBoundingClientRect();
return [box.left + box.width / 2, box.top + box.height / 2];
"""

SOURCE_SIZE = 200
# How far apart successive pointer positions are: the drag source and the receiving window
# follow the pointer only through motion events, and must see enough of them.
STEP = 40


class FileDropTest(DriverTestCase):

    def setUp(self):
        if not Settings.drag_source:
            self.skipTest("no drag source program given (run_e2e.py --drag-source)")
        super().setUp()
        self.xdotool = require_tool("xdotool", "xdotool")
        # A space and a non-ASCII letter, so that the path has to come back out of a URI.
        self.dropped = os.path.join(self.home, "drop me é.txt")
        with open(self.dropped, "w", encoding="utf-8") as stream:
            stream.write("not for the page\n")

        self.window = self.wait_for_window()
        self.page = self.window_rect(self.window)
        self.mark = f"drag-{os.getpid()}-{time.monotonic_ns()}"
        self.assertIs(self.execute_async(LISTEN, list(DRAG_EVENTS), self.mark), True)

    # --- Helpers ----------------------------------------------------------------------------
    def open_source(self, uri):
        """Starts the program to drag from, offering uri."""
        # Beside the program's window, so the press lands on the source and not on the page.
        source_at = (self.x_server.size[0] - SOURCE_SIZE - 20, 20)
        self.assertGreater(source_at[0], self.page[0] + self.page[2],
                           f"no room for the drag source beside the window at {self.page}")
        self.source = ManagedProcess(
            [Settings.drag_source, uri, *map(str, source_at)],
            env=self.environment(), stdout_path=self.artifact_path("drag-source.stdout"),
            stderr_path=self.artifact_path("drag-source.stderr"))
        self.addCleanup(self.source.stop)
        source_window = x11.wait_for_window(self.display, "^drag source$", process=self.source)
        self.source_rect = self.window_rect(source_window)

    def open_file_source(self):
        self.open_source(Path(self.dropped).as_uri())

    def window_rect(self, window):
        """(x, y, width, height) of a top-level window on the root window: with no window
        manager, its position is where it was placed."""
        completed = subprocess.run([self.xdotool, "getwindowgeometry", "--shell", str(window)],
                                   env={"DISPLAY": self.display}, capture_output=True, text=True,
                                   timeout=15)
        self.assertEqual(completed.returncode, 0, completed.stderr)
        fields = dict(line.split("=", 1) for line in completed.stdout.split() if "=" in line)
        return (int(fields["X"]), int(fields["Y"]), *x11.window_geometry(self.display, window))

    def pointer(self, *args):
        completed = subprocess.run([self.xdotool, *map(str, args)], env={"DISPLAY": self.display},
                                   capture_output=True, text=True, timeout=15)
        self.assertEqual(completed.returncode, 0, f"xdotool {args}: {completed.stderr}")

    def glide(self, start, end):
        """Moves the pointer from start to end in steps, pausing after each so that the X
        drag-and-drop messages of one step are through before the next."""
        (x0, y0), (x1, y1) = start, end
        steps = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / STEP))
        for step in range(1, steps + 1):
            self.pointer("mousemove", round(x0 + (x1 - x0) * step / steps),
                         round(y0 + (y1 - y0) * step / steps))
            time.sleep(0.03)

    def seen(self):
        return self.execute(SEEN)

    def seen_without_motion(self):
        return [[name, payload] for name, payload in self.seen() or []
                if name != "corvane://drag-over"]

    def source_lines(self):
        with open(self.artifact_path("drag-source.stdout"), encoding="utf-8") as stream:
            return stream.read().splitlines()

    def start_drag(self):
        """Presses on the source and starts a drag there; returns where the pointer is."""
        sx, sy, sw, sh = self.source_rect
        grab = (sx + sw // 2, sy + sh // 2)
        self.pointer("mousemove", *grab)
        time.sleep(0.1)
        self.pointer("mousedown", 1)
        # Past GTK's drag threshold while still on the source, so the drag starts there.
        self.glide(grab, (grab[0] - 30, grab[1] + 30))
        return grab[0] - 30, grab[1] + 30

    def start_drag_onto_page(self):
        """Presses on the source and carries a drag to the middle of the page; returns where
        the pointer is on the screen. The button stays down until the page has heard the drag
        enter, since "enter" goes out only once the file's path has come from the source."""
        px, py, pw, ph = self.page
        target = (px + pw // 2, py + ph // 2)
        self.glide(self.start_drag(), target)
        self.wait_until(
            lambda: [name for name, _ in self.seen_without_motion()] == ["corvane://drag-enter"],
            timeout=20, message="drag-enter heard by the page")
        # A little more motion over the page, as a hand would make before letting go.
        self.glide(target, (target[0] + 10, target[1] + 10))
        return target[0] + 10, target[1] + 10

    def assert_still_on_launcher(self):
        self.assertEqual(self.execute("return location.href"), LAUNCHER_URL)
        self.assertEqual(self.execute("return window.__dragMark || null"), self.mark,
                         "the page was replaced by another document")
        self.assertTrue(self.execute("return !!document.querySelector('#cvn-continue')"))

    def let_go(self):
        """Releases the button and waits until the source says how its drag ended."""
        self.pointer("mouseup", 1)
        self.wait_until(lambda: any(line.startswith(("drag-end", "drag-failed"))
                                    for line in self.source_lines()),
                        message="the drag ended at the source")

    def add_text_area(self):
        """Puts a text area over the middle of the page; returns its middle on the screen."""
        x, y = self.execute(ADD_TEXT_AREA)
        # In the page's own pixels, which are the screen's here (Xvfb's scale is 1).
        return self.page[0] + round(x), self.page[1] + round(y)

    def dom_drag(self):
        return self.execute("return window.__domDrag")

    def release_link_and_check_it_landed(self):
        self.let_go()
        self.wait_until(lambda: self.execute(
            "return document.querySelector('#drop-here').value"), timeout=10,
            message="the link in the text area")
        # Time for a navigation to the link, or a late shell event, to show up if there is one.
        time.sleep(1.0)

        self.assert_still_on_launcher()
        self.assertIn(LINK, self.execute("return document.querySelector('#drop-here').value"))
        self.assertIn("drop", self.dom_drag())
        self.assertEqual(self.seen(), [], "a link drag was reported as a file drag")
        self.assertIn("drag-end action=2", self.source_lines(),
                      "the drop did not end as a copy at the source")

    # --- Tests ------------------------------------------------------------------------------
    def test_dropped_file_goes_to_listeners_not_to_the_page(self):
        self.open_file_source()
        x, y = self.start_drag_onto_page()
        self.pointer("mouseup", 1)
        self.wait_until(lambda: any(line.startswith("drag-end") for line in self.source_lines()),
                        message="the drag ended at the source")
        self.wait_until(lambda: len(self.seen_without_motion()) >= 2,
                        message="drag-drop heard by the page")
        # Time for a navigation to the file, or a late "leave", to show up if there is one.
        time.sleep(1.0)

        self.assert_still_on_launcher()
        seen = self.seen_without_motion()
        # In the page's own pixels: the page fills the window, and Xvfb's scale is 1.
        position = {"x": x - self.page[0], "y": y - self.page[1]}
        self.assertEqual(seen[0][0], "corvane://drag-enter")
        self.assertEqual(seen[0][1]["paths"], [self.dropped])
        self.assertEqual(seen[1:], [["corvane://drag-drop",
                                     {"paths": [self.dropped], "position": position}]])
        motion = [payload for name, payload in self.seen() if name == "corvane://drag-over"]
        self.assertTrue(motion, "no drag-over while the pointer moved over the page")
        self.assertEqual(motion[-1], {"position": position})

    def test_drag_that_leaves_without_dropping(self):
        self.open_file_source()
        on_page = self.start_drag_onto_page()
        sx, sy, sw, sh = self.source_rect
        # Out to the empty screen below the source, where nothing takes drops.
        self.glide(on_page, (sx + sw // 2, sy + sh + 100))
        self.wait_until(lambda: len(self.seen_without_motion()) >= 2,
                        message="drag-leave heard by the page")
        self.let_go()
        time.sleep(1.0)

        self.assert_still_on_launcher()
        seen = self.seen_without_motion()
        self.assertEqual([name for name, _ in seen],
                         ["corvane://drag-enter", "corvane://drag-leave"])
        self.assertEqual(seen[0][1]["paths"], [self.dropped])
        self.assertIsNone(seen[1][1])

    def test_dragged_link_lands_in_a_text_area(self):
        self.open_source(LINK)
        target = self.add_text_area()
        # Over the page's edge first and on to the text area, as a hand would: the shell sees
        # the first motions, the engine every one after the shell has let go of the drag.
        self.glide(self.start_drag(), target)
        self.wait_until(lambda: "dragover" in self.dom_drag(), timeout=10,
                        message="the text area heard the drag")
        self.glide(target, (target[0] + 10, target[1] + 10))
        self.release_link_and_check_it_landed()

    def test_link_dropped_with_no_motion_after_the_first(self):
        self.open_source(LINK)
        target = self.add_text_area()
        # Up to just beside the window, then onto the text area in one motion: the engine never
        # sees a motion of its own before the drop, only the one the shell shows it again.
        beside = (self.page[0] + self.page[2] + 20, target[1])
        self.glide(self.start_drag(), beside)
        time.sleep(0.3)
        self.pointer("mousemove", *target)
        # Only "dragenter": the engine fires "dragover" at the second motion over the area.
        self.wait_until(lambda: "dragenter" in self.dom_drag(), timeout=10,
                        message="the text area heard the drag")
        self.release_link_and_check_it_landed()

    def test_dragged_script_address_is_refused(self):
        self.open_source(SCRIPT)
        px, py, pw, ph = self.page
        # Onto the page's background, where the engine would run a dropped script address.
        target = (px + 100, py + ph - 100)
        self.glide(self.start_drag(), target)
        # Time for the shell to have the URI list, so the drop comes after it knows the drag.
        time.sleep(1.0)
        self.glide(target, (target[0] + 10, target[1] - 10))
        self.let_go()
        time.sleep(1.0)

        self.assert_still_on_launcher()
        self.assertIsNone(self.execute("return window.__droppedScript || null"),
                          "the dropped script address ran in the launcher")
        self.assertEqual(self.seen(), [])
        self.assertIn("drag-end action=0", self.source_lines(), "the drop was not refused")

    def test_link_let_go_where_the_page_does_not_take_it_keeps_the_page(self):
        # On the page's background the engine would open the link in the launcher's place; a
        # drop zone of the page's own still gets it.
        for place in ("background", "drop zone"):
            with self.subTest(place=place):
                self.open_source(LINK)
                if place == "drop zone":
                    x, y = self.execute(ADD_DROP_ZONE)
                    target = (self.page[0] + round(x), self.page[1] + round(y))
                else:
                    target = (self.page[0] + 100, self.page[1] + self.page[3] - 100)
                self.glide(self.start_drag(), target)
                time.sleep(1.0)
                self.glide(target, (target[0] + 10, target[1] - 10))
                self.let_go()
                # Time for a navigation to the link to show up if there is one.
                time.sleep(1.0)

                self.assert_still_on_launcher()
                self.assertEqual(self.execute("return window.__zoneGot || null"),
                                 LINK if place == "drop zone" else None)
                self.assertEqual(self.seen(), [], "a link drag was reported as a file drag")
                self.source.stop()

if __name__ == "__main__":
    unittest.main()
