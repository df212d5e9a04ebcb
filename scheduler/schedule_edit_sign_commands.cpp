// TScheduleEditForm: the Command, Option and Help menus (sending, the sign
// dialogs, brightness) and the hotkeys.
#include "scheduler/schedule_edit_form.h"

#include <QCoreApplication>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QPlainTextEdit>

#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "schedule/token_list_text.h"
#include "scheduler/forms/about_box.h"
#include "scheduler/forms/file_select_form.h"
#include "scheduler/forms/form_context.h"
#include "scheduler/forms/form_hooks.h"
#include "scheduler/forms/hotkey_edit_form.h"
#include "scheduler/forms/input_month_form.h"
#include "scheduler/forms/position_change_form.h"
#include "scheduler/send/schedule_sender.h"
#include "schedlink/forms/brightness_form.h"
#include "schedlink/forms/change_sign_position_form.h"
#include "schedlink/forms/change_sign_size_form.h"
#include "schedlink/forms/play_info_form.h"
#include "schedlink/windows/receive_file_form.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/forms/transmite_setup_form.h"
#include "schedlink/forms/upload_form.h"
#include "transfer/data_transfer.h"
#include "transfer/send_files.h"
#include "transfer/sign_requests.h"
#include "winkit/window_wait.h"

#include "scheduler/schedule_edit_form_private.h"

using namespace schedule_edit;

namespace {
const char* const kStopSendingQuestion =
    QT_TRANSLATE_NOOP("TScheduleEditForm", "Sending is still running. Stop it and close the window?");
}  // namespace

// ---------------------------------------------------------------- Command menu

void TScheduleEditForm::RunSending(const std::function<void()>& command) {
    if (sending_) return;
    sending_ = true;
    SetEditingEnabled(false);
    struct TEnd {
        TScheduleEditForm& form;
        ~TEnd() {
            form.sending_ = false;
            form.SetEditingEnabled(true);
        }
    };
    {
        TEnd end{*this};
        // The window takes no command, shortcut, timer command or close
        // while the sign is awaited; the windows of the transfer (its
        // connection, status and progress with their Cancel) take input. A
        // close asked for meanwhile may stop the send, and the window
        // closes once it has ended.
        const winkit::TWindowWait wait(*this, tr("Sending to the sign..."), {}, [this] { AskToStopSending(); });
        command();
    }
    if (closeAfterSending_) {
        closeAfterSending_ = false;
        close();
    }
}

void TScheduleEditForm::AskToStopSending() {
    if (closeAfterSending_) return;
    if (AskQuestion(tr(kStopSendingQuestion).toStdString(), "WARNING", TReportButtons::YesNo) != TReportAnswer::Yes)
        return;
    closeAfterSending_ = true;
    transfer_->UserCancel();
}

void TScheduleEditForm::SetEditingEnabled(bool enabled) {
    if (!enabled) {
        // A hidden action reaches no operator (and reads as disabled, which
        // must not be made its own state).
        for (QMenu* menu : {FileMenu, EditMenu, CommandMenu, OptionMenu, HotkeyMenu, MenuNewItem, MenuInsertItem})
            for (QAction* a : menu->actions())
                if (a != Exit1 && !a->isSeparator() && a->isVisible()) {
                    disabledActions_.emplace_back(a, a->isEnabled());
                    a->setEnabled(false);
                }
    } else {
        for (const auto& [action, was] : disabledActions_) action->setEnabled(was);
        disabledActions_.clear();
    }
    centralWidget()->setEnabled(enabled);
}

void TScheduleEditForm::SendSchedule1Click() {
    RunSending([this] {
        SyncSettings();
        MergeAndRefill();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->SendSchedule(doc_.Schedule));
    });
}
TSendFilesContext TScheduleEditForm::SignDialogContext() {
    TSendFilesContext context;
    context.Ui = &transferUi_;
    LogEveryTransfer(context, commLog_);
    return context;
}

void TScheduleEditForm::TESt1Click() {
    TSendFilesContext context = SignDialogContext();
    TRemoteScheduleForm form(this);
    form.ListNumber = settings_.ScheduleIndex;
    form.Execute(context);
}

void TScheduleEditForm::FileExplorer1Click() {
    TSendFilesContext context = SignDialogContext();
    TRemoteFileForm form(this);
    form.Execute(context);
}

void TScheduleEditForm::UploadScheduleToFtp1Click() {
    MergeAndRefill();
    if (doc_.Schedule.Count() == 0) {
        ReportMessage(tr("Please load a schedule first!").toStdString(), "Ftp upload warning:",
                      TReportIcon::Warning);
        return;
    }
    uploadForm_->Execute(doc_.Schedule, settings_.Ftp, paths_.StartFolder, paths_.ArchiveFolder);
}

void TScheduleEditForm::SendSelectedFiles1Click() {
    SyncSettings();
    if (!sender_->CheckMaySendFiles()) return;
    fileSelect_->Execute();
}

