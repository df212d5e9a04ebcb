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
import json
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
    ("composer/frames/bold_on_road_form.h", """
class TBoldForm : public QWidget {
    TComposerHost& main_;
};""", None),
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
void TKindCommands::AddFrame() { host_->Change([this] { AddFrameOnRoad(); }); }
void TKindCommands::AddFrameOnRoad() { Doc().frames[0]->speed = 3; }""", "change"),
    ("composer/frames/kind_commands.h", """
class TKindCommands {
    TFrameHost* host_ = nullptr;
};""", None),
    # The road is its real functions: a function is on it when it is called
    # only inside one of them, whatever its name; a call of another object's
    # Change is no change.
    ("composer/frames/speed_form.cpp", """
void TSpeedForm::SetSpeedOnRoad() { frame_->speed = 3; }  // <-
""", "change"),
    ("composer/frames/other_change.cpp", """
void TOther::Click(TUndoList& list) {
    list.Change([this] {
        frame_->speed = 3;  // <-
    });
}""", "change"),
    ("composer/frames/owner_change.cpp", """
void TItem::Click() {
    owner_.Host().Change([this] { frame_->speed = 3; });
    Change([this] { frame_->bold = 1; });  // <-
}""", "change"),
    ("composer/frames/frame_control.h", """
class TFrameHost {
    virtual bool Change(const std::function<void()>& change) = 0;
};
class EFrameControl : public QWidget {
    TFrameHost& Host() const { return host_; }
};""", None),
    ("graphicmaker/tools/spray_tool.cpp", """
void SprayTool::MouseUp() {
    SaveUndo();  // <-
    StoreImage();
}""", "change"),
    ("scheduler/rows.cpp", """
void TScheduleEditForm::AddRow() { doc_.Modified = true; }  // <-
""", "change"),
    ("scheduler/paste_rows.cpp", """
void TScheduleEditForm::PasteRows() {
    doc_.Modified = 1;  // <-
}
void TScheduleEditForm::Saved() { doc_.Modified = false; }
bool TScheduleEditForm::Unsaved() const { return doc_.Modified == true; }""", "change"),
    ("scheduler/schedule_edit_grid.cpp", """
void TScheduleEditForm::MarkModified() { doc_.Modified = true; }
""", None),
    # wait
    # A busy mark kept in a flag, not a scope.
    ("composer/app/busy_form.h", """
class TBusyForm {
    bool ready_ = true, closing_ = false;  // <-
};""", "wait"),
    ("composer/app/busy_scope_form.h", """
class TBusyScopeForm {
    winkit::TBusyMark busy_;
    bool Busy() const { return busy_.Held(); }
    bool OpenFile() { const winkit::TBusyScope busy(busy_); return true; }
};""", None),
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
    # A dialog's own exec() in one of its members, in every form.
    ("schedlink/forms/ask_id_form.cpp", """
bool TAskIdForm::Execute() {
    ok_ = false;
    exec();  // <-
    return ok_;
}""", "wait"),
    ("schedlink/forms/sign_size_form.cpp", """
bool TSignSizeForm::Run() {
    if (exec() != QDialog::Accepted) return false;  // <-
    return true;
}""", "wait"),
    ("preview/play_form.cpp", """
int TPlayForm::Play() { return exec(); }  // <-
""", "wait"),
    ("schedlink/forms/zone_form.cpp", """
int TZoneForm::Execute() { result_ = QDialog::exec(); return result_; }  // <-
""", "wait"),
    ("schedlink/forms/port_form.cpp", """
bool TPortForm::Execute() { return Base::exec() == 1; }  // <-
""", "wait"),
    ("schedlink/forms/info_form.cpp", """
void TInfoForm::Execute() { this->exec(); }  // <-
""", "wait"),
    ("schedlink/forms/later_form.cpp", """
void TLaterForm::Show() { QMetaObject::invokeMethod(this, &QDialog::exec, Qt::QueuedConnection); }  // <-
""", "wait"),
    # Allowed: a declaration of exec, the modal run, a member that holds
    # the wait, and exec in a comment, a string or a test.
    ("schedlink/forms/own_loop_form.h", """
class TOwnLoopForm : public QDialog {
    int exec() override;
    bool Execute();
};""", None),
    ("schedlink/forms/modal_form.cpp", """
bool TModalForm::Execute() {
    // exec(); would run past the hook: QDialog::exec() is not used here.
    const char* kWhy = "exec() and this->exec() and QDialog::exec()";
    return winkit::ExecModal(*this) == QDialog::Accepted;
}""", None),
    ("schedlink/forms/waited_form.cpp", """
void TWaitedForm::Execute() {
    const winkit::TWindowWait wait(*parent_, QString());
    exec();
}""", None),
    ("schedlink/forms/tests/ask_id_form_test.cpp", """
void Answer(TAskIdForm& form) { QTimer::singleShot(0, &form, [&form] { form.close(); }); form.exec(); exec(); }
""", None),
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
    # A window may stay on top: the modal watcher puts every modal window
    # in front of it. A program's start must install the watcher.
    ("graphicmaker/app/float_form.cpp", """
TFloatForm::TFloatForm(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}""", None),
    ("scheduler/main.cpp", """
int main(int argc, char** argv) {
    winkit::TGuardedApplication app(argc, argv);  // <-
    return Run(app);
}""", "box"),
    ("glyphbench/app/main.cpp", """
int main(int argc, char** argv) {
    winkit::TGuardedApplication app(argc, argv);
    winkit::InstallModalWatcher();
    return Run(app);
}""", None),
    ("schedlink/windows/lower.cpp", """
