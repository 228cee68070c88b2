#!/usr/bin/env python3
"""Keeps the backends on their side of the seam.

- A file under platform/ includes, of the project's own headers, only the seam (shell/seam/),
  the portable value types and helpers (resources/, support/, the window spec and RGBA image of
  context/), the OS halves (os/), the Windows-only portable rules (windows_rules/) and its own
  backend's headers: never the bridge, the local-origin responder, the modules or the runtime.
- The seam's headers reach neither the bridge, nor the shell context, nor the access policy, even
  through other headers.
- JSON stays above the seam: no file of the seam or of a backend includes a JSON library header,
  directly or through the project's headers it includes; what crosses the seam is text.
- Inside platform/, includes run one way: a header and its implementation file count as one
  unit, and no unit includes a header of another unit whose files include it back, directly or
  through others (a backend's header, say, must not include a header of a file built on it).
- Diagnostics reach standard error only through support/log: no other file of the program's
  folders names the stream in its code (comments and text may), so every line keeps one form.
- No file of the program's folders includes <filesystem>, <fstream> or <codecvt>, or names their
  types in its code: they bring the C++ library's locale system into the Windows exe (about
  700 KB of it). Paths are support/path.hpp, files os/file_system.hpp.

Prints each breach and exits with 1; exits with 0 when there is none.
Usage: check_includes.py [--root TREE]   (default: this repository)
"""
import argparse
import functools
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
JSON_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"](nlohmann/[^>"]+|json\.hpp)[>"]', re.MULTILINE)

PLATFORM_ALLOWED = (
    "shell/seam/",
    "resources/",
    "support/",
    "os/",
    "windows_rules/",
    "platform/",
    "context/main_window_spec.hpp",
    "context/rgba_image.hpp",
    "context/product_version.h",
)
PRODUCT_FOLDERS = (
    "context", "links", "os", "platform", "resources", "shell", "src", "support", "windows_rules")
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".c")
STDERR_WRITER = ("support/log.cpp",)
# Comments, string and character literals (raw strings first), which may name the stream freely.
NOT_CODE = re.compile(
    r"""R"([^(\s]*)\(.*?\)\1"|//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'""",
    re.DOTALL)
STDERR_NAMES = re.compile(r"\b(?:stderr|STDERR_FILENO|cerr|clog|perror|g_printerr)\b")
LOCALE_HEADERS = re.compile(r'^\s*#\s*include\s*<(filesystem|fstream|codecvt)>', re.MULTILINE)
LOCALE_NAMES = re.compile(
    r"\bstd::(?:filesystem|[io]?fstream|wstring_convert|codecvt\w*|experimental::filesystem)\b")
SEAM_FORBIDDEN = (
    "shell/bridge/",
    "shell/origin/",
    "shell/modules/",
    "shell/runtime/",
    "context/shell_context.hpp",
    "context/access_policy.hpp",
)


@functools.lru_cache(maxsize=None)
def source_text(path):
    """A file's text, read once however many files reach it."""
    return path.read_text(encoding="utf-8", errors="replace")


def project_includes(path):
    """The project headers a file names, as paths from the root; relative names resolved."""
    found = []
    for name in INCLUDE.findall(source_text(path)):
        if (ROOT / name).is_file():
            found.append(name)
        elif (path.parent / name).is_file():
            found.append(str((path.parent / name).resolve().relative_to(ROOT)))
    return found


def reachable(header):
    """Every project header `header` brings in, directly or through others."""
    seen, todo = set(), [header]
    while todo:
        name = todo.pop()
        for included in project_includes(ROOT / name):
            if included not in seen:
                seen.add(included)
                todo.append(included)
    return seen


def unit(name):
    """A header and the file that implements it are one unit: the path without its suffix."""
    return str(pathlib.PurePosixPath(name).with_suffix(""))


def platform_units():
    """The units of platform/ and the units each one's files include."""
    graph = {}
    for path in (ROOT / "platform").rglob("*"):
        if path.suffix not in (".cpp", ".hpp", ".h", ".c", ".rc"):
            continue
        uses = graph.setdefault(unit(path.relative_to(ROOT)), set())
        uses.update(unit(name) for name in project_includes(path) if name.startswith("platform/"))
    return graph


def backward_includes():
    graph = platform_units()
    for source in sorted(graph):
        for used in sorted(graph[source] - {source}):
            seen, todo = set(), [used]
            while todo:
                name = todo.pop()
                for next_unit in graph.get(name, ()):
                    if next_unit not in seen:
                        seen.add(next_unit)
                        todo.append(next_unit)
            if source in seen:
                yield f"{source}: includes {used}, whose files include {source} back"


def json_includes():
    """Seam and backend files that bring in a JSON library, and through which header."""
    sources = [path for folder in ("shell/seam", "platform") for path in (ROOT / folder).rglob("*")
               if path.suffix in SOURCE_SUFFIXES]
    for path in sorted(sources):
        name = str(path.relative_to(ROOT))
        for carrier in [name] + sorted(reachable(name)):
            found = JSON_INCLUDE.search(source_text(ROOT / carrier))
            if found:
                through = "" if carrier == name else f" through {carrier}"
                yield f"{name}: includes {found.group(1)}{through}; JSON stays above the seam"
                break


def stderr_writers():
    """Code outside support/log that names standard error."""
    for folder in PRODUCT_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            name = str(path.relative_to(ROOT))
            if path.suffix not in SOURCE_SUFFIXES or name in STDERR_WRITER:
                continue
            code = NOT_CODE.sub(" ", source_text(path))
            for found in sorted(set(STDERR_NAMES.findall(code))):
                yield f"{name}: writes to standard error ({found}); use support/log.hpp"


def product_sources():
    for folder in PRODUCT_FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES:
                yield path


def locale_users():
    """Program files that bring in the library's file streams, paths or text conversions."""
    for path in product_sources():
        name = str(path.relative_to(ROOT))
        for header in sorted(set(LOCALE_HEADERS.findall(source_text(path)))):
            yield (f"{name}: includes <{header}>, which brings the C++ library's locale system; "
                   "use support/path.hpp and os/file_system.hpp")
        code = NOT_CODE.sub(" ", source_text(path))
        for found in sorted(set(LOCALE_NAMES.findall(code))):
            yield (f"{name}: uses {found}, which brings the C++ library's locale system; "
                   "use support/path.hpp and os/file_system.hpp")


def breaches():
    yield from backward_includes()
    yield from json_includes()
    yield from stderr_writers()
    yield from locale_users()
    for path in sorted((ROOT / "platform").rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".h", ".c", ".rc"):
            continue
        for name in project_includes(path):
            if not name.startswith(PLATFORM_ALLOWED):
                yield f"{path.relative_to(ROOT)}: includes {name}, which is not the seam's"
    for path in sorted((ROOT / "shell" / "seam").glob("*.hpp")):
        header = str(path.relative_to(ROOT))
        for name in sorted(reachable(header)):
            if name.startswith(SEAM_FORBIDDEN):
                yield f"{header}: reaches {name}, which stays above the seam"


def main():
    global ROOT
    parser = argparse.ArgumentParser(description="Checks the project's include rules.")
    parser.add_argument("--root", type=pathlib.Path, default=ROOT)
    ROOT = parser.parse_args().root.resolve()
    found = list(breaches())
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
