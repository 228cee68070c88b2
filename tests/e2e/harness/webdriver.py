"""A small W3C WebDriver client over http.client: just what the end-to-end tests drive."""

import base64
import http.client
import json

# The key under which the protocol carries element references in JSON.
ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf"

# The engine answers a screenshot only after the page's next rendered frame. The program turns
# accelerated compositing off where there is no GPU (as under Xvfb), and then an idle page
# renders no further frame and the command never returns. So while a picture is taken, a 1x1 px
# box in the top-left corner, all but transparent (alpha 1/255 or 2/255), changes every frame;
# it removes itself once the picture is taken, or after the given time at the latest.
_FRAME_PUMP_START = """
const box = document.createElement('div');
box.setAttribute('data-e2e-frame-pump', '');
box.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;' +
                    'z-index:2147483647';
document.documentElement.appendChild(box);
const stopAt = performance.now() + arguments[0];
let frame = 0;
(function tick() {
  if (!box.isConnected || performance.now() > stopAt) { box.remove(); return; }
  box.style.backgroundColor = (frame++ % 2) ? 'rgba(0,0,0,0.004)' : 'rgba(0,0,0,0.008)';
  requestAnimationFrame(tick);
})();
"""
_FRAME_PUMP_STOP = "document.querySelectorAll('[data-e2e-frame-pump]').forEach((box) => box.remove());"


class WebDriverError(Exception):
    """An error answer from the driver, with the protocol's error code kept for assertions."""

    def __init__(self, http_status, error, message, stacktrace=""):
        super().__init__(f"{error} (HTTP {http_status}): {message}")
        self.http_status = http_status
        self.error = error
        self.message = message
        self.stacktrace = stacktrace


class Connection:
    """One driver endpoint. Each command uses a fresh HTTP connection, so a command that hung
    or failed leaves nothing behind for the next one."""

    def __init__(self, host, port, timeout=60.0):
        self.host = host
        self.port = port
        self.timeout = timeout

    def request(self, method, path, body=None, timeout=None):
        payload = None if body is None else json.dumps(body).encode("utf-8")
        headers = {"Accept": "application/json"}
        if payload is not None:
            headers["Content-Type"] = "application/json; charset=utf-8"
        conn = http.client.HTTPConnection(self.host, self.port,
                                          timeout=self.timeout if timeout is None else timeout)
        try:
            conn.request(method, path, body=payload, headers=headers)
            response = conn.getresponse()
            raw = response.read()
        finally:
            conn.close()
        try:
            decoded = json.loads(raw.decode("utf-8")) if raw else {}
        except ValueError as error:
            raise WebDriverError(response.status, "invalid response",
                                 f"not JSON: {raw[:200]!r}") from error
        value = decoded.get("value") if isinstance(decoded, dict) else None
        if response.status >= 400:
            value = value if isinstance(value, dict) else {}
            raise WebDriverError(response.status, value.get("error", "unknown error"),
                                 value.get("message", ""), value.get("stacktrace", ""))
        return value

    def request_with_timeout(self, call, timeout):
        """Runs call with timeout as the default for the requests it makes."""
        saved, self.timeout = self.timeout, timeout
        try:
            return call()
        finally:
            self.timeout = saved

    def status(self, timeout=5.0):
        return self.request("GET", "/status", timeout=timeout)


class Element:
    """A reference to an element of the current page."""

    def __init__(self, session, element_id):
        self.session = session
        self.id = element_id

    def __repr__(self):
        return f"Element({self.id!r})"

    def __eq__(self, other):
        return isinstance(other, Element) and other.id == self.id

    def __hash__(self):
        return hash(self.id)

    def _command(self, method, suffix, body=None):
        return self.session.command(method, f"/element/{self.id}{suffix}", body)

    @property
    def tag_name(self):
        return self._command("GET", "/name")

    @property
    def text(self):
        return self._command("GET", "/text")

    def attribute(self, name):
        return self._command("GET", f"/attribute/{name}")

    def css_value(self, name):
        return self._command("GET", f"/css/{name}")

    def is_displayed(self):
        return self.session.execute(
            "const e = arguments[0]; const r = e.getBoundingClientRect();"
            "return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden';",
            self)

    def click(self):
        self._command("POST", "/click", {})


