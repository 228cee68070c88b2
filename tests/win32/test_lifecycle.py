"""How a run ends: the user closes the window (status 0), the runtime fails to make the
environment or the controller (status 101 after a line on stderr), a web process dies; and what
the window shows when its document cannot be loaded."""

import json
import unittest

from harness import x11
from wine_harness.case import EXIT_FAILURE, WineTestCase, closing

ORIGIN = "https://corvane.localhost/"


class WindowCloseTest(WineTestCase):

    def test_closing_the_window_ends_the_program_with_status_0(self):
        self.install_runtime()
        self.run_program(closing(), expect_status=0)
        self.assertEqual(self.single("closeSent")["window"]["title"], "Corvane")
        # The web view goes with its window, once.
        self.assertEqual([event["again"] for event in self.journal.events("controllerClose")],
                         [False])
        self.assertEqual(x11.find_windows(self.display, "^Corvane$"), [])


class StartupFailureTest(WineTestCase):

    def test_a_runtime_failure_ends_start_up_with_status_101(self):
        # What fails, the stand-in's plan, and the HRESULT the program must report.
        cases = [
            ("environment", {"environmentError": "0x80004005"}, "0x80004005"),
            ("controller", {"controllerError": "0x80070005"}, "0x80070005"),
        ]
        for what, plan, code in cases:
            with self.subTest(what):
                self.install_runtime()
                stderr = self.run_program(plan, expect_status=EXIT_FAILURE, name=what)
                reports = [line for line in stderr.splitlines()
                           if line.startswith("Failed to setup app: ")]
                self.assertEqual(len(reports), 1, stderr)
                self.assertIn(what, reports[0])
                self.assertIn(code.lower(), reports[0].lower())
                self.assertEqual(self.journal.events("navigate"), [])
                self.assertEqual(x11.find_windows(self.display, "^Corvane$"), [])


