"""What a granted page can ask for without freezing the window or leaking into the next page, in
the real program from the launcher: the pixels of the largest picture, a menu that lists one item
twice, a menu of a hundred thousand items, menu icons made from large pictures, and pictures still
being decoded when the page reloads."""

import json
import os
import sys
import time

from harness import DriverTestCase
from harness.stalls import probe_env, stalls_between
from harness.icon_file import encode_png

ANSWER_LIMIT = 64 << 20  # bytes of an answer's text
DROPPED = "corvane: dropped an answer for a page that has been replaced"
BUDGET = 256 << 20  # bytes of pixels a window's pages may hold
ICON_BYTES = 16 * 16 * 4  # an icon as the menus show it

# Runs the calls one after another, items made in the page so that the driver need not carry
# them ("options": "items", or "submenus" for submenus of 199 of them; "rid": "menu" is the last
# menu made); each outcome lands in window.__outcomes as [outcome, milliseconds]: "ok" or the
# error.
TIMED_CHAIN = """
const invoke = window.__CORVANE__.core.invoke;
const [count, calls] = [arguments[0], JSON.parse(arguments[1])];
const items = Array.from({ length: count }, () => ({ kind: "MenuItem" }));
window.__outcomes = [];
(async () => {
  let menu = null;
  for (const [name, args] of calls) {
    if (args.options === "items") args.options = { items };
    if (args.options === "submenus") {
      const submenus = [];
      for (let at = 0; at < items.length; at += 199)
        submenus.push({ kind: "Submenu", items: items.slice(at, at + 199) });
      args.options = { items: submenus };
    }
    if (args.rid === "menu") args.rid = menu;
    const started = performance.now();
    try {
      const value = await invoke(name, args);
      if (name === "plugin:menu|new") menu = value[0];
      window.__outcomes.push(["ok", performance.now() - started]);
    } catch (error) {
      window.__outcomes.push([String(error), performance.now() - started]);
    }
  }
})();
"""

# Starts the calls, one after another, without waiting for them; each outcome lands in
# window.__outcomes as ["ok", value] or ["err", text]. Values are summarized (an array by its
# length) so that the check does not carry millions of numbers back.
START_CHAIN = """
const invoke = window.__CORVANE__.core.invoke;
window.__outcomes = [];
(async () => {
  let last = null;
  for (const [name, args] of JSON.parse(arguments[0])) {
    if (args.rid === "last") args.rid = last;
    try {
      const value = await invoke(name, args);
      last = value;
      window.__outcomes.push(["ok", Array.isArray(value) ? "array of " + value.length : value]);
    } catch (error) {
      window.__outcomes.push(["err", String(error)]);
    }
  }
})();
"""


