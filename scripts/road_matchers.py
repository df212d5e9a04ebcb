#!/usr/bin/env python3
"""The road check's second stage: what the compiler sees.

A text pattern sees a call by the name written before it; the compiler
knows the class whose method a call reaches and the type whose field an
assignment writes. This stage runs clang-query with AST matchers over the
product's translation units of a build (its compile_commands.json) and
names, by class and by type:

- a dialog's exec() on any subclass of QDialog (a box, a colour or font
  chooser, a progress dialog), the static choosers and boxes, and a
  QProgressDialog made modal, outside the box road;
- a QFile (any QFileDevice) opened for writing or with a mode held in a
  variable, a QSaveFile, a std::ofstream, fstream or filebuf, and fopen's
  mode, outside the write road;
- a write to a field of a document type (check_roads.DOCUMENT_TYPES), ++ and
  --, a container's or a setter's change of one, std::swap, memcpy, memmove
  or memset over one, through any name, reference or pointer, outside the
  change road;
- QEventLoop::exec, processEvents, sendPostedEvents, QThread::wait,
  std::thread::join and a future's wait and get outside a held wait.

Each hit goes through check_roads.py's judgement as the text check's hits
do (the road's own files and functions, its calls, a held wait, the
exceptions file) and is reported in the same form. check_roads.py runs this
stage with --compiled BUILD.

Units read alike (the same flags, but for include folders that hold
nothing, and the same precompiled header's contents) are parsed together in
batches, one source that includes each: the headers, Qt's above all, are
parsed once a batch instead of once a unit. Two units that would clash
read as one (each sees a name the other sees from another file: a
file-local helper of the same name, two programs' main) go into different
batches; a clash not foreseen is found by the compiler's error and the
batch is read again in two parts. A group read in several batches reads
its precompiled header from one of clang's own.

The matchers' results for a batch are kept under BUILD/road_matchers/ by a
hash of the matchers and of each member's command and every file it reads
outside the system's folders (ninja's dependency lists): an unchanged batch
is not parsed again.
"""
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_roads  # noqa: E402


def _Names(names):
    return ", ".join('"' + n + '"' for n in names)


def _OfType(record):
    """An expression of the record's type, whatever alias names it."""
    return "hasType(hasUnqualifiedDesugaredType(recordType(hasDeclaration(" + record + "))))"


def _Either(m):
    """The node itself or any node inside it."""
    return "expr(anyOf(" + m + ", hasDescendant(expr(" + m + "))))"


# --- change ---------------------------------------------------------------
_DOC_RECORD = ("cxxRecordDecl(isSameOrDerivedFrom(cxxRecordDecl(hasAnyName(" +
               _Names(check_roads.DOCUMENT_TYPES) + "))))")
# Names clang-query's let gives the parts of a document the matchers share:
# a document's field, a part reached from one in up to three steps (a
# member, an element, what a pointer in it points at: frame->items[i]->x,
# fr.font.size), and the document itself through a reference or pointer.
_DEPTH = 3


def _Lets():
    lets = [("docRecord", _DOC_RECORD),
            ("docPart0", "memberExpr(member(fieldDecl(hasDeclContext(docRecord))))")]
    for depth in range(1, _DEPTH + 1):
        inner = "ignoringParenImpCasts(docPart%d)" % (depth - 1)
        lets.append(("docPart%d" % depth,
                     "expr(anyOf(docPart0, memberExpr(hasObjectExpression(" + inner + ")), arraySubscriptExpr(hasBase(" +
                     inner + ")), cxxOperatorCallExpr(hasAnyOverloadedOperatorName(\"[]\", \"*\", \"->\"), "
                     "hasArgument(0, " + inner + ")), unaryOperator(hasOperatorName(\"*\"), hasUnaryOperand(" + inner +
                     ")), cxxMemberCallExpr(callee(cxxMethodDecl(hasAnyName(\"operator->\", \"get\", \"first\", "
                     "\"last\", \"front\", \"back\", \"operator*\"))), on(" + inner + "))))"))
    lets.append(("docPart", "ignoringParenImpCasts(docPart%d)" % _DEPTH))
    lets.append(("docType", "hasUnqualifiedDesugaredType(recordType(hasDeclaration(docRecord)))"))
    # Written to: a part, or the document itself (a pointer given another
    # address changes no document).
    lets.append(("docPartOrValue", "ignoringParenImpCasts(expr(anyOf(docPart%d, hasType(docType))))" % _DEPTH))
    lets.append(("docPartOrObject", "ignoringParenImpCasts(expr(anyOf(docPart%d, hasType(docType), "
                 "hasType(pointsTo(docType)), hasType(references(docType)))))" % _DEPTH))
    return lets


