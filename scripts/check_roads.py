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

Every product source is read, whatever its folder is called (a build
tree, a folder that holds a CMakeCache.txt, is none), with the scripts'
own readers and writers of settings. Tests, benchmarks, fuzz programs,
probes, test support code and interop/ are not product code. Comments and
the contents of string and character literals never count. A road's own
files (and, where a road is one function, that function) use its
primitives freely; a road's call holds what stands inside it, and a
function called only there; a wait holds what its block encloses after it.
A lambda is a function of its own (Outer::Function::lambda): kept to run
later (connected, a hook, a member's value) it holds nothing of the
function it stands in. Every other use is either in the exceptions file
(scripts/road_exceptions.txt), one line each:

    path[:pattern] road reason

where path may hold * and ?, and pattern (no spaces) is text of the
hit's line's code (never its comments or the contents of its strings) or
the name of the innermost function the hit stands in (Class::Method, or
Method; a class's name names none of its methods); or it is a place that
goes around its road, and fails the check. An exception that matches
nothing fails it too, so that the file lists only what still stands.

With --compiled BUILD, the compiler's matchers (road_matchers.py, clang-query
over the build's compile_commands.json) add what the patterns cannot see,
judged the same way; an exception whose reason begins "(compiler)" covers
what only they see.

Usage: check_roads.py [--root DIR] [--exceptions FILE] [--compiled BUILD] [--jobs N]
Ends with 0 when every use is on its road or excepted, 1 otherwise.
"""
import argparse
import fnmatch
import os
import re
import sys

SOURCE_ENDINGS = (".cpp", ".cc", ".cxx", ".c++", ".c", ".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tcc")
# The scripts' own readers and writers of the programs' settings.
SCRIPT_SOURCES = ("scripts/*.sh",)
# Not product code: tests, benchmarks, fuzz programs, the code that only
# tests link, the probes that tests run, and the interop tests with their
# tools.
NOT_PRODUCT = re.compile(r"(^|/)(tests|bench|fuzz|testsupport|probe)(/|$)|^interop/")

# A level looked up in the table, compared with the granted one.
TABLE_LOOKUP = r"\b\w+AccessLevel\s*\([^()]*\)\s*(<=?|>=?)\s*(\w+\s*(\.|->)\s*)?(GrantedLevel\s*\(\s*\)|AccessLevel\b)"

# An assignment to a field reached through a frame or the message document
# (frame_->background->Style = ..., Doc().frames[i]->speed += ...).
_DOC = (r"(\bframe_?|\bframes\s*\[[^\]]*\]|\b\w*Frame\s*\(\s*\)|\bDoc\s*\(\s*\)|\bMessageDocument\s*\(\s*\)|\bdoc)"
        r"(\s*(->|\.)\s*\w+|\s*\[[^\]]*\]|\s*\([^()]*\))+")
DOCUMENT_WRITE = _DOC + r"\s*(=(?!=)|\+\+|--|[+\-*/&|^]=)"
# A document's part changed through a method: a list's, a setter, a swap or
# a byte copy over it.
CONTAINER_CHANGES = r"(push_back|emplace_back|push_front|pop_back|insert|emplace|erase|clear|resize|assign|swap)"
_DOC_ITSELF = r"(\bframe_?\b|\bframes\s*\[[^\]]*\]|\b\w*Frame\s*\(\s*\)|\bDoc\s*\(\s*\)|\bMessageDocument\s*\(\s*\)|\bdoc\b)"
DOCUMENT_METHOD = (_DOC + r"\s*(\.|->)\s*(" + CONTAINER_CHANGES + r"|Set[A-Z]\w*)\s*\(|"
                   r"\b(std\s*::\s*)?swap\s*\(\s*\*?\s*" + _DOC_ITSELF +
                   r"|\b(std\s*::\s*)?(memcpy|memmove|memset)\s*\(\s*&?\s*" + _DOC_ITSELF)
# The types of the documents and of their parts, whose objects a window may
# hold by reference or pointer (EFrame& fr = *frame; fr.speed = 3).
DOCUMENT_TYPES = ("EFrame", "BFrameData", "EMessageDocument", "EGraphicFrameItem", "GTextItem", "GLogoItem",
                  "EGraphicFrameItemList", "ZolImage", "ZolImageList", "ScheduleDocument")
# The programs whose windows change a document.
EDITORS = ("composer/*", "graphicmaker/*", "glyphbench/*", "scheduler/*")


def NamedDocuments(source):
    """A write, or a change through a method, to a document's part held by
    one of the file's names of a document type."""
    if not any(fnmatch.fnmatch(source.path, glob) for glob in EDITORS):
        return []
    names = ObjectsOf(source, DOCUMENT_TYPES)
    if not names:
        return []
    held = r"\b(" + "|".join(sorted(names)) + r")(\s*(\.|->)\s*\w+|\s*\[[^\]]*\])+"
    return [("changing the document through a name of its type",
             re.compile(held + r"\s*(=(?!=)|\+\+|--|[+\-*/&|^]=)|" + held + r"\s*(\.|->)\s*" + CONTAINER_CHANGES +
                        r"\s*\(|\b(" + "|".join(sorted(names)) + r")\s*(\.|->)\s*Set[A-Z]\w*\s*\("), None, None)]

PC = "pc"
PLAYER = "player"
BOTH = "both"
SCRIPT = "script"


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
    rx = (r"\b(?:" + "|".join(types) + r")\b\s*(?:<[^<>;(){}]*>\s*)?(?:>\s*)?(?:const\b\s*)?[*&]*\s*(\w+)\s*"
          r"(?=[;({=,)\[])")
    for m in re.finditer(rx, source.blank):
        if m.group(1) not in ("const", "operator") and m.group(1) not in types:
            names.add(m.group(1))
    return names


def NamedFiles(source):
    """A QFile's or QDir's remove, rename and copy through one of the file's
    objects of that type (file.remove(), dir->rename(a, b))."""
    primitives = []
    for types, calls in ((("QFile", "QSaveFile", "QTemporaryFile"), "remove|rename|copy|moveToTrash|resize|link"),
                         (("QImage", "QPixmap", "QBitmap", "QPicture"), "save"),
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


def NamedFileInfos(source):
    """A file's name taken through one of the file's QFileInfo objects."""
    names = ObjectsOf(source, ("QFileInfo",))
    if not names:
        return []
    rx = r"\b(" + "|".join(sorted(names)) + r")\s*(\.|->)\s*fileName\s*\("
    return [("a file's name taken from a path", re.compile(rx), None, None)]


# A name read from a record (a file's, a peer's, a command line's): a
# field that holds a name or a file (item.Name, entry->fileName, e.File),
# or a name read from a stream.
_RECORD_NAME = (r"(?:\w+\s*(?:\[[^\]]*\]\s*)?(?:\.|->)\s*)+\w*(?:[Nn]ame|[Ff]ile)s?\b(?!\s*[(\[.]|\s*->)"
                r"|\bRead(?:String|Name)\w*\s*\(")
# A folder: one that a function gives or closes, or a name that says so.
_FOLDER = (r"(?:\bIncludeTrailingPathDelimiter\s*\([^;]*?\)|\b\w*(?:[Ff]older|[Dd]ir|Path)\w*\s*\([^;()]*\)"
           r"|\b\w*(?:[Ff]older|[Dd]ir)\w*\b)")


def JoinedNames(source):
    """A folder joined to a name read from a record without the names
    road, which makes it a bare, safe name (folder + item.Name,
    QDir(folder).filePath(e.name), folder / entry.fileName)."""
    rx = (_FOLDER + r"\s*\+\s*(?:(?:\"/\"|'/')\s*\+\s*)?(?:" + _RECORD_NAME + r")"
          r"|\.\s*(?:filePath|absoluteFilePath)\s*\(\s*(?:" + _RECORD_NAME + r")"
          r"|\b\w*(?:[Pp]ath|[Ff]older|[Dd]ir)\w*\s*/\s*(?:" + _RECORD_NAME + r")")
    return [("a folder joined to a name from outside", re.compile(rx),
             re.compile(r"\b(SafeWireFileName|PlainFileName)\s*\("), None)]


def NamedWaits(source):
    """QProcess::execute through one of the file's QProcess objects (it is
    static, but an object reaches it too)."""
    primitives = []
    names = ObjectsOf(source, ("QProcess",))
    if names:
        rx = r"\b(" + "|".join(sorted(names)) + r")\s*(\.|->)\s*execute\s*\("
        primitives.append(("nested wait (QProcess::execute)", re.compile(rx), None, None))
    # A thread or a future waited for with a time (wait_for, wait_until).
    names = ObjectsOf(source, ("thread", "jthread", "future", "shared_future", "QThread", "QFuture"))
    if names:
        rx = r"\b(" + "|".join(sorted(names)) + r")\s*(\.|->)\s*(wait|join|wait_for|wait_until|get|result)\s*\("
        primitives.append(("nested wait (join or wait)", re.compile(rx), None, None))
    return primitives


def UnwatchedApplication(source):
    """A program's application made in a file that does not install the
    modal watcher (winkit::InstallModalWatcher), which puts every modal
    window in front of the windows that stay on top."""
    if re.search(r"\bInstallModalWatcher\s*\(", source.blank):
        return []
    rx = r"\b(TGuardedApplication|QApplication)\s+\w+\s*\(|\bnew\s+(\w+\s*::\s*)?(TGuardedApplication|QApplication)\b"
    return [("an application without the modal watcher (winkit::InstallModalWatcher)", re.compile(rx), None, None)]


def BusyFlags(source):
    """A busy mark kept in a flag (bool busy_, closing_): someone must clear
    it by hand, and a way out that forgets (a Cancel, an error) leaves the
    program busy for good. The mark is a winkit::TBusyMark held by a
    TBusyScope."""
    return [("a busy mark kept in a flag (winkit::TBusyMark)",
             re.compile(r"\bbool\s+(\w+\s*=\s*\w+\s*,\s*)*\w*([Bb]usy|[Cc]losing)\w*\s*([=;{,]|$)"), None, None)]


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


# A failure box: the core's message with the error icon, or a program's
# helper that shows one.
FAILURE_BOX = re.compile(r"\bReportMessage\s*\([^;]*TReportIcon\s*::\s*Error\b|"
                         r"\b(ShowError|ShowFileError|ShowFontError)\s*\(|"
                         r"\b(MyShowMessage|ShowMessage)\s*\([^;]*(\"ERROR\"|\bsError\b)")
# Who is called by no one that could stop: a window's handlers (a menu
# command, a button, an event), and the helpers whose whole work is to tell
# (show, tell, note, refuse) or to guard a command; a command's body run on
# the change road (Animation1ClickOnRoad) is its handler's.
TOLD_TO_NO_CALLER = re.compile(r"(Click|Clicked|Change|Changed|Event|Timer|KeyDown|KeyPress|KeyUp|DblClick|Show|"
                               r"Close|Activate|DropFiles|MouseDown|MouseUp|Select|Exit|Enter|Execute|Paint|Resize|"
                               r"Create|Destroy|Drop|Triggered|Edited|Finished|Accepted|OnRoad)$|"
                               r"^(Show|Tell|Note|Refuse|Report|Guarded|Shielded|main$)")


def OwnBody(source, function, text):
    """A function's text (of the file's text given) without the lambdas and
    local functions in it."""
    start, end = function[0], function[1]
    body = text[start:end + 1]
    for f in source.functions:
        if start < f[0] and f[1] <= end:
            body = body[:f[0] - start] + " " * (f[1] - f[0] + 1) + body[f[1] - start + 1:]
    return body


def BoxOnlyFailures(source):
    """A function that shows a failure box and returns nothing: its caller
    goes on as if all were well. It returns the failure (and its caller
    stops), unless no caller could stop (a handler, a helper that tells)."""
    names = []
    for function in source.functions:
        name = function[2]
        if not name or name.endswith("lambda") or TOLD_TO_NO_CALLER.search(name.split("::")[-1]):
            continue
        # With its literals: a box's caption tells an error too.
        body = OwnBody(source, function, source.code)
        head = body[:body.find("(")]
        if re.search(r"\bvoid\s+(\w+\s*::\s*)*\w+\s*$", head) and FAILURE_BOX.search(body[body.find("{"):]):
            names.append(r"\s*::\s*".join(re.escape(part) for part in name.split("::")))
    if not names:
        return []
    return [("a failure told only by a box (a function that shows it and returns nothing)",
             re.compile(r"\bvoid\s+(" + "|".join(sorted(set(names))) + r")\s*\("),
             re.compile(r"\)\s*(const\s*)?(override\s*)?;\s*$"), None)]


def ThrownWriters(sources):
    """The classes whose SaveToFile or UpdateFile returns nothing: they throw
    their failure, so a call of theirs alone drops none."""
    classes = set()
    for source in sources:
        for start, end, name, body in source.functions:
            if name and name.split("::")[-1] in ("SaveToFile", "UpdateFile") and \
                    re.search(r"\bvoid\s+(\w+\s*::\s*)*(SaveToFile|UpdateFile)\s*\(", body[:body.find("{")]):
                classes.add(ClassOf(name))
    return classes - {None}


# A statement that is a call alone: at a line's start, after a block's
# brace, a statement's end, an else or a condition's parenthesis.
_ALONE_START = r"(?:^|[;{}]|\belse\b|\bdo\b|\))\s*"
_ALONE_END = r"\s*\([^;]*\)\s*;"
_CHAIN = r"(?:(?:\w+|\w+\s*\([^()]*\))\s*(?:\.|->)\s*)*"


def DroppedResults(source, tree):
    """A call whose result says whether it worked, alone as a statement: a
    program starter, a file written to a path (where its class returns the
    result rather than throwing), a remove or a rename of the C library, of
    std::filesystem (without an error_code), of QFile or QDir."""
    # The objects whose SaveToFile or UpdateFile throws, and a bare call in
    # a member of such a class, drop nothing.
    thrown = ObjectsOf(source, tuple(sorted(tree["thrown writers"]))) if tree["thrown writers"] else set()
    in_thrown = any(ClassOf(f[2]) in tree["thrown writers"] for f in source.functions if f[2])
    not_thrown = r"(?!(?:" + "|".join(sorted(thrown)) + r")\s*(?:\.|->))" if thrown else ""
    calls = [not_thrown + _CHAIN + r"(?<=[.>])\s*(?:SaveToFile|UpdateFile)" + _ALONE_END,
             r"(?:\w+\s*::\s*)*\w*ProgramStarter\s*\(\s*\)" + _ALONE_END,
             r"(?:\w+\s*::\s*)*(?:\w*StartProgram\w*|startDetached)" + _ALONE_END,
             r"(?:QFile|QDir)\s*::\s*(?:remove|rename|removeRecursively|rmdir)" + _ALONE_END,
             r"(?:QFile|QDir)\s*\([^;]*?\)\s*\.\s*(?:remove|rename|removeRecursively|rmdir|rmpath)" + _ALONE_END,
             r"(?:::\s*|std\s*::\s*)?(?:remove|unlink|rename|rmdir)" + _ALONE_END,
             r"(?:std\s*::\s*)?(?:filesystem|fs)\s*::\s*(?:remove|remove_all)\s*\([^,;]*\)\s*;"]
    if not in_thrown:
        calls.append(r"(?:SaveToFile|UpdateFile)" + _ALONE_END)
    # Through the file's objects of a file type (file.remove(), dir->rename(a, b)).
    objects = ObjectsOf(source, ("QFile", "QDir", "QTemporaryFile", "QSaveFile"))
    if objects:
        calls.append(r"(?:" + "|".join(sorted(objects)) + r")\s*(?:\.|->)\s*"
                     r"(?:remove|rename|removeRecursively|rmdir|rmpath)" + _ALONE_END)
    rx = _ALONE_START + r"(?:" + "|".join(calls) + ")"
    return [("a result dropped (a start, a write, a remove or a rename whose failure no one sees)",
             re.compile(rx), None, None)]


class RoadCall:
    """A call that is a road: name(...) called bare in a method of one of
    classes, or through an object of one of types (a variable, member or
    parameter of the file or of its header, or what a function declared to
    return one gives: owner_.Host().Change(...))."""

    def __init__(self, name, classes, types):
        self.name = name
        self.classes = classes
        self.types = types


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
        # Calls that are the road (RoadCall): a hit inside their
        # parentheses, inside those of a function that hands its argument
        # on to one (a window's own Edit(change)), or in a function called
        # only there, is on the road.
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
          ("setting the modified flag", r"\b(MessageModified|ImageModified|Modified)\s*[|+^]="),
          # Any value but false: true, 1, a flag carried over.
          ("setting the modified flag", r"(\.|->|\b)Modified\s*=(?!=)(?!\s*(false|0)\s*[;,)])"),
          ("setting the modified flag", r"\bSetMessageChanged\s*\(\s*(?!false\s*\)|bool\b)[^)\s]"),
          ("recording an undo step", r"\bSaveUndo\s*\(|\bPush(Frame|List)\s*\(|\bUndo\s*->\s*Push\s*\("),
          ("recording an undo step", r"\bSaveGlyphUndo\s*\(|\.\s*Of\s*\([^;]*\)\s*\.\s*Push\s*\("),
          # A window of the composer that writes into a frame or the message
          # document itself.
          ("changing the message directly", DOCUMENT_WRITE, None, "composer/*"),
          ("changing the document directly", DOCUMENT_WRITE, None, "graphicmaker/*"),
          ("changing the document directly", DOCUMENT_WRITE, None, "glyphbench/*"),
          ("changing the document directly", DOCUMENT_METHOD, None, "composer/*"),
          ("changing the document directly", DOCUMENT_METHOD, None, "graphicmaker/*"),
          ("changing the document directly", DOCUMENT_METHOD, None, "glyphbench/*"),
          ("setting the modified flag", r"\bsetWindowModified\s*\(\s*(?!false\s*\))"),
          ("recording an undo step", r"\b(SaveFrame|BeginChange|EndChange|DropLast)\s*\(",
           r"^\s*(\[\[[^\]]*\]\]\s*)?(\w+\s+)+(SaveFrame|BeginChange|EndChange|DropLast)\s*\([^;]*\)\s*(const\s*)?;")],
         own=[("composer/settings/undo_manager.*", None),
              ("composer/app/main_form.cpp", ["Change", "SetMessageChanged"]),
              ("composer/app/main_form_frames.cpp", ["MenuItemUndoClick"]),
              ("graphicmaker/undo_list.*", None),
              # The graphic creator's document: its own methods.
              ("graphicmaker/zol_image.*", None),
              ("graphicmaker/app/main_form_commands.cpp", ["ChangeDocument", "TakeUndoStep", "MenuItemUndoClick"]),
              ("glyphbench/glyph_undo.*", None),
              ("glyphbench/app/font_main_form.cpp", ["TakeUndoStep", "MenuItemUndoClick"]),
              ("scheduler/schedule_edit_grid.cpp", ["MarkModified"])],
         named=lambda source, tree: NamedDocuments(source),
         calls=(RoadCall("Change", ("TMainForm1",), ("TComposerHost", "TFrameHost", "TMainForm1")),
                RoadCall("ChangeDocument", ("TMainForm",), ("TMainForm",)))),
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
          # The PC programs' own pump (it runs every event, user input
          # included) and the waits that pump: a loop on a deadline too.
          ("nested wait (pump)", r"\b(PumpMessages|WaitMs|WaitMilliseconds|DeadlinePassed)\s*\(",
           r"^\s*(\[\[[^\]]*\]\]\s*)?(\w+\s+)+(\w+\s*::\s*)*(PumpMessages|WaitMs|WaitMilliseconds|DeadlinePassed)\s*\([^;]*\)\s*[;{]"),
          ("nested wait (sendPostedEvents)", r"\bsendPostedEvents\b"),
          ("nested wait (QProgressDialog)", r"\bQProgressDialog\b"),
          # A thread or a future waited for on the window's thread.
          ("nested wait (join or wait)", r"(\.|->)\s*(join|wait)\s*\(\s*\)"),
          ("wait for a child process", r"(?<![\w.>])(::\s*)?wait\s*\(\s*(&|nullptr\b|NULL\b|0\s*\))|\bpclose\s*\("),
          # A child process waited for without QProcess.
          ("wait for a child process",
           r"\b(waitpid|waitid|wait4)\s*\(|(?<![\w.>:])(::\s*|std\s*::\s*)?(system|popen)\s*\(\s*[^)\s]")],
         own=[("winkit/window_wait.*", None), ("winkit/modal_run.*", None),
              ("winkit/message_boxes.*", None), ("winkit/file_dialog.*", None),
              ("base/wait.*", None), ("signlink/waits.*", None)],
         guard=r"\bTWindowWait\s*>?\s+\w+\s*[({=]", named=lambda source, tree: NamedWaits(source) + BusyFlags(source)),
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
          ("QDir remove", r"(\.|->)\s*(removeRecursively|rmdir|rmpath)\s*\("),
          ("QFile resize or link", r"\bQFile\s*::\s*(resize|link)\s*\("),
          ("a picture saved", r"\bQImageWriter\b|\bQ(Image|Pixmap|Bitmap)\s*\([^;]*\)\s*\.\s*save\s*\("),
          ("create or truncate", r"(?<![\w.>])(::\s*)?(creat|truncate|ftruncate)(64)?\s*\("),
          ("a file buffer", r"\b(basic_)?w?filebuf\b"),
          # A mode in a variable reaches any open, for writing too.
          ("an open mode held in a variable",
           r"\b(QIODevice(Base)?\s*::\s*OpenMode(Flag)?|(std\s*::\s*)?ios(_base)?\s*::\s*openmode)\s*[&*]?\s+\w+"),
          ("fopen with a mode variable", r"\b(fopen|fdopen)\s*\([^;,]*,\s*(?![\s\"])"),
          ("freopen", r"\bfreopen\s*\("),
          ("std::filesystem resize or link",
           r"\b(resize_file|create_symlink|create_hard_link|create_directory_symlink|copy_symlink)\s*\("),
          ("link or rename", r"(?<![\w.>:])(::\s*)?(link|linkat|symlink|symlinkat|renameat2)\s*\(",
           # An object of that name made (TSend link(context)).
           r"\b(?!return\b)[A-Za-z_]\w*\s*[&*]?\s+(link|linkat|symlink|symlinkat)\s*\("),
          # The tree's own writers of a file kind, given a path.
          ("a document written to a path", r"\b(SaveToFile|UpdateFile)\s*\(\s*[^)\s]",
           r"^\s*(\[\[[^\]]*\]\]\s*)?(\w+\s+)+(\w+\s*::\s*)*(SaveToFile|UpdateFile)\s*\([^;]*\)\s*(const\s*)?[;{]")],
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
          ("a colour or font chooser", r"\bQ(Color|Font)Dialog\b", r"^\s*class\s+Q\w+\s*;"),
          ("QErrorMessage, QProgressDialog or QSplashScreen", r"\bQ(ErrorMessage|ProgressDialog|SplashScreen)\b",
           r"^\s*class\s+Q\w+\s*;"),
          ("a modal window", r"\bsetModal\s*\(\s*(true|1)\s*\)|\bsetWindowModality\s*\(\s*Qt\s*::\s*(Application|Window)Modal"),
          ("a window past the window manager", r"\bX11BypassWindowManagerHint\b",
           r"testFlag\s*\(\s*Qt\s*::\s*X11BypassWindowManagerHint"),
          ("window flags given as a number",
           r"\bsetWindowFlags?\s*\(\s*(Qt\s*::\s*WindowFlags\s*\(\s*)?(0[xX][0-9a-fA-F]+|\d+)|"
           r"\bQt\s*::\s*Window(Flags|Type)\s*\(\s*(0[xX][0-9a-fA-F]+|\d+)|\bstatic_cast\s*<\s*Qt\s*::\s*Window(Type|Flags)\s*>")],
         own=[("winkit/message_boxes.*", None), ("winkit/file_dialog.*", None),
              ("scheduler/forms/my_message_box.*", None), ("schedlink/library_ui.*", None)],
         named=lambda source, tree: tree["named boxes"] + UnwatchedApplication(source)),
    Road("names",
         "the one place that checks a name from outside, PlainFileName (SafeWireFileName for a sign's answer)",
         PC,
         [("a name cut by hand at its separators",
           r"\b(find_last_of|rfind|lastIndexOf|section|split)\s*\(\s*(\"[^\"]*[/\\\\][^\"]*\"|'(/|\\\\\\\\)')"),
          ("a name cut by hand at its separators",
           r"\b(find_last_of|rfind|lastIndexOf|indexOf|section|split)\s*\(\s*(QDir\s*::\s*separator|QChar\s*\(\s*'[/\\\\])"),
          ("a name cut by hand at its separators", r"\bstrrchr\s*\([^;]*'(/|\\\\\\\\)'"),
          ("a file's name taken from a path", r"\bQFileInfo\s*\([^;]*\)\s*\.\s*fileName\s*\(|(\.|->)\s*filename\s*\(\s*\)|"
           r"(?<![\w.>:])(::\s*)?basename\s*\(")],
         own=[("transfer/sign_requests.*", ["SafeWireFileName"]), ("base/file_util.*", None),
              ("base/user_file.*", None)],
         named=lambda source, tree: NamedFileInfos(source) + JoinedNames(source)),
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
           r"(\w+\s*(\.|->)\s*)?\bGrantedLevel\s*\()", TABLE_LOOKUP),
          ("comparing an access level in a switch",
           r"\bswitch\s*\(\s*(\w+\s*(\.|->)\s*)?(AccessLevel\b(?!\s*\()|GrantedLevel\s*\(\s*\))"),
          # A copy is compared where the pattern no longer sees the level.
          ("copying an access level",
           r"\b\w+\s*(=|\{)\s*(\w+\s*(\.|->)\s*)?(AccessLevel\b(?!\s*\()|GrantedLevel\s*\(\s*\))\s*[;}]")],
         own=[("player/system/access_levels.*", None)]),
    Road("settings",
         "the one INI reader of its side: base/ini_file on the PC, player/system/ini_file on the sign",
         BOTH,
         [("reading INI text", r"\bQSettings\b|\bGetPrivateProfile\w*\s*\("),
          ("reading INI text", r"(==|!=)\s*'\['|'\['\s*(==|!=)|\bfind\s*\(\s*'\['|starts_with\s*\(\s*\"\["),
          # A script's own reader: a section's header in a pattern, or a
          # line taken by its first bracket.
          ("reading INI text", r"\\\[\\s\*\(|startswith\s*\(\s*[\"']\[|\^\\\[|\^\\s\*\\\[", None, "scripts/*")],
         own=[("base/ini_file.*", None), ("player/system/ini_file.*", None)]),
    Road("result",
         "return the failure to the caller, who stops and says it; use every result (an explicit, commented "
         "static_cast<void> where dropping it is right)",
         PC, [],
         own=[("winkit/message_boxes.*", None), ("scheduler/forms/my_message_box.*", None),
              ("schedlink/library_ui.*", None)],
         named=lambda source, tree: BoxOnlyFailures(source) + DroppedResults(source, tree)),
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


