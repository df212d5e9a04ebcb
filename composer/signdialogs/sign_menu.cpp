/*
 * Builds the main window's Sign menu and owns the sign dialogs it opens. The constructor makes
 * every dialog (MakeForms) and adds each command through AddCommand. AddCommand records the action
 * with its untranslated text in texts_ and ignores triggers while the window waits. A language
 * change seen by the event filter retranslates those texts and remakes the dialogs, at once when
 * none is in use, else through a timer that retries until they are free. Values edited in a dialog
 * reach the shared settings only after OK, and legacy-link commands report their outcome through
 * onResult.
 */
#include "composer/signdialogs/sign_menu.h"

#include <QApplication>
#include <QMainWindow>
#include <QThread>
#include <QTimer>
#include <QMenu>
#include <QEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <initializer_list>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "model/program_data.h"
#include "composer/frames/composer_host.h"
#include "composer/frames/gvar_select_form.h"
#include "composer/settings/composer_settings.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/reconst.h"
#include "composer/signdialogs/brightness_limiter_form.h"
#include "composer/signdialogs/comport_edit_form.h"
#include "composer/signdialogs/connect_information_form.h"
#include "composer/signdialogs/direct_brightness_edit_form.h"
#include "composer/signdialogs/gvar_edit_form.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/mac_config_form.h"
#include "composer/signdialogs/net_config_form.h"
#include "composer/signdialogs/schedule_brightness_form.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/schedule_reboot_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/signdialogs/tel_edit_form.h"
#include "composer/signdialogs/temperature_edit_form.h"
#include "composer/signdialogs/timeofday_brightness_edit_form.h"
#include "composer/signdialogs/update_sign_form.h"
#include "composer/signdialogs/view_log_form.h"
#include "composer/settings/ui_hooks.h"
#include "base/file_util.h"
#include "signlink/transfer_log.h"
#include "signlink/legacy_commands.h"
#include "signlink/sign_utils.h"
#include "signlink/command_file.h"
#include "signlink/connect_status.h"
#include "signlink/schedlink_api.h"
#include "signlink/sign_schedules.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {
// How often a change of language looks again whether the dialogs are free.
constexpr int kRemakeRetryMs = 200;
}  // namespace

TSignMenu::TSignMenu(TComposerHost& host, TSend& link, TComposerSettings& settings)
    : QObject(&host.HostWindow()), host_(host), window_(host.HostWindow()), link_(link), settings_(settings) {
    MakeForms();
    // The callback reads viewLog_ when it is called, so after a remake it shows the new log
    // window, not the deleted one.
    SetLogListViewer([this] { viewLog_->ShowLogList(); });
    // Created with an empty title: every text is set by Retranslate from texts_, which keeps the
    // untranslated source strings so a later language change can translate them again.
    menu_ = window_.menuBar()->addMenu(QString());
    texts_.push_back({menu_->menuAction(), QT_TR_NOOP("&Sign")});
    menu_->setObjectName("SignMenu");
    auto item = [this](const char* text, const char* name, std::function<void()> run) {
        AddCommand(*menu_, text, name, std::move(run));
    };
    item(QT_TR_NOOP("Communication Settings"), "ComportSettings1", [this] {
        // connectionSettings is looked up at trigger time, so the main window may install it after
        // the menu is built.
        if (connectionSettings)
            connectionSettings();
        else
            // OK keeps the settings in the dialog itself; Cancel leaves them.
            static_cast<void>(comportEditor_->Execute());
    });
    menu_->addSeparator();
    // Only the commands wrapped in Around pass through aroundDialog; the brightness schedule and
    // variables commands run their dialogs directly.
    item(QT_TR_NOOP("Set On/Off Schedule"), "SetOnOffSchedule1", [this] { Around([this] { SetOnOffSchedule(); }); });
    item(QT_TR_NOOP("Set Reboot Schedule"), "SetRebootSchedule1", [this] { Around([this] { SetRebootSchedule(); }); });
    item(QT_TR_NOOP("Set Brightness Limiter"), "SetBrightnessLimiter1", [this] { Around([this] { SetBrightnessLimiter(); }); });
    item(QT_TR_NOOP("Set Brightness Schedule"), "Brightnessschedule1", [this] { SetBrightnessSchedule(); });
    menu_->addSeparator();
    item(QT_TR_NOOP("Set Sign Network Configuration"), "NetConfig1", [this] { Around([this] { NetConfig(); }); });
    item(QT_TR_NOOP("Set Sign MAC Address"), "SetSignMACAddress1", [this] { Around([this] { SetMacAddress(); }); });
    item(QT_TR_NOOP("Update Sign Firmware"), "UpdateSign1", [this] { Around([this] { UpdateSignFirmware(); }); });
    menu_->addSeparator();
    AddLegacyMenu();
    menu_->addSeparator();
    item(QT_TR_NOOP("Send &Variables"), "SendVariables1", [this] { SendVariables(); });
    // Runs after every item is recorded so each action gets its text; the filter then catches the
    // main window's LanguageChange.
    Retranslate();
    window_.installEventFilter(this);
}

