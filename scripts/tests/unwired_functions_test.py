#!/usr/bin/env python3
"""Checks the reachability check on a build of two small objects made with
g++ -O2: a program that calls one of a library's two functions. Both
functions have a path through a cold function, which GCC moves into a
cold part of its own ("NAME.cold") that jumps back into the function. The
function the program calls counts as reached; the other is listed.

Usage: unwired_functions_test.py [--compiler g++]
Ends with 0 when the check sees both right, 1 when not, and 77 (skipped)
when the compiler made no cold part.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "unwired_functions.py")

LIBRARY = r"""
__attribute__((cold)) void Note(int value);
int Reached(int value) {
  if (value < 0) { Note(value); value = -value; }
  return value * 3 + value / 7;
}
int Unreached(int value) {
  if (value > 1000) { Note(value); value = 1000; }
  return value + 7 + value / 5;
}
"""

PROGRAM = r"""
int Reached(int value);
void Note(int) {}
int main(int argc, char**) { return Reached(argc); }
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--compiler", default="g++")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as build:
        rules = []
        for target, source in (("demo_library", LIBRARY), ("demo_program", PROGRAM)):
            folder = os.path.join(build, "demo", "CMakeFiles", target + ".dir")
            os.makedirs(folder)
            cpp = os.path.join(build, target + ".cpp")
            with open(cpp, "w", encoding="utf-8") as f:
                f.write(source)
            obj = os.path.join(folder, target + ".cpp.o")
            subprocess.run([args.compiler, "-O2", "-c", cpp, "-o", obj], check=True)
            rules.append(f"build demo/CMakeFiles/{target}.dir/{target}.cpp.o: CXX_COMPILER {cpp}\n")
        with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as f:
            f.writelines(rules)
        symbols = subprocess.run(["nm", os.path.join(build, "demo", "CMakeFiles", "demo_library.dir",
                                                     "demo_library.cpp.o")],
                                 check=True, capture_output=True, text=True).stdout
        if ".cold" not in symbols:
            print("the compiler made no cold part; nothing to check")
            return 77
        result = subprocess.run([sys.executable, CHECK, build], capture_output=True, text=True)
        print(result.stdout, end="")
        print(result.stderr, end="", file=sys.stderr)
        listed = [line.strip() for line in result.stdout.splitlines() if line.startswith("  ")]
        failures = []
        if result.returncode != 1:
            failures.append(f"the check ended with {result.returncode}, not 1")
        if not any(line.startswith("Unreached(int)") for line in listed):
            failures.append("Unreached(int), which nothing calls, is not listed")
        if any(line.startswith("Reached(int)") for line in listed):
            failures.append("Reached(int), which the program calls, is listed")
        if any(".cold" in line for line in listed):
            failures.append("a cold part is listed on its own")
        for failure in failures:
            print("FAILED: " + failure)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
