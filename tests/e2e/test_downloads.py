"""Downloads from the hosted stand-in page land in the user's download folder under names of
their own, beside the user's files and never over one, and show in the window's download bar.
The download folder is set the way the desktop sets it: XDG_DOWNLOAD_DIR in user-dirs.dirs of the
test's own XDG config folder. Opening a saved file goes to a recorder registered as the desktop's
default handler, as the external-link tests do."""

import os
import socket
import stat
import struct
import subprocess
import threading
import time
import unittest
import urllib.parse

from harness import DriverTestCase
from harness.processes import require_tool

DOWNLOADS = "Saved files"
DESKTOP_ENTRY = "corvane-test-recorder.desktop"
OPENED_TYPES = ("text/csv", "inode/directory")
CSV = b"id,amount\n1,12.50\n2,7.25\n"
PDF = b"%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n"
BLOB_TEXT = "exported,by,script\n"
# Suggested names a server controls, by route: what each must not become.
HOSTILE = {
    "/dl/up": 'attachment; filename="../../x"',
    "/dl/hidden": 'attachment; filename=".bashrc"',
    "/dl/separator": 'attachment; filename="a/b"',
    "/dl/controls": "attachment; filename*=UTF-8''a%07b%0Ac%1B.txt",
    "/dl/long": f'attachment; filename="{"n" * 300}.txt"',
}


def answer(body, disposition, content_type="application/octet-stream"):
    def route(handler):
        handler.send_response(200)
        handler.send_header("Content-Type", content_type)
        handler.send_header("Content-Length", str(len(body)))
        if disposition:
            handler.send_header("Content-Disposition", disposition)
        handler.end_headers()
        handler.wfile.write(body)
    return route


def cut_off(name, reset):
    """Promises a megabyte, sends a little and hangs up: with a reset, or in good order (which
    the engine alone takes for the end of the file)."""
    def route(handler):
        handler.send_response(200)
        handler.send_header("Content-Type", "application/octet-stream")
        handler.send_header("Content-Length", str(1 << 20))
        handler.send_header("Content-Disposition", f'attachment; filename="{name}"')
        handler.end_headers()
        handler.wfile.write(b"x" * 4096)
        handler.wfile.flush()
        time.sleep(0.5)
        handler.close_connection = True
        if reset:
            handler.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                          struct.pack("ii", 1, 0))
            handler.connection.close()
    return route


# A frame's page that exports a blob through a download link as soon as it loads.
BLOB_FRAME = b"""<!doctype html><meta charset=utf-8><script>
const link = document.createElement("a");
link.href = URL.createObjectURL(new Blob(["from a frame"], { type: "text/csv" }));
link.download = location.hostname === "localhost" ? "third-party-export.csv" : "frame-export.csv";
document.documentElement.appendChild(link);
link.click();
</script>"""
PNG = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                    "1f15c4890000000d49444154789c63f8cfc0f01f0005050201a5b2b1"
                    "7b0000000049454e44ae426082")


