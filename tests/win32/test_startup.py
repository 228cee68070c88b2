"""How the program sets its web view up before the first page: the window it gives the runtime,
the settings, the local origin's filter and handlers, the start-up scripts in their order, and
only then the first navigation."""

import re
import unittest

from wine_harness.case import WineTestCase, closing

ORIGIN = "https://corvane.localhost"
# The launcher's background, which the view shows until a page paints; the engine's own default.
LAUNCHER_BACKGROUND = {"a": 255, "r": 0x0a, "g": 0x0a, "b": 0x0c}
ENGINE_BACKGROUND = {"a": 255, "r": 255, "g": 255, "b": 255}
KEY_DECLARATION = re.compile(r'const key = "[0-9a-f]{32}";')
# Globals the start-up scripts define for the ones after them.
PAGE_GLOBALS = ("__CORVANE_INTERNALS__", "__CORVANE__")


class StartupTest(WineTestCase):

    def test_web_view_set_up_before_the_first_page(self):
        self.install_runtime()
        self.run_program(closing())
        navigations = self.journal.events("navigate")
        self.assertEqual([event["uri"] for event in navigations], [ORIGIN + "/"])
        self.navigation = navigations[0]["seq"]
        # One run, looked at from each side.
        for check in (self.check_web_view_fills_the_main_window, self.check_settings,
                      self.check_local_origin_and_messages_are_handled,
                      self.check_scripts_in_order, self.check_every_call_acted_out):
            with self.subTest(check.__name__):
                check()

    def test_launchers_background_until_a_document_from_elsewhere(self):
        # The launcher's own documents keep it; the hosted application's page paints on the
        # engine's default, set once, after its document started.
        self.install_runtime()
        self.run_program(closing({"document": ORIGIN + "/index.html?lang=fr"}, {"wait": 200},
                                 {"document": "https://corvane.example/app/"}, {"wait": 200},
                                 {"document": "https://corvane.example/other/"}, {"wait": 200}))
        events = self.journal.events()
        backgrounds = [(event["seq"], event["value"]) for event in events
                       if event.get("event") == "controllerPut"
                       and event.get("property") == "DefaultBackgroundColor"]
        self.assertEqual([value for _, value in backgrounds],
                         [LAUNCHER_BACKGROUND, ENGINE_BACKGROUND])
        foreign = [event["seq"] for event in self.journal.events("documentShown")
                   if event["uri"].startswith("https://corvane.example/")]
        self.assertLess(foreign[0], backgrounds[1][0])

    def before_navigation(self, name):
        events = self.journal.events(name)
        late = [event for event in events if event["seq"] > self.navigation]
        self.assertEqual(late, [], f"'{name}' after the first navigation")
        return events

    def check_web_view_fills_the_main_window(self):
        parent = self.single("createController")["parent"]
        self.assertEqual((parent["exists"], parent["title"]), (True, "Corvane"))
        puts = {event["property"]: event for event in self.before_navigation("controllerPut")}
        self.assertEqual(puts["Bounds"]["value"], puts["Bounds"]["parent"]["client"])
        self.assertGreater(puts["Bounds"]["value"]["right"], 0)
        self.assertIs(puts["IsVisible"]["value"], True)
        self.assertEqual(puts["DefaultBackgroundColor"]["value"], LAUNCHER_BACKGROUND)

    def check_settings(self):
        settings = {event["name"]: event["value"] for event in self.before_navigation("setting")}
        self.assertIs(settings.get("IsStatusBarEnabled"), False)
        self.assertIs(settings.get("IsZoomControlEnabled"), False)
        self.assertIs(settings.get("IsWebMessageEnabled", True), True)
        self.assertIs(settings.get("IsScriptEnabled", True), True)

    def check_local_origin_and_messages_are_handled(self):
        filters = [(event["uri"], event["context"])
                   for event in self.before_navigation("addFilter")]
        self.assertEqual(filters, [(ORIGIN + "/*", 0)], "one filter: the origin, every context")
        subscribed = [event["name"] for event in self.before_navigation("subscribe")]
        for event in ("WebResourceRequested", "WebMessageReceived"):
            self.assertEqual(subscribed.count(event), 1, f"{event} handlers: {subscribed}")

    def check_scripts_in_order(self):
        scripts = [event["script"] for event in self.before_navigation("addScript")]
        self.assertGreaterEqual(len(scripts), 2)
        self.assertRegex(scripts[0], KEY_DECLARATION, "the bridge script comes first")
        self.assertIn('"__CORVANE_INTERNALS__"', scripts[0])
        self.assertEqual([index for index, script in enumerate(scripts)
                          if KEY_DECLARATION.search(script)], [0], "the key is in one script")
        # A script that reads a global comes after the one that defines it.
        for name in PAGE_GLOBALS:
            defining = [index for index, script in enumerate(scripts) if f'"{name}"' in script]
            self.assertEqual(len(defining), 1, f"scripts defining {name}")
            readers = [index for index, script in enumerate(scripts)
                       if f"window.{name}" in script and index != defining[0]]
            self.assertTrue(all(index > defining[0] for index in readers),
                            f"{name} is defined by script {defining[0]}, read by {readers}")

    def check_every_call_acted_out(self):
        # A call the stand-in only records would pass unnoticed otherwise.
        self.assertEqual(self.journal.events("unimplemented"), [])


if __name__ == "__main__":
    unittest.main()
