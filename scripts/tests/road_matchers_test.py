#!/usr/bin/env python3
"""Checks how the road check's compiler stage (scripts/road_matchers.py)
reads a build's units, on a small tree made here: units read alike are
parsed together, and still each is read whole and as its own command says.
Two units that define the same name (file-local or not, or one that a
header of the other declares) are both read; a unit read with a define or
an include folder of its own is read with it; a unit in error fails the
stage by its name, wherever it stands among the others.

Usage: road_matchers_test.py
Ends with 0 when the stage reads every case right, 1 when not.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check_roads.py")

STUBS = """\
#pragma once
struct QObject {};
struct QThread : QObject { bool wait(int ms); };
QThread* Worker();
"""

# Headers of the tree (each unit includes the stubs first): one declares a
# function that a unit below also defines for itself; two folders of generated files give the same header
# name different contents.
HEADERS = {
    "base/pick.h": "#pragma once\nQThread* Pick(int value);\n",
    "gen_loud/mode.h": "#pragma once\n#define WAITS 1\n",
    "gen_quiet/mode.h": "#pragma once\n#define WAITS 0\n",
}

# (file, code, flags of its own, whether its marked line ("// <-") is named
# with the wait road). Every unit waits on a thread outside a wait, which
# only the compiler's stage sees: a unit the stage does not read whole, or
# reads with another's flags, is named wrongly.
UNITS = [
    # The same file-local helper in two units, and a third that uses it.
    ("transfer/first_spin.cpp", """
namespace {
int Helper() { return 1; }
}
void FirstSpin() { if (Helper()) Worker()->wait(1); }  // <-
""", "", True),
    ("transfer/second_spin.cpp", """
namespace {
int Helper() { return 2; }
}
void SecondSpin() { if (Helper()) Worker()->wait(1); }  // <-
""", "", True),
    # The same function of the whole program defined twice (two programs'
    # main), and one of them waits after it.
    ("transfer/tools/first_main.cpp", """
int main() { return 0; }
void FirstTool() { Worker()->wait(1); }  // <-
""", "", True),
    ("transfer/tools/second_main.cpp", """
int main() { return 1; }
void SecondTool() { Worker()->wait(1); }  // <-
""", "", True),
    # A unit's own Pick beside the one a header of another unit declares:
    # read after that header, its call would take the header's, whose
    # thread it waits on.
    ("transfer/pick_user.cpp", """
#include "base/pick.h"
void PickUser() { Pick(1)->wait(1); }  // <-
""", "", True),
    ("transfer/own_pick.cpp", """
namespace {
struct TOther { bool wait(int ms); };
TOther* Pick(long) { static TOther other; return &other; }
}
void OwnPick() { Pick(1)->wait(1); }  // <-
""", "", False),
    # A define of its own, and none.
    ("transfer/loud_define.cpp", """
#ifdef LOUD
void LoudDefine() { Worker()->wait(1); }  // <-
#endif
""", "-DLOUD", True),
    ("transfer/quiet_define.cpp", """
#ifdef LOUD
void QuietDefine() { Worker()->wait(1); }  // <-
#endif
""", "", False),
    # An include folder of its own: the same header name, other contents.
    ("transfer/loud_folder.cpp", """
#include "mode.h"
#if WAITS
void LoudFolder() { Worker()->wait(1); }  // <-
#endif
""", "-I{root}/gen_loud", True),
    ("transfer/quiet_folder.cpp", """
#include "mode.h"
#if WAITS
void QuietFolder() { Worker()->wait(1); }  // <-
#endif
""", "-I{root}/gen_quiet", False),
]

# Units read alike that define no name twice: parsed as one batch.
ALIKE = ["transfer/alike_%d.cpp" % n for n in range(6)]

# A unit in error among units read alike.
BROKEN = ("transfer/broken.cpp", "void Broken() { Worker()->wait(1) }\n")


def MakeTree(root, units):
    """Writes the stubs, the headers and the units, and a build folder whose
    compile_commands.json holds each unit's command; returns the build and
    {file: marked line}."""
    for path, text in list(HEADERS.items()) + [("tests/stubs.h", STUBS)]:
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)
    entries = []
    marked = {}
    for path, code, flags in units:
        text = '#include "tests/stubs.h"\n' + code.lstrip("\n")
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)
        lines = [n for n, line in enumerate(text.split("\n"), 1) if line.rstrip().endswith("// <-")]
        if lines:
            marked[path] = lines[0]
        flags = flags.format(root=root)
        entries.append({"directory": root, "file": path,
                        "command": f"clang++ -std=c++17 -I{root} {flags} -Wall -Werror -c {path} -o {path}.o"})
    build = os.path.join(root, "build")
    os.makedirs(build, exist_ok=True)
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f)
    exceptions = os.path.join(root, "exceptions.txt")
    open(exceptions, "w").close()
    return build, exceptions, marked


def Run(root, units):
    build, exceptions, marked = MakeTree(root, units)
    result = subprocess.run([sys.executable, CHECK, "--root", root, "--exceptions", exceptions, "--compiled", build],
                            capture_output=True, text=True)
    named = set()
    for line in result.stdout.splitlines():
        m = re.match(r"(.+?):(\d+): .+ outside its road: take the wait road \(", line)
        if m:
            named.add((m.group(1), int(m.group(2))))
    return result, named, marked


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        result, named, marked = Run(root, [(path, code, flags) for path, code, flags, _ in UNITS])
        if "clang-query failed" in result.stderr or "Traceback" in result.stderr:
            failures.append("the compiler's stage failed: " + result.stderr[-2000:])
        for path, _, _, expected in UNITS:
            if ((path, marked[path]) in named) != expected:
                failures.append(f"{path}:{marked[path]}: {'not ' if expected else ''}named with the wait road")
    with tempfile.TemporaryDirectory() as root:
        code = "void Alike{n}() {{ Worker()->wait(1); }}  // <-\n"
        result, named, marked = Run(root, [(path, code.format(n=n), "") for n, path in enumerate(ALIKE)])
        missed = sorted(path for path in ALIKE if (path, marked[path]) not in named)
        if missed:
            failures.append("units read alike are not all read: " + ", ".join(missed))
        if not re.search(r"road matchers: %d units in 1 batches" % len(ALIKE), result.stderr):
            failures.append("units read alike are not parsed as one batch: " + result.stderr[-500:])
    with tempfile.TemporaryDirectory() as root:
        units = [(path, "void Alike{n}() {{ Worker()->wait(1); }}\n".format(n=n), "") for n, path in enumerate(ALIKE)]
        result, _, _ = Run(root, units[:3] + [BROKEN + ("",)] + units[3:])
        m = re.search(r"clang-query failed on (.+?):\n", result.stderr)
        if result.returncode == 0 or not m or m.group(1) != BROKEN[0]:
            failures.append(f"a unit in error does not fail the stage by its name (exit {result.returncode}): " +
                            result.stderr[-500:])
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
