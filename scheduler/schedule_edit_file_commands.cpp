// TScheduleEditForm: the File menu (new, open, save, export) and closing
// the window.
#include "scheduler/schedule_edit_form.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QTabBar>
#include <QStatusBar>
#include <QProgressBar>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "base/user_file.h"
#include "base/wait.h"
#include "scheduler/core_texts.h"
#include "scheduler/scheduler_hooks.h"
#include "scheduler/send/schedule_sender.h"
#include "winkit/guarded_application.h"
#include "winkit/window_wait.h"

#include "scheduler/schedule_edit_form_private.h"

using namespace schedule_edit;

namespace {

const char* const kSaveQuestion = QT_TRANSLATE_NOOP("TScheduleEditForm", " Do you want to save this file?");
const char* const kOpenFilter = QT_TRANSLATE_NOOP("TScheduleEditForm",
                                                  "File Schedule(*.seh, *.sfh) (*.seh *.sfh);;Schedule Archive(*.sar) "
                                                  "(*.sar);;All support files (*.sar *.seh *.sfh)");
const char* const kSaveFilter =
    QT_TRANSLATE_NOOP("TScheduleEditForm", "File Schedule(*.sfh) (*.sfh);;Schedule Archive(*.sar) (*.sar)");

}  // namespace

// ---------------------------------------------------------------- File menu

bool TScheduleEditForm::AskToSave() {
    if (!doc_.Modified) return true;
    const TReportAnswer a = AskQuestion(tr(kSaveQuestion).toStdString(), "WARNING", TReportButtons::YesNoCancel);
    if (a == TReportAnswer::Cancel) return false;
    if (a == TReportAnswer::Yes) {
        SaveSchedule1Click();
        // A save that did not happen keeps the schedule open.
        if (doc_.Modified) return false;
    }
    return true;
}

void TScheduleEditForm::NewWeekSchedule1Click() {
    if (!AskToSave()) return;
    SwitchKind(ScheduleKind::Week);
}

void TScheduleEditForm::NewDateSchedule1Click() {
    if (!AskToSave()) return;
    SwitchKind(ScheduleKind::Date);
}

void TScheduleEditForm::NewFileSchedule1Click() {
    if (!AskToSave()) return;
    doc_.RemoveArchivedFiles();
    SwitchKind(ScheduleKind::File);
}

void TScheduleEditForm::NewScheduleArchive1Click() {
    if (!AskToSave()) return;
    doc_.RemoveArchivedFiles();
    SwitchKind(ScheduleKind::Archive);
}

void TScheduleEditForm::ShowFileError(const std::exception& e) {
    ReportMessage(CoreMessageText(e.what()).toStdString(), "ERROR", TReportIcon::Error);
}