def ShellMask(text):
    """A script's text with its comments (# to the line's end, at a line's
    start or after a blank) turned into spaces; what is quoted counts as
    code, since a script's embedded programs stand in its quotes."""
    code = re.sub(r"(^|(?<=\s))#[^\n]*", lambda m: " " * len(m.group(0)), text)
    return code, [False] * len(code)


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


def OpeningOf(text, i, opening, closing):
    """The offset of the bracket that the one at i closes (-1 when none)."""
    depth = 0
    while i >= 0:
        if text[i] == closing:
            depth += 1
        elif text[i] == opening:
            depth -= 1
            if depth == 0:
                return i
        i -= 1
    return -1


def LambdaStart(blank, brace):
    """The offset of the capture list's "[" when the "{" at brace opens a
    lambda's body ([..](...) mutable noexcept -> T {), else None."""
    i = brace - 1
    text = blank
    while i >= 0 and text[i].isspace():
        i -= 1
    # A trailing return type, then the specifiers.
    arrow = text.rfind("->", max(0, i - 120), i + 1)
    if arrow > 0 and re.fullmatch(r"->\s*[\w:<>,\s*&]+", text[arrow:i + 1]):
        i = arrow - 1
    while True:
        while i >= 0 and text[i].isspace():
            i -= 1
        m = re.search(r"(mutable|noexcept|constexpr|consteval)$", text[max(0, i - 10):i + 1])
        if not m:
            break
        i -= len(m.group(1))
    if i >= 0 and text[i] == ")":
        i = OpeningOf(text, i, "(", ")") - 1
        while i >= 0 and text[i].isspace():
            i -= 1
    if i < 0 or text[i] != "]":
        return None
    i = OpeningOf(text, i, "[", "]")
    if i < 0:
        return None
    j = i - 1
    while j >= 0 and text[j].isspace():
        j -= 1
    # a[i] {...} or f()[0] is a subscript, [[attribute]] no capture.
    if j >= 0 and (text[j].isalnum() or text[j] in "_)]\"'") or text[i + 1:i + 2] == "[":
        return None
    return i


