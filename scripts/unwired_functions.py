#!/usr/bin/env python3
"""Lists the functions of the libraries and programs that only tests call.

Usage: python3 scripts/unwired_functions.py [build folder]

Reads the object files of a finished build (default "build"). A function
defined in an object of a library or program counts as used when an object
of a library or program refers to it (a call, a taken address, a vtable or
a table entry) or when its own object uses it inline or through one of the
compiler's clones. A function that is not used that way but that a test
object refers to is reported, unless the allow list below names it; the
check then fails. Functions of no caller at all are left to the compiler's
warnings.
"""
import os
import re
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

# Functions that only tests call and that stay, each with its reason. A line
# is "name" or "name(" (the demangled name without its return type; "name("
# takes every overload), a tab or spaces, then "# reason".
ALLOW = """
"""

# Targets whose objects are tests, benchmarks or the tests' own tools.
TEST_TARGET = re.compile(
    r"(_tests|_bench|_test_support|_fuzz.*|^fuzz.*|^composer_send_driver|^player_picture_dump|"
    r"^player_message_dump|^player_message_files|^player_effect_faces|^schedlink_probe|"
    r"^schedlink_qt_probe|^schedlink_c_check)$")
# Names that belong to the compiler, the standard library, Qt or GoogleTest.
FOREIGN = re.compile(
    r"^(std::|__gnu_cxx::|__cxx|_GLOBAL__|Q[A-Za-z0-9]*<|QtPrivate::|QtMocHelpers::|QMetaTypeId|"
    r"qRegisterNormalizedMetaType|testing::|non-virtual thunk|virtual thunk|typeinfo|vtable|"
    r"guard variable|transaction clone|operator new|operator delete|main$)")
CLONE = re.compile(r"\.(constprop|isra|part|cold|lto_priv)\.\d+")


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def objects(build):
    """(path, target) of every object file of the build."""
    found = []
    for root, _dirs, files in os.walk(build):
        marker = root.find("/CMakeFiles/")
        if marker < 0:
            continue
        target = root[marker + len("/CMakeFiles/"):].split("/")[0]
        if not target.endswith(".dir"):
            continue
        for f in files:
            if f.endswith(".o"):
                found.append((os.path.join(root, f), target[:-4]))
    return found