_DOC_PART = "docPart"
_DOC_PART_OR_OBJECT = "docPartOrObject"
# A container's or a document's method that changes it.
_MUTATORS = ("push_back", "emplace_back", "push_front", "emplace_front", "pop_back", "pop_front", "insert", "emplace",
             "erase", "clear", "resize", "assign", "swap", "append", "prepend", "removeAt", "removeAll", "removeOne",
             "removeFirst", "removeLast", "replace", "move", "swapItemsAt", "takeAt", "takeFirst", "takeLast", "fill",
             "remove", "squeeze")
_DOC_MATCHERS = [
    ("change_write", "change", "changing the document through its type",
     "binaryOperation(isAssignmentOperator(), hasLHS(docPartOrValue))"),
    ("change_step", "change", "changing the document through its type",
     "unaryOperator(hasAnyOperatorName(\"++\", \"--\"), hasUnaryOperand(" + _DOC_PART + "))"),
    ("change_method", "change", "changing the document through its type",
     "cxxMemberCallExpr(callee(cxxMethodDecl(unless(isConst()), anyOf(hasAnyName(" + _Names(_MUTATORS) +
     "), matchesName(\"::Set[A-Z][^:]*$\")))), on(" + _DOC_PART_OR_OBJECT + "))"),
    ("change_stream", "change", "changing the document through its type",
     "cxxOperatorCallExpr(hasOverloadedOperatorName(\"<<\"), callee(cxxMethodDecl(unless(isConst()))), "
     "hasArgument(0, " + _DOC_PART + "))"),
    ("change_swap", "change", "changing the document through its type (swap)",
     "callExpr(callee(functionDecl(hasAnyName(\"::std::swap\", \"::std::exchange\", \"::std::iter_swap\", "
     "\"::qSwap\"))), hasAnyArgument(" + _DOC_PART_OR_OBJECT + "))"),
    ("change_bytes", "change", "changing the document through its type (a byte copy)",
     "callExpr(callee(functionDecl(hasAnyName(\"::memcpy\", \"::memmove\", \"::memset\", \"::std::memcpy\", "
     "\"::std::memmove\", \"::std::memset\"))), hasArgument(0, " + _Either(_DOC_PART_OR_OBJECT) + "))"),
]

# --- box ------------------------------------------------------------------
_DIALOG = "cxxRecordDecl(isSameOrDerivedFrom(\"::QDialog\"))"
_BOX_MATCHERS = [
    ("box_exec", "box", "a dialog's exec()",
     "cxxMemberCallExpr(callee(cxxMethodDecl(hasName(\"exec\"), ofClass(" + _DIALOG + "))))"),
    ("box_static", "box", "a box or a chooser asked",
     "callExpr(callee(cxxMethodDecl(anyOf("
     "matchesName(\"^::QMessageBox::(warning|question|information|critical|about|aboutQt)$\"), "
     "matchesName(\"^::Q(File|Input)Dialog::get\"), hasName(\"::QColorDialog::getColor\"), "
     "hasName(\"::QFontDialog::getFont\")))))"),
    ("box_progress", "box", "a progress dialog made modal",
     "cxxMemberCallExpr(thisPointerType(cxxRecordDecl(isSameOrDerivedFrom(\"::QProgressDialog\"))), "
     "callee(cxxMethodDecl(hasAnyName(\"setModal\", \"setWindowModality\", \"open\"))))"),
]

