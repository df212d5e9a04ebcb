#!/usr/bin/env python3
"""Lists the functions of the libraries and programs that no program reaches.

Usage: python3 scripts/unwired_functions.py [build folder]

Reads the object files of a finished build (default "build") and follows
their references (calls, taken addresses, vtables, tables) from the
programs' main functions and static initialisers. A function of a library
or program that is not reached that way is reported, as "tests only" when a
test reaches it and "no caller" otherwise, unless the allow list below
names it; the check then fails. Over-approximations keep it quiet where it
cannot see: every function of a file reaches the file's own static
functions, and a function inlined in its own file counts as reached.
"""
import os
import bisect
import fnmatch
import re
import struct
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

# Functions no program reaches that stay, each with its reason. A line is a
# name as the report shows it, without return type and parameters (every
# overload), or a pattern of such names ("*" for any text), then "# reason".
ALLOW = """
# The library's C interface, called by host programs outside the project.
SetApplicationHandle          # C interface of libschedlink, for hosts that pass a window handle

# The frame list's stream, which its deep copy (Assign) writes and reads
# back: the undo steps now share the frames they do not change, so only the
# copy's benchmark baseline and the tests take it.
gm::ZolImage::LoadFromStream
gm::ZolImage::SaveToStream
gm::ZolImageList::LoadFromStream
gm::ZolImageList::SaveToStream

# Hooks and stand-ins a test puts in place of a dialog, a clock, a device or
# a folder; the programs keep the defaults.
Set*Hook                      # hook a test replaces (file, colour, modal, font, URL dialogs)
*::Set*Hook                   # hook a test replaces
SetComPortSearch              # hook the composer's tests replace: the serial devices of a made-up machine
SetFileSync                   # hook a test replaces: the player's file syncing
SetPresentObserver            # hook a test replaces: sees each presented frame
SetHardwareDecoderFactory     # hook a test replaces: a fake hardware video decoder
SetHardwareVideoDecoding      # switch a test sets: hardware decoding on a PC
EFramePlayer::SetRandomChooser  # hook a test replaces: fixed random effects
SetLegacyClockSource          # hook the older-sign link's tests replace: a fixed clock for the clock command
EFont::SetClock               # hook a test replaces: the font's clock fields
Hardware::SetClock            # hook a test replaces: a manual clock for the player
ManualClockSource::*          # the manual clock a test puts in place of the real one
PcRealTimeClock::SetFailing   # PC stand-in of the real-time clock: a test makes it fail
PcLedDriver::Recorded         # PC stand-in of the LED driver: what a test reads back
PcSystemClockSetter::Recorded # PC stand-in of the clock setter: what a test reads back
PcAdc::Read                   # PC stand-in of the ADC: read by tests in place of the device
SetSharedTokenEditor          # hook a test replaces: one token editor shared by the forms under test
SetResourceFolder             # tests point the composer at the built resources
SetGraphicResourceFolder      # tests point the graphic creator at the built resources
SetSchedulerResourceFolder    # tests point the scheduler at the built resources
SetSiblingProgramFolder       # tests point the programs at the built sibling programs
SetCommunicationStep          # hook a test sets: the link pass ServeLink runs when LinkThreadFlag is not 1; the player keeps its link in its own thread (flag 1)

# What a test reads a window's or an object's state through.
TAboutBox::VersionCaption     # what a test reads the About box through
TLocaleForm::LanguageButton   # what a test reads the language window through
TFrameStrip::PictureRect      # what a test clicks the frame strip through
TColorOptionFrame::ColorName  # what a test reads the colour frame through
TTransferWindows::ConnectForm # what a test reads the transfer windows through
TTransferWindows::ProgressForm  # what a test reads the transfer windows through
TMediaBrowseForm::SelectItem  # what a test drives the media browser through
TMediaBrowseForm::SelectedPath  # what a test reads the media browser through
TFrameCommands::BackImageFrozen  # what a test reads the frame commands through
EFileList::Count              # what a test reads the play lists through
EFileList::Pairs              # what a test reads the play lists through
ESubFileList::Count           # what a test reads the embedded files through
EGarbageList::Slot            # what a test reads the player's garbage list through
PresentedFrameCount           # what the render benchmarks count presented frames with
SoftwarePostProcessor::KernelBlocks  # what a test reads the post processor through
TFileContainer::Items         # bounds-checked item a test walks a damaged container with (programs use Item and FindItem)
EFont::Cell                   # what a test reads a font's cell through
TMyMessageBox::Execute        # the scheduler's message box, driven by its tests
TMyMessageBox::ShowMessage    # the scheduler's message box, driven by its tests
winkit::TGuardedApplication::UnguardedExceptions  # what a test counts the errors that reached the last resort with
winkit::ButtonRole            # the mark the writing walks find the commands and buttons that write a file the operator names by
ETextCell::operator==         # tests compare the cells read back from a grid or a message with those written
BrightScheduleData::operator==  # tests compare brightness settings read back ("Bright.brs", the sign) with those written
BrightScheduleList::operator==  # as BrightScheduleData::operator==
BrightnessSettings::operator==  # as BrightScheduleData::operator==
Scheduledata::operator==      # tests compare schedules read back from the schedule files with those written
ScheduleList::operator==      # as Scheduledata::operator==
TLimiterSettings::operator==  # tests compare the brightness limiter read back from the sign with the one sent
MessageRoads                  # the registered roads that move a message's files, which the walk of every road reads

# Helpers of a file format or a protocol kept with their tests: each is
# the counterpart of a function the programs use (the reader of a writer, a
# text of a value), or a building block of the tests' fixtures.
FloatToStr                    # writer of the number texts StrToFloatDef reads (TIniFile::ReadFloat); the preview tests build texts with it
TIniFile::EraseSection        # no program caller; the composer's settings tests clear a section with it
TRegistryStore::WriteInteger  # part of the registry store's interface
IsStandardBaudRate            # serial settings: the rates a device takes
SerialDeviceBaudRate          # serial settings: the device's code of a rate
TimeZoneInformation::FromBytes # reader of the record TimeZoneInformation::ToBytes writes into command 6; tests prove the round trip
EFrame::FirstLineSplit        # reader of the splits EFrame::SetLineSplits stores (the editor); tests read frames through it
EFrame::LineGroupCount        # reader of the splits EFrame::SetLineSplits stores; tests read frames through it
EFrame::LineSplitAt           # reader of the splits EFrame::SetLineSplits stores; tests read frames through it
Bits8LogicalPalette           # 8-bit pictures: the palette of the pixel helpers
GetBitmapBits8                # 8-bit pictures: reader of a picture's pixels
SetBitmapBits8                # 8-bit pictures: writer of a picture's pixels
IsVideoWidthSupported         # the video widths a sign takes
JBitmap::DrawToAlpha          # picture drawing primitive
ELineImage::DeleteCell        # text line editing primitive
ELineImage::InsertCell        # text line editing primitive
ELineImage::ResetColourCycle  # text line colour cycle
ESubFileList::Delete          # embedded files of a message
EWorkBuffer::ReadLines        # the whole grid in the cell stream that CopySelection writes and PasteFromStream reads; tests prove the form
EWorkBuffer::WriteLines       # writer of that stream (see EWorkBuffer::ReadLines)
BrightScheduleData::Format*12h  # 12-hour texts of a brightness schedule
BrightScheduleData::Set*TimeText  # reader of those texts
BrightScheduleList::Assign    # brightness schedule list copy
BrightScheduleList::Items     # brightness schedule list item
FormatBrightnessLevel         # text of a brightness level
WriteScheduleEntry            # writer of one schedule entry (scheduler and player)
ScheduleList::Remove          # schedule list editing
Scheduledata::SetTriggerBetween  # schedule entry trigger
TComPort::ComNumber           # no program caller; the link and dialog tests read a port's number with it
BitmapRect                    # picture helpers of the link library
FillBitmap                    # picture helpers
HexToStream                   # stream helpers of the link library
StreamToHex                   # stream helpers
PointInRect                   # geometry helper
ReadStreamString              # stream helpers
WriteStreamString             # stream helpers
SwapRedBlue                   # picture helpers
ReadGlobalVariables           # the global variables' settings, counterpart of the dialog's store
WriteGlobalVariables          # the global variables' settings
BuildFirmwarePackage          # firmware package writer, counterpart of the reader the programs use
ReadBrightnessTableSetting    # brightness table settings
FileCrc32                     # file checksum of the link library
StreamCrc32                   # stream checksum of the link library
PropagateLineWidth            # line widths of a message's frames
WidestLineWidth               # line widths of a message's frames
TrimmedStrToInt               # number parsing of the link library
Deadline                      # time limits of the link library
DeadlinePassed                # time limits of the link library
TDataTransfer::Listen         # the engine in the sign's role, which the tests run as the sign
TDataTransfer::OpenSignSerial # the engine in the sign's role on a serial line, which the tests run as the sign
TDataTransfer::SetSendStream  # the tests hand the engine a stream to send in place of a file
TAfComPort::OpenHandle        # a serial port on a descriptor already open (the tests' pseudo-terminals)
TTcpServerSocket::Listen      # TCP listener of the engine in the sign's role
TTcpServerSocket::LocalPort   # TCP listener of the engine in the sign's role
WriteSwappedDouble            # writer of the doubles ReadSwappedDouble reads from the sign's answers; the loopback sign answers with it
SendLogPath                   # what a test reads the send log through

# Of the programs and the player: hooks, and what tests and benchmarks read
# or build state through.
TFormatCommands::SetRunAndWaitHook  # composer: hook a test replaces
BitmapClientRect              # player: called by FillBitmap in its own file
EBrightness::Reset            # player: what a test puts the process's brightness state back to its start with
ResetElapsedMs                # player: what a test restarts the elapsed-time clock with
BlendTable                    # player: what a test reads the start-up colour tables through (PlayerInit builds them)
IdentityTable                 # player: what a test reads the start-up colour tables through (PlayerInit builds them)
InfoText                      # player: what a test reads a text field of the sign-information record through
SubFileList                   # player: what a test reads the sub-file list through (PlayerInit makes it, PlayerShutdown frees it, nothing fills it)
EMessage::SetTexts            # player: what tests, fuzzers and benchmarks build a frame's texts in memory with (the player reads them with EMessage::LoadFromStream)
EPacketWriter::UpdateCrc      # player: the bit-at-a-time CRC-16 the tests and fuzzers check UpdateCrc16 (which packets use) against
AnsiString::operator<         # player: the player's string and stream interface (the order of names as map keys)
operator+                     # player: the player's string and stream interface (a text in front of a string)
IntToStr                      # player: the player's string and stream interface
ReadStreamLine                # player: the player's string and stream interface
WriteStreamLine               # player: the player's string and stream interface
Date                          # player: the player's string and stream interface (today's date, beside Now)
Time                          # player: the player's string and stream interface (the time of day, beside Now)
TMediaFileDialog::GetAutoShow  # preview: the media dialog's "Show preview" box, what a test drives it through
TMediaFileDialog::SetAutoShow  # preview: the media dialog's "Show preview" box, what a test drives it through
TMediaFileDialog::GetLoop      # preview: the media dialog's "Loop" box, what a test reads it through
TMediaFileDialog::SetLoop      # preview: the media dialog's "Loop" box, what a test drives it through
SetSchedulerFileNameHook      # scheduler: hook a test replaces
SetOwnFolders                 # base: what a test names its own folders with, in place of the program's
ResetOwnFolders               # base: what a test puts the program's own folders back to their start with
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
# GCC numbers most clones (".constprop.0"), but names the cold part of a
# function "NAME.cold" (or "NAME.part.0.cold"): the number is optional there.
CLONE = re.compile(r"\.(?:(?:constprop|isra|part|lto_priv)\.\d+|cold(?:\.\d+)?)")
# The cold part of a function: entered only from its function.
COLD = re.compile(r"\.cold(?:\.\d+)?$")


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def objects(build):
    """(path, target) of every object file the build's rules make (a file
    left behind by a source that is gone is not one of them)."""
    found = []
    rule = re.compile(r"^build ([^ :]+\.o):")
    with open(os.path.join(build, "build.ninja"), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = rule.match(line)
            if not m:
                continue
            relative = m.group(1).replace("$$", "$")
            marker = relative.find("CMakeFiles/")
            if marker < 0:
                continue
            target = relative[marker + len("CMakeFiles/"):].split("/")[0]
            path = os.path.join(build, relative)
            if target.endswith(".dir") and os.path.exists(path):
                found.append((path, target[:-4]))
    return found


def scan(path):
    """The functions an object defines and what each refers to.

    Returns (defined, edges): defined maps each function's node to its
    mangled name; edges maps every node (function or data) to the nodes its
    relocations name. A global symbol's node is its name; a local one's is
    prefixed with the object's path. Reads the ELF file itself and skips the
    relocations of the debug sections, by far the most."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        return {}, {}
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    sections = [struct.unpack_from("<IIQQQQIIQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names_at = sections[shstrndx][4]

    def cstr(offset):
        return data[offset:data.index(b"\0", offset)].decode("latin-1")

    section_names = [cstr(names_at + sec[0]) for sec in sections]
    symbols = []  # (node, section index, value, kind)
    for sec in sections:
        if sec[1] != 2:  # SHT_SYMTAB
            continue
        strings = sections[sec[6]][4]
        for name_off, info, _other, shndx, value, size in struct.iter_unpack("<IBBHQQ", data[sec[4]:sec[4] + sec[5]]):
            name = cstr(strings + name_off) if name_off else ""
            bind, kind = info >> 4, info & 0xF
            if kind == 3:  # a section: what lies in it, by offset
                node = None
            elif bind == 0:
                node = path + ":" + (name or "?")
            else:
                node = name
            symbols.append((node, shndx, value, size, kind, bind, name))
        break
    # Symbols of each section by address, for the owner of an offset.
    by_section = {}
    for node, shndx, value, size, kind, bind, name in symbols:
        if node and 0 < shndx < 0xFF00 and kind in (0, 1, 2):
            by_section.setdefault(shndx, []).append((value, size, node))
    for entries in by_section.values():
        entries.sort()
    starts = {k: [e[0] for e in v] for k, v in by_section.items()}

    def owner(shndx, offset):
        entries = by_section.get(shndx)
        if entries:
            i = bisect.bisect_right(starts[shndx], offset) - 1
            if i >= 0 and offset < entries[i][0] + max(entries[i][1], 1):
                return entries[i][2]
        # Unnamed data (a jump table, a string) belongs to its section.
        return path + ":" + section_names[shndx]

    defined = {}
    for node, shndx, value, size, kind, bind, name in symbols:
        if kind == 2 and 0 < shndx < 0xFF00:
            defined[node] = name
    edges = {}
    for sec in sections:
        target = sec[7]
        if sec[1] != 4 or section_names[target].startswith(".debug") or section_names[target].startswith(".eh_frame"):
            continue
        # What a static initialiser or a constructor table names runs at start.
        root = section_names[target] in (".init_array", ".ctors", ".preinit_array")
        for offset, info, addend in struct.iter_unpack("<QQq", data[sec[4]:sec[4] + sec[5]]):
            index = info >> 32
            if not 0 < index < len(symbols):
                continue
            node, shndx, value, _size, kind, _bind, _name = symbols[index]
            if kind == 3:
                # PC-relative references point 4 bytes before their target.
                rtype = info & 0xFFFFFFFF
                at = addend + (4 if rtype in (2, 4) else 0)
                node = owner(shndx, at)
            if not node:
                continue
            source = "<start>" if root else owner(target, offset)
            edges.setdefault(source, set()).add(node)
    # Aliases (a constructor's or destructor's complete and base variants)
    # share an address: a reference to one reaches the others.
    at_address = {}
    for node, shndx, value, _size, kind, _bind, _name in symbols:
        if node and kind in (1, 2) and 0 < shndx < 0xFF00:
            at_address.setdefault((shndx, value, kind), []).append(node)
    for group in at_address.values():
        for node in group[1:]:
            edges.setdefault(node, set()).add(group[0])
            edges.setdefault(group[0], set()).add(node)
    # A call to a function of the file's own (static, or in an unnamed
    # namespace) may be resolved by the assembler and leave no relocation:
    # every function of the file is taken to reach them all.
    hub = path + ":<locals>"
    # A cold part lies in another section than its function, which reaches
    # it through a relocation; in the hub it would reach, through its jump
    # back, every function that has one.
    for node in defined:
        if node.startswith(path + ":"):
            if not COLD.search(node):
                edges.setdefault(hub, set()).add(node)
        else:
            edges.setdefault(node, set()).add(hub)
    # A compiler's clone (.constprop, .isra, .part, .cold) of a function
    # stands for it, and the function leads to its clones.
    for node in list(defined):
        if CLONE.search(node):
            base = CLONE.split(node)[0]
            base = base.split(":", 1)[1] if base.startswith(path + ":") else base
            edges.setdefault(base, set()).add(node)
            edges.setdefault(path + ":" + base, set()).add(node)
    return defined, edges


def demangle(names):
    names = list(names)
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                         text=True).stdout.splitlines()
    return dict(zip(names, out))


def bare_name(demangled):
    """The qualified name without return type and parameters."""
    demangled = demangled.replace("[abi:cxx11]", "").replace("operator<", "operator@")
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
    return head[start:].replace("operator@", "operator<")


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
        m = re.match(r"\s*<[0-9a-f]+>\s+DW_AT_(name|abstract_origin|s\w+fication)\s*:\s*(.*)", line)
        if not m or current is None:
            continue
        if m.group(1) == "name":
            names[current] = m.group(2).split(":")[-1].strip()
        else:
            ref = re.search(r"<0x([0-9a-f]+)>", m.group(2))
            if ref:
                origins.add((current, int(ref.group(1), 16)))
    # Follow abstract origins and declarations' links to a name.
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


def reach(roots, edges):
    seen = set(roots)
    todo = list(roots)
    while todo:
        for nxt in edges.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def allowed(bare, allow):
    return any(fnmatch.fnmatchcase(bare, pattern) for pattern in allow)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    allow = [line.split("#")[0].strip() for line in ALLOW.splitlines()]
    allow = [entry for entry in allow if entry]

    objs = objects(build)
    if not objs:
        print(f"unwired: no object files below {build}", file=sys.stderr)
        return 2
    with ProcessPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        scans = list(pool.map(scan, [o[0] for o in objs], chunksize=8))

    product_edges, test_edges = {}, {}
    product_roots, test_roots = {"<start>", "main"}, {"<start>"}
    product_defs = {}  # node -> (mangled name, object)
    for (path, target), (defined, edges) in zip(objs, scans):
        is_test = bool(TEST_TARGET.search(target))
        into = test_edges if is_test else product_edges
        for node, refs in edges.items():
            if node == "<start>":
                node = path + ":<start>"
                (test_roots if is_test else product_roots).add(node)
            into.setdefault(node, set()).update(refs)
        if is_test:
            test_roots.update(defined)
            continue
        for node, name in defined.items():
            product_defs.setdefault(node, (name, path))
    # Code of a library reaches the same code in a test program as in a
    # program; a test reaches it from its own functions.
    for node, refs in product_edges.items():
        test_edges.setdefault(node, set()).update(refs)
    product_reach = reach(product_roots, product_edges)
    test_reach = reach(test_roots, test_edges)

    candidates = {node: v for node, v in product_defs.items()
                  if node not in product_reach and ":" not in node and not CLONE.search(node)}
    names = demangle(v[0] for v in candidates.values())
    # The variants of a constructor or destructor share one demangled name:
    # one reached variant reaches them all.
    reached = set(demangle(n for n in product_reach if ":" not in n and n in product_defs).values())

    report = {}
    inline_cache = {}
    for node, (mangled, path) in candidates.items():
        full = names[mangled]
        if full in reached:
            continue
        bare = bare_name(full)
        if FOREIGN.search(bare) or FOREIGN.search(full):
            continue
        if allowed(bare, allow):
            continue
        if path not in inline_cache:
            inline_cache[path] = inlined_names(path)
        if bare.split("::")[-1].split("<")[0] in inline_cache[path]:
            continue
        kind = "tests only" if node in test_reach else "no caller"
        report.setdefault(full, (os.path.relpath(path, build), kind))

    if not report:
        print("unwired: every function of the libraries and programs is reached from a program")
        return 0
    print("unwired: functions that no program reaches (wire each where the program needs it, remove it,")
    print("or allow it with its reason in scripts/unwired_functions.py):")
    for full, (path, kind) in sorted(report.items(), key=lambda kv: (kv[1], kv[0])):
        print(f"  {full}    [{kind}; {path}]")
    return 1


if __name__ == "__main__":
    sys.exit(main())
