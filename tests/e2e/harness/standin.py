"""A stand-in for the hosted web application: an HTTPS server on loopback with a certificate
from a throwaway authority, and the means to make only the program under test trust that
authority. The program itself is never told to relax TLS: it runs in a private mount namespace
whose system trust bundle also holds the test authority."""

import html
import http.server
import os
import shutil
import ssl
import subprocess
import threading
import time
import urllib.parse

from .processes import HarnessError, require_tool

SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"


def _openssl(*args, cwd):
    subprocess.run([require_tool("openssl", "openssl"), *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class TestAuthority:
    """A certificate authority made for one test, and a server certificate it signed for the
    loopback address."""

    def __init__(self, folder, host="127.0.0.1"):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                 "-subj", "/CN=Corvane test authority", "-keyout", "ca.key", "-out", "ca.pem",
                 "-addext", "basicConstraints=critical,CA:TRUE",
                 "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
        # An address also gets the name "localhost": pages of the stand-in can then embed a frame
        # of another origin served by the same server.
        san = f"IP:{host},DNS:localhost" if host.replace(".", "").isdigit() else f"DNS:{host}"
        with open(os.path.join(folder, "server.ext"), "w") as ext:
            ext.write(f"subjectAltName={san}\nextendedKeyUsage=serverAuth\n"
                      "basicConstraints=CA:FALSE\n")
        _openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN={host}",
                 "-keyout", "server.key", "-out", "server.csr", cwd=folder)
        _openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                 "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.pem",
                 cwd=folder)
        self.ca_path = os.path.join(folder, "ca.pem")
        self.cert_path = os.path.join(folder, "server.pem")
        self.key_path = os.path.join(folder, "server.key")
        # The system's authorities plus this one, for the program's private view of the bundle.
        self.bundle_path = os.path.join(folder, "bundle.crt")
        with open(self.bundle_path, "wb") as bundle:
            if os.path.exists(SYSTEM_BUNDLE):
                with open(SYSTEM_BUNDLE, "rb") as system:
                    shutil.copyfileobj(system, bundle)
            with open(self.ca_path, "rb") as ca:
                bundle.write(b"\n" + ca.read())

    def trusting(self, args):
        """The command line that runs args with this authority in the system trust bundle, in a
        mount namespace of their own: nothing outside it sees the change."""
        unshare = require_tool("unshare", "util-linux")
        namespace = ["-m"] if os.geteuid() == 0 else ["-r", "-m"]
        script = 'mount --bind "$0" "$1" && shift 2 && exec "$@"'
        return [unshare, *namespace, "--propagation", "private", "sh", "-c", script,
                self.bundle_path, SYSTEM_BUNDLE, "", *args]


class StandInApp:
    """Serves a small page for every GET under /app, and the pages a test adds (add_page) at
    their own paths; a test adds answers of its own with route(). Remembers each request's path
    and query, in arrival order."""

    PAGE = ("<!doctype html><html><head><meta charset=utf-8><title>Corvane web stand-in</title>"
            "</head><body><h1 id=standin>Corvane web stand-in</h1>"
            "<p id=lang>{lang}</p><a id=blank href=https://example.com/ target=_blank>out</a>"
            "{script}</body></html>")

    def __init__(self, authority, host, port):
        self.requests = []
        self.pages = {}
        # A script of the test's own that the page runs, when it gives one.
        self.page_script = None
        self._lock = threading.Lock()
        self._routes = {}
        standin = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                url = urllib.parse.urlsplit(self.path)
                with standin._lock:
                    standin.requests.append((url.path, urllib.parse.parse_qs(url.query)))
                    route = standin._routes.get(url.path)
                    added = standin.pages.get(url.path)
                if route:
                    route(self)
                    return
                if added is not None:
                    body = added
                elif url.path.startswith("/app"):
                    lang = urllib.parse.parse_qs(url.query).get("cvn_lang", [""])[0]
                    script = standin.page_script
                    body = StandInApp.PAGE.format(
                        lang=html.escape(lang),
                        script=f"<script>{script}</script>" if script else "").encode()
                else:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            allow_reuse_address = True
            daemon_threads = True

        # The port is fixed by the build, so two test runs on one machine take turns for it.
        deadline = time.monotonic() + 120
        while True:
            try:
                self.server = Server((host, port), Handler)
                break
            except OSError as error:
                if time.monotonic() > deadline:
                    raise HarnessError(f"the stand-in cannot listen on {host}:{port}: {error}")
                time.sleep(0.5)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(authority.cert_path, authority.key_path)
        self.server.socket = context.wrap_socket(self.server.socket, server_side=True)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def route(self, path, answer):
        """Answers GET requests for exactly `path` with `answer(handler)`, which writes the whole
        response through the request handler (an http.server.BaseHTTPRequestHandler)."""
        with self._lock:
            self._routes[path] = answer

    def add_page(self, path, page):
        """Serves page (HTML text) at path from now on."""
        with self._lock:
            self.pages[path] = page.encode()

    def languages(self):
        """The cvn_lang values received under /app, in order."""
        with self._lock:
            return [query.get("cvn_lang", [None])[0] for path, query in self.requests
                    if path.startswith("/app")]

    def stop(self):
        self.server.shutdown()
        self.server.server_close()