# --- write ----------------------------------------------------------------
_WRITE_FLAG = "declRefExpr(to(enumConstantDecl(hasAnyName(\"WriteOnly\", \"ReadWrite\", \"Append\", \"Truncate\", " \
              "\"NewOnly\"))))"
_ANY_FLAG = "declRefExpr(to(enumConstantDecl()))"
_STREAMS = _Names(("::std::basic_ofstream", "::std::basic_fstream", "::std::basic_filebuf"))
_WRITE_MATCHERS = [
    ("write_open", "write", "QFile::open for writing or with a mode held in a variable",
     "cxxMemberCallExpr(callee(cxxMethodDecl(hasName(\"open\"))), thisPointerType(cxxRecordDecl(isSameOrDerivedFrom("
     "\"::QFileDevice\"))), hasArgument(0, expr(anyOf(" + _Either(_WRITE_FLAG) + ", unless(" + _Either(_ANY_FLAG) +
     ")))))"),
    ("write_savefile", "write", "QSaveFile",
     "cxxConstructExpr(" + _OfType("cxxRecordDecl(isSameOrDerivedFrom(\"::QSaveFile\"))") + ")"),
    ("write_stream", "write", "std::ofstream",
     "expr(anyOf(cxxConstructExpr(" + _OfType("cxxRecordDecl(isSameOrDerivedFrom(hasAnyName(" + _STREAMS + ")))") +
     "), cxxMemberCallExpr(callee(cxxMethodDecl(hasName(\"open\"))), thisPointerType(cxxRecordDecl("
     "isSameOrDerivedFrom(hasAnyName(" + _STREAMS + ")))))))"),
    # The mode: a literal that only reads is let through below (ReadsOnly).
    ("write_fopen", "write", "fopen for writing",
     "callExpr(callee(functionDecl(hasAnyName(\"::fopen\", \"::fopen64\", \"::fdopen\", \"::freopen\", "
     "\"::std::fopen\", \"::std::freopen\"))), hasArgument(1, expr().bind(\"write_fopen\")))"),
]

# --- wait -----------------------------------------------------------------
_WAIT_MATCHERS = [
    ("wait_loop", "wait", "nested wait (QEventLoop::exec)",
     "cxxMemberCallExpr(callee(cxxMethodDecl(hasName(\"exec\"), ofClass(isSameOrDerivedFrom(\"::QEventLoop\")))))"),
    ("wait_events", "wait", "nested wait (processEvents or sendPostedEvents)",
     "callExpr(callee(functionDecl(anyOf(hasName(\"processEvents\"), hasName(\"sendPostedEvents\")), "
     "hasParent(cxxRecordDecl(isSameOrDerivedFrom(hasAnyName(\"::QCoreApplication\", \"::QEventLoop\", "
     "\"::QAbstractEventDispatcher\")))))))"),
    ("wait_thread", "wait", "nested wait (join or wait)",
     "cxxMemberCallExpr(callee(cxxMethodDecl(anyOf("
     "allOf(hasName(\"wait\"), ofClass(isSameOrDerivedFrom(\"::QThread\"))), "
     "allOf(hasName(\"join\"), ofClass(isSameOrDerivedFrom(hasAnyName(\"::std::thread\", \"::std::jthread\")))), "
     "allOf(hasAnyName(\"wait\", \"get\", \"wait_for\", \"wait_until\"), ofClass(hasAnyName(\"::std::future\", "
     "\"::std::shared_future\", \"::std::__basic_future\")))))))"),
]

# (bound id, road, what, matcher). A matcher whose result node is bound
# inside it (the fopen mode) names that node; the others bind themselves.
MATCHERS = _DOC_MATCHERS + _BOX_MATCHERS + _WRITE_MATCHERS + _WAIT_MATCHERS
BY_ID = {m[0]: m for m in MATCHERS}
# Where a change matcher looks: the programs whose windows change a document.
EDITORS = check_roads.EDITORS
# Besides the road's own places: a dialog runs modally through the modal run.
MORE_OWN = {"box": [("winkit/modal_run.*", None)]}