def Functions(blank):
    """The function bodies of a file: (first offset, last offset, name, body).
    A lambda is a function of its own, named after the function it stands
    in (TForm::TForm::lambda)."""
    found = []
    stack = []
    boundary = 0
    for i, c in enumerate(blank):
        if c == "{":
            kind = "block"
            lambda_start = LambdaStart(blank, i)
            if lambda_start is not None:
                outer = next((n for k, _, n in reversed(stack) if k == "func"), None)
                stack.append(("func", lambda_start, (outer + "::" if outer else "") + "lambda"))
                boundary = i + 1
                continue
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
            elif stack and stack[-1][0] == "init":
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
    """The innermost function the offset stands in (a lambda is its own)."""
    best = None
    for start, end, name, body in functions:
        if start <= offset <= end and (best is None or start > best[0]):
            best = (start, end, name, body)
    return best


# What keeps a lambda to run later: a signal's connection, a timer, a queued
# call, a hook, a thread.
KEEPS = re.compile(r"\b(connect|Connect|singleShot|invokeMethod|Set\w*Hook|Install\w*|thread|async|run|post\w*|"
                   r"callOnTimeout)\s*[<(]")


def Runs(source, function):
    """For a lambda, the function it runs in: the one it stands in when it
    runs where it stands (a local's value, an argument of a plain call), or
    None when it is kept to run later (connected, a hook, a member's or a
    field's value, a static)."""
    if function is None or not (function[2] or "").endswith("lambda"):
        return None
    text = source.blank
    start = function[0]
    outer = None
    for f in source.functions:
        if f[0] < start <= f[1] and f[0] != start and (outer is None or f[0] > outer[0]):
            outer = f
    if outer is None:
        return None
    # The statement up to the lambda.
    i = start - 1
    depth = 0
    while i > outer[0]:
        c = text[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0 and c == "{":
                break
            depth -= 1 if depth > 0 else 0
        elif c == ";" and depth == 0:
            break
        i -= 1
    statement = text[i + 1:start]
    if KEEPS.search(statement) or re.search(r"\bstatic\b", statement):
        return None
    # A value given to a member, a field or an element: kept.
    if re.search(r"(\w_|\.\s*\w+|->\s*\w+|\])\s*=\s*$", statement):
        return None
    return outer


def OuterFunction(functions, offset):
    """The outermost function the offset stands in."""
    outer = None
    for start, end, name, body in functions:
        if start <= offset <= end and (outer is None or start < outer[0]):
            outer = (start, end, name, body)
    return outer


def ClassOf(name):
    """The class a function's name qualifies it with (a lambda's is its
    function's)."""
    parts = [p for p in (name or "").split("::") if p != "lambda"]
    return parts[-2] if len(parts) >= 2 else None


# Programs whose classes no other folder uses.
OWN_PROGRAMS = ("composer", "scheduler", "signviewer")


class RoadCalls:
    """Where a road's calls stand: the trusted calls, the functions that hand
    their std::function on to one (a window's own Edit(change)), and the
    functions called only inside one (TMainForm1::AddFrameOnRoad)."""

    def __init__(self, calls, sources):
        self.calls = tuple(calls)
        self.sources = sources
        self.by_path = {source.path: source for source in sources}
        types = sorted({t for call in calls for t in call.types})
        self.host_returning = set()
        if types:
            rx = re.compile(r"\b(?:" + "|".join(types) + r")\s*[&*]\s*(\w+)\s*\(")
            for source in sources:
                self.host_returning.update(rx.findall(source.blank))
        self.objects = {}
        self.on_road = {}
        # {short name: [(source, offset)]} of every use of a name, read once.
        self.uses = None
        # A method that hands a std::function on to a trusted call is a
        # trusted call of its class too (TGraphicFrameEditor::Edit(change)
        # calls owner_.Host().Change(change)).
        known = {(c.name, c.classes) for c in self.calls}
        grown = True
        while grown:
            grown = False
            for source in sources:
                for start, end, name, body in source.functions:
                    header = body[:body.find("{")]
                    cls = ClassOf(name)
                    if not cls or name.endswith("lambda") or "std::function" not in header:
                        continue
                    short = name.split("::")[-1]
                    if (short, (cls,)) not in known and self.CallsIn(source, start + len(header), end):
                        known.add((short, (cls,)))
                        self.calls = self.calls + (RoadCall(short, (cls,), (cls,)),)
                        grown = True

    def Objects(self, source, types):
        key = (source.path, types)
        if key not in self.objects:
            header = self.by_path.get(re.sub(r"\.\w+$", ".h", source.path))
            names = set()
            for s in (source, header):
                if s is not None:
                    names |= ObjectsOf(s, types)
            self.objects[key] = names
        return self.objects[key]

    def Trusted(self, source, call, m, function):
        """Whether the call matched at m is the road's own."""
        text = source.blank
        before = text[max(0, m.start() - 200):m.start()]
        receiver = re.search(r"(\b\w+\s*(?:\(\s*\)\s*)?)(\.|->)\s*$", before)
        if receiver is None:
            if re.search(r"::\s*$", before):
                return False
            return function is not None and ClassOf(function[2]) in call.classes
        name = re.sub(r"[\s()]", "", receiver.group(1))
        if name == "this":
            return function is not None and ClassOf(function[2]) in call.classes
        if "(" in receiver.group(1):
            return name in self.host_returning
        return name in self.Objects(source, tuple(call.types))

    def CallsIn(self, source, start, end):
        """The trusted calls between start and end: [(m, close)]."""
        found = []
        text = source.blank
        for call in self.calls:
            for m in re.finditer(r"\b" + call.name + r"\s*\(", text[start:end + 1]):
                m = re.compile(r"\b" + call.name + r"\s*\(").match(text, start + m.start())
                if self.Trusted(source, call, m, FunctionAt(source.functions, m.start())):
                    found.append(m)
        return found

    def InsideCall(self, source, offset):
        """True when the offset stands inside the parentheses of a trusted
        call, in any function around it."""
        outer = OuterFunction(source.functions, offset)
        if outer is None:
            return False
        text = source.blank
        for m in self.CallsIn(source, outer[0], outer[1]):
            depth = 0
            for i in range(m.end() - 1, outer[1] + 1):
                if text[i] == "(":
                    depth += 1
                elif text[i] == ")":
                    depth -= 1
                    if depth == 0:
                        if m.end() <= offset < i:
                            return True
                        break
        return False

    def OnRoad(self, source, offset, visiting=()):
        """On the road: inside a trusted call, or in a function that is
        called, and used, only on the road."""
        if self.InsideCall(source, offset):
            return True
        function = FunctionAt(source.functions, offset)
        while function is not None and function[2] and function[2].endswith("lambda"):
            # A lambda kept to run later runs off the road; one that runs
            # where it stands is on it as its function is.
            function = Runs(source, function)
        if function is None or not function[2]:
            return False
        return self.CalledOnlyOnRoad(function[2], source.path.split("/")[0], visiting)

    def CalledOnlyOnRoad(self, full, home, visiting=()):
        """Whether the function (its full name, the top folder of its file)
        is used, and only called on the road: every call that may reach it
        (bare in its class or, for a free function, in its program; through
        its class; through any object) stands on the road."""
        key = (full, home)
        if key in self.on_road:
            return self.on_road[key]
        name = full.split("::")[-1]
        cls = ClassOf(full)
        if key in visiting or name in {c.name for c in self.calls}:
            return False
        if self.uses is None:
            self.uses = {}
            word = re.compile(r"~?\b[A-Za-z_]\w*\b")
            for source in self.sources:
                for m in word.finditer(source.blank):
                    self.uses.setdefault(m.group(0), []).append((source, m.start()))
        uses = 0
        result = True
        for source, offset in self.uses.get(name, []):
            function = FunctionAt(source.functions, offset)
            if function is None:
                continue  # a declaration
            if offset < function[0] + function[3].find("{") and function[2] and \
                    function[2].split("::")[-1] == name:
                continue  # a definition's own header
            before = source.blank[max(0, offset - 120):offset]
            qualifier = re.search(r"(\w+)\s*::\s*$", before)
            if qualifier:
                if qualifier.group(1) != cls:
                    continue
            elif re.search(r"(\.|->)\s*$", before):
                # Through an object: any in the programs that may hold one.
                if home in OWN_PROGRAMS and source.path.split("/")[0] != home:
                    continue
            elif cls is not None and ClassOf(function[2]) != cls:
                continue
            elif cls is None and source.path.split("/")[0] != home:
                continue
            uses += 1
            if not self.OnRoad(source, offset, visiting + (key,)):
                result = False
                break
        result = result and uses > 0
        if not visiting:
            self.on_road[key] = result
        return result


def Encloses(blank, start, offset):
    """True when the block that stands open at start is still open at offset."""
    depth = 0
    for c in blank[start:offset]:
        if c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth < 0:
                return False
    return True


def HoldsWait(source, function, offset, guard, makers):
    """A wait (the guard, or a variable given by a function that makes one)
    declared before the offset in the function's own body, in a block that
    encloses the offset."""
    outer = Runs(source, function)
    if outer is not None and HoldsWait(source, outer, offset, guard, makers):
        return True
    body_start = function[0] + function[3].find("{")
    text = source.blank
    rx = [re.compile(guard)]
    if makers:
        rx.append(re.compile(r"\b\w+\s*=\s*(\w+\s*(\.|->)\s*)?(" + "|".join(sorted(makers)) + r")\s*\("))
    for r in rx:
        for m in r.finditer(text, body_start, offset):
            # Not in a lambda of its own between (a lambda is its own scope).
            inner = FunctionAt(source.functions, m.start())
            if inner is not None and inner[0] != function[0]:
                continue
            if Encloses(text, m.start(), offset):
                return True
    return False


def IsConstructor(name):
    parts = (name or "").split("::")
    return len(parts) >= 2 and parts[-1] == parts[-2]


def NameMatches(function, names):
    if not function or not function[2]:
        return False
    full = function[2]
    # A function's name, qualified (Class::Method) or not; a lambda's is its
    # function's followed by ::lambda, so that naming a function never
    # names the lambdas inside it.
    return any(full == n or full.endswith("::" + n) for n in names)


class Source:
    def __init__(self, root, path):
        self.path = path
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            self.raw = f.read()
        self.code, self.inside = ShellMask(self.raw) if IsScript(path) else Mask(self.raw)
        self.blank = Blank(self.code, self.inside)
        self.joined = Joined(self.code, self.blank)
        self.logical_starts = [0] + [m.end() for m in re.finditer("\n", self.joined)]
        self.functions = Functions(self.blank)
        self.line_starts = [0] + [m.end() for m in re.finditer("\n", self.raw)]
        self.code_lines = self.blank.split("\n")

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
    return SCRIPT if IsScript(path) else PLAYER if path.startswith("player/") else PC


def InArea(road, path):
    if Area(path) == SCRIPT:
        return road.name == "settings"
    return road.area == BOTH or road.area == Area(path)


def Owns(road, path, function):
    for glob, names in road.own:
        if fnmatch.fnmatch(path, glob) and (names is None or NameMatches(function, names)):
            return True
    return False


def IsScript(path):
    return any(fnmatch.fnmatch(path, glob) for glob in SCRIPT_SOURCES)


def ProductFiles(root):
    """Every product source of the tree, whatever its folder is called; a
    build tree (a folder that holds a CMakeCache.txt) is no source."""
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        rel = "" if rel == "." else rel + "/"
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))
                         and not NOT_PRODUCT.search(rel + d + "/"))
        for name in sorted(files):
            path = rel + name
            if not NOT_PRODUCT.search(path) and (name.endswith(SOURCE_ENDINGS) or IsScript(path)):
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