void Lower(QWidget* w) {
    if (!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    w->setWindowFlag(Qt::WindowStaysOnTopHint, false);
}""", None),
    ("winkit/message_boxes.cpp", """
void Show(QWidget* parent) { QMessageBox box(QMessageBox::Warning, "a", "b", QMessageBox::Ok, parent); box.exec(); }
""", None),
    # A primitive reached without the prefix its pattern first needed:
    # through a pointer, an object of its type, bare in a subclass, an
    # alias or a subclass of a box, a smart pointer, or by address.
    ("composer/app/frame_list_writer.cpp", """
void TFrameListWriter::Write(std::unique_ptr<QFile>& file) {
    if (!file->open(QIODevice::WriteOnly)) return;  // <-
}""", "write"),
    ("composer/app/log_file.cpp", """
bool TLogFile::Start() {
    return open(QIODevice::Append | QIODevice::Text);  // <-
}""", "write"),
    ("scheduler/send/old_log.cpp", """
void DropOld(const QString& path) {
    QFile old(path);
    if (old.exists()) old.remove();  // <-
}""", "write"),
    ("scheduler/send/keep_log.cpp", """
void Keep(const QString& path, const QString& to) {
    QFile log(path);
    log.copy(to);  // <-
}""", "write"),
    ("preview/clear_folder.cpp", """
void Clear(const QString& folder, const QString& name) {
    QDir dir(folder);
    dir.remove(name);  // <-
}""", "write"),
    ("transfer/drop_folder.cpp", """
namespace stdfs = std::filesystem;
void Drop(const std::string& p) { std::error_code e; stdfs::remove_all(p, e); }  // <-
""", "write"),
    ("transfer/copy_folder.cpp", """
using namespace std::filesystem;
void Keep(const path& a, const path& b) { copy_file(a, b); }  // <-
""", "write"),
    ("signlink/note_stream.cpp", """
void Note(const std::string& p) { std::basic_ofstream<char> out(p); }  // <-
""", "write"),
    ("graphicmaker/app/drop_frame.cpp", """
void Drop(const QString& path) { QFile(path).remove(); }  // <-
""", "write"),
    ("composer/app/own_pump.cpp", """
void TPump::Start() {
    auto loop = std::make_unique<QEventLoop>();  // <-
}""", "wait"),
    ("composer/app/pump_later.cpp", """
void Later() { QTimer::singleShot(0, qApp, &QCoreApplication::processEvents); }  // <-
""", "wait"),
    ("composer/app/pump_app.cpp", """
void Pump() { qApp->processEvents(); }  // <-
""", "wait"),
    ("composer/app/pump_instance.cpp", """
void Pump() { QCoreApplication::instance()->processEvents(QEventLoop::AllEvents); }  // <-
""", "wait"),
    ("preview/run_child.cpp", """
int Run(const QString& program) {
    QProcess child;
    return child.execute(program, {});  // <-
}""", "wait"),
    ("preview/encode_child.cpp", """
int Encode(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {  // <-
    }
    return status;
}""", "wait"),
    ("scheduler/send/run_tool.cpp", """
int Run(const std::string& line) { return std::system(line.c_str()); }  // <-
""", "wait"),
    ("scheduler/send/locale_text.cpp", """
QString Now() { return QLocale::system().toString(QDateTime::currentDateTime()); }
""", None),
    # A call's arguments over several lines are read as one line; a
    # lambda's body in a call is still read line by line.
    ("composer/app/frame_list_lines.cpp", """
void TMainForm1::WriteFrameList(QFile& file) {
    if (!file.open(  // <-
            QIODevice::WriteOnly))
        return;
}""", "write"),
    ("graphicmaker/app/float_later_form.cpp", """
void TFloatForm::Later(QWidget* w) {
    QTimer::singleShot(0, this, [w] {
        if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
        w->setWindowFlags(w->windowFlags() | Qt::WindowStaysOnTopHint);
        winkit::Connect(w, &QWidget::destroyed, [] { QMessageBox::warning(nullptr, "a", "b"); });  // <-
    });
}""", "box"),
    ("composer/app/aliased_box.cpp", """
using TBox = QMessageBox;
void Warn(QWidget* w) { TBox::warning(w, "a", "b"); }  // <-
""", "box"),
    ("composer/app/ask_box.h", """
class TAskBox : public QMessageBox {
public:
    explicit TAskBox(QWidget* parent);
};""", None),
    ("composer/app/ask_box_user.cpp", """
bool Ask(QWidget* w) {
    TAskBox box(w);  // <-
    return winkit::ExecModal(box) == 1;
}""", "box"),
    ("composer/app/plain_box.cpp", """
void Tell() {
    QMessageBox box;  // <-
}""", "box"),
    ("composer/app/later_box.cpp", """
void Tell() { auto box = std::make_unique<QMessageBox>(); }  // <-
""", "box"),
    # Allowed: a string's remove beside a file, a file opened for reading,
    # a box's enums, and the pump's flags.
    ("scheduler/send/read_log.cpp", """
QString Read(const QString& path) {
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromUtf8(log.readAll());
    text.remove(QChar('\\r'));
    const QMessageBox::StandardButton none = QMessageBox::NoButton;
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents;
    return text;
}""", None),
    # names
    ("transfer/fetch_name.cpp", """
std::string Local(const std::string& n) { return n.substr(n.find_last_of("/\\\\") + 1); }  // <-
""", "names"),
    # message files
    ("composer/app/export_list.cpp", """
void List(TStream& s) { TMessageContents c = ReadMessageContents(s); }  // <-
""", "message files"),
    # A road that lists a message's or a schedule's files itself, not
    # through a registered road.
    ("scheduler/send/new_road.cpp", """
void Carry(const std::string& p) { std::vector<std::string> f, m; ListMessageFiles(p, f, m); }  // <-
""", "message files"),
    ("transfer/usb_copy.cpp", """
bool Copy(const ScheduleList& s) { return ListScheduleFiles(s, "").Missing.empty(); }  // <-
""", "message files"),
    # The roads' own file lists them; a road takes them through its object;
    # a header declares the list.
    ("transfer/message_roads.cpp", """
TScheduleFiles TMessageRoad::MessageFiles(const std::string& path) const {
    std::vector<std::string> f, m;
    ListMessageFiles(path, f, m);
    return ListScheduleFiles(ScheduleList(), "", nullptr);
}""", None),
    ("transfer/ftp_upload.cpp", """
bool Upload(const ScheduleList& s) { return kFtpUpload.ScheduleFiles(s, "").Missing.empty(); }
""", None),
    ("transfer/send_files.h", """
void ListMessageFiles(const std::string& path, std::vector<std::string>& found, std::vector<std::string>& missing);
""", None),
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
    # The session's fields stand in one struct that EndSession resets whole:
    # the struct, a granted field of it (through its member or its
    # accessor) reset elsewhere, and a session field declared outside it.
    ("player/system/link_session.h", """
struct LinkSession {
    bool WakeUpAccepted = false;
    uint8_t AccessLevel = 0;
    int32_t PacketCount = 0;
};
class ELinkHolder {
 public:
    void EndSession();
    LinkSession& Session() { return session_; }
 private:
    LinkSession session_;
    int32_t retries_ = 0;
    std::function<void(int)> hook_;
    bool passwordGiven_ = false;  // <-
};""", "session"),
    ("player/system/link_holder.cpp", """
void ELinkHolder::EndSession() { session_ = LinkSession{}; }
ELinkHolder::ELinkHolder() { session_ = {}; }
void ELinkHolder::Transfer() { session_.PacketCount = 0; Session().AccessLevel = 2; }
void ELinkHolder::Cut() {
    session_ = {};  // <-
}""", "session"),
    ("player/system/link_accessor.cpp", """
void Drop(ELinkHolder& link) {
    link.Session().AccessLevel = kNoLinkAccess;  // <-
}""", "session"),
    ("player/system/level_exchange.cpp", """
uint8_t ELinkHolder::Take() {
    return std::exchange(session_.AccessLevel, kNoLinkAccess);  // <-
}""", "session"),
    ("player/system/link_exchange.cpp", """
void ELinkHolder::Drop() {
    const bool was = std::exchange(session_.WakeUpAccepted, false);  // <-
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
    # An exception matches the line's code: a comment or a string that
    # holds its text covers nothing.
    ("composer/app/main.cpp", """
int main(int argc, char** argv) { QApplication app(argc, argv); winkit::InstallModalWatcher(); return app.exec(); }
void Later() {
    QEventLoop l; l.exec();  // app.exec() // <-
}""", "wait"),
    ("graphicmaker/app/tip_form.cpp", """
TTipForm::TTipForm() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {}
void TTipForm::Warn() {
    QMessageBox::warning(this, "a", "b");  // WindowStaysOnTopHint // <-
}""", "box"),
    ("graphicmaker/app/tip_text.cpp", """
void Warn() {
    QMessageBox::warning(nullptr, "WindowStaysOnTopHint", "b");  // <-
}""", "box"),
    ("player/system/grant.cpp", """
void ELink::Grant() { wakeUpAccepted_ = false; }
void ELink::Drop() {
    wakeUpAccepted_ = false;  // Grant // <-
}""", "session"),
    # An exception names a function, the innermost: a class's name covers
    # none of its methods, and a lambda in a function is not covered by it.
    ("composer/settings/single_instance.cpp", """
void TSingleInstance::Later() {
    QEventLoop loop;  // <-
}""", "wait"),
    ("preview/sim_form.cpp", """
TSimForm::TSimForm(QWidget* parent) : QWidget(parent) {
    QApplication::processEvents();
    hooks.pump = [] {
        QApplication::processEvents();  // <-
    };
}""", "wait"),
    # Every product source is read, whatever its folder's name or ending;
    # a build tree (it holds a CMakeCache.txt) is not; the scripts' own
    # settings readers are.
    ("composer/build_steps/step.cpp", """
void Step() { QMessageBox::warning(nullptr, "a", "b"); }  // <-
""", "box"),
    ("composer/app/frames.inl", """
inline void Warn() { QMessageBox::warning(nullptr, "a", "b"); }  // <-
""", "box"),
    ("composer/app/unity_all.cxx", """
void Warn() { QMessageBox::warning(nullptr, "a", "b"); }  // <-
""", "box"),
    ("build-gcc/CMakeCache.txt", "", None),
    ("build-gcc/composer/moc_form.cpp", """
void Warn() { QMessageBox::warning(nullptr, "a", "b"); }
""", None),
    ("scripts/local-sign.sh", """
set_key() {
  python3 - "$1" <<'PY'
header = re.compile(r"^\\s*\\[\\s*(.*?)\\s*\\]")  // <-
PY
}""", "settings"),
    # An exception given to a function of a file covers that function
    # alone: another function of the same file is checked.
    ("composer/app/export_marks.cpp", """
void ExportMark() { ProgramData().MessageModified = 1; }
void OtherMark() {
    ProgramData().MessageModified = 1;  // <-
}""", "change"),
    # The wait holds only what its block encloses after it, in the same
    # function: not a loop after a block that held it, nor one before it,
    # nor a lambda that a signal runs later.
    ("composer/app/sibling_wait.cpp", """
void TMainForm1::Run(bool x) {
    if (x) { winkit::TWindowWait w(*this, QString()); }
    QEventLoop loop;  // <-
}""", "wait"),
    ("composer/app/late_wait.cpp", """
void TMainForm1::Run() {
    QApplication::processEvents();  // <-
    const winkit::TWindowWait wait(*this, QString());
}""", "wait"),
    ("composer/app/connected_wait.cpp", """
void TMainForm1::Run() {
    const winkit::TWindowWait wait(*this, QString());
    winkit::Connect(timer_, &QTimer::timeout, this, [] {
        QApplication::processEvents();  // <-
    });
    while (running_) QApplication::processEvents();
}""", "wait"),
    # The primitives of every road, each where a pattern can see it.
    ('composer/frames/speed_ref.cpp', """
void TSpeedForm::Click() {
    EFrame& fr = *frame_;
    fr.speed = 3;  // <-
}""", 'change'),
    ('composer/frames/items_push.cpp', """
void TItemsForm::Click() {
    frame_->items.push_back(item);  // <-
}""", 'change'),
    ('composer/frames/style_set.cpp', """
void TStyleForm::Click() {
    frame_->background->SetStyle(2);  // <-
}""", 'change'),
    ('composer/frames/swap_frames.cpp', """
void TSwapForm::Click() {
    std::swap(*frame_, other_);  // <-
}""", 'change'),
    ('composer/frames/copy_frame.cpp', """
void TCopyForm::Click() {
    memcpy(&frame_->speed, &speed_, 1);  // <-
}""", 'change'),
    ('composer/frames/or_flag.cpp', """
void TOrForm::Click() {
    ProgramData().MessageModified |= changed_;  // <-
}""", 'change'),
    ('composer/frames/window_modified.cpp', """
void TMarkForm::Click() {
    setWindowModified(true);  // <-
}
void TMarkForm::Saved() { setWindowModified(false); }""", 'change'),
    ('composer/frames/own_step.cpp', """
void TStepForm::Click() {
    undo_.BeginChange(state_);  // <-
}""", 'change'),
    ('composer/frames/own_end.cpp', """
void TStepForm::Done() {
    undo_.EndChange(state_);  // <-
}""", 'change'),
    ('composer/frames/own_save_frame.cpp', """
void TStepForm::Keep() {
    undo_.SaveFrame(state_);  // <-
}""", 'change'),
    ('composer/frames/own_drop.cpp', """
void TStepForm::Forget() {
    undo_.DropLast();  // <-
}""", 'change'),
    ('composer/settings/undo_steps.h', """
class TUndoSteps {
    void SaveFrame(TEditorState& state);
    void DropLast();
};""", None),
    ('graphicmaker/app/darken.cpp', """
void TMainForm::Darken() {
    Data().CurrentFrame()->Width = 3;  // <-
}""", 'change'),
    ('scheduler/sort_rows.cpp', """
void TScheduleEditForm::Sort() {
    ScheduleDocument& d = doc_;
    d.Kind = ScheduleKind::Week;  // <-
}""", 'change'),
    ('scheduler/forms/pause_form.cpp', """
bool TPauseForm::Execute() {
    WaitMilliseconds(100);  // <-
    return true;
}""", 'wait'),
    ('schedlink/forms/settle_form.cpp', """
void TSettleForm::Done() {
    WaitMs(500);  // <-
}""", 'wait'),
    ('schedlink/forms/poll_form.cpp', """
void TPollForm::Poll() {
    PumpMessages();  // <-
}""", 'wait'),
    ('schedlink/forms/deadline_form.cpp', """
void TDeadlineForm::Poll(uint64_t d) {
    while (!DeadlinePassed(d)) {  // <-
    }
}""", 'wait'),
    ('signlink/waits_user.h', """
uint64_t WaitMs(uint32_t ms);
bool DeadlinePassed(uint64_t deadline);""", None),
    ('composer/app/posted.cpp', """
void Flush() {
    QCoreApplication::sendPostedEvents();  // <-
}""", 'wait'),
    ('composer/app/progress_wait.cpp', """
void Work(QWidget* w) {
    QProgressDialog progress(w);  // <-
}""", 'wait'),
    ('composer/app/join_worker.cpp', """
void TWorker::Stop() {
    worker_.join();  // <-
}""", 'wait'),
    ('composer/app/future_get.cpp', """
int Result() {
    std::future<int> answer = std::async(Work);
    return answer.get();  // <-
}""", 'wait'),
    ('preview/reap.cpp', """
void Reap() {
    int status = 0;
    ::wait(&status);  // <-
}""", 'wait'),
    ('preview/pipe_close.cpp', """
int Close(FILE* f) {
    return pclose(f);  // <-
}""", 'wait'),
    ('graphicmaker/app/save_picture.cpp', """
void Save(const QString& p) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.save(p);  // <-
}""", 'write'),
    ('graphicmaker/app/save_pixmap.cpp', """
void Save(const QString& p) {
    QPixmap(4, 4).save(p);  // <-
}""", 'write'),
    ('graphicmaker/app/image_writer.cpp', """
void Save(const QString& p) {
    QImageWriter writer(p);  // <-
}""", 'write'),
    ('preview/resize_file.cpp', """
void Cut(const QString& p) {
    QFile::resize(p, 0);  // <-
}""", 'write'),
    ('preview/link_file.cpp', """
void Alias(const QString& p, const QString& q) {
    QFile file(p);
    file.link(q);  // <-
}""", 'write'),
    ('preview/creat_file.cpp', """
int Make(const char* p) {
    return ::creat(p, 0644);  // <-
}""", 'write'),
    ('preview/truncate_file.cpp', """
int Cut(int fd) {
    return ftruncate(fd, 0);  // <-
}""", 'write'),
    ('preview/filebuf_open.cpp', """
void Open(const char* p) {
    std::filebuf buffer;  // <-
}""", 'write'),
    ('preview/mode_variable.cpp', """
bool Open(QFile& f, bool write) {
    QIODevice::OpenMode mode = write ? QIODevice::WriteOnly : QIODevice::ReadOnly;  // <-
    return f.open(mode);
}""", 'write'),
    ('preview/fopen_mode.cpp', """
FILE* Open(const char* p, const char* mode) {
    return std::fopen(p, mode);  // <-
}""", 'write'),
    ('preview/freopen_file.cpp', """
void Log(const char* p) {
    std::freopen(p, "r", stdin);  // <-
}""", 'write'),
    ('preview/resize_fs.cpp', """
void Cut(const std::filesystem::path& p) {
    std::filesystem::resize_file(p, 0);  // <-
}""", 'write'),
    ('preview/symlink_fs.cpp', """
void Alias(const std::filesystem::path& p, const std::filesystem::path& q) {
    std::filesystem::create_symlink(p, q);  // <-
}""", 'write'),
    ('preview/link_posix.cpp', """
int Alias(const char* p, const char* q) {
    return ::link(p, q);  // <-
}""", 'write'),
    ('preview/rename2.cpp', """
int Move(const char* p, const char* q) {
    return renameat2(AT_FDCWD, p, AT_FDCWD, q, 0);  // <-
}""", 'write'),
    ('scheduler/send/save_list.cpp', """
void Keep(const TCommandFile& cmd, const std::string& path) {
    cmd.SaveToFile(path);  // <-
}""", 'write'),
    ('schedule/plan_writer.h', """
class TPlan {
public:
    [[nodiscard]] bool SaveToFile(const std::string& path) const;
    [[nodiscard]] static bool PumpMessages(int ms);
};""", None),
    ('scheduler/send/link_holder.cpp', """
void Send(TSendContext& context) {
    TSend link(context);
    link.Run();
}""", None),
    ('composer/app/pick_colour.cpp', """
QColor Pick(QWidget* w) {
    return QColorDialog::getColor(Qt::red, w);  // <-
}""", 'box'),
    ('composer/app/pick_font.cpp', """
void Pick(QWidget* w) {
    QFontDialog dialog(w);  // <-
}""", 'box'),
    ('composer/app/pick_font.h', """
class QFontDialog;
""", None),
    ('composer/app/error_message.cpp', """
void Tell(QWidget* w) {
    auto* box = new QErrorMessage(w);  // <-
}""", 'box'),
    ('composer/app/splash.cpp', """
void Start() {
    QSplashScreen splash;  // <-
}""", 'box'),
    ('composer/app/modal_form.cpp', """
TWaitForm::TWaitForm(QWidget* parent) : QDialog(parent) {
    setModal(true);  // <-
}""", 'box'),
    ('composer/app/modality_form.cpp', """
TWaitForm::TWaitForm(QWidget* parent) : QWidget(parent) {
    setWindowModality(Qt::ApplicationModal);  // <-
}""", 'box'),
    ('composer/app/bypass_form.cpp', """
TTipForm::TTipForm() : QWidget(nullptr, Qt::X11BypassWindowManagerHint) {}  // <-
""", 'box'),
    ('composer/app/number_flags.cpp', """
TTipForm::TTipForm() {
    setWindowFlags(Qt::WindowFlags(0x00040000));  // <-
}""", 'box'),
    ('winkit/window_title.cpp', """
bool Plain(const QWidget& w) {
    return w.windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}""", None),
    ('transfer/name_info.cpp', """
QString Name(const QString& p) {
    return QFileInfo(p).fileName();  // <-
}""", 'names'),
    ('transfer/name_info_object.cpp', """
QString Name(const QString& p) {
    const QFileInfo info(p);
    return info.fileName();  // <-
}""", 'names'),
    ('transfer/name_path.cpp', """
std::string Name(const std::filesystem::path& p) {
    return p.filename().string();  // <-
}""", 'names'),
    ('transfer/name_base.cpp', """
const char* Name(char* p) {
    return basename(p);  // <-
}""", 'names'),
    ('transfer/name_strrchr.cpp', """
const char* Name(const char* p) {
    return strrchr(p, '/');  // <-
}""", 'names'),
    # A folder joined to a name read from a record, a peer or a stream.
    ('schedule/joined_member.cpp', """
std::string Store(const ArchivedData& file, const std::string& folder) {
    return IncludeTrailingPathDelimiter(folder) + file.name;  // <-
}""", 'names'),
    ('model/joined_font.cpp', """
std::string FontPath(const ExtFontItem& item) {
    return fontFolder_ + "/" + item->FileName;  // <-
}""", 'names'),
    ('transfer/joined_answer.cpp', """
std::string Local(TStream& in) {
    return destFolder_ + ReadName16(in);  // <-
}""", 'names'),
    ('composer/app/joined_qdir.cpp', """
QString Path(const QString& folder, const TEntry& e) {
    return QDir(folder).filePath(e.name);  // <-
}""", 'names'),
    ('scheduler/joined_fs.cpp', """
std::filesystem::path Path(const std::filesystem::path& folder, const TEntry& entry) {
    return folder / entry.fileName;  // <-
}""", 'names'),
    ('schedule/joined_safe.cpp', """
std::string Store(const ArchivedData& file, const std::string& folder) {
    return PlainFileName(file.name) ? IncludeTrailingPathDelimiter(folder) + file.name : std::string();
}
std::string Local(const std::string& folder, const std::string& answer) {
    return folder + SafeWireFileName(answer);
}
std::string Named(const TEntry& e) { return e.folder + kFileName; }""", None),
    ('transfer/name_split.cpp', """
QString Name(const QString& p) {
    return p.split('/').last();  // <-
}""", 'names'),
    ('transfer/name_separator.cpp', """
QString Name(const QString& p) {
    return p.mid(p.lastIndexOf(QDir::separator()) + 1);  // <-
}""", 'names'),
    ('player/system/hang_up.cpp', """
void ELink::HangUp() {
    wakeUpAccepted_ = {};  // <-
}""", 'session'),
    ('player/system/exchange.cpp', """
void ELink::Drop() {
    const bool was = std::exchange(wakeUpAccepted_, false);  // <-
}""", 'session'),
    ('player/system/no_link.cpp', """
void ELink::Cut() {
    AccessLevel = kNoLinkAccess;  // <-
}""", 'session'),
    ('player/system/level_switch.cpp', """
bool Allowed(int code) {
    switch (AccessLevel) {  // <-
    default: return false;
    }
}""", 'access'),
    ('player/system/level_copy.cpp', """
bool Allowed(int code) {
    const uint8_t granted = peer_.GrantedLevel();  // <-
    return Check(code, granted);
}""", 'access'),
    # result: a failure told only by a box; a handler, a helper that tells,
    # a function that returns the failure, a warning and a kept lambda are
    # allowed
    ("composer/app/setup_file.cpp", """
void TSetup::WriteSetup(const std::string& path) {  // <-
    if (!Write(path)) ReportMessage("Cannot write", "Error", TReportIcon::Error);
}
bool TSetup::WriteChecked(const std::string& path) {
    if (Write(path)) return true;
    ReportMessage("Cannot write", "Error", TReportIcon::Error);
    return false;
}
void TSetup::OkClick() { if (!WriteChecked(path_)) ShowError("Not saved"); }
void TSetup::ShowFailure(const std::string& text) { ReportMessage(text, "Error", TReportIcon::Error); }
void TSetup::Check() { ReportMessage("Old file", "Note", TReportIcon::Warning); }
void TSetup::Wire() {
    winkit::Connect(ok_, &QPushButton::clicked, this, [this] { ShowError("Not saved"); });
}""", "result"),
    ("scheduler/send/export_folder.cpp", """
static void ExportNote(const std::string& name);
static void ExportNote(const std::string& name) {  // <-
    MyShowMessage(name + " is not exported", "ERROR");
}""", "result"),
    # result: a result dropped; the write road's own files are checked too
    ("base/file_util.cc", """
void Clean(const std::string& temp, std::vector<int>& v, std::error_code& error) {
    ::unlink(temp.c_str());  // <-
    if (::unlink(temp.c_str()) != 0) throw EWriteError(temp);
    // Only clutter: a temporary left behind.
    static_cast<void>(::unlink(temp.c_str()));
    std::filesystem::remove(temp, error);
    v.erase(std::remove(v.begin(), v.end(), 0), v.end());
}""", "result"),
    ("base/file_util.cxx", """
void Clean(const QString& temp) {
    QFile::remove(temp);  // <-
}""", "result"),
    ("base/user_file.cc", """
void Clean(const std::string& temp) {
    if (!temp.empty()) std::filesystem::remove(temp);  // <-
}""", "result"),
    ("base/user_file.cxx", """
void Clean(const QString& folder) {
    QDir gone(folder);
    if (gone.exists()) gone.removeRecursively();  // <-
}""", "result"),
    ("base/stream.cxx", """
void Swap() {
    (void)::rename("a", "b");  // <-
}""", "result"),
    ("composer/app/start_sibling.cpp", """
bool StartSibling(const QString& program, const QString& folder) {
    if (!ProgramStarter()(program, {}, folder)) return false;
    ProgramStarter()(program, {}, folder);  // <-
    return true;
}""", "result"),
    # A class whose SaveToFile or UpdateFile throws drops nothing; another's
    # result is dropped.
    ("base/stream.cc", """
void TMemoryStream::SaveToFile(const std::string& path) const { WriteBuffer(path); }
void TIniFile::UpdateFile() { WriteThrough(fileName_); }
void TIniFile::Close() { if (autoSave_) UpdateFile(); }
void Keep(TMemoryStream& bytes, TIniFile& ini, BrightnessPlan& plan, const std::string& path) {
    bytes.SaveToFile(path);
    ini.UpdateFile();
    plan.SaveToFile(path);  // <-
}""", "result"),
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
composer/app/main.cpp:app.exec() wait the program's main loop
graphicmaker/app/tip_form.cpp:WindowStaysOnTopHint box a tip that stays on top
graphicmaker/app/tip_text.cpp:WindowStaysOnTopHint box a line that names the flag only in a string
player/system/grant.cpp:Grant session the exchange ends as access is granted
composer/settings/single_instance.cpp:TSingleInstance wait bounded, before any window
preview/sim_form.cpp:TSimForm::TSimForm wait a pump before the window shows
composer/app/export_marks.cpp:ExportMark change the export marks what it exported

scheduler/forms/ask.cpp:Ask box the tests answer it through their own hook
scheduler/forms/ask.cpp:Log write appends to the program's own log
scheduler/forms/gone.cpp write the file is gone: this line matches nothing
scheduler/forms/ask.cpp:Ask box
"""
GONE = "scheduler/forms/gone.cpp write the file is gone: this line matches nothing"
UNREASONED = "scheduler/forms/ask.cpp:Ask box"


def Run(root, exceptions, *more):
    return subprocess.run([sys.executable, CHECK, "--root", root, "--exceptions", exceptions, *more],
                          capture_output=True, text=True)


# The compiler's stage (--compiled): classes and types the fixtures use, as
# the product's headers declare them; not product code itself (tests/).
STUBS = """\
#pragma once
// The standard library's few names the cases use, declared as the library
// does (the matchers know them by their qualified names).
struct FILE;
extern "C" FILE* fopen(const char* name, const char* mode);
namespace std {
extern "C" void* memset(void* to, int c, unsigned long n);
template <class T> void swap(T& a, T& b);
template <class T> struct vector { void push_back(const T& v); void clear(); };
template <class C> struct basic_ofstream { explicit basic_ofstream(const char* name); };
using ofstream = basic_ofstream<char>;
template <class T> struct future { T get(); void wait() const; };
}
std::future<int> Started();
struct QObject {};
struct QWidget : QObject {};
struct QDialog : QWidget { int exec(); void open(); void setModal(bool); };
struct QMessageBox : QDialog {};
struct QColorDialog : QDialog { static int getColor(); };
struct QFontDialog : QDialog { static int getFont(bool* ok); };
struct QProgressDialog : QDialog {};
struct QIODevice : QObject {
    enum OpenModeFlag { ReadOnly = 1, WriteOnly = 2, ReadWrite = 3, Append = 4, Text = 16 };
    bool open(int mode);
};
struct QFileDevice : QIODevice {};
struct QFile : QFileDevice { explicit QFile(const char* name); };
struct QSaveFile : QFileDevice { explicit QSaveFile(const char* name); };
struct QEventLoop : QObject { int exec(); };
struct QCoreApplication : QObject { static void processEvents(); static void sendPostedEvents(); };
struct QThread : QObject { bool wait(int ms); };
namespace winkit { struct TWindowWait { explicit TWindowWait(QWidget* w); }; }
struct BFrameData { int Style = 0; };
class EFrame {
public:
    int speed = 0;
    std::vector<int> items;
    BFrameData* background = nullptr;
    void SetStyle(int style);
};
class ScheduleDocument { public: int SelectedWeekday = 1; };
EFrame* Current();
ScheduleDocument& Schedule();
QThread* Worker();
QDialog* MakeDialog();
struct TPicker : QColorDialog {};
struct TFontPicker : QFontDialog {};
struct TBar : QProgressDialog {};
struct TAtomicFile : QSaveFile { using QSaveFile::QSaveFile; };
using TLogStream = std::ofstream;
struct TLoop : QEventLoop {};
constexpr int kWriteMode = QIODevice::WriteOnly;
"""

# (file, code, road the marked line must be named with, or the road no line
# of the file may be named with (on its road: "-road")). Each primitive is
# reached where the text's patterns do not see it: through a subclass, an
# alias, auto, a constant.
COMPILED_CASES = [
    # box: a dialog's exec on a subclass, a chooser's static through one, a
    # progress dialog opened (modal)
    ("composer/app/pick_form.cpp", """
int Pick() { auto* d = MakeDialog(); return d->exec(); }  // <-
""", "box"),
    ("composer/app/pick_colour.cpp", """
int Pick() { return TPicker::getColor(); }  // <-
""", "box"),
    ("composer/app/pick_font.cpp", """
int Pick(bool* ok) { return TFontPicker::getFont(ok); }  // <-
""", "box"),
    ("composer/app/busy_bar.cpp", """
void Show(TBar& bar) { bar.open(); }  // <-
""", "box"),
    ("winkit/modal_run.cpp", """
int RunModal(QDialog& dialog) { return dialog.exec(); }
""", "-box"),
    # write: a mode in a constant, a QSaveFile's subclass, a stream's alias,
    # fopen appending
    ("transfer/save_log.cpp", """
bool Save(QFile& f) { return f.open(kWriteMode); }  // <-
""", "write"),
    ("transfer/read_log.cpp", """
bool Read(QFile& f) { return f.open(QIODevice::ReadOnly | QIODevice::Text); }
""", "-write"),
    ("transfer/atomic_log.cpp", """
void Save(const char* p) { TAtomicFile f(p); }  // <-
""", "write"),
    ("transfer/stream_log.cpp", """
void Save(const char* p) { TLogStream out(p); }  // <-
""", "write"),
    ("transfer/append_log.cpp", """
#define LOG_MODE "a"
FILE* Open(const char* p) { return fopen(p, LOG_MODE); }  // <-
""", "write"),
    ("base/file_util.cpp", """
bool Save(QFile& f) { return f.open(kWriteMode); }
void Keep(const char* p) { TAtomicFile f(p); TLogStream out(p); }
""", "-write"),
    # change: through auto, a reference, a pointer of a pointer
    ("composer/frames/speed_form.cpp", """
void Speed() { auto& fr = *Current(); fr.speed = 3; }  // <-
""", "change"),
    ("composer/frames/step_form.cpp", """
void Step() { auto* fr = Current(); ++fr->speed; }  // <-
""", "change"),
    ("composer/frames/items_form.cpp", """
void Add() { auto* fr = Current(); fr->items.push_back(1); }  // <-
""", "change"),
    ("composer/frames/style_form.cpp", """
void Style() { auto* fr = Current(); fr->SetStyle(2); }  // <-
""", "change"),
    ("graphicmaker/app/swap_form.cpp", """
void Swap(std::vector<int>& other) { auto* fr = Current(); std::swap(fr->items, other); }  // <-
""", "change"),
    ("glyphbench/app/bytes_form.cpp", """
void Clear() { auto* fr = Current(); std::memset(&fr->speed, 0, sizeof(int)); }  // <-
""", "change"),
    ("composer/frames/back_form.cpp", """
void Back() { auto* b = Current()->background; b->Style = 1; }  // <-
""", "change"),
    ("scheduler/weekday_form.cpp", """
void Pick() { auto& d = Schedule(); d.SelectedWeekday = 2; }  // <-
""", "change"),
    ("composer/frames/shown_frame.cpp", """
EFrame* shown = nullptr;
void Show(EFrame* frame) { shown = frame; }
""", "-change"),
    ("composer/app/main_form.cpp", """
struct TMainForm1 { void Change(); };
void TMainForm1::Change() { auto& fr = *Current(); fr.speed = 3; fr.items.clear(); }
int Speed() { auto& fr = *Current(); return fr.speed + (fr.speed == 3); }
""", "-change"),
    # wait: a loop's exec through a subclass, a thread's wait with a time,
    # a future's get
    ("transfer/spin.cpp", """
void Spin(TLoop& l) { l.exec(); }  // <-
""", "wait"),
    ("transfer/thread_wait.cpp", """
void Stop() { Worker()->wait(100); }  // <-
""", "wait"),
    ("transfer/future_get.cpp", """
int Get() { auto f = Started(); return f.get(); }  // <-
""", "wait"),
    ("composer/app/held_wait.cpp", """
void Stop(QWidget* w) { winkit::TWindowWait wait(w); Worker()->wait(100); }
""", "-wait"),
    # covered by an exception only the compiler's stage uses
    ("transfer/bounded_wait.cpp", """
void Drain() { Worker()->wait(100); }
""", "-wait"),
]
COMPILED_EXCEPTION = "transfer/bounded_wait.cpp:Drain wait (compiler) the worker ends by itself within its bound"


def CompiledRows():
    """The compiler's stage names each primitive off its road and none on it."""
    failures = []
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "tests"))
        with open(os.path.join(root, "tests", "stubs.h"), "w", encoding="utf-8") as f:
            f.write(STUBS)
        expected = {}
        entries = []
        for path, code, road in COMPILED_CASES:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            text = '#include "tests/stubs.h"\n' + code.lstrip("\n")
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
            marked = [n for n, line in enumerate(text.split("\n"), 1) if line.rstrip().endswith("// <-")]
            expected[path] = (road, marked)
            entries.append({"directory": root, "file": path,
                            "command": f"clang++ -std=c++17 -I{root} -Wall -Werror -c {path} -o {path}.o"})
        build = os.path.join(root, "build")
        os.makedirs(build)
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as f:
            json.dump(entries, f)
        exceptions = os.path.join(root, "exceptions.txt")
        with open(exceptions, "w", encoding="utf-8") as f:
            f.write(COMPILED_EXCEPTION + "\n")
        result = Run(root, exceptions, "--compiled", build)
        # The text's run leaves the compiler's exception alone; the
        # compiler's run uses it.
        for run in (Run(root, exceptions), result):
            if "matches nothing" in run.stdout:
                failures.append("the compiler's exception is named as matching nothing: " + run.stdout)
        named = set()
        for line in result.stdout.splitlines():
            m = re.match(r"(.+?):(\d+): .+ outside its road: take the (.+?) road \(", line)
            if m:
                named.add((m.group(1), int(m.group(2)), m.group(3)))
        if "clang-query failed" in result.stderr or "Traceback" in result.stderr:
            failures.append("the compiler's stage failed: " + result.stderr[-2000:])
        for path, (road, marked) in sorted(expected.items()):
            if road.startswith("-"):
                wrong = sorted(line for p, line, r in named if p == path and r == road[1:])
                if wrong:
                    failures.append(f"{path}:{wrong[0]}: named with the {road[1:]} road, but is on it")
            elif (path, marked[0], road) not in named:
                failures.append(f"{path}:{marked[0]}: the compiler's stage does not name it with the {road} road")
    return failures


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
        lines = EXCEPTIONS.splitlines()
        gone = lines.index(GONE) + 1
        unreasoned = lines.index(UNREASONED) + 1
        if not any(f":{gone}:" in p and "gone.cpp" in p and "matches nothing" in p for p in problems):
            failures.append("the exception that matches nothing is not named: " + repr(problems))
        if not any(f":{unreasoned}:" in p and "reason" in p for p in problems):
            failures.append("the exception without a reason is not named: " + repr(problems))
        # The tree with only allowed uses passes.
        for path, code, road in CASES:
            if road:
                os.remove(os.path.join(root, path))
        # Only the exceptions whose file still stands, and that give a reason.
        kept = [line for line in EXCEPTIONS.splitlines() if line != UNREASONED and (
            not line or line.startswith("#") or os.path.exists(os.path.join(root, line.split()[0].split(":")[0])))]
        with open(exceptions, "w", encoding="utf-8") as f:
            f.write("\n".join(kept) + "\n")
        clean = Run(root, exceptions)
        if clean.returncode != 0:
            failures.append(f"a tree of allowed uses fails (exit {clean.returncode}): {clean.stdout}")
    failures += CompiledRows()
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
