#!/usr/bin/env python3
"""Checks the built corvane.exe the way a user's Windows will load it.

  check_pe.py corvane.exe

Fails when the program is not a 64-bit x64 GUI program, imports a DLL of the toolchain's runtime
(lib*.dll: it would have to ship beside the exe) or WebView2Loader.dll (the loader is built in),
or reserves another stack than 1 MiB for its main thread. Prints the imported DLLs and the size.
"""

import argparse
import os
import struct
import sys
from dataclasses import dataclass, field

MACHINE_AMD64 = 0x8664
SUBSYSTEM_GUI = 2
SUBSYSTEMS = {2: "Windows GUI", 3: "console"}
STACK_RESERVE = 1024 * 1024
IMPORT_DIRECTORY = 1
DELAY_IMPORT_DIRECTORY = 13


class PeError(Exception):
    """The file is not a PE image this checker can read."""


@dataclass
class PeFacts:
    size: int
    machine: int
    subsystem: int
    stack_reserve: int
    imports: list = field(default_factory=list)        # DLL names, load-time imports
    delay_imports: list = field(default_factory=list)  # DLL names, loaded on first use


class PeImage:
    """The bytes of a PE file with its headers read: enough to follow an RVA to its bytes."""

    def __init__(self, data):
        self.data = data
        self.sections = []
        self.directories = []  # (RVA, size) of each data directory
        self.machine = self.subsystem = self.stack_reserve = 0

    def unpack(self, fmt, offset):
        end = offset + struct.calcsize(fmt)
        if offset < 0 or end > len(self.data):
            raise PeError(f"truncated at offset {offset:#x}")
        return struct.unpack_from(fmt, self.data, offset)

    def offset_of(self, rva):
        for virtual_address, virtual_size, raw_size, raw_offset in self.sections:
            if virtual_address <= rva < virtual_address + max(virtual_size, raw_size):
                return raw_offset + rva - virtual_address
        raise PeError(f"RVA {rva:#x} lies in no section")

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def string_at(self, rva):
        start = self.offset_of(rva)
        end = self.data.find(b"\0", start)
        if end < 0:
            raise PeError(f"unterminated name at RVA {rva:#x}")
        return self.data[start:end].decode("ascii", errors="replace")


def _dll_names(image, directory, entry_size, name_field):
    """Names from a table of fixed-size descriptors that ends with an all-zero one."""
    rva, size = directory
    names = []
    if rva == 0 or size == 0:
        return names
    offset = image.offset_of(rva)
    while True:
        entry = image.data[offset:offset + entry_size]
        if len(entry) < entry_size:
            raise PeError("import table runs past the end of the file")
        if entry == bytes(entry_size):
            return names
        names.append(image.string_at(struct.unpack_from("<I", entry, name_field)[0]))
        offset += entry_size


def read_image(data):
    """The PE image in `data`, its headers read; PeError when it is not one."""
    image = PeImage(data)
    if data[:2] != b"MZ":
        raise PeError("no MZ header")
    (pe_offset,) = image.unpack("<I", 0x3C)
    if data[pe_offset:pe_offset + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    image.machine, section_count, _, _, _, optional_size, _ = image.unpack("<HHIIIHH",
                                                                          pe_offset + 4)
    optional = pe_offset + 24
    (magic,) = image.unpack("<H", optional)
    if magic == 0x20B:  # PE32+
        (image.subsystem,) = image.unpack("<H", optional + 68)
        (image.stack_reserve,) = image.unpack("<Q", optional + 72)
        (directory_count,) = image.unpack("<I", optional + 108)
        directories = optional + 112
    elif magic == 0x10B:  # PE32
        (image.subsystem,) = image.unpack("<H", optional + 68)
        (image.stack_reserve,) = image.unpack("<I", optional + 72)
        (directory_count,) = image.unpack("<I", optional + 92)
        directories = optional + 96
    else:
        raise PeError(f"unknown optional header magic {magic:#x}")
    image.directories = [image.unpack("<II", directories + 8 * index)
                         for index in range(directory_count)]

    sections = optional + optional_size
    for index in range(section_count):
        virtual_size, virtual_address, raw_size, raw_offset = image.unpack(
            "<IIII", sections + 40 * index + 8)
        image.sections.append((virtual_address, virtual_size, raw_size, raw_offset))
    return image


def inspect(path):
    with open(path, "rb") as stream:
        image = read_image(stream.read())
    return PeFacts(size=len(image.data), machine=image.machine, subsystem=image.subsystem,
                   stack_reserve=image.stack_reserve,
                   imports=_dll_names(image, image.directory(IMPORT_DIRECTORY), 20, 12),
                   delay_imports=_dll_names(image, image.directory(DELAY_IMPORT_DIRECTORY), 32,
                                            4))


def problems(facts):
    """What is wrong with the program, one line each; empty when nothing is."""
    found = []
    if facts.machine != MACHINE_AMD64:
        found.append(f"machine type {facts.machine:#06x}, not x64 ({MACHINE_AMD64:#06x})")
    if facts.subsystem != SUBSYSTEM_GUI:
        name = SUBSYSTEMS.get(facts.subsystem, "unknown")
        found.append(f"subsystem {facts.subsystem} ({name}), not {SUBSYSTEM_GUI} (Windows GUI)")
    if facts.stack_reserve != STACK_RESERVE:
        found.append(f"stack reservation {facts.stack_reserve:,} bytes, not {STACK_RESERVE:,}")
    for dll in facts.imports + facts.delay_imports:
        lowered = dll.lower()
        if lowered.startswith("lib") and lowered.endswith(".dll"):
            found.append(f"imports {dll}, a toolchain runtime DLL that would have to ship with it")
        elif lowered == "webview2loader.dll":
            found.append(f"imports {dll}; the program's loader is built in")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    path = parser.parse_args().program
    try:
        facts = inspect(path)
    except (OSError, PeError) as error:
        print(f"{path}: cannot be read as a PE image: {error}", file=sys.stderr)
        return 1
    print(f"{os.path.basename(path)}: {facts.size:,} bytes")
    print("imports: " + ", ".join(facts.imports))
    if facts.delay_imports:
        print("delay-loaded imports: " + ", ".join(facts.delay_imports))
    found = problems(facts)
    for problem in found:
        print(f"FAIL: {problem}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
