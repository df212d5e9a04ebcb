#!/usr/bin/env python3
"""The road check: what only a road may do is done nowhere else.

Each fault shape the programs met has one road, the shared mechanism
through which the code goes so that the shape cannot come back (marking a
document and recording its undo step, a nested wait, writing a file, a
box, a name from outside, the files a message needs, ending a session,
an access level, reading INI text). This check reads the source tree as
it stands (no build) and names every use of a road's primitive outside
its road in the product code:

    composer/app/x.cpp:12: QMessageBox outside its road: take the box road (...)

Tests, benchmarks, fuzz programs, test support code and interop/ are not
product code. Comments and the contents of string and character literals
never count. A road's own files (and, where a road is one function, that
function) use its primitives freely. Every other use is either in the
exceptions file (scripts/road_exceptions.txt), one line each:

    path[:pattern] road reason

where path may hold * and ?, and pattern (no spaces) is text of the
hit's line or the name of the function (or of its class) the hit stands
in; or it is a place that goes around its road, and fails the check. An
exception that matches nothing fails it too, so that the file lists only
what still stands.

Usage: check_roads.py [--root DIR] [--exceptions FILE]
Ends with 0 when every use is on its road or excepted, 1 otherwise.
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_ENDINGS = (".cpp", ".cc", ".c", ".h", ".hpp")
# Not product code: tests, benchmarks, fuzz programs, the code that only
# tests link, and the interop tests with their tools.
NOT_PRODUCT = re.compile(r"(^|/)(tests|bench|fuzz|testsupport)(/|$)|^interop/")

# A level looked up in the table, compared with the granted one.
TABLE_LOOKUP = r"\b\w+AccessLevel\s*\([^()]*\)\s*(<=?|>=?)\s*(\w+\s*(\.|->)\s*)?(GrantedLevel\s*\(\s*\)|AccessLevel\b)"

# An assignment to a field reached through a frame or the message document
# (frame_->background->Style = ..., Doc().frames[i]->speed += ...).
_DOC = (r"(\bframe_?|\bframes\s*\[[^\]]*\]|\b\w*Frame\s*\(\s*\)|\bDoc\s*\(\s*\)|\bMessageDocument\s*\(\s*\)|\bdoc)"
        r"(\s*(->|\.)\s*\w+|\s*\[[^\]]*\]|\s*\([^()]*\))+")
DOCUMENT_WRITE = _DOC + r"\s*(=(?!=)|\+\+|--|[+\-*/&|^]=)"

PC = "pc"
PLAYER = "player"
BOTH = "both"


def Primitive(what, rx, unless=None, where=None):
    """what names the primitive in the report; a line that also matches
    unless is no use of it; where (a path glob) limits it to some files."""
    return (what, re.compile(rx), re.compile(unless) if unless else None, where)


BOX_STATICS = {"QMessageBox": r"(warning|question|information|critical|about|aboutQt)",
               "QFileDialog": r"get\w+", "QInputDialog": r"get\w+"}


def ObjectsOf(source, types):
    """The names the file gives objects of one of the types: variables,
    members and parameters (QFile file, QDir* dir, std::unique_ptr<QFile> f)."""
    names = set()
    rx = r"\b(?:" + "|".join(types) + r")\b\s*(?:>\s*)?(?:const\b\s*)?[*&]*\s*(\w+)\s*(?=[;({=,)\[])"
    for m in re.finditer(rx, source.blank):
        if m.group(1) not in ("const", "operator") and m.group(1) not in types:
            names.add(m.group(1))
    return names


def NamedFiles(source):
    """A QFile's or QDir's remove, rename and copy through one of the file's
    objects of that type (file.remove(), dir->rename(a, b))."""
    primitives = []
    for types, calls in ((("QFile", "QSaveFile", "QTemporaryFile"), "remove|rename|copy|moveToTrash"),
                         (("QDir",), "remove|rename|removeRecursively|rmdir|rmpath")):
        names = ObjectsOf(source, types)
        if names:
            rx = r"\b(" + "|".join(sorted(names)) + r")\s*(\.|->)\s*(" + calls + r")\s*\("
            primitives.append((types[0] + " remove, rename or copy", re.compile(rx), None, None))
    # A name the file gives std::filesystem (namespace stdfs = std::filesystem).
    aliases = set(re.findall(r"\bnamespace\s+(\w+)\s*=\s*(?:::\s*)?std\s*::\s*filesystem\s*;", source.blank))
    if aliases:
        rx = (r"\b(" + "|".join(sorted(aliases)) + r")\s*::\s*(remove|remove_all|rename|copy|copy_file|copy_symlink)"
              r"\s*\(")
        primitives.append(("std::filesystem remove, rename or copy", re.compile(rx), None, None))
    return primitives


def NamedWaits(source):
    """QProcess::execute through one of the file's QProcess objects (it is
    static, but an object reaches it too)."""
    names = ObjectsOf(source, ("QProcess",))
    if not names:
        return []
    rx = r"\b(" + "|".join(sorted(names)) + r")\s*(\.|->)\s*execute\s*\("
    return [("nested wait (QProcess::execute)", re.compile(rx), None, None)]


# What a name stands for directly: the type an alias names (using X = Y;
# typedef Y X;), and the bases a class or struct names public, protected or
# private.
ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:::\s*)?(\w+)\s*;|\btypedef\s+(?:::\s*)?(\w+)\s+(\w+)\s*;")
CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:(?=([^{;]*))")
BASE = re.compile(r"\b(?:public|protected|private)\s+(\w+)\b")


def BoxNames(sources):
    """{box class: names that stand for it}: the tree's aliases of a box
    class (using X = QMessageBox, typedef) and its subclasses, to any depth."""
    # {name: the names that stand for it directly}, read in one pass.
    standing = {}
    for source in sources:
        if source.path.startswith("player/"):
            continue
        for m in ALIAS.finditer(source.blank):
            name, target = (m.group(1), m.group(2)) if m.group(1) else (m.group(4), m.group(3))
            standing.setdefault(target, set()).add(name)
        for m in CLASS_HEAD.finditer(source.blank):
            for base in BASE.findall(m.group(2)):
                standing.setdefault(base, set()).add(m.group(1))
    names = {}
    for box in BOX_STATICS:
        known = set()
        todo = [box]
        while todo:
            for name in standing.get(todo.pop(), ()):
                if name != box and name not in known:
                    known.add(name)
                    todo.append(name)
        names[box] = known
    return names


def NamedBoxes(tree):
    """A box made or asked through an alias or a subclass of its class."""
    primitives = []
    for box, names in sorted(tree["boxes"].items()):
        if not names:
            continue
        stands = "(" + "|".join(sorted(names)) + ")"
        rx = (r"\b" + stands + r"\s*::\s*" + BOX_STATICS[box] + r"\s*\(|\b" + stands + r"\s+\w+\s*[({;]|\bnew\s+"
              + stands + r"\b|\bmake_(unique|shared)\s*<\s*" + stands + r"\s*>")
        primitives.append((box, re.compile(rx), None, None))
    return primitives


class Road:
    def __init__(self, name, take, area, primitives, own=(), guard=None, calls=(), named=None):
        self.name = name
        self.take = take
        self.area = area
        # (what, regex[, unless[, where]]): see Primitive.
        self.primitives = [Primitive(*p) for p in primitives]
        # (path glob, function names or None for the whole file).
        self.own = own
        # A regex on a function's body: a hit inside such a function is on
        # the road (the wait road: the function holds a TWindowWait).
        self.guard = guard
        # Calls that are the road: a hit inside their parentheses, or inside
        # a function that hands its argument on to one (a window's own
        # Edit(change)), is on the road.
        self.calls = calls
        # named(source, tree) gives the primitives reached through names the
        # code gives a primitive's type: its objects in the file, and the
        # classes and aliases of the tree that stand for it.
        self.named = named


ROADS = [
    Road("change",
         "the document's one change function: composer Change, graphic creator and font editor ChangeDocument, "
         "scheduler MarkModified",
         PC,
         [("setting the modified flag", r"\b(MessageModified|ImageModified)\s*=(?!=)(?!\s*(false|0)\s*;)"),
          # Any value but false: true, 1, a flag carried over.
          ("setting the modified flag", r"(\.|->|\b)Modified\s*=(?!=)(?!\s*(false|0)\s*[;,)])"),
          ("setting the modified flag", r"\bSetMessageChanged\s*\(\s*(?!false\s*\)|bool\b)[^)\s]"),
          ("recording an undo step", r"\bSaveUndo\s*\(|\bPush(Frame|List)\s*\(|\bUndo\s*->\s*Push\s*\("),
          ("recording an undo step", r"\bSaveGlyphUndo\s*\(|\.\s*Of\s*\([^;]*\)\s*\.\s*Push\s*\("),
          # A window of the composer that writes into a frame or the message
          # document itself.
          ("changing the message directly", DOCUMENT_WRITE, None, "composer/*")],
         own=[("composer/settings/undo_manager.*", None),
              ("composer/app/main_form.cpp", ["Change", "SetMessageChanged"]),
              ("composer/app/main_form_frames.cpp", ["MenuItemUndoClick"]),
              ("graphicmaker/undo_list.*", None),
              ("graphicmaker/app/main_form_commands.cpp", ["ChangeDocument", "TakeUndoStep", "MenuItemUndoClick"]),
              ("glyphbench/glyph_undo.*", None),
              ("glyphbench/app/font_main_form.cpp", ["TakeUndoStep", "MenuItemUndoClick"]),
              ("scheduler/schedule_edit_grid.cpp", ["MarkModified"])],
         calls=("Change", "ChangeDocument")),
    Road("wait",
         "a winkit::TWindowWait held for the whole wait, or the program's modal run",
         PC,
         [("nested wait (exec)", r"(\.|->)\s*exec\s*\(\s*[^)]"),
          ("nested wait (exec)", r"(\.|->)\s*exec\s*\(\s*\)"),
          # A dialog's or a box's own exec(), called bare in one of its
          # members (not a declaration: no type name before it) or through
          # its class (QDialog::exec(), Base::exec()), or taken by address.
          ("nested wait (exec)", r"(?:^\s*|\breturn\s+|(?<![\w\s.~])(?<!->)(?<!::)\s*)\bexec\s*\("),
          ("nested wait (exec)", r"\b\w+\s*::\s*exec\s*\("),
          ("nested wait (exec)", r"&\s*(\w+\s*::\s*)+exec\b"),
          ("nested wait (QEventLoop)", r"\bQEventLoop\s+\w+|\bnew\s+QEventLoop\b|<\s*QEventLoop\s*>"),
          # Through qApp->, QCoreApplication::instance()->, an event
          # dispatcher, or taken by address.
          ("nested wait (processEvents)", r"\bprocessEvents\b"),
          ("nested wait (QProcess::execute)", r"\bQProcess\s*::\s*execute\s*\("),
          ("nested wait (waitFor)", r"\bwaitFor[A-Z]\w*\s*\("),
          # A child process waited for without QProcess.
          ("wait for a child process",
           r"\b(waitpid|waitid|wait4)\s*\(|(?<![\w.>:])(::\s*|std\s*::\s*)?(system|popen)\s*\(\s*[^)\s]")],
         own=[("winkit/window_wait.*", None), ("winkit/modal_run.*", None),
              ("winkit/message_boxes.*", None), ("winkit/file_dialog.*", None)],
         guard=r"\bTWindowWait\s*>?\s+\w+\s*[({=]", named=lambda source, tree: NamedWaits(source)),
    Road("write",
         "a file the user named: WriteUserFile, CopyUserFile; the program's own file: WriteFileAtomic, "
         "WriteFileThrough, DeleteFile, RenameFile",
         PC,
         # Through an object, a pointer (file->open) or bare in a member of a
         # QFile subclass.
         [("QFile::open for writing", r"\bopen\s*\([^;]*\b(WriteOnly|Append|ReadWrite|Truncate|NewOnly)\b"),
          ("QSaveFile", r"\bQSaveFile\b"),
          ("std::ofstream", r"\b(basic_)?w?ofstream\b|\b(std\s*::\s*)?(basic_)?w?fstream\b"),
          ("fopen for writing", r"\bfopen\s*\([^;]*,\s*\"[^\"]*[wa+]"),
          ("open for writing", r"\bO_(WRONLY|RDWR|CREAT|TRUNC|APPEND)\b"),
          ("a file stream for writing", r"\bfm(Create|OpenWrite|OpenReadWrite)\b"),
          ("rename", r"(?<![\w.>])(::\s*|std\s*::\s*)?rename(at)?\s*\("),
          ("remove", r"(?<![\w.>])(::\s*|std\s*::\s*)?remove\s*\((?![^;]*\.\s*(c?begin|data)\s*\()"),
          ("unlink", r"(?<![\w.>])(::\s*)?(unlink|rmdir)(at)?\s*\("),
          ("std::filesystem remove, rename or copy",
           r"\b(filesystem|fs)\s*::\s*(remove|remove_all|rename|copy|copy_file|copy_symlink)\s*\("),
          # Under using namespace std::filesystem (remove and rename bare are
          # the C library's, above).
          ("std::filesystem remove, rename or copy", r"(?<![\w.>:])(remove_all|copy_file|copy_symlink)\s*\("),
          ("QFile remove, rename or copy", r"\bQFile\s*::\s*(remove|rename|copy|moveToTrash)\s*\("),
          ("QFile remove, rename or copy", r"\bQFile\s*\([^;]*\)\s*\.\s*(remove|rename|copy|moveToTrash)\s*\("),
          ("QDir remove", r"\bQDir\b[^;]*\b(remove|removeRecursively|rmdir|rmpath)\s*\("),
          ("QDir remove", r"(\.|->)\s*(removeRecursively|rmdir|rmpath)\s*\(")],
         own=[("base/user_file.*", None), ("base/file_util.*", None), ("base/stream.*", None)],
         named=lambda source, tree: NamedFiles(source)),
    Road("box",
         "the program's boxes: winkit's message boxes and file dialogs, the scheduler's and the library's boxes",
         PC,
         [("QMessageBox", r"\bQMessageBox\s+\w+\s*[({;]|\bnew\s+QMessageBox\b|\bmake_(unique|shared)\s*<\s*QMessageBox\s*>"),
          ("QMessageBox", r"\bQMessageBox\s*::\s*(warning|question|information|critical|about|aboutQt)\s*\("),
          ("QFileDialog", r"\bQFileDialog\s*::\s*get\w+\s*\(|\bQFileDialog\s+\w+\s*[({;]|\bnew\s+QFileDialog\b|"
           r"\bmake_(unique|shared)\s*<\s*QFileDialog\s*>"),
          ("QInputDialog", r"\bQInputDialog\s*::\s*get\w+\s*\(|\bQInputDialog\s+\w+\s*[({;]|\bnew\s+QInputDialog\b|"
           r"\bmake_(unique|shared)\s*<\s*QInputDialog\s*>"),
          ("stay-on-top window", r"\bWindowStaysOnTopHint\b", r"testFlag\s*\(\s*Qt::WindowStaysOnTopHint|"
           r"setWindowFlag\s*\(\s*Qt::WindowStaysOnTopHint\s*,\s*false\s*\)")],
         own=[("winkit/message_boxes.*", None), ("winkit/file_dialog.*", None),
              ("scheduler/forms/my_message_box.*", None), ("schedlink/library_ui.*", None)],
         named=lambda source, tree: tree["named boxes"]),
    Road("names",
         "the one place that checks a name from outside, PlainFileName (SafeWireFileName for a sign's answer)",
         PC,
         [("a name cut by hand at its separators",
           r"\b(find_last_of|rfind|lastIndexOf|section|split)\s*\(\s*(\"[^\"]*[/\\\\][^\"]*\"|'(/|\\\\\\\\)')")],
         own=[("transfer/sign_requests.*", ["SafeWireFileName"]), ("base/file_util.*", None),
              ("base/user_file.*", None)]),
    Road("message files",
         "a road of transfer/message_roads (TMessageRoad::ScheduleFiles, MessageFiles), which lists them with "
         "ListScheduleFiles / ListMessageFiles",
         PC,
         [("a list of a message's files built by hand",
           r"\bReadMessageContents\s*\(|\.\s*(animationFiles|externalFonts)\b"),
          ("a list of a message's files built by hand",
           r"\bbackLogos\s*\.\s*(Kind|EntrySourceFile)\s*\("),
          # A road that lists the files itself stands among no registered
          # roads, and the walk of every road never finds it.
          ("a message's files listed off a registered road", r"\bList(Message|Schedule)Files\s*\(",
           r"^\s*(\[\[nodiscard\]\]\s*)?(void|TScheduleFiles|std::string)\s+List(Message|Schedule)Files\s*\(")],
         own=[("transfer/send_files.cpp", ["AddReferencedFiles", "ListMessageFiles"]),
              ("transfer/message_roads.*", None), ("schedule/schedule_file_list.*", None), ("model/*", None)]),
    # The session road's fields are those its EndSession functions reset:
    # see SessionPrimitives.
    Road("session", "EndSession, the one function that ends a session", PLAYER, [],
         own=[("player/*", ["EndSession"])]),
    Road("access",
         "the table's check: a level looked up in access_levels (...AccessLevel(code)) against the granted one",
         PLAYER,
         [("comparing an access level",
           r"(\bk(Full|Limited|NoLink)Access\b|\bAccessLevel\b(?!\s*\()|\bGrantedLevel\s*\(\s*\))\s*(<=?|>=?|==|!=)(?![<=])",
           TABLE_LOOKUP),
          ("comparing an access level",
           r"(?<![<>=!-])(<=?|>=?|==|!=)\s*(\bk(Full|Limited|NoLink)Access\b|\bAccessLevel\b(?!\s*\()|"
           r"(\w+\s*(\.|->)\s*)?\bGrantedLevel\s*\()", TABLE_LOOKUP)],
         own=[("player/system/access_levels.*", None)]),
    Road("settings",
         "the one INI reader of its side: base/ini_file on the PC, player/system/ini_file on the sign",
         BOTH,
         [("reading INI text", r"\bQSettings\b|\bGetPrivateProfile\w*\s*\("),
          ("reading INI text", r"(==|!=)\s*'\['|'\['\s*(==|!=)|\bfind\s*\(\s*'\['|starts_with\s*\(\s*\"\[")],
         own=[("base/ini_file.*", None), ("player/system/ini_file.*", None)]),
]
ROAD_NAMES = {road.name for road in ROADS}


def Mask(text):
    """The text with comments turned into spaces, and a parallel list that is
    True for every character inside a string or character literal (their
    quotes included). Lines keep their places."""
    out = []
    inside = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            inside.extend([False] * (j - i))
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            inside.extend([False] * (j - i))
            i = j
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^ ()\\\n]{0,16})\(', text[i:i + 24]) if c in "uULR" else None
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = ")" + raw.group(1) + '"'
            j = text.find(end, i + raw.end())
            j = n if j < 0 else j + len(end)
            out.append(text[i:j])
            inside.extend([True] * (j - i))
            i = j
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum())):
            # A ' between two digits or letters is a digit separator.
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(text[i:j])
            inside.extend([True] * (j - i))
            i = j
            continue
        out.append(c)
        inside.append(False)
        i += 1
    return "".join(out), inside


def Blank(code, inside):
    """The code with the contents of every literal turned into spaces."""
    return "".join(" " if flag and ch not in "\"'\n" else ch for ch, flag in zip(code, inside))


def Joined(code, blank):
    """The code with each line break inside a call's parentheses (not inside
    a lambda's braces there) turned into a space: offsets keep their places."""
    out = list(code)
    stack = []
    for i, c in enumerate(blank):
        if c in "({":
            stack.append(c)
        elif c in ")}":
            while stack and stack.pop() != ("(" if c == ")" else "{"):
                pass
        elif c == "\n" and stack and stack[-1] == "(":
            out[i] = " "
    return "".join(out)