void TSignMenu::SetOnOffSchedule() { onOffForm_->Execute(); }

void TSignMenu::SetRebootSchedule() { rebootForm_->Execute(); }

void TSignMenu::SetBrightnessLimiter() { limiterForm_->Execute(); }

void TSignMenu::SetBrightnessSchedule() {
    // Edited on a copy: Cancel or a failed send leaves the stored table untouched.
    TBrightnessTable table = settings_.brightnessTable;
    // The dialog sends the table; the main window keeps it once every sign
    // took it (the send reports its own failures).
    if (!brightnessScheduleForm_->Execute(table)) return;
    settings_.brightnessTable = table;
    // A table set by the user replaces a stored one that was damaged.
    settings_.brightnessTableDamage.clear();
}

void TSignMenu::NetConfig() { netConfig_->Execute(); }

void TSignMenu::SetMacAddress() { macConfig_->Execute(); }

// The firmware dialog keeps the package chosen last.
void TSignMenu::UpdateSignFirmware() { updateSign_->Execute(); }

void TSignMenu::SendVariables() {
    // The table is filled from the settings. Whatever it holds when the dialog returns is copied
    // back, entry by entry, into the three settings arrays. The colours go through int64_t in the
    // table and uint64_t in the settings.
    TGlobalVariableTable table = GlobalVariables();
    gvarEdit_->Execute(table);
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        settings_.gvarTexts[i] = table[i].value;
        settings_.gvarHints[i] = table[i].hint;
        settings_.gvarColors[i] = static_cast<uint64_t>(table[i].colors);
    }
}

bool TSignMenu::EditTelephone() {
    // The link's number is shown in the dialog; after OK it goes to both the link and the
    // settings, and onLinkChanged lets the main window show it.
    TTelEditForm& form = *telEditor_;
    form.Edit1->setText(QString::fromStdString(link_.telephone));
    if (!form.Execute()) return false;
    link_.telephone = form.Edit1->text().toStdString();
    settings_.tel = link_.telephone;
    if (onLinkChanged) onLinkChanged();
    return true;
}

void TSignMenu::TimeOfDayBrightness() {
    TTimeofdayBrightnessEditForm& form = *timeOfDayEditor_;
    form.SetLevel(settings_.byTimeOfDayLevel);
    form.MaskEdit1->setText(QString::fromStdString(settings_.byTime));
    if (!form.Execute()) return;
    settings_.byTimeOfDayLevel = form.Level();
    settings_.byTime = form.MaskEdit1->text().toStdString();
    // The settings keep the editor's text, the program data its displayed form.
    ProgramData().ByTimeWindowText = form.MaskEdit1->displayText().toStdString();
    RunLegacyCommand(false,
                     [&] { return SendLegacyAdjustCommand(link_, kAdjustTimeOfDay, form.Level(), form.GetTimeWindow()); });
}

void TSignMenu::RunLegacyCommand(bool information, const std::function<TLegacyOutcome()>& operation) {
    // Starts as Failed, so an operation that never sets it reports failure; `information` picks
    // reading or adjustment wording for Done and Failed, while Cancelled has one text for both.
    TLegacyOutcome outcome = TLegacyOutcome::Failed;
    RunOnLegacyLink(window_, [&] { outcome = operation(); });
    if (!onResult) return;
    switch (outcome) {
        case TLegacyOutcome::Done:
            onResult(information ? tr("Sign information read.") : tr("Sign adjusted."));
            break;
        case TLegacyOutcome::Failed:
            onResult(information ? tr("Sign information not read.") : tr("Sign not adjusted."));
            break;
        case TLegacyOutcome::Cancelled:
            onResult(tr("Cancelled by user..."));
            break;
    }
}