class DownloadsTest(DriverTestCase):
    hosted_app = True

    def program_env(self):
        self.folder = os.path.join(self.home, DOWNLOADS)
        with open(os.path.join(self.xdg_config_home, "user-dirs.dirs"), "w") as dirs:
            dirs.write(f'XDG_DOWNLOAD_DIR="$HOME/{DOWNLOADS}"\n')
        self.opened_path = os.path.join(self.sandbox, "opened.txt")
        recorder = self.write_script("recorder", f'printf "%s\\n" "$1" >> "{self.opened_path}"\n')
        applications = os.path.join(self.xdg_data_home, "applications")
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, DESKTOP_ENTRY), "w") as entry:
            entry.write("[Desktop Entry]\nType=Application\nName=File recorder\n"
                        f"Exec={recorder} %u\nNoDisplay=true\nMimeType="
                        + "".join(f"{kind};" for kind in OPENED_TYPES) + "\n")
        with open(os.path.join(self.xdg_config_home, "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\n" + "".join(
                f"{kind}={DESKTOP_ENTRY}\n" for kind in OPENED_TYPES))
        return super().program_env()

    def setUp(self):
        super().setUp()
        self.xdotool = require_tool("xdotool", "xdotool")
        self.window = str(self.wait_for_window())
        route = self.standin.route
        route("/dl/report.csv", answer(CSV, 'attachment; filename="report.csv"', "text/csv"))
        route("/dl/invoice.pdf",
              answer(PDF, 'attachment; filename="invoice.pdf"', "application/pdf"))
        route("/dl/reset.bin", cut_off("reset.bin", reset=True))
        route("/dl/early.bin", cut_off("early.bin", reset=False))
        for path, disposition in HOSTILE.items():
            route(path, answer(path.encode(), disposition))
        for name in ("frame.pdf", "third-party.pdf", "elsewhere.pdf", "from-popup.pdf"):
            route(f"/dl/{name}", answer(PDF, f'attachment; filename="{name}"', "application/pdf"))
        route("/dl/blob-frame.html", answer(BLOB_FRAME, None, "text/html; charset=utf-8"))
        route("/dl/notes.txt", answer(b"shown, not an attachment\n", None, "text/plain"))
        route("/dl/pixel.png", answer(PNG, None, "image/png"))
        self.release_slow = threading.Event()
        self.addCleanup(self.release_slow.set)
        route("/dl/slow.bin", self.slow)
        self.page = f"{self.hosted_app_origin}/app/?cvn_lang=en"
        self.driver.navigate(self.page)
        self.wait_until(lambda: self.execute("return location.href") == self.page,
                        message="the stand-in's page")

    def slow(self, handler):
        """Sends a little of a megabyte, then waits until the test is over."""
        handler.send_response(200)
        handler.send_header("Content-Type", "application/octet-stream")
        handler.send_header("Content-Length", str(1 << 20))
        handler.send_header("Content-Disposition", 'attachment; filename="slow.bin"')
        handler.end_headers()
        handler.wfile.write(b"s" * 4096)
        handler.wfile.flush()
        self.release_slow.wait(60)

    # --- Helpers -------------------------------------------------------------------------------
    def files(self):
        return sorted(os.listdir(self.folder)) if os.path.isdir(self.folder) else []

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as stream:
            return stream.read()

    def own_file(self, name, data):
        os.makedirs(self.folder, exist_ok=True)
        with open(os.path.join(self.folder, name), "wb") as stream:
            stream.write(data)

    def go(self, path):
        """The page sends its own document to the address, as a link does; the page stays."""
        self.execute("location.assign(arguments[0]);", path)

    def wait_for_files(self, names, message):
        """Waits until the files are there and complete (none of them is empty): while a
        download runs its name is held by an empty file, and the engine writes a hidden one
        beside it."""
        def complete():
            files = self.files()
            return (set(names) <= set(files) and not any(name.startswith(".") for name in files)
                    and all(os.path.getsize(os.path.join(self.folder, name)) for name in names))
        self.wait_until(complete, message=message)
        return self.files()

    def opened(self):
        if not os.path.exists(self.opened_path):
            return []
        with open(self.opened_path, encoding="utf-8") as stream:
            return stream.read().splitlines()

    def x(self, *args):
        subprocess.run([self.xdotool, *map(str, args)], check=True, env=self.environment())

    def bar_height(self):
        """The window's height less the page's: the download bar's, as there is no menu bar."""
        out = subprocess.run([self.xdotool, "getwindowgeometry", "--shell", self.window],
                             check=True, capture_output=True, text=True,
                             env=self.environment()).stdout
        geometry = dict(line.split("=", 1) for line in out.split())
        return int(geometry["HEIGHT"]) - self.execute("return window.innerHeight;")

    def click_in_bar(self, x_from_left=None, x_from_right=None):
        out = subprocess.run([self.xdotool, "getwindowgeometry", "--shell", self.window],
                             check=True, capture_output=True, text=True,
                             env=self.environment()).stdout
        geometry = dict(line.split("=", 1) for line in out.split())
        width, height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        bar = self.bar_height()
        x = x_from_left if x_from_left is not None else width - x_from_right
        self.x("mousemove", "--window", self.window, x, height - bar // 2)
        self.x("click", 1)

    # --- Tests ---------------------------------------------------------------------------------
    def test_saved_file_shows_in_the_bar(self):
        self.assertEqual(self.bar_height(), 0)
        self.assertFalse(os.path.exists(self.folder))
        self.go("/dl/report.csv")
        self.wait_for_files(["report.csv"], "the CSV")
        self.assertEqual(self.read("report.csv"), CSV)
        # The folder was made for the download, the user's alone; the file is not executable.
        self.assertEqual(stat.S_IMODE(os.stat(self.folder).st_mode), 0o700)
        self.assertEqual(os.stat(os.path.join(self.folder, "report.csv")).st_mode & 0o111, 0)
        self.assertEqual(self.execute("return location.href"), self.page)
        # The bar took its room below the page; its first button opens the saved file.
        bar = self.wait_until(lambda: self.bar_height() > 0 and self.bar_height(),
                              message="the download bar")
        time.sleep(0.3)
        self.screenshot("download-bar-saved")
        self.click_in_bar(x_from_left=24)
        expected = os.path.join(self.folder, "report.csv")
        self.assertEqual(self.wait_until(self.opened, message="the saved file opened"), [expected])
        # The second shows it in its folder: with no file manager on the bus, the folder opens.
        self.click_in_bar(x_from_left=140)
        self.assertEqual(self.wait_until(lambda: len(self.opened()) == 2 and self.opened(),
                                         message="the folder opened"), [expected, self.folder])
        # Dismissed, the bar gives the page its room back.
        self.click_in_bar(x_from_right=30)
        self.wait_until(lambda: self.bar_height() == 0, message="the bar gone")
        self.assertGreater(bar, 0)

    def test_downloads_never_replace_and_keep_only_plain_names(self):
        self.own_file("report.csv", b"mine\n")
        self.own_file("invoice.pdf", b"my own invoice\n")
        # A blob the page's script made, saved through a download link it clicks itself.
        self.execute("""
            const link = document.createElement("a");
            link.href = URL.createObjectURL(new Blob([arguments[0]], { type: "text/csv" }));
            link.download = "report.csv";
            document.body.appendChild(link);
            link.click();""", BLOB_TEXT)
        self.wait_for_files(["report (1).csv"], "the blob export under a new name")
        self.go("/dl/invoice.pdf")
        self.wait_for_files(["invoice (1).pdf"], "the PDF under a new name")
        self.go("/dl/report.csv")
        self.wait_for_files(["report (2).csv"], "the CSV under the next name")
        self.assertEqual(self.read("report (1).csv"), BLOB_TEXT.encode())
        self.assertEqual(self.read("report (2).csv"), CSV)
        self.assertEqual(self.read("invoice (1).pdf"), PDF)
        self.assertEqual(self.read("report.csv"), b"mine\n")
        self.assertEqual(self.read("invoice.pdf"), b"my own invoice\n")

        for name in ("reset.bin", "early.bin"):
            with self.subTest(f"cut off: {name}"):
                self.go(f"/dl/{name}")
                # While it runs its name is held by an empty file; once cut off, nothing is left.
                self.wait_until(lambda: name in self.files(), message=f"{name} under way")
                self.wait_until(lambda: name not in self.files(), timeout=10,
                                message=f"nothing left of {name}")
                self.assertEqual([file for file in self.files() if file.startswith(".")], [])

        with self.subTest("hostile names"):
            before = set(self.files())
            for path in HOSTILE:
                self.go(path)
                self.wait_until(lambda: len(set(self.files()) - before) == 1, message=path)
                self.wait_for_files(set(self.files()) - before, f"the download of {path}")
                before = set(self.files())
            saved = {self.read(name).decode(): name for name in self.files()
                     if name not in ("report.csv", "invoice.pdf")}
            for path in HOSTILE:
                name = saved.get(path)
                self.assertIsNotNone(name, path)
                self.assertFalse(name.startswith("."), name)
                self.assertNotIn("/", name)
                self.assertNotIn("..", name)
                self.assertFalse(any(ord(c) < 0x20 or ord(c) == 0x7F for c in name), repr(name))
                self.assertLessEqual(len(name.encode()), 150)
                self.assertTrue(os.path.isfile(os.path.join(self.folder, name)))
            self.assertTrue(saved["/dl/long"].endswith(".txt"), saved["/dl/long"])
            # Nothing landed outside the folder.
            self.assertFalse(os.path.exists(os.path.join(self.home, "x")))
            self.assertFalse(os.path.exists(os.path.join(os.path.dirname(self.home), "x")))
            self.assertFalse(os.path.exists(os.path.join(self.home, ".bashrc")))

        with self.subTest("frames"):
            port = urllib.parse.urlsplit(self.hosted_app_origin).port
            third_party = f"https://localhost:{port}/dl/third-party.pdf"
            # A hidden frame of another origin answers with an attachment: nothing is saved.
            self.execute("""
                const frame = document.createElement("iframe");
                frame.width = frame.height = 1;
                frame.src = arguments[0];
                document.body.appendChild(frame);""", third_party)
            self.wait_until(lambda: any(p == "/dl/third-party.pdf" for p, _ in self.standin.requests),
                            message="the third party's frame answered")
            # A frame of the page's own origin may; by the time its file is there, the third
            # party's would have been too.
            self.execute("""
                const frame = document.createElement("iframe");
                frame.src = "/dl/frame.pdf";
                document.body.appendChild(frame);""")
            self.wait_for_files(["frame.pdf"], "the own frame's download")
            self.assertEqual(self.read("frame.pdf"), PDF)
            self.assertNotIn("third-party.pdf", self.files())
            # The same for a blob a frame exports through a download link of its own.
            for origin in (f"https://localhost:{port}", ""):
                self.execute("""
                    const frame = document.createElement("iframe");
                    frame.src = arguments[0] + "/dl/blob-frame.html";
                    document.body.appendChild(frame);""", origin)
            self.wait_for_files(["frame-export.csv"], "the own frame's blob export")
            self.assertEqual(self.read("frame-export.csv"), b"from a frame")
            self.assertNotIn("third-party-export.csv", self.files())
            # The page's own document may fetch another site's attachment.
            self.go(f"https://localhost:{port}/dl/elsewhere.pdf")
            self.wait_for_files(["elsewhere.pdf"], "another site's attachment")
        self.assertEqual(self.execute("return location.href"), self.page)

    def test_a_popups_own_attachment_is_saved(self):
        # A sign-in or export pop-up of another site whose document becomes a download: the
        # pop-up's own top-level answer, as the main window's, may start one.
        port = urllib.parse.urlsplit(self.hosted_app_origin).port
        self.execute("""
            const button = document.createElement("button");
            button.id = "export";
            button.textContent = "Export";
            button.onclick = () => window.open(arguments[0], "export", "width=400,height=300");
            document.body.appendChild(button);""", f"https://localhost:{port}/dl/from-popup.pdf")
        self.driver.find_element("#export").click()
        self.wait_for_files(["from-popup.pdf"], "the pop-up's attachment")
        self.assertEqual(self.read("from-popup.pdf"), PDF)
        self.assertEqual(self.execute("return location.href"), self.page)

    def test_cancel_and_the_context_menus_save_items(self):
        self.go("/dl/slow.bin")
        self.wait_until(lambda: "slow.bin" in self.files() and self.bar_height() > 0,
                        message="the slow download under way in the bar")
        time.sleep(0.3)
        self.screenshot("download-bar-running")
        # While it runs the row's first button is Cancel; afterwards nothing is left of it.
        self.click_in_bar(x_from_left=24)
        self.wait_until(lambda: self.files() == [], message="the cancelled download gone")
        self.screenshot("download-bar-cancelled")

        # The context menu's save items on a link (one the view would show) and on a picture.
        self.execute("""
            document.body.insertAdjacentHTML("afterbegin",
              '<div style="position:fixed;left:0;top:0;z-index:9;background:#fff;padding:10px">' +
              '<a id=notes href="/dl/notes.txt" style="font-size:30px">notes</a><br>' +
              '<img id=pixel src="/dl/pixel.png" width=60 height=60></div>');""")
        self.wait_until(lambda: self.execute("return pixel.complete && pixel.naturalWidth === 1"),
                        message="the picture")
        for element, key, name in (("notes", "d", "notes.txt"), ("pixel", "v", "pixel.png")):
            x, y = self.execute(
                "const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
                element)
            self.x("mousemove", "--window", self.window, x, y)
            self.x("click", 3)
            time.sleep(0.5)
            self.screenshot(f"context-menu-{element}")
            self.x("key", key)
            self.wait_for_files([name], f"{name} saved from the context menu")
        self.assertEqual(self.read("notes.txt"), b"shown, not an attachment\n")
        self.assertEqual(self.read("pixel.png"), PNG)
        self.assertEqual(self.execute("return location.href"), self.page)


if __name__ == "__main__":
    unittest.main()
