#!/usr/bin/env python3
"""The share of corvane.exe each of the project's folders and each library takes, read from the
linker's map (ld.lld's: one line per input section, with its size and the object it came from).
Sizes are those of the sections as loaded, before the file's own alignment: they add up to a
little less than the file.

Usage: size_shares.py MAP BUILD-FOLDER   (the win64 build the exe was linked in)
Prints two Markdown tables: per folder of the project, and per library the program links.
"""
import collections
import pathlib
import re
import subprocess
import sys

# "  address     size align         object:(section)"; symbol lines are indented further.
SECTION = re.compile(r"^[0-9a-f]+ ([0-9a-f]+) +\d+ {9}(\S.*?):\((.*)\)$")


def project_objects(build):
    """Object file name -> (folder of the project, library), from the build's object files."""
    owners = {}
    for path in build.rglob("*.obj"):
        parts = path.relative_to(build).parts
        if "CMakeFiles" not in parts or parts[0] in ("tests", "_deps"):
            continue
        at = parts.index("CMakeFiles")
        library = parts[at + 1].removesuffix(".dir")
        folder = "/".join(parts[:at]) or f"({library})"  # the top level builds Brotli's decoder
        owners.setdefault(path.name, (folder, library))
    return owners


def toolchain_members():
    """Archive member name -> the toolchain library it is in."""
    members = {}
    driver = "x86_64-w64-mingw32-g++-posix"
    for name in ("libstdc++.a", "libgcc.a", "libgcc_eh.a", "libmingwex.a", "libmingw32.a",
                 "libmsvcrt.a", "libwinpthread.a", "libpthread.a", "libuuid.a"):
        archive = subprocess.run([driver, f"-print-file-name={name}"], capture_output=True,
                                 text=True).stdout.strip()
        if not pathlib.Path(archive).is_file():
            continue
        listing = subprocess.run(["x86_64-w64-mingw32-ar", "t", archive], capture_output=True,
                                 text=True).stdout
        for member in listing.split():
            members.setdefault(member, name)
    return members


def table(title, sizes):
    total = sum(sizes.values())
    lines = [f"| {title:<28} | bytes     | share  |", f"|{'-' * 30}|-----------|--------|"]
    for name, size in sorted(sizes.items(), key=lambda item: -item[1]):
        lines.append(f"| {name:<28} | {size:>9,} | {100 * size / total:5.1f}% |")
    lines.append(f"| {'(all sections)':<28} | {total:>9,} | 100.0% |")
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    map_file, build = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    owners, members = project_objects(build), toolchain_members()
    folders, libraries = collections.Counter(), collections.Counter()
    for line in map_file.read_text(errors="replace").splitlines():
        found = SECTION.match(line)
        if not found:
            continue
        size, source = int(found.group(1), 16), pathlib.PurePath(found.group(2)).name
        if source in owners:
            folder, library = owners[source]
        elif source.endswith(".res"):
            folder, library = "src/app", "exe resources (icon, ...)"
        else:
            folder = "(toolchain and system)"
            library = members.get(source)
            if library is None and re.match(r"lib\w+?[sth]\d*\.o$|lib\w+h\.o$", source):
                library = "Windows import libraries"
            library = library or "C runtime start-up"
        folders[folder] += size
        libraries[library] += size
    print(table("folder", folders))
    print()
    print(table("library", libraries))


if __name__ == "__main__":
    main()