void TSignMenu::Around(const std::function<void()>& dialog) {
    // aroundDialog receives the dialog as a callable and decides itself when to run it.
    if (aroundDialog) aroundDialog(dialog);
    else dialog();
}

QAction* TSignMenu::Item(const char* name) const {
    // Searches every recorded action, the menu and submenu actions included, by object name; the
    // first match wins.
    for (const auto& [action, text] : texts_)
        if (action->objectName() == name) return action;
    return nullptr;
}

TGlobalVariableTable TSignMenu::GlobalVariables() const {
    // The reverse of the copy in SendVariables, from the three settings arrays into one table.
    TGlobalVariableTable table;
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        table[i].value = settings_.gvarTexts[i];
        table[i].hint = settings_.gvarHints[i];
        table[i].colors = static_cast<int64_t>(settings_.gvarColors[i]);
    }
    return table;
}

TSignMenu::~TSignMenu() {
    SetLogListViewer(nullptr);
    // Clears the link's status window only while it is still this menu's, so one installed since
    // stays in place.
    if (&ConnectStatus() == connectInformation_) SetConnectStatus(nullptr);
}

void TSignMenu::MakeForms() {
    // deleteLater defers destruction to the event loop, so no dialog is destroyed inside the
    // handler that asked for the remake; on the first call every pointer is null and nothing is
    // deleted.
    for (QObject* old : std::initializer_list<QObject*>{comportEditor_, scheduleEditor_, viewLog_, telEditor_,
                                                        temperatureEditor_, directBrightnessEditor_,
                                                        timeOfDayEditor_, connectInformation_, onOffForm_,
                                                        rebootForm_, limiterForm_, brightnessScheduleForm_,
                                                        netConfig_, macConfig_, updateSign_, gvarEdit_})
        if (old) old->deleteLater();
    comportEditor_ = new TComportEditForm(link_, &window_);
    telEditor_ = new TTelEditForm(&window_);
    temperatureEditor_ = new TTemperatureEditForm(&window_);
    directBrightnessEditor_ = new TDirectBrightnessEditForm(&window_);
    timeOfDayEditor_ = new TTimeofdayBrightnessEditForm(&window_);
    onOffForm_ = new TScheduleOnOffForm(&window_);
    rebootForm_ = new TScheduleRebootForm(&window_);
    limiterForm_ = new TBrightnessLimiterForm(&window_);
    brightnessScheduleForm_ = new TScheduleBrightnessForm(&window_);
    // Captures the form pointer by value, so each remade form sends through itself; the table goes
    // into a command file sent to every sign of the list.
    brightnessScheduleForm_->onSend = [form = brightnessScheduleForm_](const TBrightnessTable& levels) {
        TCommandFile file;
        file.SetBrightnessTable(levels);
        return SendCommandFromDialog(*form, file, SignListSend());
    };
    // The link shows its steps of opening and dialling here; closing the
    // window cancels a dial.
    connectInformation_ = new TConnectInformationForm(&window_);
    // Replaces the link's status window with the new one on every remake.
    SetConnectStatus(connectInformation_);
    scheduleEditor_ = new TScheduleEditForm(link_, &window_);
    // The connection dialog shares the schedule editor's port list and the editor asks it to find
    // ports, so both must exist first; the lambda reads comportEditor_ at call time and follows a
    // remake.
    comportEditor_->schedulePortList = scheduleEditor_->PortList;
    scheduleEditor_->detectComPorts = [this] { comportEditor_->FindComPorts(); };
    // The ports found before are kept: they are not searched again.
    for (uint16_t port : link_.comPorts) comportEditor_->PortBox->addItem(QString("COM%1").arg(port));
    viewLog_ = new TViewLogForm(&window_);
    netConfig_ = new TNetConfigForm(&window_);
    macConfig_ = new TMacConfigForm(&window_);
    updateSign_ = new TUpdateSignForm(&window_);
    gvarEdit_ = new TGVAREditForm(&window_);
    // A reading of the sign ends with its result in the status line, as a
    // command does: a failed one as a command not sent; a good one shows
    // what it read in its own window.
    const auto reading = [this](bool read) {
        if (onResult) onResult(read ? QString() : tr("Command not sent."));
    };
    onOffForm_->onReading = reading;
    rebootForm_->onReading = reading;
    limiterForm_->onReading = reading;
    // The firmware dialog's reading is of the sign's information record, so it gets the
    // information wording.
    updateSign_->onReading = [this](bool read) {
        if (onResult) onResult(read ? tr("Sign information read.") : tr("Sign information not read."));
    };
}

