#!/usr/bin/env python3
"""Prints how the source tree is laid out, for a reader finding their way in.

  - the include edges between folders: "a -> b (n)" when n includes of files
    directly in folder a name a file directly in folder b (a subfolder is a
    folder of its own: composer/forms and composer/app are two);
  - the include loops between folders (folders that reach each other through
    their includes), with the includes that close each loop;
  - the folders that hold more than --max-files source files directly;
  - the source files of the composer and the scheduler (--long-roots) that
    run past --max-lines lines.

A report only: it changes nothing and no build or test runs it.

  python3 scripts/layout_report.py [--root DIR] [--fold-tests] [--counts]
"""
import argparse
import os
import re
import sys
from collections import defaultdict

SOURCE_SUFFIXES = (".cpp", ".h", ".c", ".cc", ".hpp")
# Folders that hold no sources of ours.
SKIPPED_DIRS = {".git", "corpus", "__pycache__"}
# Test, benchmark and fuzz folders; --fold-tests counts their includes as
# their library's.
TEST_DIRS = {"tests", "bench", "fuzz"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def is_build_dir(name):
    return name == "build" or name.startswith("build-")


def source_files(root):
    """Every source file below root, as a path relative to root."""
    files = []
    for folder, dirs, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs
                         if d not in SKIPPED_DIRS and not (rel == "." and is_build_dir(d)) and not d.startswith("."))
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                files.append(os.path.normpath(os.path.join(rel, name)))
    return files


def folder_of(path, fold_tests):
    folder = os.path.dirname(path) or "."
    if fold_tests:
        parts = folder.split(os.sep)
        while len(parts) > 1 and parts[-1] in TEST_DIRS:
            parts.pop()
        folder = os.sep.join(parts)
    return folder


def resolve(root, including, name, quoted, known):
    """The file an include names, relative to root; None for one outside the tree."""
    candidates = []
    if quoted:
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(including), name)))
    candidates.append(os.path.normpath(name))
    for c in candidates:
        if c in known:
            return c
    return None


def include_edges(root, files, fold_tests):
    """{(from folder, to folder): [(including file, included file), ...]}"""
    known = set(files)
    edges = defaultdict(list)
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(2), m.group(1) == '"', known)
                if target is None:
                    continue
                a, b = folder_of(path, fold_tests), folder_of(target, fold_tests)
                if a != b:
                    edges[(a, b)].append((path, target))
    return edges


def strongly_connected(nodes, succ):
    """Tarjan's components, each a sorted list; iterative to stay off the recursion limit."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = 0
    for start in sorted(nodes):
        if start in index:
            continue
        work = [(start, iter(sorted(succ[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(succ[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))
    return sorted(result)


def shortest_cycle(component, succ):
    """A shortest loop through the component's first folder."""
    members = set(component)
    start = component[0]
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(succ[node]):
            if nxt not in members:
                continue
            if nxt == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return [start]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this checkout)")
    parser.add_argument("--fold-tests", action="store_true",
                        help="count tests/, bench/ and fuzz/ as part of their library's folder")
    parser.add_argument("--max-files", type=int, default=35, help="source files a folder may hold directly")
    parser.add_argument("--max-lines", type=int, default=800, help="lines a source file may run to")
    parser.add_argument("--long-roots", nargs="*", default=["composer", "scheduler"],
                        help="folders whose files are checked against --max-lines")
    parser.add_argument("--counts", action="store_true", help="also print every folder's count of source files")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    files = source_files(root)
    edges = include_edges(root, files, args.fold_tests)

    print("== Include edges between folders (includes)")
    for (a, b), pairs in sorted(edges.items()):
        print(f"{a} -> {b} ({len(pairs)})")

    print()
    print("== Include loops between folders")
    succ = defaultdict(set)
    nodes = set()
    for a, b in edges:
        succ[a].add(b)
        nodes.update((a, b))
    components = strongly_connected(nodes, succ)
    if not components:
        print("none")
    for component in components:
        print("loop among: " + ", ".join(component))
        print("  for example: " + " -> ".join(shortest_cycle(component, succ)))
        members = set(component)
        for (a, b), pairs in sorted(edges.items()):
            if a in members and b in members:
                shown = ", ".join(f"{p} includes {t}" for p, t in pairs[:3])
                more = f" (and {len(pairs) - 3} more)" if len(pairs) > 3 else ""
                print(f"  {a} -> {b}: {shown}{more}")

    counts = defaultdict(int)
    for path in files:
        counts[os.path.dirname(path) or "."] += 1
    print()
    print(f"== Folders with more than {args.max_files} source files directly")
    over = [(f, n) for f, n in sorted(counts.items()) if n > args.max_files]
    if not over:
        print("none")
    for folder, n in over:
        print(f"{folder}: {n}")
    if args.counts:
        print()
        print("== Source files directly in each folder")
        for folder, n in sorted(counts.items()):
            print(f"{folder}: {n}")

    print()
    print(f"== Source files of {', '.join(args.long_roots)} over {args.max_lines} lines")
    long_files = []
    for path in files:
        if path.split(os.sep)[0] not in args.long_roots:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = sum(1 for _ in f)
        if lines > args.max_lines:
            long_files.append((path, lines))
    if not long_files:
        print("none")
    for path, lines in long_files:
        print(f"{path}: {lines}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