INCLUDE = re.compile(r"\s*#\s*include\b")
NAME_BEFORE_CALL = re.compile(r"(~?[A-Za-z_][\w]*(?:\s*::\s*~?[A-Za-z_]\w*)*)\s*\(")
NOT_NAMES = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof", "static_assert",
             "noexcept", "throw", "alignas", "__attribute__", "Q_OBJECT"}


def FunctionName(header):
    """The name of the function a header declares: the first name followed by
    "(" outside any <...> or (...)."""
    depth = 0
    position = 0
    for m in NAME_BEFORE_CALL.finditer(header):
        for ch in header[position:m.start()]:
            if ch in "<(":
                depth += 1
            elif ch in ">)" and depth > 0:
                depth -= 1
        position = m.start()
        candidate = re.sub(r"\s+", "", m.group(1))
        if depth == 0 and candidate.split("::")[-1] not in NOT_NAMES:
            return candidate
    return None


def Functions(blank):
    """The function bodies of a file: (first offset, last offset, name, body)."""
    found = []
    stack = []
    boundary = 0
    for i, c in enumerate(blank):
        if c == "{":
            kind = "block"
            if not any(k in ("func", "init") for k, _, _ in stack):
                header = blank[boundary:i]
                header = "\n".join(line for line in header.split("\n") if not line.lstrip().startswith("#"))
                if re.search(r"=\s*$|\b(namespace|class|struct|union|enum)\b[^()]*$|extern\s*\"\"\s*$", header) \
                        or "(" not in header:
                    kind = "init" if re.search(r"=\s*$", header) or (stack and stack[-1][0] == "init") else "scope"
                else:
                    name = FunctionName(header)
                    kind = "func" if name else "block"
                    # A function's span takes in its header (a constructor's
                    # initialisers stand there).
                    stack.append((kind, boundary if kind == "func" else i, name))
                    boundary = i + 1
                    continue
            elif any(k == "init" for k, _, _ in stack):
                kind = "init"
            stack.append((kind, i, None))
            boundary = i + 1
        elif c == "}":
            if stack:
                kind, start, name = stack.pop()
                if kind == "func":
                    found.append((start, i, name, blank[start:i + 1]))
            boundary = i + 1
        elif c == ";":
            boundary = i + 1
    return found