def Query():
    """clang-query's commands: one traversal that binds every matcher,
    outside the system's headers (whose hits no one reads)."""
    parts = []
    for ident, _, _, matcher in MATCHERS:
        parts.append(matcher if ".bind(" in matcher else matcher + '.bind("' + ident + '")')
    return ("set bind-root false\nset output diag\nset traversal IgnoreUnlessSpelledInSource\n" +
            "".join("let %s %s\n" % let for let in _Lets()) +
            "match stmt(unless(isExpansionInSystemHeader()), eachOf(" + ", ".join(parts) + "))\n")


BINDS = re.compile(r'^(.+?):(\d+):(\d+): note: "(\w+)" binds here')


def ReadsOnly(raw_line, column):
    """fopen's mode at the column (1-based): a string literal with no w, a or +."""
    m = re.match(r'\s*"([^"\\]*)"', raw_line[column - 1:])
    return bool(m) and not re.search(r"[wa+]", m.group(1))


# --- the units and their commands -----------------------------------------

def Units(build, root):
    """[(file's path in the tree, argv, folder)] of the product's units."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    root = os.path.realpath(root)
    build_real = os.path.realpath(build)
    product = set(check_roads.ProductFiles(root))
    units = []
    seen = set()
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if not path.startswith(root + os.sep) or path.startswith(build_real + os.sep):
            continue
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        if rel not in product or check_roads.Area(rel) != check_roads.PC or rel in seen:
            continue
        seen.add(rel)
        argv = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        units.append((rel, argv, e["directory"], e.get("output")))
    return units


_GCC_ONLY = {"-fpch-preprocess", "-Winvalid-pch", "-Werror"}


def CompilerArgs(argv):
    """The unit's flags for clang without the compiler, its output, its file
    and the gcc's precompiled header: (flags, precompiled header or None)."""
    args = []
    pch = None
    i = 1
    while i < len(argv):
        a = argv[i]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a == "-include" and i + 1 < len(argv) and argv[i + 1].endswith("cmake_pch.hxx"):
            pch = argv[i + 1]
            i += 2
            continue
        if a in _GCC_ONLY or a.startswith(("-MD", "-MMD")) or not a.startswith("-"):
            i += 1
            continue
        args.append(a)
        if a in ("-isystem", "-I", "-D", "-include", "-x") and i + 1 < len(argv):
            args.append(argv[i + 1])
            i += 1
        i += 1
    return args, pch


def Sha(data):
    return hashlib.sha256(data).hexdigest()


def FileSha(path, memo):
    if path not in memo:
        try:
            with open(path, "rb") as f:
                memo[path] = Sha(f.read())
        except OSError:
            memo[path] = "-"
    return memo[path]


def Dependencies(build):
    """{object file: [files it was built from]} from ninja's log of them."""
    try:
        out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return {}
    deps = {}
    current = None
    for line in out.splitlines():
        if line and not line.startswith(" "):
            current = line.split(":")[0]
            deps[current] = []
        elif current and line.strip():
            deps[current].append(line.strip())
    return deps


def TreeHeaders(root, memo):
    """What every header of the tree holds, in one hash: the units' key when
    ninja does not know what a unit read."""
    h = hashlib.sha256()
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".hh", ".hxx", ".inl", ".ipp", ".tcc")):
                full = os.path.join(folder, name)
                h.update(full.encode() + FileSha(full, memo).encode())
    return h.hexdigest()


def Key(query, flags, path, directory, deps, memo):
    """The unit's cache key: what it reads outside the system's folders
    (deps, or a list holding the hash of every header of the tree)."""
    h = hashlib.sha256()
    h.update(query.encode())
    h.update("\0".join(flags).encode())
    h.update(FileSha(path, memo).encode())
    for dep in deps:
        if dep.startswith("headers:"):
            h.update(dep.encode())
            continue
        full = os.path.normpath(os.path.join(directory, dep))
        if full.startswith("/usr/"):
            continue
        h.update(full.encode() + FileSha(full, memo).encode())
    return h.hexdigest()


