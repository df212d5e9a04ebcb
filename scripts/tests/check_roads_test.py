#!/usr/bin/env python3
"""Checks the road check (scripts/check_roads.py) on a small tree made here:
each kind of primitive, used outside its road, is named with its road; a
use on the road (the road's own file or function, a function that holds the
wait, a change's own call), in a test, in a comment or a string, or covered
by the exceptions file is not; an exception that matches nothing, or that
gives no reason, is named.

Usage: check_roads_test.py
Ends with 0 when the check sees every case right, 1 when not.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check_roads.py")

# (file, code, road the marked line is named with, or None when no line of
# the file may be named). The marked line ends with "// <-".
CASES = [
    # change
    ("composer/frames/style_form.cpp", """
void TStyleForm::BoldClick(bool on) {
    ProgramData().MessageModified = 1;  // <-
}""", "change"),
    ("composer/frames/bold_form.cpp", """
TBoldForm::TBoldForm(TComposerHost& main) : main_(main) {
    winkit::Connect(bold_, &QCheckBox::toggled, this, [this](bool on) {
        frame_->background->Bold = on;  // <-
    });
}""", "change"),
    ("composer/frames/bold_on_road_form.cpp", """
void TBoldForm::Edit(const std::function<void()>& change) { main_.Change(change); }
TBoldForm::TBoldForm(TComposerHost& main) : main_(main) {
    winkit::Connect(bold_, &QCheckBox::toggled, this, [this](bool on) {
        Edit([this, on] { frame_->background->Bold = on; });
        main_.Change([this, on] { frame_->background->Italic = on; });
    });
    if (frame_->background->Bold == true) Repaint();
}""", None),
    ("composer/frames/kind_commands.cpp", """
void TKindCommands::KindChanged() {
    main_.SetMessageChanged(true);  // <-
}
void TKindCommands::Loaded() { main_.SetMessageChanged(false); }
void TKindCommands::AddFrameOnRoad() { Doc().frames[0]->speed = 3; }""", "change"),
    ("graphicmaker/tools/spray_tool.cpp", """
void SprayTool::MouseUp() {
    SaveUndo();  // <-
    StoreImage();
}""", "change"),
    ("scheduler/rows.cpp", """
void TScheduleEditForm::AddRow() { doc_.Modified = true; }  // <-
""", "change"),
    ("scheduler/schedule_edit_grid.cpp", """
void TScheduleEditForm::MarkModified() { doc_.Modified = true; }
""", None),
    # wait
    ("composer/app/fetch.cpp", """
void TUpdater::Fetch() {
    QEventLoop loop;  // <-
}""", "wait"),
    ("composer/app/pump.cpp", """
void Pump() { QApplication::processEvents(); }  // <-
""", "wait"),
    ("preview/child.cpp", """
bool Run(QProcess& p) { return p.waitForFinished(200); }  // <-
""", "wait"),
    ("scheduler/brightness.cpp", """
bool TForm::Run() { return brightnessForm_->exec() == QDialog::Accepted; }  // <-
""", "wait"),
    ("composer/app/guarded.cpp", """
void TFormatCommands::EditFont() {
    const winkit::TWindowWait wait(main_, QString(), {}, [] {});
    while (running) QApplication::processEvents();
}""", None),
    ("composer/app/only_asks.cpp", """
void TMainForm1::Tick() {
    if (winkit::TWindowWait::Running(*this) != nullptr) return;
    QApplication::processEvents();  // <-
}""", "wait"),
    ("composer/frames/preview_commands.cpp", """
std::unique_ptr<winkit::TWindowWait> TFrameCommands::WaitForPreview(TSimulatorForm& simulator) {
    return std::make_unique<winkit::TWindowWait>(window_, QString());
}
void TFrameCommands::PreviewAll() {
    const auto wait = WaitForPreview(*mainSimulator_);
    while (mainSimulator_->Playing()) QApplication::processEvents();
}""", None),
    ("winkit/modal_run.cpp", """
int ExecModal(QDialog& dialog) { return dialog.exec(); }
""", None),
    # write
    ("composer/app/frame_list.cpp", """
void TMainForm1::WriteFrameList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;  // <-
}""", "write"),
    ("scheduler/send/log_copy.cpp", """
void Copy(const std::string& to) { std::ofstream out(to, std::ios::binary); }  // <-
""", "write"),
    ("signlink/note.cpp", """
void Note(const char* path) { FILE* f = std::fopen(path, "wb"); }  // <-
""", "write"),
    ("signlink/read_note.cpp", """
void Read(const char* path) { FILE* f = std::fopen(path, "rb"); }
void Trim(std::string& s) { s.erase(std::remove(s.begin(), s.end(), ' '), s.end()); }
void Trim(QString& s) { s.remove(QChar(' ')); }
""", None),
    ("transfer/drop.cpp", """
void Drop(const std::string& p) { std::error_code e; std::filesystem::remove(p, e); }  // <-
""", "write"),
    ("preview/move.cpp", """
bool Move(const QString& a, const QString& b) { return QFile::rename(a, b); }  // <-
""", "write"),
    ("base/user_file.cpp", """
bool Place(const std::string& a, const std::string& b) { return ::rename(a.c_str(), b.c_str()) == 0; }
""", None),
    # box
    ("composer/app/warn.cpp", """
void Warn(QWidget* w) { QMessageBox::warning(w, "a", "b"); }  // <-
""", "box"),
    ("schedlink/forms/choose.cpp", """