# The values that reset a field, whichever way they are written.
EMPTY_VALUES = r"(0|false|nullptr|\{\s*\}|\"\"|k\w*No\w*|\w+\s*\{\s*\}|\w+\s*\(\s*\))"


def SessionPrimitives(fields):
    primitives = []
    for field, value in sorted(fields):
        name = r"(?<![\w.>])" + re.escape(field)
        values = EMPTY_VALUES if not value else "(" + re.escape(value).replace(r"\ ", r"\s*") + "|" + EMPTY_VALUES + ")"
        rx = (name + r"\s*=\s*" + values + r"\s*;|" + name + r"\s*\.\s*(clear|reset)\s*\(\s*\)|"
              r"\bexchange\s*\(\s*" + re.escape(field) + r"\b")
        primitives.append(("resetting the session's " + field, re.compile(rx), None, None))
    return primitives


# The structs that hold what one session of the player holds: every field
# of one is reset by its EndSession only, by giving the whole struct its
# start value.
SESSION_STRUCT = re.compile(r"\bstruct\s+(\w+Session)\s*\{")


def ClassBodies(blank, head):
    """(name, offset of the body's first character, body) of every class or
    struct whose head matches `head` (a regex whose group 1 is the name and
    that ends at the body's opening brace)."""
    for m in head.finditer(blank):
        depth = 0
        for i in range(m.end() - 1, len(blank)):
            depth += {"{": 1, "}": -1}.get(blank[i], 0)
            if depth == 0:
                yield m.group(1), m.end(), blank[m.end():i]
                break