def GroupFlags(flags, pch):
    """What decides how a unit is read, as a key: its flags without the
    include folders that hold nothing (a target's folder of generated files,
    empty or not made yet, finds no header), and what its precompiled
    header includes rather than where that header lies (each target has its
    own, most of them alike)."""
    kept = []
    i = 0
    while i < len(flags):
        a = flags[i]
        folder = flags[i + 1] if a == "-I" and i + 1 < len(flags) else a[2:] if a.startswith("-I") else None
        if folder is not None and not (os.path.isdir(folder) and os.listdir(folder)):
            i += 2 if a == "-I" else 1
            continue
        kept.append(a)
        i += 1
    header = None
    if pch:
        with open(pch, encoding="utf-8") as f:
            header = f.read()
    return tuple(kept), header


_SCOPE = re.compile(r"\b(?:inline\s+)?namespace\b\s*([\w:]*)\s*$|\bextern\s*\"\s*\"\s*$")
_ENUM = re.compile(r"\benum\s+(?!class\b|struct\b)(?:\w+\s*)?(?::[^{;]*)?$")
_TYPE = re.compile(r"\b(?:struct|class|union|enum(?:\s+(?:class|struct))?)\s+(\w+)\s*(?:final\s*)?(?::[^;]*)?$")
_ALIAS = re.compile(r"^\s*(?:template\s*<.*>\s*)?using\s+(\w+)\s*=|\btypedef\b.*?(\w+)\s*(?:\[[^\]]*\]\s*)*$")
_VARIABLE = re.compile(r"(\w+)\s*(?:\[[^\]]*\]\s*)*(?:=|\{|$)")
_QUOTED_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*["<]([^">]+)[">]', re.M)


def FileNames(text, header=True):
    """The names a header defines at namespace scope, without their
    namespaces: its variables, types (not their other names) and the values
    of its plain enums, and apart, its functions (declared or defined); of a
    source file (header false), the names it keeps to itself (in an
    anonymous namespace, static or constant), its types and main. Returns
    (names, the header's functions). A name missed here only costs a second
    parse."""
    code, inside = check_roads.Mask(text)
    blank = check_roads.Blank(code, inside)
    blank = re.sub(r"(?m)^[ \t]*#.*$", lambda m: " " * len(m.group(0)), blank)
    names = set()
    functions = set()
    # The open braces: "ns" for a named namespace's, "anon" for one without
    # a name, ("enum", offset) for a plain enum's at namespace scope, None
    # for any other body (a function's, a class's, an initialiser's).
    stack = []
    boundary = 0

    def Declared(text, body):
        text = re.sub(r"\s+", " ", text).strip()
        if not text or re.match(r"(extern|friend|using namespace|static_assert)\b", text):
            return
        own = header or "anon" in stack or re.match(r"(\w+ )*static\b", text)
        m = _TYPE.search(text)
        if body and m and "(" not in text:
            names.add(m.group(1))
        elif not body and _ALIAS.search(text):
            # Another name of a type: the same one in most headers that
            # give it (a clash is read apart after all).
            return
        elif "(" in text and (body or not re.search(r"=|\{", text.split("(")[0])):
            # A header's declaration names its function as well as a body.
            name = check_roads.FunctionName(text) if body or header else None
            if name and "::" not in name and (own or name == "main"):
                (functions if header else names).add(name)
        elif not body and not re.search(r"\b(struct|class|union|enum)\s+\w+$", text):
            declarator = text.split("=")[0].split("{")[0]
            m = _VARIABLE.search(declarator + "=")
            if m and "::" not in declarator and (own or re.search(r"\b(const|constexpr)\b", declarator)):
                names.add(m.group(1))

    for i, c in enumerate(blank):
        if c not in "{};":
            continue
        at_scope = all(n in ("ns", "anon") for n in stack)
        if c == "{":
            opening = blank[boundary:i]
            scope = _SCOPE.search(opening) if at_scope else None
            if scope:
                stack.append("anon" if re.search(r"\bnamespace\s*$", opening) else "ns")
            else:
                if at_scope and not re.search(r"=\s*$", opening):
                    Declared(opening, True)
                stack.append(("enum", i) if at_scope and _ENUM.search(opening) else None)
            boundary = i + 1
        elif c == "}":
            if stack:
                opened = stack.pop()
                if isinstance(opened, tuple):
                    names.update(re.findall(r"(?:^|,)\s*(\w+)", blank[opened[1] + 1:i]))
            boundary = i + 1
        elif at_scope:
            # An initialiser's braces end before the statement does.
            if "}" not in blank[boundary:i]:
                Declared(blank[boundary:i], False)
            boundary = i + 1
    return names, functions


def SeenNames(root, rel, memo):
    """{name: (the files that define it, whether any of them makes it more
    than a header's function)} of what a unit sees of the tree: its own
    names and those of every header of the tree it includes, however deep."""
    seen = {}
    stack = [rel]
    visited = set()
    while stack:
        path = stack.pop()
        if path in visited:
            continue
        visited.add(path)
        if path not in memo:
            try:
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            included = []
            for name in _QUOTED_INCLUDE.findall(text):
                for candidate in (os.path.join(os.path.dirname(path), name), name):
                    candidate = os.path.normpath(candidate)
                    if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
                        included.append(candidate)
                        break
            memo[path] = FileNames(text, path != rel) + (included,)
        names, functions, included = memo[path]
        for strong, found in ((True, names), (False, functions)):
            for name in found:
                files, was = seen.get(name, (frozenset(), False))
                seen[name] = (files | {path}, was or strong)
        stack.extend(included)
    return seen


def Clash(batch, seen):
    """Whether a unit that sees these names clashes with a batch: a name
    both see from different files, a header's function aside (overloads and
    names in other namespaces stand together)."""
    for name, (files, strong) in seen.items():
        other = batch.get(name)
        if other and (strong or other[1]) and other[0] - {files}:
            return True
    return False


def Batches(plans, jobs):
    """The units read alike, in batches that each parse their headers once:
    no two units in one batch that clash, no batch much larger than the
    units over twice the jobs; the largest first."""
    groups = {}
    for plan in plans:
        groups.setdefault(plan["group"], []).append(plan)
    size = max(16, -(-len(plans) // (2 * jobs)))
    batches = []
    for members in groups.values():
        count = -(-len(members) // size)
        step = -(-len(members) // count)
        # Each unit goes into the first batch that has room and no clash;
        # a batch keeps {name: (the sets of files, whether any is more than
        # a header's function)}.
        filled = []
        for plan in members:
            batch = next((b for b in filled if len(b[0]) < step and not Clash(b[1], plan["names"])), None)
            if batch is None:
                batch = ([], {})
                filled.append(batch)
            batch[0].append(plan)
            for name, (files, strong) in plan["names"].items():
                sets, was = batch[1].get(name, (set(), False))
                batch[1][name] = (sets | {files}, was or strong)
        batches += [b[0] for b in filled]
    return sorted(batches, key=len, reverse=True)


ERROR = re.compile(r"^(.+?):\d+:\d+: (?:fatal )?error:")
INCLUDED = re.compile(r"^In file included from (.+?):(\d+):")


def FirstFailing(stderr, source):
    """The batch's member (0-based) that the compiler's first error stands
    in, or was included from; None if the error names no member."""
    member = None
    for line in stderr.splitlines():
        m = INCLUDED.match(line)
        if m and m.group(1) == source:
            member = int(m.group(2)) - 1
            continue
        if ERROR.match(line):
            return member
    return None


def Failed(result):
    return result.returncode != 0 or re.search(r"\berror:", result.stderr)


def MakePch(header, flags, folder):
    """clang's precompiled header of the build's header under these flags,
    or None when clang cannot make it."""
    out = os.path.join(folder, "pch-" + Sha(("\0".join(flags) + header).encode())[:20] + ".pch")
    if not os.path.exists(out):
        with open(header, encoding="utf-8") as f:
            text = f.read()
        # The gcc's header names the real one and marks itself a system
        # header: the real one is what clang compiles.
        m = re.search(r'#include\s+"([^"]+)"', text)
        source = m.group(1) if m else header
        tmp = out + ".part%d" % os.getpid()
        result = subprocess.run(["clang++", "-x", "c++-header"] + flags + ["-Wno-everything", source, "-o", tmp],
                                capture_output=True, text=True)
        if result.returncode != 0:
            return None
        os.replace(tmp, out)
    return out


def RunBatch(members, root, folder, query_file, pch):
    """The hits of one batch of units read alike ([plan]): one source that
    includes each member, parsed once. Units that clash when read as one
    (a name both define that FileNames did not see) are read apart: the
    members before the first one in error, and the rest from it on. pch:
    the flags that take the members' precompiled header."""
    directory, flags = members[0]["directory"], members[0]["flags"] + pch
    if len(members) == 1:
        source = os.path.join(root, members[0]["rel"])
    else:
        source = os.path.join(folder, "batch-" + Sha("\0".join(m["key"] for m in members).encode())[:20] + ".cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write("".join('#include "%s"\n' % os.path.join(root, m["rel"]) for m in members))
    hits, result = RunUnit(source, directory, flags, query_file)
    if len(members) > 1:
        os.remove(source)
        if Failed(result):
            # The first member in error, read alone, names its own errors.
            first = FirstFailing(result.stderr, source)
            if first is not None:
                split = max(first, 1)
                return (RunBatch(members[:split], root, folder, query_file, pch) +
                        RunBatch(members[split:], root, folder, query_file, pch))
    if Failed(result):
        raise RuntimeError(f"clang-query failed on {', '.join(m['rel'] for m in members)}:\n"
                           f"{result.stderr[-3000:]}")
    return hits


def RunUnit(source, directory, flags, query_file):
    """The hits of one source: [(path, line, column, id)]."""
    for attempt in range(3):
        result = subprocess.run(["clang-query", "-f", query_file, source, "--"] + flags +
                                ["-Wno-everything", "-ferror-limit=0"],
                                cwd=directory, capture_output=True, text=True)
        # A crash of the tool (a busy machine's memory) is tried again.
        if result.returncode >= 0 and "LLVM ERROR" not in result.stderr:
            break
    hits = []
    for line in result.stdout.splitlines():
        m = BINDS.match(line)
        if m:
            hits.append((os.path.realpath(os.path.join(directory, m.group(1))), int(m.group(2)), int(m.group(3)),
                         m.group(4)))
    return hits, result


# A group of units read in this many batches or more reads its precompiled
# header from clang's own: making it costs about two batches' headers.
PCH_BATCHES = 3


def Hits(root, build, jobs=None, log=None):
    """Every matcher's hit in the product's units: {(path, line, column, id)}
    with path relative to the root."""
    root = os.path.realpath(root)
    build = os.path.abspath(build)
    if shutil.which("clang-query") is None:
        raise RuntimeError("clang-query is not installed (scripts/install-deps.sh installs it)")
    folder = os.path.join(build, "road_matchers")
    os.makedirs(folder, exist_ok=True)
    query = Query()
    query_file = os.path.join(folder, "query.txt")
    with open(query_file, "w", encoding="utf-8") as f:
        f.write(query)
    units = Units(build, root)
    all_deps = Dependencies(build)
    memo = {}
    jobs = jobs or len(os.sched_getaffinity(0))
    plans = []
    tree_headers = None
    # Each group of units read alike is read with its first unit's flags
    # and precompiled header.
    groups = {}
    scanned = {}
    for rel, argv, directory, output in units:
        flags, pch = CompilerArgs(argv)
        obj = output or next((argv[i + 1] for i in range(len(argv) - 1) if argv[i] == "-o"), None)
        deps = all_deps.get(obj) if obj else None
        if deps is None:
            deps = ["headers:" + (tree_headers or TreeHeaders(root, memo))]
            tree_headers = deps[0][len("headers:"):]
        key = Key(query, flags + ([pch] if pch else []), os.path.join(root, rel), directory, deps, memo)
        group = (directory,) + GroupFlags(flags, pch)
        flags, pch = groups.setdefault(group, (flags, pch))
        names = SeenNames(root, rel, scanned)
        plans.append({"rel": rel, "directory": directory, "flags": flags, "pch": pch, "group": group, "key": key,
                      "names": names})
    batches = []
    for batch in Batches(plans, jobs):
        key = Sha((query + "\0" + "\0".join(m["key"] for m in batch)).encode())
        batches.append((key, batch))
    uncached = [b for b in batches if not os.path.exists(os.path.join(folder, b[0] + ".hits"))]
    runs = {}
    for _, batch in uncached:
        runs[batch[0]["group"]] = runs.get(batch[0]["group"], 0) + 1
    found = set()
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        # The build's precompiled header, included as it stands, or clang's
        # own of it for a group read many times.
        headers = {}
        for group, count in runs.items():
            flags, pch = groups[group]
            if pch:
                headers[group] = pool.submit(MakePch, pch, flags, folder) if count >= PCH_BATCHES else None

        def PchFlags(group):
            made = headers.get(group) and headers[group].result()
            if made:
                return ["-include-pch", made]
            pch = groups[group][1]
            if not pch:
                return []
            # Included as text through a file of its own name: clang takes a
            # header named by -include for the compiler's precompiled one
            # beside it (cmake_pch.hxx.gch after a build), which it cannot read.
            wrapper = os.path.join(folder, "text-" + Sha(pch.encode()) + ".h")
            if not os.path.exists(wrapper):
                part = f"{wrapper}.{threading.get_ident()}.part"
                with open(part, "w", encoding="utf-8") as f:
                    f.write(f'#include "{pch}"\n')
                os.replace(part, wrapper)
            return ["-include", wrapper]

        def One(keyed):
            key, batch = keyed
            cached = os.path.join(folder, key + ".hits")
            if os.path.exists(cached):
                with open(cached, encoding="utf-8") as f:
                    return json.load(f)
            hits = RunBatch(batch, root, folder, query_file, PchFlags(batch[0]["group"]))
            with open(cached + ".part", "w", encoding="utf-8") as f:
                json.dump(hits, f)
            os.replace(cached + ".part", cached)
            return hits

        for hits in pool.map(One, batches):
            for path, line, column, ident in hits:
                if path.startswith(root + os.sep):
                    found.add((os.path.relpath(path, root).replace(os.sep, "/"), line, column, ident))
    # The results of batches as they no longer are go, and the precompiled
    # headers (made again on the next run that needs them).
    kept = {b[0] + ".hits" for b in batches}
    for name in os.listdir(folder):
        if name.endswith((".hits", ".pch")) and name not in kept:
            os.remove(os.path.join(folder, name))
    if log:
        log(f"road matchers: {len(plans)} units in {len(batches)} batches, {len(uncached)} parsed")
    return found


def Places(root, build, sources, jobs=None, log=None):
    """The hits as the text check's: [(source, offset, road name, what)] in
    product files, the change road's only in the editors."""
    by_path = {s.path: s for s in sources}
    places = []
    for path, line, column, ident in sorted(Hits(root, build, jobs, log)):
        source = by_path.get(path)
        if source is None or line > len(source.line_starts):
            continue
        _, road, what, _ = BY_ID[ident]
        if road == "change" and not any(check_roads.fnmatch.fnmatch(path, g) for g in EDITORS):
            continue
        start = source.line_starts[line - 1]
        raw_line = source.raw[start:source.raw.find("\n", start) if "\n" in source.raw[start:] else len(source.raw)]
        if ident == "write_fopen" and ReadsOnly(raw_line, column):
            continue
        offset = min(start + column - 1, len(source.raw) - 1)
        places.append((source, offset, road, what))
    return places
