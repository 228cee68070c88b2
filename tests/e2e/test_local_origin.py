"""What the page gets when it asks its own origin for files."""

import base64
import os
import unittest

from harness import DriverTestCase, Settings

ORIGIN = "corvane://localhost"

# Path fetched from the page, media type of the answer, and the launcher file whose bytes must
# come back. Unknown paths and folders fall back to the launcher document.
CASES = [
    ("/", "text/html", "index.html"),
    ("/index", "text/html", "index.html"),
    ("/assets/", "text/html", "index.html"),
    ("/does-not-exist", "text/html", "index.html"),
    ("/assets/index-DCT5bOlA.js", "text/javascript", "assets/index-DCT5bOlA.js"),
    ("/assets/index-CCkqhvxQ.css", "text/css", "assets/index-CCkqhvxQ.css"),
    ("/assets/logo-MgJX3p6n.png", "image/png", "assets/logo-MgJX3p6n.png"),
]

# Fetches every path from the page and hands back status, headers and the body as base64.
FETCH_ALL = """
const paths = arguments[0];
const done = arguments[arguments.length - 1];
Promise.all(paths.map(async (path) => {
  try {
    const response = await fetch(path, {cache: 'no-store'});
    const bytes = new Uint8Array(await response.arrayBuffer());
    let binary = '';
    for (let at = 0; at < bytes.length; at += 0x8000)
      binary += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    return {path, status: response.status, headers: [...response.headers], body: btoa(binary)};
  } catch (error) {
    return {path, error: String(error)};
  }
})).then(done);
"""


class LocalOriginResponsesTest(DriverTestCase):

    def test_fetches_from_the_page(self):
        answers = {answer["path"]: answer
                   for answer in self.execute_async(FETCH_ALL, [case[0] for case in CASES])}
        for path, media_type, source in CASES:
            with self.subTest(path=path):
                answer = answers[path]
                self.assertNotIn("error", answer)
                self.assertEqual(answer["status"], 200)
                # Repeated headers arrive joined into one value, so duplicates show up here too.
                headers = dict(answer["headers"])
                self.assertEqual(headers.get("content-type", "").split(";")[0].strip(), media_type)
                self.assertEqual(headers.get("access-control-allow-origin"), ORIGIN)
                self.assertNotIn("content-security-policy", headers)
                body = base64.b64decode(answer["body"])
                with open(os.path.join(Settings.launcher_dir, source), "rb") as stream:
                    expected = stream.read()
                if source == "index.html":
                    self.assertIn(b'id="cvn-continue"', body, "not the launcher document")
                self.assertEqual(body, expected, f"the body differs from {source}")


if __name__ == "__main__":
    unittest.main()