void TScheduleEditForm::OpenSchedule1Click() {
    if (!AskToSave()) return;
    const int filterIndex = doc_.Kind == ScheduleKind::Archive ? 2 : 1;
    const QString path =
        ChooseScheduleFile(this, TSchedulerFileDialog::Open, tr("Open file"), tr(kOpenFilter), filterIndex, "seh",
                           Qs(paths_.StartFolder), Qs(settings_.LastOpenFile));
    if (path.isEmpty()) return;
    try {
        RunFileWork(tr("Opening %1...").arg(path), [&] { doc_.LoadScheduleFile(path.toStdString()); });
    } catch (const EFOpenError& e) {
        RedrawGrid();
        ShowFileError(e);
        return;
    } catch (const EWriteError& e) {
        // The file read; its archived files could not be stored.
        RedrawGrid();
        ReportMessage(tr("Cannot open %1:\nthe files of the archive could not be unpacked.\n(%2)")
                          .arg(path, CoreMessageText(e.what()))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    } catch (const EArchiveNameClash& e) {
        // A whole archive, but one whose files cannot all be unpacked: it is
        // not opened, and the window says which files clash.
        RedrawGrid();
        ReportMessage(tr("Cannot open %1:\n%2\nNothing of it was opened or unpacked.")
                          .arg(path, CoreMessageText(e.what()))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    } catch (const std::exception& e) {
        // The readers check no mark of their own: whatever they stumbled
        // on, the operator learns which file it was and why.
        RedrawGrid();
        ReportMessage(tr("Cannot open %1:\nit is not a schedule file, or no longer a whole one.\n(%2)")
                          .arg(path, CoreMessageText(e.what()))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return;
    }
    // Only a file that could be read is offered again next time.
    settings_.LastOpenFile = path.toStdString();
    DayIndexTab->blockSignals(true);
    DayIndexTab->setCurrentIndex(doc_.SelectedWeekday - 1);
    DayIndexTab->blockSignals(false);
    calendarEventsOff_ = true;
    Calendar->setSelectedDate(ToQDate(doc_.SelectedDate));
    calendarEventsOff_ = false;
    RedrawGrid();
}

bool TScheduleEditForm::OfferKindThatKeepsAll(std::string& target) {
    MergeAndRefill();
    if (doc_.KeepsAllIn(target)) return true;
    const std::string other = ChangeFileExt(doc_.SaveTarget(target), ".sfh");
    const TReportAnswer a =
        AskQuestion(tr("%1 cannot keep the temperature triggers of this schedule: a .seh file holds none, and they "
                       "would be lost.\nSave it as %2, which keeps them?")
                        .arg(Qs(target), Qs(other))
                        .toStdString(),
                    "WARNING", TReportButtons::YesNoCancel);
    if (a == TReportAnswer::Cancel) return false;
    if (a == TReportAnswer::No) return true;
    if (FileExists(other) &&
        AskQuestion(tr("%1 already exists.\nDo you want to replace it?").arg(Qs(other)).toStdString(), "WARNING",
                    TReportButtons::YesNoDefaultNo) != TReportAnswer::Yes)
        return false;
    if (!MayWriteUserFile(TUserFile(other, std::string(), true))) return false;
    target = other;
    return true;
}

bool TScheduleEditForm::KeepArchivedFilesFor(const std::string& target) {
    if (LowerCase(ExtractFileExt(target)) == ".sar") return true;
    MergeAndRefill();
    const std::vector<std::string> archived = doc_.ArchivedFilesInUse();
    if (archived.empty()) return true;
    // The files of the open archive go when the scheduler ends: the schedule
    // saved as another kind plays copies of them beside its file.
    const std::string folder = ExtractFilePath(target);
    for (const std::string& file : archived) {
        if (CopyUserFile(file, TUserFile(folder + ExtractFileName(file))) == TUserWrite::Written) continue;
        ReportMessage(tr("%1 was not saved: the archive's file %2 could not be put beside it, and the schedule would "
                         "lose it when the scheduler ends.")
                          .arg(Qs(target), Qs(ExtractFileName(file)))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return false;
    }
    doc_.MoveArchivedNamesTo(folder);
    return true;
}

bool TScheduleEditForm::SaveDocument(const std::string& target) {
    if (!KeepArchivedFilesFor(target)) return false;
    // The files store the display window of the settings.
    doc_.Display = DisplayRect{settings_.DisplayLeft, settings_.DisplayTop, settings_.DisplayWidth,
                               settings_.DisplayHeight};
    RunFileWork(tr("Saving %1...").arg(Qs(target)), [&] { doc_.SaveScheduleFile(target); });
    return true;
}

void TScheduleEditForm::RunFileWork(const QString& what, const std::function<void()>& work) {
    // The window takes no command while an archive's files are written or
    // unpacked; a close asked for meanwhile follows afterwards (Timer1Timer).
    winkit::TWindowWait wait(*this, what);
    struct TEnd {
        TScheduleEditForm& form;
        winkit::TWindowWait& wait;
        ~TEnd() {
            if (wait.CloseAsked()) form.closeAsked_ = true;
            form.statusBar()->clearMessage();
            form.ArchiveProgress->hide();
        }
    } end{*this, wait};
    statusBar()->showMessage(what);
    // The text is painted before the work starts, as an archive's progress
    // is (the window takes no command meanwhile).
    PumpMessages();
    work();
}

void TScheduleEditForm::ShowArchiveProgress(int64_t done, int64_t total) {
    ArchiveProgress->setRange(0, 1000);
    ArchiveProgress->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
    ArchiveProgress->show();
    PumpMessages();
}

void TScheduleEditForm::SaveSchedule1Click() {
    if (doc_.NeverSaved()) {
        // A cancel or a failure (said by the save) leaves nothing more to do.
        static_cast<void>(SaveScheduleAs1Click());
        return;
    }
    std::string target = doc_.FileName;
    if (!OfferKindThatKeepsAll(target)) return;
    try {
        if (!SaveDocument(target)) return;
    } catch (const std::exception& e) {
        ShowFileError(e);
    }
    RefreshGrid();
}

bool TScheduleEditForm::SaveScheduleAs1Click() {
    const int filterIndex = doc_.Kind == ScheduleKind::Archive ? 2 : 1;
    const QString path = ChooseScheduleFile(this, TSchedulerFileDialog::Save, tr("Save file"), tr(kSaveFilter),
                                            filterIndex, "sfh", Qs(CurrentFolder()), ShownFileName());
    if (path.isEmpty()) return false;
    // The extension goes on before the question: the file asked about is
    // the file written. An existing file is replaced only on Yes.
    std::string target = doc_.SaveAsTarget(path.toStdString());
    if (target.empty()) {
        ReportMessage(tr("%1 names another kind of schedule, and Open would read the file as that kind. Save this "
                         "schedule under a name ending in %2 or .sar.")
                          .arg(path, Qs(ScheduleDocument::KindExtension(
                                         doc_.Kind == ScheduleKind::Archive ? ScheduleKind::File : doc_.Kind)))
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
        return false;
    }
    if (FileExists(target) &&
        AskQuestion(tr("%1 already exists.\nDo you want to replace it?").arg(Qs(target)).toStdString(), "WARNING",
                    TReportButtons::YesNoDefaultNo) != TReportAnswer::Yes)
        return false;
    if (!MayWriteUserFile(TUserFile(target, std::string(), true))) return false;
    if (!OfferKindThatKeepsAll(target)) return false;
    bool saved = false;
    try {
        saved = SaveDocument(target);
    } catch (const std::exception& e) {
        ShowFileError(e);
    }
    RefreshGrid();
    return saved;
}

void TScheduleEditForm::ExportToDisk1Click() {
    RunSending([this] {
        SyncSettings();
        MergeAndRefill();
        // The sender says how a failed export ended; a whole one is told in
        // the status line.
        std::string folder;
        if (sender_->ExportToDisk(doc_.Schedule, &folder))
            statusBar()->showMessage(tr("The schedule was exported to %1.").arg(Qs(folder)));
    });
}

void TScheduleEditForm::closeEvent(QCloseEvent* event) {
    // A save that fails is shown, and the schedule stays open.
    bool mayClose = false;
    winkit::RunShowingException([&] { mayClose = AskToSave(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
}