void TSignMenu::OpenSchedule(int n) {
    Around([this, n] { scheduleEditor_->OpenSchedule(n); });
    // Called after Around returns, whatever the editor did, since the editor may give the link the
    // fields of the schedule it closes with.
    if (onLinkChanged) onLinkChanged();
}

void TSignMenu::ChooseScheduleFile() {
    const std::string current = scheduleEditor_->SchedulePath();
    // The file dialog starts in the folder of the current schedule file and offers only .qel
    // files.
    const QString chosen = ChooseFileName(&window_, TFileDialogKind::Open, tr("Schedule File"),
                                          QString::fromStdString(ExtractFilePath(current)),
                                          "QEL Schedule files (*.qel *.QEL)", "QEL");
    if (chosen.isEmpty()) return;
    const std::string path = chosen.toStdString();
    if (!FileExists(path)) {
        ReportMessage(path + LoadResStd(sScheduleFileNotExist), LoadResStd(sWarning), TReportIcon::Warning);
        return;
    }
    {
        // Scoped so the ini object is destroyed before the editor loads the file.
        TIniFile ini(ComposerIniPath());
        ini.WriteString("Schedule", "Path", ExtractFilePath(path));
        ini.WriteString("Schedule", "File", ExtractFileName(path));
    }
    scheduleEditor_->LoadScheduleFile();
    // Index 0 is the first schedule, the one the header calls schedule 1.
    OpenSchedule(0);
}

void TSignMenu::ClearAllSchedules() {
    // Any answer but Yes leaves the schedules as they are.
    if (AskQuestion(tr("Do you really want to clear all schedules?").toStdString(), tr("Confirm").toStdString(),
                    TReportButtons::YesNo) != TReportAnswer::Yes)
        return;
    scheduleEditor_->ClearAllSchedules();
}

TGVARSelectForm& TSignMenu::VariablePicker() {
    // Made on first use, not in MakeForms, so a language change never remakes it. Its frame getter
    // asks the host on every call, following the editor's current index.
    if (!variablePicker_) {
        TComposerHost* main = &host_;
        variablePicker_ = new TGVARSelectForm(
            host_, [main] { return main->FrameControl(EditorState().CurrentIndex()); }, &window_);
    }
    return *variablePicker_;
}

void TSignMenu::ShowVariablePicker(bool show) {
    TGVARSelectForm& picker = VariablePicker();
    // Makes the picker if needed; raise brings a window already shown to the front.
    if (show) {
        picker.show();
        picker.raise();
    } else {
        picker.hide();
    }
}

void TSignMenu::AddCommand(QMenu& menu, const char* text, const char* name, std::function<void()> run) {
    // Every command goes through here, so texts_ holds it for both Retranslate and the lookup by
    // object name in Item.
    QAction* a = menu.addAction(QString());
    texts_.push_back({a, text});
    a->setObjectName(name);
    // A command given while the window waits (a second request from a
    // timer or another window) starts nothing: the wait goes on alone.
    winkit::Connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        // The wait is checked at each trigger, not when the command is added.
        if (!winkit::TWindowWait::Running(window_)) run();
    });
}