def FunctionAt(functions, offset):
    best = None
    for start, end, name, body in functions:
        if start <= offset <= end and (best is None or start > best[0]):
            best = (start, end, name, body)
    # The outermost function: a lambda's body belongs to the function it stands in.
    outer = None
    for start, end, name, body in functions:
        if start <= offset <= end and (outer is None or start < outer[0]):
            outer = (start, end, name, body)
    return outer


def InsideCall(source, function, offset, names):
    """True when the offset stands inside the parentheses of a call of one of
    the names, or in a function of the change road's own shape (its name
    ends in OnRoad: called only inside a change)."""
    if function is None:
        return False
    if function[2] and function[2].endswith("OnRoad"):
        return True
    start, end = function[0], function[1]
    text = source.blank
    call = re.compile(r"\b(" + "|".join(re.escape(n) for n in sorted(names)) + r")\s*\(")
    for m in call.finditer(text, start, end):
        depth = 0
        for i in range(m.end() - 1, end + 1):
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
                if depth == 0:
                    if m.end() <= offset < i:
                        return True
                    break
    return False


def IsConstructor(name):
    parts = (name or "").split("::")
    return len(parts) >= 2 and parts[-1] == parts[-2]


def NameMatches(function, names):
    if not function or not function[2]:
        return False
    full = function[2]
    parts = full.split("::")
    # A function's name, qualified or not, or its class's name.
    return any(full == n or full.endswith("::" + n) or n in parts for n in names)