def MemberDeclarations(body):
    """(offset in the body, name, initial value) of each data member declared
    at the body's own level: a statement without parentheses (so neither a
    function nor a macro) ending in `name;`, `name = value;` or `name{...};`."""
    depth = 0
    start = 0
    for i, c in enumerate(body):
        if c in "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                start = i + 1
        elif c == ";" and depth == 0:
            statement = body[start:i]
            text = re.sub(r"^\s*(public|private|protected)\s*:", "", statement.strip())
            m = re.match(r"(?s)^(?!.*\()(?!\s*(using|typedef|friend|enum|struct|class|static)\b)"
                         r"[\w:<>,\s*&]+?[\s*&](\w+)\s*(=\s*(.*?)|\{(.*?)\})?\s*$", text)
            if m:
                name = m.group(2)
                value = m.group(4) if m.group(4) is not None else ("{" + m.group(5) + "}" if m.group(5) is not None
                                                                   else "")
                yield start + statement.find(name, len(statement) - len(text)), name, re.sub(r"\s+", " ", value)
            start = i + 1


def SessionStructs(sources):
    """The session structs of the player: {struct name: {(field, value)}}."""
    structs = {}
    for source in sources:
        if source.path.startswith("player/"):
            for name, _, body in ClassBodies(source.blank, SESSION_STRUCT):
                structs.setdefault(name, set()).update((field, value) for _, field, value in MemberDeclarations(body))
    return structs