class PageLimitsTest(DriverTestCase):
    test_timeout = 120.0

    def outcomes(self):
        return self.execute("return window.__outcomes")

    def test_pixels_of_the_largest_picture_keep_the_window_responsive(self):
        # 8192 x 4096 pixels as numbers would be half a gigabyte of answer: made on a worker and
        # refused by size there, while the window goes on answering.
        largest = list(encode_png(8192, 4096))
        self.execute(START_CHAIN, json.dumps([
            ["plugin:image|from_bytes", {"bytes": largest}],
            ["plugin:image|rgba", {"rid": "last"}],
            ["plugin:image|size", {"rid": "last"}],
        ]))
        slowest = 0.0
        while len(self.outcomes()) < 3:
            started = time.monotonic()
            self.execute("return document.title")
            slowest = max(slowest, time.monotonic() - started)
            time.sleep(0.05)
        self.assertLess(slowest, 1.0, "the window stopped answering while the pixels were made")
        made, pixels, size = self.outcomes()
        self.assertEqual(made[0], "ok", made)
        size_of_text = len('{"ok":true,"value":[]}') + 2 * 8192 * 4096 * 4 - 1
        self.assertEqual(pixels, ["err", f"the answer of {size_of_text} bytes is over the "
                                         f"bridge's limit of {ANSWER_LIMIT} bytes"])
        self.assertEqual(size, ["ok", {"width": 8192, "height": 4096}])
        # A picture whose pixels fit is answered in full.
        fits = self.call_all([["plugin:image|from_bytes", {"bytes": list(encode_png(64, 32))}]])
        self.assertEqual(fits[0][0], "ok", fits)
        self.execute(START_CHAIN, json.dumps([["plugin:image|rgba", {"rid": fits[0][1]}]]))
        self.wait_until(lambda: self.outcomes(), message="the small picture's pixels")
        self.assertEqual(self.outcomes(), [["ok", f"array of {64 * 32 * 4}"]])

    def test_an_item_listed_twice_is_refused_before_anything_is_built(self):
        # Each level listing its submenu twice would double the tree: 2^16 entries at 16 levels.
        refused = self.execute_async("""
const done = arguments[arguments.length - 1];
const menu = window.__CORVANE__.menu;
(async () => {
  const make = async (kind, options) => (await menu.new({ kind, options }))[0];
  const item = await make("MenuItem", { text: "Leaf" });
  const outcomes = [];
  const attempt = (promise) => promise.then(() => "made", (error) => String(error));
  outcomes.push(await attempt(make("Submenu", { text: "Twice", items: [item, item] })));
  const level = await make("Submenu", { text: "Level", items: [item] });
  outcomes.push(await attempt(make("Submenu", { text: "Up", items: [level, level] })));
  outcomes.push(await attempt(make("Submenu", { text: "Beside", items: [item, level] })));
  const bar = await make("Menu", { items: [level] });
  outcomes.push(await attempt(window.__CORVANE__.core.invoke("plugin:menu|append",
                                                             { rid: bar, items: [item] })));
  done(outcomes);
})().catch((error) => done(["failed: " + error]));
""")
        already = "the item is already in this menu"
        holds = "the submenu holds an item that is already in this menu"
        self.assertEqual(len(refused), 4, refused)
        for outcome, why in zip(refused, [already, already, holds, already]):
            self.assertTrue(outcome.startswith("invalid args `") and outcome.endswith(": " + why),
                            outcome)

    def run_timed(self, count, calls):
        """The outcomes of the calls, and the longest the window took to answer meanwhile."""
        self.execute(TIMED_CHAIN, count, json.dumps(calls))
        slowest = 0.0
        while len(self.outcomes()) < len(calls):
            started = time.monotonic()
            self.execute("return document.title")
            slowest = max(slowest, time.monotonic() - started)
            time.sleep(0.05)
        return self.outcomes(), slowest

    def test_a_hundred_thousand_menu_items_are_refused_at_once(self):
        # Checked one by one against all those before it, they took most of an hour; now the
        # request is refused at the limit of what one menu shows at once, and a tree at the
        # limit of items (five submenus of 199) is made and shown as the window's menu bar,
        # each while the window goes on answering.
        refused, slowest = self.run_timed(100_000, [
            ["plugin:menu|new", {"kind": "Menu", "options": "items"}],
            ["plugin:window|inner_size", {}],
        ])
        self.assertLess(slowest, 1.0, "the window stopped answering while the menu was checked")
        self.assertEqual(refused[0][0], "invalid args `options` for command `new`: the menu "
                                        "would show more than 200 items at once")
        # Well under a second on an idle machine, most of it the page's 2 MB request in transit;
        # the bound leaves room for a busy one and still catches a check that grows with the
        # square of the items.
        self.assertLess(refused[0][1], 5000, "the refusal took too long")
        self.assertEqual(refused[1][0], "ok")
        built, slowest = self.run_timed(995, [
            ["plugin:menu|new", {"kind": "Menu", "options": "submenus"}],
            ["plugin:menu|set_as_window_menu", {"rid": "menu"}],
            ["plugin:window|inner_size", {}],
        ])
        self.assertLess(slowest, 1.0, "the window stopped answering while the menu was shown")
        self.assertEqual([outcome for outcome, _ in built], ["ok", "ok", "ok"], built)
        self.assertLess(built[0][1], 5000, "making the menu took too long")

    def test_menu_icons_count_in_the_picture_budget_at_the_size_they_are_shown(self):
        # Three 4096 x 4096 pictures made into icons and closed: each icon keeps only its copy at
        # the menu's size, which counts until the icon goes. Two pictures of the largest size
        # fill the budget exactly, so with the icons held the second is one too many.
        picture = list(encode_png(4096, 4096))
        largest = list(encode_png(8192, 4096))
        icons = []
        for _ in range(3):
            [[status, rid]] = self.call_all([["plugin:image|from_bytes", {"bytes": picture}]])
            self.assertEqual(status, "ok", rid)
            [[status, icon], [closed, _]] = self.call_all([
                ["plugin:menu|new", {"kind": "Icon", "options": {"text": "I", "icon": rid}}],
                ["plugin:resources|close", {"rid": rid}],
            ])
            self.assertEqual((status, closed), ("ok", "ok"), icon)
            icons.append(icon[0])
        # One after the other: two at once would race for the last room.
        [first] = self.call_all([["plugin:image|from_bytes", {"bytes": largest}]])
        self.assertEqual(first[0], "ok", first)
        [second] = self.call_all([["plugin:image|from_bytes", {"bytes": largest}]])
        held = 2 * 8192 * 4096 * 4 + 3 * ICON_BYTES
        self.assertEqual(second, ["err", f"too many picture bytes in this window: its pictures "
                                         f"would hold {held} bytes, the limit is {BUDGET}; close "
                                         f"some with resources.close"])
        self.call_all([["plugin:resources|close", {"rid": icon}] for icon in icons])
        [again] = self.call_all([["plugin:image|from_bytes", {"bytes": largest}]])
        self.assertEqual(again[0], "ok", again)

    def test_pictures_decoded_across_a_reload_stay_with_the_old_page(self):
        # Four pictures of 64 MiB (all within the window's budget) are decoding, two at a time,
        # when the page reloads: the ones that finish after the new page came are freed, and
        # their answers have no page to go to.
        picture = list(encode_png(4096, 4096))
        self.execute("""
const invoke = window.__CORVANE__.core.invoke;
window.__oldPage = true;
for (let i = 0; i < 4; ++i) invoke("plugin:image|from_bytes", { bytes: arguments[0] });
setTimeout(() => location.reload(), 50);
""", picture)
        self.wait_until(lambda: self.execute("return document.readyState === 'complete' && "
                                             "!window.__oldPage"),
                        timeout=30, message="the reloaded page")
        self.wait_until(lambda: DROPPED in self.program_stderr(), timeout=30,
                        message="a picture finished after the reload")
        # The decodes take well under a second each; by now every one has ended.
        time.sleep(3)
        # Ids are never handed out twice: a picture of the old page that had landed here would
        # hold an id below the one the new page gets now.
        [[status, newest]] = self.call_all([["plugin:image|new",
                                             {"rgba": [0, 0, 0, 0], "width": 1, "height": 1}]])
        self.assertEqual(status, "ok", f"the new page has no room for a picture: {newest}")
        held = self.call_all([["plugin:image|size", {"rid": rid}] for rid in range(1, newest)])
        self.assertEqual([answer for answer in held if answer[0] == "ok"], [],
                         "the new page holds a picture it never made")


