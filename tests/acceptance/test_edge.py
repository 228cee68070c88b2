"""The pure parts of the acceptance run: its table, and what it works out to drive the Windows
program (capabilities, the driver's version against the runtime's)."""

import unittest

import edge
import report
from report import FAIL, PASS, SKIP, Outcome


class CapabilitiesTest(unittest.TestCase):

    def test_attach_to_the_running_engine(self):
        self.assertEqual(edge.capabilities(9333), {"alwaysMatch": {
            "browserName": "webview2",
            "ms:edgeOptions": {"debuggerAddress": "127.0.0.1:9333"}}})
        self.assertEqual(edge.debugging_argument("9333"), "--remote-debugging-port=9333")
        with self.assertRaises(ValueError):
            edge.capabilities("9333; --no-sandbox")


class VersionTest(unittest.TestCase):

    def test_versions_read_from_tool_output(self):
        cases = [("Microsoft Edge WebDriver 151.0.4129.93 (5a1e1e2f)", (151, 0, 4129, 93)),
                 ("MSEdgeDriver 120.0.2210.91\r\n", (120, 0, 2210, 91)),
                 ("151.0.4129", None), ("", None), (None, None)]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(edge.parse_version(text), expected)

    def test_runtime_version_from_the_registry(self):
        machine_pv = ("HKLM32", edge.RUNTIME_CLIENTS, "pv")
        user_pv = ("HKCU", edge.RUNTIME_CLIENTS, "pv")
        folder = ("HKLM32", edge.RUNTIME_CLIENT_STATE, "EBWebView")
        cases = [
            ("per machine", {machine_pv: "151.0.4129.72"}, (151, 0, 4129, 72)),
            ("0.0.0.0 per machine, real per user",
             {machine_pv: "0.0.0.0", user_pv: "150.0.1.2"}, (150, 0, 1, 2)),
            ("no pv, the runtime folder",
             {folder: r"C:\Program Files (x86)\Microsoft\EdgeWebView\Application\149.0.3.4\\"},
             (149, 0, 3, 4)),
            ("pv under ClientState", {("HKCU", edge.RUNTIME_CLIENT_STATE, "pv"): "151.0.4.5",
                                      machine_pv: "0.0.0.0"}, (151, 0, 4, 5)),
            ("nothing installed", {machine_pv: ""}, None),
        ]
        for what, values, expected in cases:
            with self.subTest(what):
                self.assertEqual(edge.runtime_version(lambda *key: values.get(key)), expected)

    def test_the_driver_fits_in_the_first_three_parts(self):
        cases = [((151, 0, 4129, 93), (151, 0, 4129, 72), True),
                 ((151, 0, 4129, 93), (151, 0, 4130, 93), False),
                 ((150, 0, 4129, 93), (151, 0, 4129, 93), False),
                 (None, (151, 0, 4129, 72), False), ((151, 0, 4129, 93), None, False)]
        for driver, runtime, fits in cases:
            with self.subTest(driver=driver, runtime=runtime):
                result, text = edge.driver_fits(driver, runtime)
                self.assertIs(result, fits, text)
                if driver and runtime and not fits:
                    self.assertIn(f"{runtime[0]}.{runtime[1]}.{runtime[2]}.x", text)

    def test_certificate_serial(self):
        self.assertEqual(edge.certificate_serial("serial=0a1B2c\n"), "0A1B2C")
        for bad in ("", "serial=", "subject=CN=x", "serial=12 & del C:"):
            with self.subTest(bad=bad), self.assertRaises(ValueError):
                edge.certificate_serial(bad)


class FirstFramesTest(unittest.TestCase):
    PAINTED = (0.9, 3, 60000, 1100)

    def test_frames_before_the_launcher_painted(self):
        dark = (0.2, 0, 64000, 0)
        seen = edge.judge_first_frames([dark, dark, self.PAINTED, self.PAINTED])
        self.assertTrue(seen.startswith("2 frames before the launcher painted"), seen)
        # The class's white, or the engine's before it has the launcher's colour: a flash.
        for flash in ((0.1, 64000, 0, 0), (0.3, 30000, 34000, 0)):
            with self.subTest(flash=flash), self.assertRaises(AssertionError) as raised:
                edge.judge_first_frames([dark, flash, self.PAINTED])
            self.assertIn(str(flash), str(raised.exception))

    def test_nothing_to_judge(self):
        with self.assertRaises(report.Skipped):
            edge.judge_first_frames([self.PAINTED])
        with self.assertRaises(AssertionError):
            edge.judge_first_frames([(0.1, 0, 64000, 0), (0.2, 0, 64000, 150)])


class TableTest(unittest.TestCase):
    OUTCOMES = [Outcome("launcher layout", PASS, "column 420 px"),
                Outcome("drag | drop", SKIP, "Chromium's protocol only"),
                Outcome("theme", FAIL, "")]

    def test_text_table_lines_up_its_columns(self):
        lines = report.text_table(self.OUTCOMES).splitlines()
        self.assertEqual(lines[0].split(), ["check", "result", "what", "was", "seen"])
        self.assertEqual(len(lines), 2 + len(self.OUTCOMES))
        starts = {line.index(result) for line, result in zip(lines[2:], ("pass", "skip", "FAIL"))}
        self.assertEqual(starts, {len("launcher layout") + 2})
        self.assertEqual(lines[4].rstrip(), lines[4])

    def test_markdown_table_escapes_its_cells(self):
        lines = report.markdown_table(self.OUTCOMES).splitlines()
        self.assertEqual(lines[:2], ["| check | result | what was seen |", "|---|---|---|"])
        self.assertEqual(lines[3], "| drag \\| drop | skip | Chromium's protocol only |")
        self.assertEqual(lines[4], "| theme | FAIL |   |")

    def test_exit_status_fails_on_a_failure_or_on_nothing_run(self):
        self.assertEqual(report.exit_status(self.OUTCOMES), 1)
        self.assertEqual(report.exit_status(self.OUTCOMES[:2]), 0)
        self.assertEqual(report.exit_status([]), 1)

    def test_a_check_becomes_one_outcome_whatever_it_raises(self):
        def skipped():
            raise report.Skipped("not on this system")

        def failed():
            raise AssertionError("expected 420 px,\n  saw 400 px")

        def broke():
            raise ConnectionResetError("the driver went away")

        cases = [(lambda: "seen it", PASS, "seen it"), (skipped, SKIP, "not on this system"),
                 (failed, FAIL, "expected 420 px, saw 400 px"),
                 (broke, FAIL, "ConnectionResetError: the driver went away")]
        for check, result, seen in cases:
            with self.subTest(result=result, seen=seen):
                outcome = report.run_check("a check", check)
                self.assertEqual(outcome.result, result)
                self.assertTrue(outcome.seen.startswith(seen), outcome.seen)
                self.assertNotIn("\n", outcome.seen)


if __name__ == "__main__":
    unittest.main()