void TScheduleEditForm::SendSignSizeAndPosition1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->SendSignSizeAndPosition());
    });
}

void TScheduleEditForm::SetSignTimeAndDate1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->SetSignTimeAndDate());
    });
}

void TScheduleEditForm::SetBrightness1Click() {
    if (!RunBrightnessForm(false)) return;
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->SetBrightness(brightness_));
    });
}

void TScheduleEditForm::SetSignAccessPasswords1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->SetSignAccessPasswords());
    });
}

void TScheduleEditForm::SetSignID1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->SetSignId());
    });
}

void TScheduleEditForm::PlayImageBuffer1Click() {
    // The recording it replayed lay at a fixed path on a development
    // machine; there is none to play.
}

void TScheduleEditForm::ReceiveLogFile1Click() {
    SyncSettings();
    if (!sender_->CheckMayReceive()) return;
    int month = DecodeDate(Today()).month;
    if (!AskLogMonth(month)) return;
    // The sign's log takes the place of a file of its name only on Yes.
    const std::string log = paths_.StartFolder + Format("%2.2d.LOG", month);
    if (FileExists(log) &&
        AskQuestion(tr("%1 already exists.\nDo you want to replace it?").arg(Qs(log)).toStdString(), "WARNING",
                    TReportButtons::YesNoDefaultNo) != TReportAnswer::Yes)
        return;
    receiveFileForm_->Transfer = transfer_.get();
    receiveFileForm_->SetMessage("Receiving BOARDRUN.LOG ...");
    receiveFileForm_->show();
    TSignRequests::TLogFileResult result = TSignRequests::TLogFileResult::Failed;
    bool closeAsked = false;
    {
        // The window takes no command while the sign's answer is awaited;
        // the receive window's Cancel stays usable.
        const winkit::TWindowWait wait(*this, tr("Receiving the sign's LOG file..."), {receiveFileForm_.get()});
        TSignRequests requests(*transfer_);
        requests.ProgramFolder = paths_.StartFolder;
        result = requests.RequestLogFile(month);
        closeAsked = wait.CloseAsked();
    }
    // The progress window goes before the box of its result.
    receiveFileForm_->Transfer = nullptr;
    receiveFileForm_->hide();
    if (result == TSignRequests::TLogFileResult::Received)
        ReportMessage(tr("Receive LOG file success!!").toStdString(), tr("INFO").toStdString(),
                      TReportIcon::Information);
    else if (result == TSignRequests::TLogFileResult::NoLog)
        ReportMessage(tr("The sign has no LOG file of that month.").toStdString(), tr("INFO").toStdString(),
                      TReportIcon::Information);
    else
        ReportMessage(tr("Receive LOG file ERROR...").toStdString(), tr("ERROR").toStdString(), TReportIcon::Error);
    // A close asked for meanwhile happens now.
    if (closeAsked) close();
}

bool TScheduleEditForm::AskLogMonth(int& month) { return inputMonthForm_->Execute(month); }

void TScheduleEditForm::ReceivePlayInformation1Click() {
    SyncSettings();
    if (!sender_->CheckMayReceive()) return;
    TSendFilesContext context = SignDialogContext();
    TPlayInfoForm form(this);
    form.Execute(context);
}

void TScheduleEditForm::GetSignInfo1Click() {
    SyncSettings();
    // The information window asks the sign again itself and shows what it
    // reads; a request that did not go was said by the sender.
    RunSending([this] { static_cast<void>(sender_->GetSignInfo()); });
    // The operator closed the window meanwhile.
    if (!isVisible()) return;
    signInfoForm_->bsSignInfoText->clear();
    signInfoForm_->move(geometry().center() - signInfoForm_->rect().center());
    signInfoForm_->Execute(*transfer_);
}

void TScheduleEditForm::DeleteFilesNotInSchedule1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->DeleteFilesNotInSchedule());
    });
}

void TScheduleEditForm::UpgradeSignPlayer1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->UpgradeSignPlayer());
    });
}

void TScheduleEditForm::RebootSignController1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->RebootSignController());
    });
}

void TScheduleEditForm::TerminatePlayer1Click() {
    RunSending([this] {
        SyncSettings();
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->TerminatePlayer());
    });
}

// ---------------------------------------------------------------- Option menu

void TScheduleEditForm::ConnectionProperties1Click() {
    transmiteSetupForm_->OnConnectionChanged = [this] { UpdateConnectionStatus(); };
    transmiteSetupForm_->Execute(*transfer_, settings_.Local, paths_.SettingsFile);
    SyncSettings();
    UpdateConnectionStatus();
}

void TScheduleEditForm::ChangeDisplayPosition1Click() {
    SyncSettings();
    positionChangeForm_->Execute();
    // "&Set Position" makes its values the display of the scheduler.
    const TSchedulerDisplay& d = SchedulerFormContext().Display;
    settings_.DisplayWidth = d.Width;
    settings_.DisplayHeight = d.Height;
    settings_.DisplayLeft = d.Left;
    settings_.DisplayTop = d.Top;
}

