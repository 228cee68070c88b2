"""The checks both systems make through WebDriver, on the program's main view. Each takes the
run (linux_run.LinuxRun or windows_run.WindowsRun) and returns the text of what it saw; it raises
AssertionError for what was wrong and report.Skipped for what this system cannot show."""

import json
import os
import time
import uuid

from harness.case import CALL_ALL
from harness.webdriver import WebDriverError
from report import Skipped
from test_language_choice import LANGUAGES, STORAGE_KEY

HEADING = "The application could not be reached"
TITLE = "Corvane"
VERSION = "0.1.1"


def wait_for(predicate, what, timeout=20.0, interval=0.1):
    """Polls predicate until it gives something truthy and returns that; a driver error (the
    document being replaced) counts as not yet."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = predicate()
            if last:
                return last
        except (WebDriverError, OSError) as error:
            last = error
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} not seen within {timeout:.0f} s (last: {last!r})")
        time.sleep(interval)


def execute(run, script, *args):
    return run.session.execute(script, *args)


def call_all(run, calls):
    return run.session.execute_async(CALL_ALL, json.dumps(calls))


def open_launcher(run):
    run.session.navigate(run.local_url)
    wait_for(lambda: execute(run, "return document.readyState === 'complete' && "
                                  "document.getElementById('cvn-locale').options.length"),
             "the launcher with its list filled")


def open_hosted(run):
    url = f"{run.hosted_origin}/app/?cvn_lang=en"
    run.session.navigate(url)
    wait_for(lambda: execute(run, "return location.href === arguments[0] && "
                                  "document.readyState === 'complete' && "
                                  "!!window.__CORVANE__", url), "the stand-in's page")
    return url


def expect_answers(answers, cases):
    wrong = [f"{call[0]}: {answer} (expected {expected})"
             for (call, expected), answer in zip(cases, answers) if answer != expected]
    assert not wrong, "; ".join(wrong)


# --- The launcher ---------------------------------------------------------------------------
MEASURE = """
const rects = {};
for (const [name, selector] of Object.entries({column: 'main.shell', logo: '.shell-logo',
    lead: '.shell-lead', label: '.shell-label', list: '#cvn-locale', button: '#cvn-continue'})) {
  const r = document.querySelector(selector).getBoundingClientRect();
  rects[name] = {left: r.left, top: r.top, width: r.width, height: r.height, bottom: r.bottom};
}
return {rects, view: [innerWidth, innerHeight], screen: [screen.availWidth, screen.availHeight],
        page: getComputedStyle(document.documentElement).backgroundColor,
        button: getComputedStyle(document.getElementById('cvn-continue')).backgroundColor,
        label: document.querySelector('.shell-label').innerText};