# Asks for the pixels of one picture `count` times at once and, until every answer has come,
# for the window's size again and again; window.__answers holds each answer's length or error,
# window.__sizes the outcome of each size request.
MANY_PIXELS = """
const invoke = window.__CORVANE__.core.invoke;
const [rid, count] = [arguments[0], arguments[1]];
window.__answers = [];
window.__sizes = [];
for (let i = 0; i < count; ++i)
  invoke("plugin:image|rgba", { rid }).then(
      (pixels) => window.__answers.push(pixels.length + ":" + pixels[pixels.length - 1]),
      (error) => window.__answers.push(String(error)));
(async () => {
  while (window.__answers.length < count) {
    await invoke("plugin:window|inner_size", {}).then(() => window.__sizes.push("ok"),
                                                       (error) => window.__sizes.push(String(error)));
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
})();
"""


class PageAnswersTest(DriverTestCase):
    """Answers near the bridge's limit, several at once: the window's UI thread goes on taking
    turns (a probe loaded into the program records every gap over 50 ms between them)."""

    test_timeout = 110.0

    def program_env(self):
        return probe_env(self.artifact_path("ui-stalls.txt"))

    def stalls_between(self, start, end):
        """The UI thread's gaps, in seconds, that ended between the two monotonic times."""
        return stalls_between(self.artifact_path("ui-stalls.txt"), start, end)

    def test_three_answers_near_the_limit_never_hold_up_the_ui_thread(self):
        # 2040 x 2048 pixels of 200: each answer's text is 66,846,742 bytes, just under the limit.
        # Each one used to be copied three times on the UI thread, holding it up for most of a
        # second per answer on this kind of machine.
        width, height, value = 2040, 2048, 200
        picture = list(encode_png(width, height, bytes([value]) * (width * height * 4)))
        [[status, rid]] = self.call_all([["plugin:image|from_bytes", {"bytes": picture}]])
        self.assertEqual(status, "ok", rid)
        self.assertTrue(os.path.exists(self.artifact_path("ui-stalls.txt")),
                        "the probe is not loaded into the program")
        started = time.monotonic()
        self.execute(MANY_PIXELS, rid, 3)
        self.wait_until(lambda: len(self.execute("return window.__answers")) == 3, timeout=90,
                        interval=0.5, message="the three answers")
        ended = time.monotonic()
        self.assertEqual(self.execute("return window.__answers"),
                         [f"{width * height * 4}:{value}"] * 3)
        sizes = self.execute("return window.__sizes")
        self.assertTrue(sizes and all(outcome == "ok" for outcome in sizes), sizes)
        longest = max(self.stalls_between(started, ended), default=0.0)
        self.assertLess(longest, 0.5, "the UI thread was held up while the answers went out")