def SessionStructPrimitives(sources, structs):
    """A session struct, or a field of it that the session was granted, reset
    outside EndSession: through the member that holds it or an accessor that
    returns it."""
    if not structs:
        return []
    types = "|".join(sorted(structs))
    holders = set()
    for source in sources:
        if source.path.startswith("player/"):
            holders.update(m.group(2) for m in re.finditer(r"\b(" + types + r")\s+(\w+)\s*[;={]", source.blank))
            holders.update(m.group(2) + r"\s*\(\s*\)"
                           for m in re.finditer(r"\b(" + types + r")\s*&\s*(\w+)\s*\(", source.blank))
    if not holders:
        return []
    holder = r"(?<!\w)(" + "|".join(sorted(holders)) + r")"
    primitives = [("resetting a session's whole struct",
                   re.compile(holder + r"\s*=\s*(\{\s*\}|(" + types + r")\s*(\{\s*\}|\(\s*\)))\s*;|"
                              r"\bexchange\s*\(\s*" + holder + r"\s*,"), None, None)]
    # Of its fields, what the session was granted: the packet counters and
    # the stream's place are reset by each transfer too.
    for name, fields in sorted(structs.items()):
        for field, value in sorted(fields):
            if not GRANTED.search(field):
                continue
            reached = holder + r"\s*(\.|->)\s*" + re.escape(field) + r"\b"
            values = EMPTY_VALUES if not value else "(" + re.escape(value).replace(r"\ ", r"\s*") + "|" + EMPTY_VALUES + ")"
            rx = (reached + r"\s*=\s*" + values + r"\s*;|" + reached + r"\s*\.\s*(clear|reset)\s*\(\s*\)|"
                  r"\bexchange\s*\(\s*" + reached)
            primitives.append(("resetting the session's " + field, re.compile(rx), None, None))
    return primitives


