#!/usr/bin/env python3
"""Checks that every text the programs translate has its French.

Each French file (<folder>/translations/*_fr.ts) holds the texts of the
sources of its folder and of the folders below it that have no French file
of their own; the folders in EXTRA_SOURCES, which have none, give their
texts to the French file their programs load. For each French file, Qt's
lupdate reads those sources (tests, benchmarks and fuzz programs left out)
into a fresh .ts, and every text of every context found there (tr(),
QT_TR_NOOP, QCoreApplication::translate with a literal) must be in the
committed file with a finished, non-empty translation.

A source file of ours that calls a translation function and belongs to no
French file fails the check too (unless ALLOWED names it), so that a new
folder with windows cannot go without French.

The libraries of the PC core (no Qt) write their messages in English and the
programs' message boxes look them up in a context of their French files
(CORE_BOXES). The texts these libraries hand to a box whole (a literal, or a
named text constant, given to ReportMessage, AskQuestion, the transfer
window's ShowMessage and Execute, or kept as the transfer engine's error
text) must each have a finished French there, in one of the French files the
program loads. A text made with a name in it cannot be looked up whole and
is not checked, but a message made with NamedMessage (base/report.h) is
looked up by its pattern: each pattern given to it (a literal or a named
text constant) must have its French there too.

  python3 scripts/check_translations.py [--root DIR] [--lupdate PATH]

Prints what is missing, file by file, and exits with 1 when anything is.
"""
import argparse
import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SOURCE_SUFFIXES = (".cpp", ".h")
# Folders whose files are not shown to a user.
SKIPPED_DIRS = {".git", "tests", "bench", "fuzz", "testsupport", "probe", "corpus", "translations"}
# Folders without a French file of their own, and the French file of the
# program that shows their windows.
EXTRA_SOURCES = {
    # The font editor is the graphic creator's window and loads its French.
    "glyphbench": "graphicmaker/app/translations/graphicmaker_fr.ts",
    "graphicmaker": "graphicmaker/app/translations/graphicmaker_fr.ts",
    # The viewer loads the preview's French.
    "signviewer": "preview/translations/preview_fr.ts",
    # The library's dialogs and its transfer windows share one file.
    "schedlink": "schedlink/windows/translations/schedlink_forms_fr.ts",
}
# Files that call a translation function for texts Qt's own French holds.
ALLOWED = {
    "winkit/file_dialog.cpp": "asks Qt's own QFileDialog texts",
    # The boxes look the libraries' English messages up in the context
    # "CoreMessages" of the program's own French file.
    "winkit/message_boxes.cpp": "the libraries' messages, held by each program's file",
    # A test tool that shows those messages with the French files it is given.
    "interop/tools/title_box_host.cpp": "the libraries' messages, in the programs' files it loads",
}
# The core libraries' messages: for each program (or the transfer library's
# own boxes), the French files it loads, the context its boxes look the
# texts up in, and the core folders whose messages it shows.
CORE_BOXES = {
    "signcomposer": (["composer/translations/signcomposer_fr.ts",
                      "schedlink/windows/translations/schedlink_forms_fr.ts",
                      "preview/translations/preview_fr.ts"],
                     "CoreMessages", ["base", "model", "signlink"]),
    "signviewer": (["preview/translations/preview_fr.ts"], "CoreMessages", ["base", "model"]),
    "graphicmaker": (["graphicmaker/app/translations/graphicmaker_fr.ts"], "CoreMessages", ["base", "model"]),
    "signscheduler": (["scheduler/translations/signscheduler_fr.ts",
                       "scheduler/forms/translations/scheduler_forms_fr.ts",
                       "schedlink/windows/translations/schedlink_forms_fr.ts"],
                      "CoreMessages", ["base", "schedule"]),
    # The transfer engine's messages, which the transfer windows' boxes (the
    # library's, and the scheduler's) show.
    "transfer windows": (["schedlink/windows/translations/schedlink_forms_fr.ts"], "TransferWindows", ["transfer"]),
    # The library's own boxes show the core's messages of the files it
    # writes for the operator (the Remote Schedule Manager's Save As).
    "libschedlink": (["schedlink/windows/translations/schedlink_forms_fr.ts"], "CoreMessages", ["base"]),
}
# Core files whose messages no core box shows.
CORE_BOX_EXCLUDED = {
    # The FTP upload's errors show in the upload window, in its own words.
    "transfer/ftp_upload.cpp",
}
# The calls that hand a text (first argument) and, but SetError, a caption
# (second argument) to a box.
BOX_CALL = re.compile(r"\b(ReportMessage|AskQuestion|ShowMessage|Execute|SetError)\s*\(")
# The messages with a name in them, shown by their pattern (first argument).
NAMED_CALL = re.compile(r"\bNamedMessage\s*\(")
ERROR_TEXT = re.compile(r"\berrorText_\s*=\s*([^;]*);")
LITERAL = r'"(?:\\.|[^"\\\n])*"'
WHOLE_LITERAL = re.compile(r"^\s*(?:" + LITERAL + r"\s*)+$")
TEXT_CONSTANT = re.compile(r"\b(?:constexpr\s+char|const\s+char\s*\*\s*const)\s+(k\w+)\s*(?:\[\])?\s*=\s*((?:"
                           + LITERAL + r"\s*)+);")