void TScheduleEditForm::ChangeSignSize1Click() {
    TDisplayRect rect{settings_.DisplayLeft, settings_.DisplayTop, settings_.DisplayWidth, settings_.DisplayHeight};
    if (!changeSignSizeForm_->Execute(rect)) return;
    settings_.DisplayWidth = rect.Width;
    settings_.DisplayHeight = rect.Height;
    SyncSettings();
}

void TScheduleEditForm::ChangeSignPosition1Click() {
    TDisplayRect rect{settings_.DisplayLeft, settings_.DisplayTop, settings_.DisplayWidth, settings_.DisplayHeight};
    if (!changeSignPositionForm_->Execute(rect)) return;
    settings_.DisplayLeft = rect.Left;
    settings_.DisplayTop = rect.Top;
    SyncSettings();
}

bool TScheduleEditForm::RunBrightnessForm(bool scheduleMode) {
    // A plan that cannot be read is not replaced by one made without it.
    if (!brightness_.LoadFromFile(paths_.BrightnessFile)) {
        ReportMessage(tr("%1 cannot be read: the brightness plan was not opened.").arg(Qs(paths_.BrightnessFile)).toStdString(),
                      "ERROR", TReportIcon::Error);
        return false;
    }
    brightnessForm_->ScheduleMode = scheduleMode;
    brightnessForm_->SetSettings(&brightness_);
    brightnessForm_->chkSoftBrightness->setChecked(settings_.SoftwareBrightness);
    brightnessForm_->chkSensorInstalled->setChecked(settings_.SensorInstalled);
    if (scheduleMode) brightnessForm_->ShowPeriod(1);
    brightnessForm_->ReadyToShow();
    // OK keeps the plan only once it is written: one that cannot be is
    // said, and the dialog comes back with the plan as it was left.
    for (;;) {
        const bool ok = ExecModalDialog(*brightnessForm_) == QDialog::Accepted;
        brightnessForm_->hide();
        if (!ok) return false;
        if (brightness_.SaveToFile(paths_.BrightnessFile)) break;
        ReportMessage(tr("%1 could not be written: the brightness plan was not saved.").arg(Qs(paths_.BrightnessFile)).toStdString(),
                      "ERROR", TReportIcon::Error);
    }
    settings_.SoftwareBrightness = brightnessForm_->chkSoftBrightness->isChecked();
    settings_.SensorInstalled = brightnessForm_->chkSensorInstalled->isChecked();
    return true;
}

void TScheduleEditForm::BrightnessSchedule1Click() {
    // Cancel changes nothing; a plan that could not be written was said.
    static_cast<void>(RunBrightnessForm(true));
}

void TScheduleEditForm::About1Click() { aboutBox_->Execute(); }

// ---------------------------------------------------------------- hotkeys

void TScheduleEditForm::LabelHotkeyButtons() {
    for (int i = 0; i < kHotkeyCount; ++i) {
        const std::string& name = hotkeys_[i].Name;
        QString caption;
        if (IsTokenListData(name))
            caption = Qs(GetTokenListName(name));
        else if (!name.empty())
            caption = Qs(ExtractFileName(name));
        else
            caption = QString::number(i + 1);
        HotKeyBtn[i]->setText(caption);
        HotKeyBtn[i]->setToolTip(caption);
    }
}

void TScheduleEditForm::HotKeyBtnClick(int slot) {
    hotkeyInUse_ = slot;
    HotkeyMenu->popup(HotKeyBtn[slot]->mapToGlobal(QPoint(0, HotKeyBtn[slot]->height())));
}

void TScheduleEditForm::HotkeySendClick() {
    RunSending([this] {
        SyncSettings();
        const HotkeyItem slot = hotkeys_[hotkeyInUse_];
        // A message file that is gone is told, and nothing goes to the sign:
        // the sign would be asked to play what it may not hold.
        if (!slot.Name.empty() && !IsTokenListData(slot.Name) && !FileExists(slot.Name)) {
            ReportMessage(QCoreApplication::translate("TScheduleSender", "%1 does not exist...").arg(Qs(slot.Name)).toStdString(),
                          tr("ERROR").toStdString(),
                          TReportIcon::Error);
            return;
        }
        // The sender says how the send ended, in its box and status line.
        static_cast<void>(sender_->SendHotkey(slot.Name, slot.PlayCount));
    });
}
void TScheduleEditForm::HotkeySettingsClick() {
    SyncSettings();
    hotkeyEditForm_->Execute(hotkeys_[hotkeyInUse_]);
    LabelHotkeyButtons();
}

void TScheduleEditForm::HotkeyDeleteClick() {
    hotkeys_[hotkeyInUse_].Name.clear();
    hotkeys_[hotkeyInUse_].PlayCount = 1;
    LabelHotkeyButtons();
}