"""


def launcher_layout(run):
    open_launcher(run)
    seen = execute(run, MEASURE)
    width, height = seen["view"]
    avail = seen["screen"]
    notes = []
    # The window opens with a page area of 1280 x 800 where the screen can hold it (a hosted
    # runner's may be smaller); the column's figures follow the width it has.
    if avail[0] >= 1280 + 40 and avail[1] >= 800 + 80:
        assert (width, height) == (1280, 800), \
            f"the page area is {width} x {height} CSS px, not 1280 x 800"
    else:
        notes.append(f"the screen ({avail[0]} x {avail[1]}) cannot hold the 1280 x 800 window")
    column = min(width, 420)
    logo = min(220, 0.7 * width)
    rects = seen["rects"]
    expected = [("column width", rects["column"]["width"], column),
                ("column left", rects["column"]["left"], (width - column) / 2),
                ("logo width", rects["logo"]["width"], logo),
                ("logo height", rects["logo"]["height"], logo)]
    for name in ("label", "list", "button"):
        expected += [(f"{name} width", rects[name]["width"], column - 48),
                     (f"{name} left", rects[name]["left"], (width - column) / 2 + 24)]
    for upper, lower, gap in (("logo", "lead", 14), ("lead", "label", 14), ("label", "list", 14),
                              ("list", "button", 22)):
        expected.append((f"gap {upper}-{lower}", rects[lower]["top"] - rects[upper]["bottom"], gap))
    wrong = [f"{what} {actual:.1f} (expected {want})" for what, actual, want in expected
             if abs(actual - want) > 0.5]
    if seen["page"] != "rgb(10, 10, 12)":
        wrong.append(f"page {seen['page']}")
    if seen["button"] != "rgb(0, 240, 255)":
        wrong.append(f"button {seen['button']}")
    if seen["label"] != "LANGUAGE":
        wrong.append(f"label {seen['label']!r}")
    assert not wrong, "; ".join(wrong)
    return "; ".join([f"{width} x {height}: column {column} px centred, logo {logo:g} px square, "
                      f"label/list/button {column - 48} px, gaps 14/14/14/22, page "
                      "rgb(10, 10, 12), button rgb(0, 240, 255), label LANGUAGE", *notes])


def ten_languages(run):
    open_launcher(run)
    options, value, stored = execute(run, """
        const list = document.getElementById('cvn-locale');
        return [Array.from(list.options, (o) => [o.value, o.textContent]), list.value,
                localStorage.getItem(arguments[0])];""", STORAGE_KEY)
    assert [tuple(option) for option in options] == LANGUAGES, f"the list offers {options}"
    codes = [code for code, _ in LANGUAGES]
    preselected = stored if stored in codes else "en"
    assert value == preselected, f"{value!r} preselected with {stored!r} remembered"
    return f"{', '.join(codes)}; {value} preselected (remembered: {stored!r})"


def hand_off(run):
    """Picks a language with the pointer and continues: the stand-in gets it, and the launcher's
    history entry is replaced."""
    open_launcher(run)
    length = execute(run, "return history.length")
    before = len(run.standin.languages())
    run.session.find_element('#cvn-locale option[value="zh-CN"]').click()
    run.session.find_element("#cvn-continue").click()
    expected = f"{run.hosted_origin}/app/?cvn_lang=zh-CN"
    address = wait_for(lambda: execute(run, "return document.readyState === 'complete' && "
                                            "location.href !== arguments[0] && location.href",
                                       run.local_url), "the page after Continue")
    assert address == expected, f"handed over to {address}, expected {expected}"
    received = run.standin.languages()[before:]
    assert received == ["zh-CN"], f"the stand-in received {received}"
    assert execute(run, "return history.length") == length, "the hand-off added a history entry"
    return f"{address}; stand-in received cvn_lang={received[0]}; history length {length} kept"


# --- The bridge -----------------------------------------------------------------------------
LAUNCHER_CALLS = [
    (["plugin:window|title", {}], ["ok", TITLE]),
    (["plugin:app|version", {}], ["ok", VERSION]),
    (["plugin:app|identifier", {}], ["ok", "com.kestrelworks.corvane"]),
    (["plugin:window|set_title", {"title": "x"}],
     ["err", "Command plugin:window|set_title not allowed by ACL"]),
    (["plugin:opener|open_path", {"path": "/"}],
     ["err", "Command plugin:opener|open_path not allowed by ACL"]),
    (["plugin:missing|thing", {}], ["err", "Command plugin:missing|thing not allowed by ACL"]),
    (["plugin:tray|new", {}], ["err", "plugin tray not found"]),
    (["hello", {}], ["err", "Command hello not found"]),
]

HOSTED_CALLS = [
    (["plugin:window|title", {}], ["err", "Command plugin:window|title not allowed by ACL"]),
    (["plugin:opener|open_url", {"url": "https://example.com/"}],
     ["err", "Command plugin:opener|open_url not allowed by ACL"]),
    (["plugin:app|version", {}], ["err", "Command plugin:app|version not allowed by ACL"]),
    (["hello", {}], ["err", "Command hello not found"]),
]


def launcher_grants(run):
    open_launcher(run)
    expect_answers(call_all(run, [call for call, _ in LAUNCHER_CALLS]), LAUNCHER_CALLS)
    return (f"title {TITLE!r}, version {VERSION}, identifier answered; set_title, open_path "
            "and a missing module refused by the ACL; tray not found; 'hello' not found")


def hosted_refusals(run):
    open_hosted(run)
    expect_answers(call_all(run, [call for call, _ in HOSTED_CALLS]), HOSTED_CALLS)
    return "window|title, opener|open_url, app|version: 'not allowed by ACL'; hello: not found"


def theme(run):
    open_launcher(run)
    answer = run.session.execute_async("""
        const done = arguments[arguments.length - 1];
        window.__CORVANE__.core.invoke('plugin:window|theme').then(
          (theme) => done([theme, matchMedia('(prefers-color-scheme: dark)').matches]),
          (error) => done(['refused: ' + error, null]));""")
    value, dark = answer
    assert value in ("light", "dark"), f"theme answered {value!r}"
    assert dark == (value == "dark"), f"theme {value!r} but prefers-color-scheme dark is {dark}"
    expected = run.desktop_theme()
    if expected:
        assert value == expected, f"theme {value!r}, the system's setting says {expected!r}"
    return f"theme {value!r}; prefers-color-scheme agrees" + (
        f"; the system's setting says {expected!r}" if expected else "")


# --- The hosted page ------------------------------------------------------------------------
LINK = """
window.__rejections = [];
window.addEventListener('unhandledrejection', (e) => window.__rejections.push(String(e.reason)));
window.__clicks = [];
window.addEventListener('click', (e) => window.__clicks.push(e.defaultPrevented));
window.__mark = arguments[0];
const link = document.getElementById('blank');
link.style.cssText = 'position:fixed;left:10px;top:10px;font-size:40px;z-index:99';
"""


def link_refusal(run):
    url = open_hosted(run)
    mark = uuid.uuid4().hex
    handles = run.session.command("GET", "/window/handles")
    execute(run, LINK, mark)
    run.session.find_element("#blank").click()
    rejections = wait_for(lambda: execute(run, "return window.__rejections"),
                          "the link-click script's refused call", timeout=10)
    expected = ["Command plugin:opener|open_url not allowed by ACL"]
    assert rejections == expected, f"rejections {rejections}"
    state = execute(run, "return [location.href, window.__mark, window.__clicks]")
    assert state == [url, mark, [True]], f"after the click: {state}"
    time.sleep(0.5)  # room for a window the click might have opened
    assert run.session.command("GET", "/window/handles") == handles, "a window was opened"
    return f"the click was prevented and refused ({expected[0]}); the page stayed, no window"


def unreachable(run):
    url = f"{run.hosted_origin}/app/?cvn_lang=fr"
    open_launcher(run)
    run.standin.stop()
    try:
        execute(run, "location.href = arguments[0];", url)
        page = wait_for(lambda: execute(run, """
            const h = document.querySelector('h1');
            return h && h.textContent === arguments[0] &&
                   [document.querySelector('.address').textContent,
                    document.querySelector('p').textContent,
                    document.activeElement && document.activeElement.id];""", HEADING),
            "the shell's page", timeout=30)
    finally:
        run.restart_standin()
    address, reason, focused = page
    assert address == url, f"the shell's page names {address}"
    assert focused == "again", f"the focus is on {focused!r}, not on Try again"
    return f"'{HEADING}' for {address}: {reason}; Try again focused"


def download(run):
    open_hosted(run)
    name = f"acceptance-{uuid.uuid4().hex[:8]}.csv"
    body = b"id,amount\n1,12.50\n"
    folder = run.download_folder()
    run.standin.route("/dl/" + name, _attachment(name, body))
    own = None
    if run.system == "linux":
        os.makedirs(folder, exist_ok=True)
        own = os.path.join(folder, name)
        with open(own, "wb") as stream:
            stream.write(b"the user's own file\n")
    mark = uuid.uuid4().hex
    url = execute(run, "window.__mark = arguments[0]; return location.href", mark)
    execute(run, "location.assign(arguments[0]);", "/dl/" + name)
    stem, extension = os.path.splitext(name)
    saved = os.path.join(folder, f"{stem} (1){extension}" if own else name)

    def complete():
        return os.path.exists(saved) and os.path.getsize(saved) == len(body)
    wait_for(complete, f"{saved} with the download's bytes", timeout=30)
    with open(saved, "rb") as stream:
        assert stream.read() == body, f"{saved} does not hold what was sent"
    time.sleep(0.5)  # room for the page to be replaced, if it were
    state = execute(run, "return [location.href, window.__mark]")
    assert state == [url, mark], f"the page was replaced: {state}"
    seen = f"saved as {os.path.basename(saved)}; the page stayed"
    if own:
        with open(own, "rb") as stream:
            assert stream.read() == b"the user's own file\n", "the user's file was replaced"
        seen += f"; the user's {name} kept"
    else:
        os.remove(saved)
    return seen


def _attachment(name, body):
    def route(handler):
        handler.send_response(200)
        handler.send_header("Content-Type", "text/csv")
        handler.send_header("Content-Length", str(len(body)))
        handler.send_header("Content-Disposition", f'attachment; filename="{name}"')
        handler.end_headers()
        handler.wfile.write(body)
    return route


# The stand-in's sign-in page: it answers its opener with a token made from the nonce in its
# address and closes itself.
SIGN_IN_PAGE = """<!doctype html><meta charset=utf-8><title>Stand-in sign-in</title>
<h1>Sign in</h1><script>
const nonce = new URLSearchParams(location.search).get("nonce");
if (window.opener) window.opener.postMessage({token: "token-" + nonce}, location.origin);
setTimeout(() => window.close(), 200);
</script>"""

OPENER = """
window.__messages = [];
window.addEventListener('message', (e) => {
  if (e.origin === location.origin) window.__messages.push(e.data);
});
const button = document.createElement('button');
button.id = 'sign-in';
button.textContent = 'Sign in';
button.style.cssText = 'position:fixed;left:10px;top:10px;font-size:30px;z-index:99';
button.addEventListener('click', () => {
  window.__popup = window.open('/signin?nonce=' + arguments[0], 'signin', 'width=480,height=560');
  window.__opened = window.__popup !== null;
});
document.body.appendChild(button);
"""


def sign_in_popup(run):
    open_hosted(run)
    run.standin.add_page("/signin", SIGN_IN_PAGE)
    nonce = uuid.uuid4().hex[:12]
    execute(run, OPENER, nonce)
    run.session.find_element("#sign-in").click()
    opened = wait_for(lambda: execute(run, "return window.__opened === undefined ? null : "
                                           "[window.__opened]"), "window.open's answer")
    if opened == [False]:
        raise Skipped("pop-ups not available in this build: window.open returned null")
    messages = wait_for(lambda: execute(run, "return window.__messages"),
                        "the pop-up's message to its opener", timeout=20)
    assert messages == [{"token": f"token-{nonce}"}], f"the opener received {messages}"
    return f"window.open gave a window; the opener received {messages[0]}"

