"""Requests under https://corvane.localhost reach the program through its resource filter and
are answered from the launcher files the build embedded; requests elsewhere never reach it."""

import base64
import glob
import os
import unittest

from harness import Settings
from wine_harness.case import WineTestCase, closing

ORIGIN = "https://corvane.localhost"


def launcher_file(pattern):
    """The one built launcher file matching pattern (names carry a content hash)."""
    found = glob.glob(os.path.join(Settings.launcher_dir, pattern))
    if len(found) != 1:
        raise AssertionError(f"expected one launcher file {pattern}, found {found}")
    return os.path.relpath(found[0], Settings.launcher_dir).replace(os.sep, "/")


def parse_headers(text):
    """The headers text as passed to CreateWebResourceResponse: "Name: value" lines, CR LF."""
    headers = []
    for line in text.split("\r\n"):
        name, separator, value = line.partition(": ")
        if not separator:
            raise AssertionError(f"not a header line: {line!r} in {text!r}")
        headers.append((name, value))
    return headers


class LocalOriginTest(WineTestCase):

    def test_requests_are_answered_from_the_launcher_files(self):
        script = launcher_file("assets/*.js")
        style = launcher_file("assets/*.css")
        logo = launcher_file("assets/*.png")
        # Address asked for, media type of the answer, and the launcher file it must carry.
        # Folders, unknown paths and names without .html fall back to the launcher document.
        cases = [
            ("/", "text/html", "index.html"),
            ("/index", "text/html", "index.html"),
            ("/assets/", "text/html", "index.html"),
            ("/does-not-exist", "text/html", "index.html"),
            (f"/{script}", "text/javascript", script),
            (f"/{style}?v=2&lang=de", "text/css", style),
            (f"/{logo}", "image/png", logo),
        ]
        outside = [f"{ORIGIN}.example/", "https://corvane.example/index.html",
                   "http://corvane.localhost/"]
        requests = [ORIGIN + path for path, _, _ in cases] + outside
        self.install_runtime()
        self.run_program(closing(*({"request": uri} for uri in requests)))

        responses = {event["uri"]: event for event in self.journal.events("response")}
        for path, media_type, source in cases:
            with self.subTest(path=path):
                event = responses.get(ORIGIN + path)
                self.assertIsNotNone(event, "the request never reached the program's handler")
                response = event["response"]
                self.assertIsNotNone(response, "no response put")
                self.assertEqual((response["status"], response["reason"]), (200, "OK"))
                headers = parse_headers(response["headers"])
                self.assertEqual([value for name, value in headers
                                  if name.lower() == "access-control-allow-origin"], [ORIGIN])
                types = [value for name, value in headers if name.lower() == "content-type"]
                self.assertEqual(len(types), 1, headers)
                self.assertEqual(types[0].split(";")[0].strip(), media_type)
                with open(os.path.join(Settings.launcher_dir, source), "rb") as stream:
                    expected = stream.read()
                body = response["body"]
                self.assertEqual(body["startedAt"], 0, "the body stream was not at its start")
                self.assertEqual(base64.b64decode(body["base64"]), expected,
                                 f"the body differs from {source}")
        passed_over = [event["uri"] for event in self.journal.events("requestNotFiltered")]
        self.assertEqual(passed_over, outside, "the filter covers more than the local origin")


if __name__ == "__main__":
    unittest.main()