# Runs the page's calls all at once (each [command, args], "items" made in the page from
# [count, text length, in submenus of]), and writes each outcome to window.__outcomes as "ok" or
# the error, in the order the calls were made.
AT_ONCE = """
const invoke = window.__CORVANE__.core.invoke;
const plan = JSON.parse(arguments[0]);
const items = ([count, length, per]) => {
  const item = (i) => ({ kind: "MenuItem", text: String(i).padEnd(length, "x") });
  const all = Array.from({ length: count }, (_, i) => item(i));
  if (!per) return all;
  const menus = [];
  for (let at = 0; at < all.length; at += per)
    menus.push({ kind: "Submenu", text: "M" + at, items: all.slice(at, at + per) });
  return menus;
};
window.__outcomes = [];
(async () => {
  let menu = null;
  const calls = [];
  for (const [name, args, times] of plan) {
    if (Array.isArray(args.options && args.options.items))
      args.options = { items: items(args.options.items) };
    if (name === "plugin:menu|new") {
      menu = (await invoke(name, args))[0];
      continue;
    }
    if (args.rid === "menu") args.rid = menu;
    for (let i = 0; i < (times || 1); ++i)
      calls.push(invoke(name, args).then(() => "ok", (error) => String(error)));
  }
  window.__outcomes = await Promise.all(calls);
})().catch((error) => { window.__outcomes = ["failed: " + error]; });
"""