class Source:
    def __init__(self, root, path):
        self.path = path
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            self.raw = f.read()
        self.code, self.inside = Mask(self.raw)
        self.blank = Blank(self.code, self.inside)
        self.joined = Joined(self.code, self.blank)
        self.logical_starts = [0] + [m.end() for m in re.finditer("\n", self.joined)]
        self.functions = Functions(self.blank)
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", self.raw)]
        self.raw_lines = self.raw.split("\n")

    def Line(self, offset):
        lo, hi = 0, len(self.line_starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.line_starts[mid] <= offset:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def Matches(self, regex, unless=None):
        """Offsets of the regex's matches that start in code (not in a literal),
        found line by line in the text without comments; a call's arguments
        written over several lines are one line."""
        if not regex.search(self.joined):
            return
        for number, start in enumerate(self.logical_starts):
            end = self.logical_starts[number + 1] - 1 if number + 1 < len(self.logical_starts) else len(self.joined)
            line = self.joined[start:end]
            if INCLUDE.match(line) or (unless and unless.search(line)):
                continue
            for m in regex.finditer(line):
                if not self.inside[start + m.start()]:
                    yield start + m.start()


def Area(path):
    return PLAYER if path.startswith("player/") else PC


def InArea(road, path):
    return road.area == BOTH or road.area == Area(path)


def Owns(road, path, function):
    for glob, names in road.own:
        if fnmatch.fnmatch(path, glob) and (names is None or NameMatches(function, names)):
            return True
    return False


def ProductFiles(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        rel = "" if rel == "." else rel + "/"
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build")
                         and not NOT_PRODUCT.search(rel + d + "/"))
        for name in sorted(files):
            path = rel + name
            if name.endswith(SOURCE_ENDINGS) and not NOT_PRODUCT.search(path):
                yield path


# The fields of what a session was granted: its wake-up, its password
# exchange and its access level. (EndSession also resets the link's packet
# counters and the stream's state, which each transfer resets too.)
GRANTED = re.compile(r"[Ww]akeUp|[Aa]ccess|[Pp]assword|[Ll]ogin|[Gg]rant")


def SessionFields(sources):
    """What each EndSession of the player resets of what the session was
    granted: {(field, value)}, value "" for a field emptied with clear()."""
    fields = set()
    for source in sources:
        if not source.path.startswith("player/"):
            continue
        for start, end, name, body in source.functions:
            if not name or name.split("::")[-1] != "EndSession":
                continue
            for m in re.finditer(r"(?<![\w.>])(\w+_?)\s*=\s*([^;=]+?)\s*;", body):
                if GRANTED.search(m.group(1)):
                    fields.add((m.group(1), re.sub(r"\s+", " ", m.group(2))))
            for m in re.finditer(r"(?<![\w.>])(\w+_)\s*\.\s*clear\s*\(\s*\)", body):
                if GRANTED.search(m.group(1)):
                    fields.add((m.group(1), ""))
    return fields


def SessionPrimitives(fields):
    primitives = []
    for field, value in sorted(fields):
        if value:
            rx = r"(?<![\w.>])" + re.escape(field) + r"\s*=\s*" + re.escape(value).replace(r"\ ", r"\s*") + r"\s*;"
        else:
            rx = r"(?<![\w.>])" + re.escape(field) + r"\s*\.\s*clear\s*\(\s*\)"
        primitives.append(("resetting the session's " + field, re.compile(rx), None, None))
    return primitives


class Exception_:
    def __init__(self, number, path, pattern, road, reason):
        self.number = number
        self.path = path
        self.pattern = pattern
        self.road = road
        self.reason = reason
        self.used = False

    def Covers(self, source, offset, road, function):
        if road != self.road or not fnmatch.fnmatch(source.path, self.path):
            return False
        if self.pattern is None:
            return True
        line = source.raw_lines[source.Line(offset) - 1]
        return self.pattern in line or NameMatches(function, [self.pattern])


def ReadExceptions(path):
    exceptions = []
    errors = []
    if not os.path.exists(path):
        return exceptions, errors
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            parts = text.split(None, 1)
            where = parts[0]
            rest = parts[1] if len(parts) > 1 else ""
            road = next((name for name in sorted(ROAD_NAMES, key=len, reverse=True)
                         if rest == name or rest.startswith(name + " ")), None)
            reason = rest[len(road):].strip() if road else ""
            if not road or not reason:
                errors.append(f"{path}:{number}: not 'path[:pattern] road reason' with one of the roads "
                              f"({', '.join(sorted(ROAD_NAMES))}) and a reason")
                continue
            file_part, _, pattern = where.partition(":")
            exceptions.append(Exception_(number, file_part, pattern or None, road, reason))
    return exceptions, errors


def Check(root, exceptions_path):
    sources = [Source(root, path) for path in ProductFiles(root)]
    session = SessionPrimitives(SessionFields(sources))
    # Functions that make a TWindowWait for their caller hold the wait too.
    wait_makers = set()
    for source in sources:
        for start, end, name, body in source.functions:
            if name and "TWindowWait" in body[:body.find("{")]:
                wait_makers.add(name.split("::")[-1])
    # A function that hands a std::function on to a road's call is that call
    # too (TBFramePropertyForm::Edit(change) calls main_.Change(change)).
    road_calls = {}
    for road in ROADS:
        names = set(road.calls)
        for source in sources:
            for start, end, name, body in source.functions:
                header = body[:body.find("{")]
                if name and "std::function" in header and any(
                        re.search(r"\b" + call + r"\s*\(", body[len(header):]) for call in road.calls):
                    names.add(name.split("::")[-1])
        road_calls[road.name] = names
    tree = {"boxes": BoxNames(sources)}
    # The same for every file: made once.
    tree["named boxes"] = NamedBoxes(tree)
    exceptions, errors = ReadExceptions(exceptions_path)
    hits = []
    for source in sources:
        seen = set()
        for road in ROADS:
            if not InArea(road, source.path):
                continue
            primitives = session if road.name == "session" else road.primitives
            if road.named:
                primitives = primitives + road.named(source, tree)
            for what, regex, unless, where in primitives:
                if where and not fnmatch.fnmatch(source.path, where):
                    continue
                for offset in source.Matches(regex, unless):
                    line = source.Line(offset)
                    if (line, road.name) in seen:
                        continue
                    function = FunctionAt(source.functions, offset)
                    if Owns(road, source.path, function):
                        continue
                    if road.calls and InsideCall(source, function, offset, road_calls[road.name]):
                        continue
                    # A session field's first value (a member's initialiser
                    # or a constructor) is no reset.
                    if road.name == "session" and (function is None or IsConstructor(function[2])):
                        continue
                    # The function holds a wait for as long as it runs.
                    if road.guard and function and (re.search(road.guard, function[3]) or any(
                            re.search(r"\b\w+\s*=\s*(\w+\s*(\.|->)\s*)?" + re.escape(maker) + r"\s*\(", function[3])
                            for maker in wait_makers)):
                        continue
                    seen.add((line, road.name))
                    covered = [e for e in exceptions if e.Covers(source, offset, road.name, function)]
                    for e in covered:
                        e.used = True
                    if not covered:
                        hits.append((source.path, line, f"{source.path}:{line}: {what} outside its road: take the "
                                                        f"{road.name} road ({road.take})"))
    for e in exceptions:
        if not e.used:
            pattern = ":" + e.pattern if e.pattern else ""
            errors.append(f"{exceptions_path}:{e.number}: the exception {e.path}{pattern} ({e.road}) matches "
                          f"nothing: strike it")
    return [text for _, _, text in sorted(hits)], errors


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Every use of a road's primitive stands on its road.")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--exceptions", default=None, help="default: scripts/road_exceptions.txt of the root")
    args = parser.parse_args()
    exceptions = args.exceptions or os.path.join(args.root, "scripts", "road_exceptions.txt")
    hits, errors = Check(args.root, exceptions)
    for line in hits + errors:
        print(line)
    if hits or errors:
        print(f"road check: {len(hits)} use(s) outside a road, {len(errors)} problem(s) of the exceptions file "
              f"({os.path.relpath(exceptions, args.root)})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