QString Choose(QWidget* w) { return QFileDialog::getSaveFileName(w, "Save", QString(), "*.x"); }  // <-
""", "box"),
    ("graphicmaker/app/float_form.cpp", """
TFloatForm::TFloatForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);  // <-
}""", "box"),
    ("schedlink/windows/lower.cpp", """
void Lower(QWidget* w) {
    if (!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
}""", None),
    ("winkit/message_boxes.cpp", """
void Show(QWidget* parent) { QMessageBox box(QMessageBox::Warning, "a", "b", QMessageBox::Ok, parent); box.exec(); }
""", None),
    # names
    ("transfer/fetch_name.cpp", """
std::string Local(const std::string& n) { return n.substr(n.find_last_of("/\\\\") + 1); }  // <-
""", "names"),
    # message files
    ("composer/app/export_list.cpp", """
void List(TStream& s) { TMessageContents c = ReadMessageContents(s); }  // <-
""", "message files"),
    # session
    ("player/system/link.cpp", """
void ELink::EndSession() {
    AccessLevel = 0;
    wakeUpAccepted_ = false;
}
ELink::ELink() { wakeUpAccepted_ = false; }
void ELink::HangUp() {
    wakeUpAccepted_ = false;  // <-
}""", "session"),
    # access
    ("player/system/commands.cpp", """
bool Allowed(int code) {
    if (code == 7 && AccessLevel >= kLimitedAccess) return true;  // <-
    return RequestAccessLevel(code) > peer_.GrantedLevel();
}""", "access"),
    # settings
    ("composer/app/update_info.cpp", """
void Read(const QString& p) { QSettings s(p, QSettings::IniFormat); }  // <-
""", "settings"),
    ("player/system/own_ini.cpp", """
bool Section(const std::string& line) { return line[0] == '['; }  // <-
""", "settings"),
    # comments and strings name primitives without using them
    ("composer/app/quiet.cpp", r'''
// QMessageBox::warning(this, "a", "b"); QEventLoop loop;
/* std::ofstream out(path); MessageModified = 1;
   QApplication::processEvents(); */
const char* kText = "QEventLoop loop; processEvents(); QFile::remove(p)";
const char* kRaw = R"(QMessageBox::question(this, "a", "b"))";
const char kBracket = '[';
''', None),
    # tests are no product code
    ("composer/tests/warn_test.cpp", """
void Answer() { QMessageBox::warning(nullptr, "a", "b"); QApplication::processEvents(); }
""", None),
    # covered by the exceptions file (a function's name, a line's text)
    ("scheduler/forms/ask.cpp", """
bool Ask() { return QMessageBox::question(nullptr, "a", "b") == QMessageBox::Yes; }
void Log(const char* p) { FILE* f = std::fopen(p, "ab"); }
""", None),
]

EXCEPTIONS = """\
# comments and blank lines are skipped

scheduler/forms/ask.cpp:Ask box the tests answer it through their own hook
scheduler/forms/ask.cpp:"ab" write appends to the program's own log
scheduler/forms/gone.cpp write the file is gone: this line matches nothing
scheduler/forms/ask.cpp:Ask box
"""


def Run(root, exceptions):
    return subprocess.run([sys.executable, CHECK, "--root", root, "--exceptions", exceptions],
                          capture_output=True, text=True)


def main():
    failures = []
    with tempfile.TemporaryDirectory() as root:
        expected = {}
        for path, code, road in CASES:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            text = code.lstrip("\n")
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
            marked = [n for n, line in enumerate(text.split("\n"), 1) if line.rstrip().endswith("// <-")]
            if road:
                assert len(marked) == 1, path
                expected[(path, marked[0])] = road
        exceptions = os.path.join(root, "exceptions.txt")
        with open(exceptions, "w", encoding="utf-8") as f:
            f.write(EXCEPTIONS)
        result = Run(root, exceptions)
        named = {}
        problems = []
        for line in result.stdout.splitlines():
            m = re.match(r"(.+?):(\d+): .+ outside its road: take the (.+?) road \(", line)
            if m:
                named[(m.group(1), int(m.group(2)))] = m.group(3)
            else:
                problems.append(line)
        for place, road in sorted(expected.items()):
            if named.get(place) != road:
                failures.append(f"{place[0]}:{place[1]}: expected the {road} road, got {named.get(place)}")
        for place, road in sorted(named.items()):
            if place not in expected:
                failures.append(f"{place[0]}:{place[1]}: named with the {road} road, but is allowed")
        if result.returncode != 1:
            failures.append(f"exit code {result.returncode} with uses outside their roads, expected 1")
        if not any(":5:" in p and "gone.cpp" in p and "matches nothing" in p for p in problems):
            failures.append("the exception that matches nothing is not named: " + repr(problems))
        if not any(":6:" in p and "reason" in p for p in problems):
            failures.append("the exception without a reason is not named: " + repr(problems))
        # The tree with only allowed uses passes.
        for path, code, road in CASES:
            if road:
                os.remove(os.path.join(root, path))
        with open(exceptions, "w", encoding="utf-8") as f:
            f.write("\n".join(EXCEPTIONS.splitlines()[:4]) + "\n")
        clean = Run(root, exceptions)
        if clean.returncode != 0:
            failures.append(f"a tree of allowed uses fails (exit {clean.returncode}): {clean.stdout}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