def scan(path):
    """Global functions an object defines, the symbols its code and data
    refer to, and the local clones it holds (all mangled). Reads the ELF
    file itself: the relocations of the debug sections, by far the most,
    are skipped."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        return [], set(), []
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names_at = sections[shstrndx][4]

    def cstr(offset):
        return data[offset:data.index(b"\0", offset)].decode("latin-1")

    section_names = [cstr(names_at + s[0]) for s in sections]
    symbols = []
    defined, clones = [], []
    for s in sections:
        if s[1] != 2:  # SHT_SYMTAB
            continue
        strings = sections[s[6]][4]
        for name_off, info, _other, shndx, _value, _size in struct.iter_unpack("<IBBHQQ", data[s[4]:s[4] + s[5]]):
            name = cstr(strings + name_off) if name_off else ""
            symbols.append(name)
            bind, kind = info >> 4, info & 0xF
            if kind != 2 or shndx == 0:  # functions defined here
                continue
            if bind in (1, 2):
                defined.append(name)
            elif CLONE.search(name):
                clones.append(CLONE.split(name)[0])
    refs = set()
    for s in sections:
        if s[1] != 4 or section_names[s[7]].startswith(".debug"):  # SHT_RELA of code and data
            continue
        for _offset, info, _addend in struct.iter_unpack("<QQq", data[s[4]:s[4] + s[5]]):
            index = info >> 32
            if 0 < index < len(symbols) and symbols[index]:
                refs.add(CLONE.split(symbols[index])[0])
    return defined, refs, clones


def demangle(names):
    names = list(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out))


def bare_name(demangled):
    """The qualified name without return type and parameters."""
    depth = 0
    end = len(demangled)
    for i, c in enumerate(demangled):
        if c in "<":
            depth += 1
        elif c in ">":
            depth -= 1
        elif c == "(" and depth == 0 and not demangled.startswith("operator", i - 8 if i >= 8 else 0):
            end = i
            break
    head = demangled[:end]
    # A template function's name follows its return type.
    depth = 0
    start = 0
    for i, c in enumerate(head):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == " " and depth == 0 and not head.startswith("operator", max(0, i - 8)):
            start = i + 1
    return head[start:]


def inlined_names(path):
    """Unqualified names of the functions an object has inlined somewhere."""
    text = run(["readelf", "--debug-dump=info", path])
    names = {}
    origins = set()
    current = None
    for line in text.splitlines():
        m = re.match(r"\s*<\d+><([0-9a-f]+)>: Abbrev Number: \d+ \((\w+)\)", line)
        if m:
            current = int(m.group(1), 16)
            continue
        m = re.match(r"\s*<[0-9a-f]+>\s+DW_AT_(name|abstract_origin|specification)\s*:\s*(.*)", line)
        if not m or current is None:
            continue
        if m.group(1) == "name":
            names[current] = m.group(2).split(":")[-1].strip()
        else:
            ref = re.search(r"<0x([0-9a-f]+)>", m.group(2))
            if ref:
                origins.add((current, int(ref.group(1), 16)))
    # Follow abstract origins and specifications to a name.
    links = {}
    for die, target in origins:
        links.setdefault(die, target)
    result = set()
    for die, target in origins:
        seen = 0
        while target not in names and target in links and seen < 8:
            target = links[target]
            seen += 1
        if target in names:
            result.add(names[target])
    return result


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    allow_exact, allow_prefix = set(), []
    for line in ALLOW.splitlines():
        entry = line.split("#")[0].strip()
        if not entry:
            continue
        if entry.endswith("("):
            allow_prefix.append(entry[:-1])
        else:
            allow_exact.add(entry)

    objs = objects(build)
    if not objs:
        print(f"unwired: no object files below {build}", file=sys.stderr)
        return 2
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        scans = list(pool.map(lambda o: scan(o[0]), objs))

    product_defs = {}  # mangled -> object path
    product_refs, test_refs = set(), set()
    own_clones = {}
    for (path, target), (defined, refs, clones) in zip(objs, scans):
        if TEST_TARGET.search(target):
            test_refs |= refs
            continue
        product_refs |= refs
        for name in defined:
            product_defs.setdefault(name, path)
        for name in clones:
            own_clones.setdefault(path, set()).add(name)

    candidates = [n for n in product_defs if n in test_refs and n not in product_refs]
    names = demangle(candidates)
    # A constructor or destructor comes in variants (complete, base, deleting)
    # of one demangled name: one used variant uses them all.
    used_demangled = set(demangle(n for n in product_refs if n in product_defs).values())

    report = {}
    inline_cache = {}
    for mangled in candidates:
        full = names[mangled]
        if full in used_demangled:
            continue
        bare = bare_name(full)
        if FOREIGN.search(bare) or FOREIGN.search(full):
            continue
        path = product_defs[mangled]
        if mangled in own_clones.get(path, ()):
            continue
        if path not in inline_cache:
            inline_cache[path] = inlined_names(path)
        if bare.split("::")[-1].split("<")[0] in inline_cache[path]:
            continue
        if full in allow_exact or bare in allow_exact or any(bare == p for p in allow_prefix):
            continue
        report.setdefault(full, os.path.relpath(path, build))

    if not report:
        print("unwired: every function that tests call is also called by a library or program")
        return 0
    print("unwired: functions that only tests call (wire each where the program needs it, remove it, or")
    print("allow it with its reason in scripts/unwired_functions.py):")
    for full, path in sorted(report.items(), key=lambda kv: (kv[1], kv[0])):
        print(f"  {full}    [{path}]")
    return 1


if __name__ == "__main__":
    sys.exit(main())