class Session:
    """One WebDriver session, i.e. one run of the program driven through the driver."""

    def __init__(self, connection, session_id, capabilities):
        self.connection = connection
        self.id = session_id
        self.capabilities = capabilities

    @classmethod
    def create(cls, connection, capabilities, timeout=90.0):
        value = connection.request("POST", "/session", {"capabilities": capabilities},
                                   timeout=timeout)
        return cls(connection, value["sessionId"], value.get("capabilities", {}))

    def command(self, method, suffix, body=None, timeout=None):
        return self.connection.request(method, f"/session/{self.id}{suffix}", body,
                                       timeout=timeout)

    def delete(self, timeout=15.0):
        self.connection.request("DELETE", f"/session/{self.id}", timeout=timeout)

    # Arguments and results pass element references in the protocol's form; tests see Elements.
    def _unwrap(self, value):
        if isinstance(value, Element):
            return {ELEMENT_KEY: value.id}
        if isinstance(value, (list, tuple)):
            return [self._unwrap(item) for item in value]
        if isinstance(value, dict):
            return {key: self._unwrap(item) for key, item in value.items()}
        return value

    def _wrap(self, value):
        if isinstance(value, dict):
            if set(value) == {ELEMENT_KEY}:
                return Element(self, value[ELEMENT_KEY])
            return {key: self._wrap(item) for key, item in value.items()}
        if isinstance(value, list):
            return [self._wrap(item) for item in value]
        return value

    def _script_http_timeout(self):
        # The HTTP wait must outlast the driver's own script timeout, so that a slow script
        # comes back as the driver's "script timeout" error rather than a dropped socket.
        script_ms = self.capabilities.get("timeouts", {}).get("script", 30000) or 30000
        return script_ms / 1000.0 + 30.0

    # Navigation ----------------------------------------------------------------------------
    def navigate(self, url):
        self.command("POST", "/url", {"url": url})

    @property
    def current_url(self):
        return self.command("GET", "/url")

    @property
    def title(self):
        return self.command("GET", "/title")

    def back(self):
        self.command("POST", "/back", {})

    def refresh(self):
        self.command("POST", "/refresh", {})

    # Scripts -------------------------------------------------------------------------------
    def execute(self, script, *args):
        return self._wrap(self.command(
            "POST", "/execute/sync", {"script": script, "args": self._unwrap(list(args))},
            timeout=self._script_http_timeout()))

    def execute_async(self, script, *args):
        """Runs script with a completion callback as its last argument; returns what it is
        called with."""
        return self._wrap(self.command(
            "POST", "/execute/async", {"script": script, "args": self._unwrap(list(args))},
            timeout=self._script_http_timeout()))

    # Elements ------------------------------------------------------------------------------
    def find_element(self, selector, using="css selector"):
        return self._wrap(self.command("POST", "/element", {"using": using, "value": selector}))

    # Windows -------------------------------------------------------------------------------
    def window_rect(self):
        return self.command("GET", "/window/rect")

    def set_window_rect(self, **rect):
        return self.command("POST", "/window/rect", rect)

    # Pictures ------------------------------------------------------------------------------
    def screenshot(self):
        """PNG bytes of the page's viewport as the engine renders it."""
        return self._while_rendering(lambda: base64.b64decode(self.command("GET", "/screenshot")))

    def _while_rendering(self, take, timeout=30.0):
        self.execute(_FRAME_PUMP_START, int(timeout * 1000))
        try:
            return self.connection.request_with_timeout(take, timeout + 10.0)
        finally:
            try:
                self.execute(_FRAME_PUMP_STOP)
            except (WebDriverError, OSError):
                pass
