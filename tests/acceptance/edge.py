"""What the acceptance run needs to know to drive the Windows program through Microsoft Edge
WebDriver: the session's capabilities, the engine switch that opens its debugging port, and
whether the driver's version fits the WebView2 Runtime the program uses. Pure: unit-checked on
every system (test_edge.py)."""

import re

from report import Skipped

PROGRAM_NAME = "corvane.exe"
# Where the per-machine engine policy lives; the value's name is the program's file name, so
# only this program opens the port (a name of "*" would open it in every program on the machine).
POLICY_KEY = r"Software\Policies\Microsoft\Edge\WebView2\AdditionalBrowserArguments"
ARGUMENTS_VARIABLE = "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"
# The WebView2 Runtime's update client key (per machine in the 32-bit view, or per user).
RUNTIME_GUID = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
RUNTIME_CLIENTS = r"Software\Microsoft\EdgeUpdate\Clients" + "\\" + RUNTIME_GUID
RUNTIME_CLIENT_STATE = r"Software\Microsoft\EdgeUpdate\ClientState" + "\\" + RUNTIME_GUID

_VERSION = re.compile(r"\b(\d+)\.(\d+)\.(\d+)\.(\d+)\b")


def debugging_argument(port):
    return f"--remote-debugging-port={int(port)}"


def capabilities(port):
    """The W3C session request that attaches the driver to the program's running engine."""
    return {"alwaysMatch": {"browserName": "webview2",
                            "ms:edgeOptions": {"debuggerAddress": f"127.0.0.1:{int(port)}"}}}


def parse_version(text):
    """The first four-part version in text ("Microsoft Edge WebDriver 151.0.4129.93 (...)"), as
    a tuple of numbers, or None."""
    found = _VERSION.search(text or "")
    return tuple(int(part) for part in found.groups()) if found else None


def runtime_version(read):
    """The installed WebView2 Runtime's version. read(hive, key, name) gives a registry value's
    text or None; hive is "HKLM32" (the machine's 32-bit view) or "HKCU". The installers' `pv`
    counts first (under Clients, as documented now, or ClientState, as documented before); a
    missing, empty or 0.0.0.0 one is no runtime, and the runtime folder the loader reads
    (`EBWebView`, ending in the version) is asked next."""
    for key in (RUNTIME_CLIENTS, RUNTIME_CLIENT_STATE):
        for hive in ("HKLM32", "HKCU"):
            version = parse_version(read(hive, key, "pv"))
            if version and any(version):
                return version
    for hive in ("HKLM32", "HKCU"):
        folder = read(hive, RUNTIME_CLIENT_STATE, "EBWebView") or ""
        version = parse_version(re.split(r"[\\/]", folder.rstrip("\\/"))[-1])
        if version and any(version):
            return version
    return None


def version_text(version):
    return ".".join(map(str, version)) if version else "unknown"


def driver_fits(driver, runtime):
    """(fits, text): the driver must match the runtime in the first three parts of its version."""
    if not driver:
        return False, "the driver's version could not be read (msedgedriver --version)"
    if not runtime:
        return False, "no WebView2 Runtime version found in the registry"
    fits = driver[:3] == runtime[:3]
    text = f"driver {version_text(driver)}, runtime {version_text(runtime)}"
    if not fits:
        text += (f": they differ in their first three parts; get msedgedriver "
                 f"{'.'.join(map(str, runtime[:3]))}.x for this runtime")
    return fits, text


def certificate_serial(openssl_output):
    """The serial number from `openssl x509 -noout -serial` ("serial=0A1B..."), as certutil
    names a certificate to remove."""
    found = re.fullmatch(r"\s*serial=([0-9A-Fa-f]+)\s*", openssl_output or "")
    if not found:
        raise ValueError(f"no serial number in {openssl_output!r}")
    return found.group(1).upper()


# Sampled pixels (one in sixteen) of the launcher's button once it is drawn; it has about 17,000.
BUTTON_PAINTED = 200
# Sampled white pixels a frame may show beyond the painted launcher's own (a cursor, an edge).
WHITE_SLACK = 50


def judge_first_frames(frames):
    """What the window showed while the program started, from frames of (seconds, white,
    launcher page, launcher button) sampled pixels: the launcher's background or the launcher,
    never white. Returns what was seen; raises AssertionError for a flash, Skipped when the
    first frame grabbed already showed the painted launcher."""
    painted = next((index for index, frame in enumerate(frames)
                    if frame[3] >= BUTTON_PAINTED), None)
    assert painted is not None, f"the launcher's button never showed in {len(frames)} frames"
    before = frames[:painted]
    if not before:
        raise Skipped(f"the first frame grabbed ({frames[0][0]} s after the window showed) "
                      "already had the launcher: nothing before it to see")
    white = [frame for frame in before if frame[1] > frames[painted][1] + WHITE_SLACK]
    assert not white, ("white before the launcher painted (seconds, white, page, button): "
                       f"{white[:3]}")
    dark = sum(frame[2] > 0 for frame in before)
    return (f"{len(before)} frames before the launcher painted, none white; the launcher's "
            f"#0a0a0c in {dark} of them")