TRANSLATION_CALL = re.compile(r"\btr\(|\bQT_TR_NOOP|\bQT_TRANSLATE_NOOP|\btranslate\(")


def find_lupdate(given):
    if given:
        return given
    found = shutil.which("lupdate")
    if found:
        return found
    for qtpaths in ("qtpaths6", "qtpaths"):
        if shutil.which(qtpaths):
            out = subprocess.run([qtpaths, "--query", "QT_HOST_BINS"], capture_output=True, text=True)
            candidate = os.path.join(out.stdout.strip(), "lupdate")
            if out.returncode == 0 and os.access(candidate, os.X_OK):
                return candidate
    candidate = "/usr/lib/qt6/bin/lupdate"
    if os.access(candidate, os.X_OK):
        return candidate
    sys.exit("check_translations: lupdate not found (Debian's qt6-l10n-tools); give it with --lupdate")


def source_files(root):
    """The project's non-test source files, relative to root."""
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def french_files(root):
    """{folder: path of its French file}, both relative to root."""
    found = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in {".git"} and not d.startswith("build")]
        if os.path.basename(folder) != "translations":
            continue
        for name in files:
            if name.endswith("_fr.ts"):
                owner = os.path.relpath(os.path.dirname(folder), root)
                if owner in found:
                    sys.exit(f"check_translations: {owner} has two French files")
                found[owner] = os.path.relpath(os.path.join(folder, name), root)
    return found


def owner_of(path, owners):
    """The French file a source file's texts belong to, or None."""
    folder = os.path.dirname(path)
    while folder:
        if folder in owners:
            return owners[folder]
        if folder in EXTRA_SOURCES:
            return EXTRA_SOURCES[folder]
        folder = os.path.dirname(folder)
    return None


TOKEN = re.compile(r'//[^\n]*|/\*.*?\*/|R"(?P<d>[^(]*)\(.*?\)(?P=d)"|"(?:\\.|[^"\\\n])*"|'
                   r"'(?:\\.|[^'\\\n])*'|\bnamespace\s+(?P<ns>\w+(?:::\w+)*)?\s*\{|[{}]|\n", re.S)


