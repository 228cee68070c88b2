"""The include check against small trees with one planted fault each, and a clean one.

Usage: check_includes_test.py
"""
import pathlib
import subprocess
import sys
import tempfile

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_includes.py"

CLEAN = {
    "shell/clean.cpp": '#include <string>\n// std::filesystem is named here only in a comment.\n'
                       'const char* kText = "std::ifstream";\n',
}

# (file, text, the breach it must report)
PLANTED = [
    ("shell/modules/a.cpp", "#include <filesystem>\n", "shell/modules/a.cpp: includes <filesystem>"),
    ("os/b_win32.cpp", "#  include <fstream>\n", "os/b_win32.cpp: includes <fstream>"),
    ("support/c.hpp", "#include <codecvt>\n", "support/c.hpp: includes <codecvt>"),
    ("links/d.cpp", "void f() { std::ifstream file; }\n", "links/d.cpp: uses std::ifstream"),
    ("src/e.cpp", "namespace fs = std::filesystem;\n", "src/e.cpp: uses std::filesystem"),
    ("context/f.cpp", "std::wstring_convert<int> c;\n", "context/f.cpp: uses std::wstring_convert"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, "-B", str(SCRIPT), "--root", root],
                              capture_output=True, text=True)
        return done.returncode, done.stderr


def main():
    failures = []
    code, output = run(CLEAN)
    if code != 0:
        failures.append(f"clean tree reported: {output}")
    for name, text, breach in PLANTED:
        code, output = run({**CLEAN, name: text})
        if code != 1 or breach not in output or "clean.cpp" in output:
            failures.append(f"{name}: expected '{breach}', got {code}: {output}")
    # Outside the program's folders (the tests) the library's file streams stay allowed.
    code, output = run({**CLEAN, "tests/unit/g_test.cpp": "#include <filesystem>\n"})
    if code != 0:
        failures.append(f"a test file was reported: {output}")
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