def SessionFieldsOutsideStruct(sources, structs):
    """Each data member of a class of the player that ends sessions (it has an
    EndSession) that is a session field, declared outside the session
    structs: a field named for what a session is granted, or one a session
    struct holds. (source, offset, name)."""
    fields = {field for found in structs.values() for field, _ in found}
    found = []
    head = re.compile(r"\b(?:class|struct)\s+(\w+)\b[^;{()]*\{")
    for source in sources:
        if not source.path.startswith("player/"):
            continue
        for name, at, body in ClassBodies(source.blank, head):
            if name in structs or not re.search(r"\bEndSession\s*\(", body):
                continue
            for offset, field, _ in MemberDeclarations(body):
                if GRANTED.search(field) or field in fields or field.rstrip("_") in fields:
                    found.append((source, at + offset, field))
    return found


# An exception's reason that begins so covers a use only the compiler stage
# (--compiled) sees: a run without it does not ask it to match.
COMPILER_ONLY = "(compiler)"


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
        # The line's code: its comments and the contents of its literals
        # never match.
        line = source.code_lines[source.Line(offset) - 1]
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


def Check(root, exceptions_path, compiled=None, jobs=None):
    """compiled, a build folder, adds the compiler's hits (road_matchers)."""
    sources = [Source(root, path) for path in ProductFiles(root)]
    structs = SessionStructs(sources)
    session = SessionPrimitives(SessionFields(sources)) + SessionStructPrimitives(sources, structs)
    # Functions that make a TWindowWait for their caller hold the wait too.
    wait_makers = set()
    for source in sources:
        for start, end, name, body in source.functions:
            if name and "TWindowWait" in body[:body.find("{")]:
                wait_makers.add(name.split("::")[-1])
    road_calls = {road.name: RoadCalls(road.calls, sources) for road in ROADS if road.calls}
    tree = {"boxes": BoxNames(sources)}
    # The same for every file: made once.
    tree["named boxes"] = NamedBoxes(tree)
    tree["thrown writers"] = ThrownWriters(sources)
    exceptions, errors = ReadExceptions(exceptions_path)
    hits = []
    seen = set()

    def Judge(source, offset, road, what, own=()):
        """Names the use at offset unless it stands on its road or is excepted."""
        line = source.Line(offset)
        if (source.path, line, road.name) in seen:
            return
        # A line another road names goes onto that road first, whose
        # functions return their results.
        if road.name == "result" and any(p == source.path and l == line for p, l, _ in seen):
            return
        function = FunctionAt(source.functions, offset)
        if Owns(road, source.path, function) or any(
                fnmatch.fnmatch(source.path, glob) and (names is None or NameMatches(function, names))
                for glob, names in own):
            return
        if road.calls and road_calls[road.name].OnRoad(source, offset):
            return
        # A session field's first value (a member's initialiser or a
        # constructor) is no reset.
        if road.name == "session" and (function is None or IsConstructor(function[2])):
            return
        # A wait made before it in a block that encloses it, in the same
        # function, is held for as long as it runs.
        if road.guard and function and HoldsWait(source, function, offset, road.guard, wait_makers):
            return
        seen.add((source.path, line, road.name))
        covered = [e for e in exceptions if e.Covers(source, offset, road.name, function)]
        for e in covered:
            e.used = True
        if not covered:
            hits.append((source.path, line, f"{source.path}:{line}: {what} outside its road: take the "
                                            f"{road.name} road ({road.take})"))

    for source in sources:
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
                    Judge(source, offset, road, what)
    if compiled:
        # What the compiler sees: the same judgement.
        import road_matchers
        roads = {road.name: road for road in ROADS}
        for source, offset, name, what in road_matchers.Places(root, compiled, sources, jobs,
                                                                   lambda text: print(text, file=sys.stderr)):
            Judge(source, offset, roads[name], what, road_matchers.MORE_OWN.get(name, ()))
    for source, offset, field in SessionFieldsOutsideStruct(sources, structs):
        covered = [e for e in exceptions if e.Covers(source, offset, "session", None)]
        for e in covered:
            e.used = True
        if not covered:
            line = source.Line(offset)
            hits.append((source.path, line, f"{source.path}:{line}: a session field ({field}) declared outside its "
                                            f"struct outside its road: take the session road (a field of the "
                                            f"struct that EndSession resets whole)"))
    for e in exceptions:
        if not e.used and (compiled or not e.reason.startswith(COMPILER_ONLY)):
            pattern = ":" + e.pattern if e.pattern else ""
            errors.append(f"{exceptions_path}:{e.number}: the exception {e.path}{pattern} ({e.road}) matches "
                          f"nothing: strike it")
    return [text for _, _, text in sorted(hits)], errors


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Every use of a road's primitive stands on its road.")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--exceptions", default=None, help="default: scripts/road_exceptions.txt of the root")
    parser.add_argument("--compiled", default=None, metavar="BUILD",
                        help="also run the compiler's matchers (road_matchers.py) over this build's units")
    parser.add_argument("--jobs", type=int, default=None, help="clang-query processes at a time (default: cores)")
    args = parser.parse_args()
    exceptions = args.exceptions or os.path.join(args.root, "scripts", "road_exceptions.txt")
    hits, errors = Check(args.root, exceptions, args.compiled, args.jobs)
    for line in hits + errors:
        print(line)
    if hits or errors:
        print(f"road check: {len(hits)} use(s) outside a road, {len(errors)} problem(s) of the exceptions file "
              f"({os.path.relpath(exceptions, args.root)})", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