class WebProcessFailureTest(WineTestCase):

    def test_the_page_comes_back_after_its_process_died(self):
        # Process kind, and whether the page is lost with it (and opened again).
        cases = [
            ("render process exited", 1, True),
            ("frame's render process exited", 3, False),
            ("GPU process exited", 6, False),
        ]
        for index, (name, kind, reloads) in enumerate(cases):
            with self.subTest(name):
                self.install_runtime()
                wait = {"waitForNavigations": 2, "timeout": 10000} if reloads else {"wait": 1000}
                self.run_program(closing({"processFailed": kind}, wait), name=f"process-{index}")
                self.assertEqual(self.single("processFailedSent")["handlers"], 1)
                expected = [ORIGIN, ORIGIN] if reloads else [ORIGIN]
                self.assertEqual([event["uri"] for event in self.journal.events("navigate")],
                                 expected)

    def test_a_browser_process_that_ended_is_started_again_in_the_same_window(self):
        # The browser process takes the view with it: the dead controller is closed, a second
        # environment and controller are made in the same window with the same profile and
        # scripts, and the last address is loaded there. The plan moved the page on first.
        page = ORIGIN + "about.html?q=a|b"
        plan = closing({"document": page}, {"processFailed": 0}, {"wait": 4000})
        self.install_runtime()
        stderr = self.run_program(plan)
        environments = self.journal.events("createEnvironment")
        self.assertEqual(len(environments), 2, stderr[-3000:])
        self.assertEqual(environments[0]["userDataFolder"], environments[1]["userDataFolder"])
        self.assertEqual(environments[0]["options"], environments[1]["options"])
        controllers = self.journal.events("createController")
        self.assertEqual(len(controllers), 2)
        self.assertEqual(controllers[0]["parent"], controllers[1]["parent"])
        self.assertEqual([event["again"] for event in self.journal.events("controllerClose")][:1],
                         [False])
        scripts = [event["script"] for event in self.journal.events("addScript")]
        self.assertEqual(len(scripts) % 2, 0)
        self.assertEqual(scripts[:len(scripts) // 2], scripts[len(scripts) // 2:])
        self.assertEqual([event["uri"] for event in self.journal.events("navigate")],
                         [ORIGIN, page])
        self.assertIn(f"reloading {page}", stderr)
        self.assertIn('made the web view of window "main" again', stderr)

    def test_after_the_third_death_within_a_minute_the_window_says_so(self):
        # The page is loaded again twice; the third time the shell's own page takes its place,
        # shown from text, and offers the page's address again.
        plan = closing({"processFailed": 1}, {"waitForNavigations": 2, "timeout": 10000},
                       {"processFailed": 1}, {"waitForNavigations": 3, "timeout": 10000},
                       {"processFailed": 1}, {"wait": 1000})
        self.install_runtime()
        stderr = self.run_program(plan)
        self.assertEqual([event["uri"] for event in self.journal.events("navigate")],
                         [ORIGIN, ORIGIN, ORIGIN])
        shown = self.single("navigateToString")["html"]
        self.assertIn("<h1>This page stopped working</h1>", shown)
        self.assertIn(f"location.replace({json.dumps(ORIGIN)})", shown)
        self.assertIn(f"giving up: {ORIGIN} is not reloaded again; the window says so", stderr)


APP = "https://corvane.example/app/?cvn_lang=de"


class NavigationFailureTest(WineTestCase):
    """The hand-off's navigation fails as the engine reports it: the shell's page, from text, in
    place of the engine's error page (which is switched off), with a way to try again and a way
    back. A server's own error page stays, and so does a stopped navigation."""

    def unreachable_pages(self):
        return [event["html"] for event in self.journal.events("navigateToString")]

    def test_a_failed_hand_off_shows_the_shells_page(self):
        # Host name not resolved, then (tried again) cannot connect, then a certificate error.
        plan = closing(*[step for status in (13, 12, 5) for step in
                         ({"navigationStarting": APP}, {"navigationFailed": status},
                          {"wait": 300})])
        self.install_runtime()
        stderr = self.run_program(plan)
        settings = {event["name"]: event["value"] for event in self.journal.events("setting")}
        self.assertIs(settings.get("IsBuiltInErrorPageEnabled"), False)
        pages = self.unreachable_pages()
        self.assertEqual(len(pages), 3, stderr[-3000:])
        for page in pages:
            self.assertIn("<h1>The application could not be reached</h1>", page)
            self.assertIn(f"location.replace({json.dumps(APP)})", page)
            self.assertIn(f"location.replace({json.dumps(ORIGIN)})", page)
        self.assertIn("name could not be found", pages[0])
        self.assertIn("Nothing answered at this address", pages[1])
        self.assertIn("secure connection", pages[2])
        self.assertEqual(stderr.count(f"{APP} could not be loaded (the engine's error status"), 3,
                         stderr[-3000:])

    def test_server_pages_and_stopped_navigations_stay(self):
        # A 500 from the server with a page of its own (the engine says "unknown" and names the
        # status), a stopped navigation, a request for credentials the server's page explains.
        plan = closing({"navigationStarting": APP}, {"document": APP},
                       {"navigationFailed": 0, "httpStatus": 500},
                       {"navigationStarting": APP}, {"navigationFailed": 14},
                       {"navigationStarting": APP}, {"document": APP},
                       {"navigationFailed": 17, "httpStatus": 401},
                       {"wait": 500})
        self.install_runtime()
        self.run_program(plan)
        self.assertEqual(self.unreachable_pages(), [])
        self.assertEqual(self.journal.events("stop"), [])

    def test_every_failure_without_a_page_leads_back_and_says_why(self):
        # Status, the server's answer (0: none), whether the engine showed its error page, and
        # what the shell's page says.
        cases = [
            (0, 0, False, "for a reason the web engine does not name"),
            (17, 0, False, "The server asks for a sign-in"),
            (18, 0, False, "A proxy between this computer and the server asks for a sign-in"),
            (7, 0, False, "The connection to the server timed out."),
            (15, 0, False, "redirections led to no page"),
            (0, 404, True, "status 404 (Not Found) and sent no page"),
            (0, 503, False, "status 503 (Service Unavailable) and sent no page"),
            # No download followed: the connection did break.
            (9, 0, False, "The connection to the server broke"),
        ]
        steps = []
        for status, http_status, error_page, _ in cases:
            steps.append({"navigationStarting": APP})
            if error_page:
                steps.append({"document": APP, "errorPage": True})
            steps += [{"navigationFailed": status, "httpStatus": http_status}, {"wait": 1000}]
        self.install_runtime()
        stderr = self.run_program(closing(*steps))
        pages = self.unreachable_pages()
        self.assertEqual(len(pages), len(cases), stderr[-3000:])
        for page, (status, http_status, _, says) in zip(pages, cases):
            with self.subTest(status=status, http_status=http_status):
                self.assertIn("<h1>The application could not be reached</h1>", page)
                self.assertIn(says, page)
                self.assertIn(f"location.replace({json.dumps(APP)})", page)
        # The engine's own time-out is not the shell's clock.
        self.assertNotIn("did not answer within", pages[3])
        self.assertEqual(self.journal.events("stop"), [])

    def test_a_download_and_a_sign_in_stop_the_clock_and_keep_the_page(self):
        # A link whose answer became a download: the engine ends its navigation as an aborted
        # one, after it says so, or before. Then a sign-in the user answers after the clock's
        # time, and the page comes.
        download = "https://corvane.example/app/report.csv"
        plan = closing({"navigationStarting": download}, {"downloadStarting": download},
                       {"wait": 6500}, {"navigationFailed": 9},
                       {"navigationStarting": download}, {"navigationFailed": 9},
                       {"downloadStarting": download}, {"wait": 1000},
                       {"navigationStarting": APP}, {"basicAuthentication": APP},
                       {"wait": 6500}, {"document": APP}, {"wait": 300})
        self.install_runtime()
        stderr = self.run_program(plan)
        self.assertEqual([event["handlers"] for event in self.journal.events("downloadStartingSent")],
                         [1, 1])
        self.assertEqual(self.single("basicAuthenticationSent")["handlers"], 1)
        self.assertEqual(self.unreachable_pages(), [], stderr[-3000:])
        self.assertEqual(self.journal.events("stop"), [])
        self.assertNotIn("gave no answer", stderr)
        # Watched only: the engine's flyout and its sign-in dialog stay the user's.
        self.assertEqual(self.journal.events("downloadTouched"), [])
        self.assertEqual(self.journal.events("signInTouched"), [])

    def test_the_clock_times_the_latest_navigation(self):
        # A starts, B starts before A has an answer, and A ends as cancelled: B is still timed.
        other = "https://corvane.example/app/other"
        plan = closing({"navigationStarting": other}, {"navigationStarting": APP},
                       {"navigationFailed": 14, "id": 1}, {"wait": 8000})
        self.install_runtime()
        stderr = self.run_program(plan)
        self.assertEqual(len(self.journal.events("stop")), 1, stderr[-3000:])
        (page,) = self.unreachable_pages()
        self.assertIn("did not answer within", page)
        self.assertIn(f"location.replace({json.dumps(APP)})", page)
        self.assertIn(f"{APP} gave no answer within", stderr)

    def test_no_answer_in_time_stops_the_load(self):
        # The navigation starts and nothing more comes: the shell stops it when the build's time
        # for an answer is up (a few seconds in the test build).
        plan = closing({"navigationStarting": APP}, {"wait": 8000})
        self.install_runtime()
        stderr = self.run_program(plan)
        self.assertEqual(len(self.journal.events("stop")), 1, stderr[-3000:])
        (page,) = self.unreachable_pages()
        self.assertIn("did not answer within", page)
        self.assertIn(f"{APP} gave no answer within", stderr)


if __name__ == "__main__":
    unittest.main()