class PageBoundsTest(DriverTestCase):
    """Menus, events and bars at the bounds the program sets a page, measured with the UI stall
    probe. Before these bounds, a hundred events of a megabyte held the UI thread 20 s and 400
    bars set at once 6 s; the longest turn now is a few tenths of a second (the figures are
    printed)."""

    test_timeout = 120.0

    def program_env(self):
        return probe_env(self.artifact_path("ui-stalls.txt"))

    def longest_stall(self, plan, what):
        """Runs the plan at once; its outcomes and the UI thread's longest gap meanwhile."""
        started = time.monotonic()
        self.execute(AT_ONCE, json.dumps(plan))
        self.wait_until(lambda: self.execute("return window.__outcomes.length"), timeout=60,
                        interval=0.2, message=what)
        # The bar is built once the loop is idle: a turn or two after the last answer.
        self.execute("return document.title")
        time.sleep(0.5)
        ended = time.monotonic()
        longest = max(stalls_between(self.artifact_path("ui-stalls.txt"), started, ended),
                      default=0.0)
        print(f"{what}: longest UI gap {longest:.3f} s over {ended - started:.2f} s",
              file=sys.stderr)
        return self.execute("return window.__outcomes"), longest

    def test_menus_and_events_at_their_bounds(self):
        label = "x" * (2 << 20)  # a label of 3.9 MB used to hold the UI thread 4.5 s
        [refused] = self.call_all([["plugin:menu|new",
                                    {"kind": "MenuItem", "options": {"text": label}}]])
        self.assertEqual(refused, ["err", "invalid args `options` for command `new`: `text` is "
                                          f"{len(label)} bytes, over the limit of 1024 bytes"])
        cases = [
            # what, plan
            ("a bar of 200 items side by side, 81 bytes each",
             [["plugin:menu|new", {"kind": "Menu", "options": {"items": [200, 81, 0]}}],
              ["plugin:menu|set_as_window_menu", {"rid": "menu"}]]),
            ("a bar of 1,000 items in 10 submenus, 64 bytes each",
             [["plugin:menu|new", {"kind": "Menu", "options": {"items": [990, 64, 99]}}],
              ["plugin:menu|set_as_window_menu", {"rid": "menu"}]]),
            ("a bar of 16 items side by side, 1,024 bytes each",
             [["plugin:menu|new", {"kind": "Menu", "options": {"items": [16, 1024, 0]}}],
              ["plugin:menu|set_as_window_menu", {"rid": "menu"}]]),
            ("400 bars of 1,000 items set at once",
             [["plugin:menu|new", {"kind": "Menu", "options": {"items": [990, 64, 99]}}],
              ["plugin:menu|set_as_window_menu", {"rid": "menu"}, 400]]),
            ("a pop-up of 200 items, 81 bytes each",
             [["plugin:menu|new", {"kind": "Menu", "options": {"items": [200, 81, 0]}}],
              ["plugin:menu|popup", {"rid": "menu", "at": {"x": 10, "y": 10}}]]),
        ]
        for what, plan in cases:
            with self.subTest(what):
                outcomes, longest = self.longest_stall(plan, what)
                self.assertEqual(set(outcomes), {"ok"}, outcomes[:3])
                self.assertLess(longest, 0.5, what)
        # Bars far wider than the window left it as wide as it was: a bar's titles past its edge
        # are cut off rather than widening it (and its page) beyond the screen.
        [[status, size]] = self.call_all([["plugin:window|inner_size", {}]])
        self.assertEqual((status, size["width"]), ("ok", 1280))

    def test_event_payloads_at_their_bound(self):
        listen = self.execute_async("""
const done = arguments[arguments.length - 1];
window.__heard = 0;
window.__CORVANE__.event.listen("big", () => { window.__heard += 1; })
  .then(() => done(true), (error) => done(String(error)));
""")
        self.assertIs(listen, True)
        largest = "a" * ((64 << 10) - 2)
        outcomes, longest = self.longest_stall(
            [["plugin:event|emit", {"event": "big", "payload": largest}, 100],
             ["plugin:event|emit", {"event": "big", "payload": largest + "a"}]],
            "100 events of the largest payload")
        self.assertEqual(outcomes[:100], ["ok"] * 100)
        self.assertEqual(outcomes[100], "invalid args `payload` for command `emit`: the payload "
                                        f"is {(64 << 10) + 1} bytes as JSON, over the limit of "
                                        f"{64 << 10} bytes")
        self.wait_until(lambda: self.execute("return window.__heard") == 100, timeout=30,
                        message="every event heard")
        self.assertLess(longest, 0.5)