def namespaces_by_line(path):
    """The namespace each line of a source file is in ("" at file scope)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    stack = []  # one entry per open brace: the namespace it opens, or None
    lines = [""]
    for m in TOKEN.finditer(text):
        token = m.group(0)
        if token == "\n":
            lines.append("::".join(n for n in stack if n))
        elif token == "}":
            if stack:
                stack.pop()
        elif token == "{":
            stack.append(None)
        elif token.startswith("namespace"):
            stack.append(m.group("ns") or "")
        else:  # a comment or a literal, perhaps over several lines
            for _ in range(token.count("\n")):
                lines.append(lines[-1])
    return lines


QUALIFIED_CLASS = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?[:{][^;]*?\b(?:Q_OBJECT|Q_GADGET|Q_DECLARE_TR_FUNCTIONS)", re.S)


def translating_classes(root, paths):
    """Qualified names of the classes with a tr() of their own in the files."""
    classes = set()
    for path in paths:
        if not path.endswith(".h"):
            continue
        full = os.path.join(root, path)
        lines = namespaces_by_line(full)
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for m in QUALIFIED_CLASS.finditer(text):
            ns = lines[text.count("\n", 0, m.start())]
            classes.add(f"{ns}::{m.group(1)}" if ns else m.group(1))
    return classes


def text_of(element):
    """An element's text, with the characters the .ts format writes as
    <byte value="xd"/> (a carriage return, for one) put back."""
    if element is None:
        return ""
    parts = [element.text or ""]
    for child in element:
        if child.tag == "byte":
            value = child.get("value", "0")
            parts.append(chr(int(value[1:], 16) if value[:1] in "xX" else int(value)))
        parts.append(child.tail or "")
    return "".join(parts)


def finished(translation):
    """The text of a finished translation element, or None."""
    if translation is None or translation.get("type") in ("unfinished", "obsolete", "vanished"):
        return None
    forms = [text_of(f) for f in translation.iter("numerusform")]
    if forms:
        return forms if all(forms) else None
    return text_of(translation) or None


def messages(ts_path):
    """{(context, source, comment): (finished translation or None, [(file, line)])};
    the files are as the .ts names them, relative to its folder."""
    result = {}
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            key = (name, text_of(message.find("source")), text_of(message.find("comment")))
            places = [(l.get("filename"), int(l.get("line", "0"))) for l in message.iter("location")]
            result[key] = (finished(message.find("translation")), places)
    return result


def runtime_context(context, places, classes, namespaces):
    """The context tr() has when the program runs. lupdate leaves out the
    namespace of a class whose tr() it meets in a lambda; the class is then
    looked for in the namespaces around the call, innermost first."""
    if "::" in context:
        return context
    for path, line in places:
        around = namespaces(path)
        scope = around[line - 1] if 0 < line <= len(around) else ""
        parts = scope.split("::") if scope else []
        while parts:
            candidate = "::".join(parts + [context])
            if candidate in classes:
                return candidate
            parts.pop()
    return context


def literal_value(text):
    """The text of one or more adjacent C++ string literals."""
    value = ""
    for part in re.findall(LITERAL, text):
        body = part[1:-1]
        value += re.sub(r"\\(.)", lambda m: {"n": "\n", "r": "\r", "t": "\t"}.get(m.group(1), m.group(1)), body)
    return value


def call_arguments(text, start):
    """The top-level arguments of the call whose '(' is at start."""
    args, depth, current, i = [], 0, "", start + 1
    while i < len(text):
        c = text[i]
        if c == '"':
            m = re.compile(LITERAL).match(text, i)
            if not m:
                break
            current += m.group(0)
            i = m.end()
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                args.append(current)
                return args
            depth -= 1
        elif c == "," and depth == 0:
            args.append(current)
            current = ""
            i += 1
            continue
        current += c
        i += 1
    return args


def strip_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", lambda m: " " * len(m.group(0)) if m.group(0).startswith("/*") else "",
                  text, flags=re.S)


PRINTF_CONVERSION = re.compile(r"%[-+ 0#]*\d*(?:\.\d+)?[sdiuxXcf]")


@functools.lru_cache(maxsize=None)
def core_folder_sources(root, folder):
    """{file: text without comments} of a core folder, read once."""
    sources = {}
    for path in source_files(os.path.join(root, folder)):
        rel = os.path.join(folder, path)
        if rel in CORE_BOX_EXCLUDED:
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            sources[rel] = strip_comments(f.read())
    return sources


def core_box_texts(root, folders):
    """{text: [file]} of the messages the core folders hand to boxes whole."""
    sources = {}
    for folder in folders:
        sources.update(core_folder_sources(root, folder))
    constants = {}
    for text in sources.values():
        for m in TEXT_CONSTANT.finditer(text):
            constants[m.group(1)] = literal_value(m.group(2))
    found = {}

    def keep(value, rel):
        # A format that a name is put into is looked up by its pattern, not
        # whole.
        if value.strip() and not PRINTF_CONVERSION.search(value):
            found.setdefault(value, []).append(rel)

    def take(argument, rel):
        if WHOLE_LITERAL.match(argument):
            keep(literal_value(argument), rel)
            return
        # Named texts, also the alternatives of a choice between them.
        if '"' not in argument and "+" not in argument:
            for name in re.findall(r"\bk\w+\b", argument):
                if name in constants:
                    keep(constants[name], rel)

    for rel, text in sorted(sources.items()):
        for m in BOX_CALL.finditer(text):
            args = call_arguments(text, m.end() - 1)
            if not args:
                continue
            take(args[0], rel)
            if m.group(1) != "SetError" and len(args) > 1:
                take(args[1], rel)
        for m in ERROR_TEXT.finditer(text):
            take(m.group(1), rel)
        for m in NAMED_CALL.finditer(text):
            args = call_arguments(text, m.end() - 1)
            if args:
                take(args[0], rel)
    return found


def check_core_boxes(root):
    """The core messages a program shows without French."""
    problems = []
    translated = {}
    for program, (files, context, folders) in sorted(CORE_BOXES.items()):
        for ts in files:
            if ts not in translated:
                translated[ts] = messages(os.path.join(root, ts))
        for text, places in sorted(core_box_texts(root, folders).items()):
            if any(translated[ts].get((context, text, ""), (None,))[0] for ts in files):
                continue
            shown = text.replace("\r", "\\r").replace("\n", "\\n")
            problems.append(f"{program}: [{context}] \"{shown}\" ({places[0]}) has no French in "
                            + " or ".join(files))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--lupdate")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    lupdate = find_lupdate(args.lupdate)

    owners = french_files(root)
    groups = {ts: [] for ts in owners.values()}
    problems = []
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            calls = TRANSLATION_CALL.search(f.read()) is not None
        ts = owner_of(path, owners)
        if ts is not None:
            groups[ts].append(path)
        elif calls and path not in ALLOWED:
            problems.append(f"{path}: translates texts but no French file holds them "
                            "(give its folder a translations/ file or name it in EXTRA_SOURCES)")

    with tempfile.TemporaryDirectory() as work:
        for ts, paths in sorted(groups.items()):
            found_ts = os.path.join(work, os.path.basename(ts))
            listing = os.path.join(work, "sources.lst")
            with open(listing, "w", encoding="utf-8") as f:
                f.write("\n".join(os.path.join(root, p) for p in paths) + "\n")
            run = subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "absolute",
                                  "-target-language", "fr_FR", "@" + listing, "-ts", found_ts],
                                 capture_output=True, text=True)
            if run.returncode != 0 or not os.path.exists(found_ts):
                problems.append(f"{ts}: lupdate failed:\n{run.stdout}{run.stderr}")
                continue
            committed = messages(os.path.join(root, ts))
            classes = translating_classes(root, paths)
            cache = {}

            def namespaces(name):
                full = os.path.normpath(os.path.join(work, name))
                if full not in cache:
                    cache[full] = namespaces_by_line(full)
                return cache[full]

            for (context, source, comment), (_, places) in sorted(messages(found_ts).items()):
                context = runtime_context(context, places, classes, namespaces)
                key = (context, source, comment)
                if key not in committed:
                    what = "has no French"
                elif committed[key][0] is None:
                    what = "has an unfinished French"
                else:
                    continue
                note = f" ({comment})" if comment else ""
                shown = source.replace("\r", "\\r").replace("\n", "\\n")
                problems.append(f"{ts}: [{context}] \"{shown}\"{note} {what}")

    problems += check_core_boxes(root)

    for line in problems:
        print(line)
    if problems:
        print(f"check_translations: {len(problems)} text(s) without French")
        return 1
    print(f"check_translations: every text of {len(groups)} French files is translated")
    return 0


if __name__ == "__main__":
    sys.exit(main())