void TSignMenu::AddLegacyMenu() {
    // The submenu's own action is recorded too, so its title is retranslated with the items.
    QMenu* legacy = menu_->addMenu(QString());
    texts_.push_back({legacy->menuAction(), QT_TR_NOOP("&Older Signs")});
    legacy->setObjectName("LegacySignMenu");
    auto item = [this, legacy](const char* text, const char* name, std::function<void()> run) {
        AddCommand(*legacy, text, name, std::move(run));
    };
    // Cancel keeps the number: the menu command has nothing more to do.
    item(QT_TR_NOOP("Telephone Number..."), "LegacyTelephone1", [this] { static_cast<void>(EditTelephone()); });
    item(QT_TR_NOOP("Direct Adjust Brightness..."), "LegacyDirectBrightness1", [this] {
        TDirectBrightnessEditForm& form = *directBrightnessEditor_;
        form.UseOwnCaptions();
        form.SetLevel(settings_.directAdjust);
        // The level is stored after OK, before the send, so it is kept even when the sign is not
        // adjusted.
        if (form.Execute() != QDialog::Accepted) return;
        settings_.directAdjust = form.Level();
        RunLegacyCommand(false, [&] { return SendLegacyAdjustCommand(link_, kAdjustDirect, form.Level(), ""); });
    });
    item(QT_TR_NOOP("Brightness by Time-of-day..."), "LegacyTimeOfDayBrightness1", [this] { TimeOfDayBrightness(); });
    item(QT_TR_NOOP("Adjust Temperature..."), "LegacyTemperature1", [this] {
        TTemperatureEditForm& form = *temperatureEditor_;
        if (form.Execute() != QDialog::Accepted) return;
        const std::string text = form.Edit1->text().toStdString();
        int offset = 0;
        // The parse fills offset. -1 reports a format error; 0 sends nothing and says nothing; a
        // positive kind is passed on as the adjustment's kind with that offset.
        const int kind = ParseTemperatureOffset(text, offset);
        if (kind == -1) {
            ReportMessage(text + LoadResStd(sTempFormatError), LoadResStd(sError), TReportIcon::Error);
            return;
        }
        if (kind > 0) RunLegacyCommand(false, [&] { return SendLegacyAdjustCommand(link_, kind, offset, ""); });
    });
    item(QT_TR_NOOP("Get Sign Information..."), "LegacySignInfo1", [this] {
        TLegacySignInfo info;
        // info is filled by the reading, but only the outcome reaches onResult.
        RunLegacyCommand(true, [&] { return GetLegacySignInfo(link_, info); });
    });
}

void TSignMenu::Retranslate() {
    for (const auto& [action, text] : texts_) action->setText(tr(text));
}

bool TSignMenu::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed to the base filter, so the window handles the change as well.
    if (watched == &window_ && event->type() == QEvent::LanguageChange) {
        Retranslate();
        // The dialogs made at start-up are made again in the new language:
        // at once when none is in use, else once they are free.
        if (FormsInUse()) {
            formsStale_ = true;
            RemakeFormsWhenFree();
        } else {
            formsStale_ = false;
            MakeForms();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TSignMenu::FormsInUse() const {
    // A dialog runs modally (or a box or another dialog over it), or one is
    // open beside the main window.
    if (QApplication::activeModalWidget() != nullptr || QThread::currentThread()->loopLevel() > 1) return true;
    for (const QWidget* form : std::initializer_list<const QWidget*>{
             comportEditor_, scheduleEditor_, viewLog_, telEditor_, temperatureEditor_, directBrightnessEditor_,
             timeOfDayEditor_, connectInformation_, onOffForm_, rebootForm_, limiterForm_, brightnessScheduleForm_,
             netConfig_, macConfig_, updateSign_, gvarEdit_})
        if (form && form->isVisible()) return true;
    return false;
}

void TSignMenu::RemakeFormsWhenFree() {
    // At most one zero-delay timer is queued at a time.
    if (remakePending_) return;
    remakePending_ = true;
    // From the event loop, never inside a handler that still holds a
    // dialog: a command that waits for the sign runs its loop under a
    // dialog or a progress window.
    QTimer::singleShot(0, this, winkit::Guarded([this] {
        remakePending_ = false;
        // Nothing to do if an immediate remake came first.
        if (!formsStale_) return;
        if (FormsInUse()) {
            // Still in use: after 200 ms this queues a fresh zero-delay check, and so on until the
            // dialogs are free.
            QTimer::singleShot(kRemakeRetryMs, this, winkit::Guarded([this] { RemakeFormsWhenFree(); }));
            return;
        }
        formsStale_ = false;
        MakeForms();
    }));
}
