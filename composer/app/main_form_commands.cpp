// The main window's sign commands of the Command menu, the connection
// settings of the Setup menu, the login password, the composer log, the
// sibling programs, the program update, the hotkeys, export and
// preferences.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <utility>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/regular_file.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/text.h"
#include "composer/signdialogs/comport_edit_form.h"
#include "composer/settings/composer_log.h"
#include "composer/signdialogs/direct_brightness_edit_form.h"
#include "composer/settings/editor_state.h"
#include "composer/app/export_file_form.h"
#include "composer/settings/form_show_log.h"
#include "composer/frames/bframe_property_form.h"
#include "composer/signdialogs/date_name_edit_form.h"
#include "composer/app/format_commands.h"
#include "composer/app/hotkey_button.h"
#include "composer/signdialogs/hotkey_input_form.h"
#include "composer/signdialogs/hotkey_interval_form.h"
#include "composer/signdialogs/information_form.h"
#include "composer/settings/sibling_programs.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_send.h"
#include "composer/app/main_form_send_private.h"
#include "composer/signdialogs/login_form.h"
#include "composer/signdialogs/more_hotkeys_form.h"
#include "composer/signdialogs/password_form.h"
#include "composer/app/pref_form.h"
#include "composer/app/program_update.h"
#include "composer/settings/reconst.h"
#include "composer/app/sending.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/settings/sign_setup.h"
#include "composer/signdialogs/tel_edit_form.h"
#include "composer/signdialogs/temperature_edit_form.h"
#include "composer/settings/ui_hooks.h"
#include "composer/settings/undo_manager.h"
#include "model/frame.h"
#include "model/palettes.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "signlink/com_port_search.h"
#include "signlink/command_file.h"
#include "signlink/file_helpers.h"
#include "signlink/legacy_commands.h"
#include "signlink/legacy_link.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/sign_ids.h"
#include "signlink/sign_utils.h"
#include "signlink/transfer_log.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

// ---------------------------------------------------------------- sign commands

void TMainForm1::DirectAdjustBrightness1Click() {
    TDirectBrightnessEditForm& form = SignMenu().DirectBrightnessEditor();
    form.setWindowTitle(Qs(LoadResStd(sDirectAdjust)));
    form.Label1->setText(Qs(LoadResStd(sDirectAdjustBrightness)));
    form.SetLevel(data_.settings.directAdjust);
    int result = QDialog::Rejected;
    AroundSignDialog([&form, &result] { result = form.Execute(); });
    if (result != QDialog::Accepted) return;
    const int level = std::clamp(form.Level(), 0, 100);
    // The chosen level is the direct level from now on, also for a send
    // that fails: the dialog offers it again.
    data_.settings.directAdjust = level;
    TCommandFile file;
    file.SetBrightness(static_cast<uint8_t>(level));
    static_cast<void>(SendCommandFile(file));  // the command ends here; the status line says whether it was sent
}

void TMainForm1::AdjustTemperature1Click() {
    TTemperatureEditForm& form = SignMenu().TemperatureEditor();
    int result = QDialog::Rejected;
    AroundSignDialog([&form, &result] { result = form.Execute(); });
    if (result != QDialog::Accepted) return;
    int offset = 0;
    if (ParseTemperatureOffset(form.Edit1->text().toStdString(), offset) < 1) {
        ReportMessage(LoadResStd(sTempFormatError), LoadResStd(sError), TReportIcon::Information);
        return;
    }
    TCommandFile file;
    file.SetTemperatureOffset(static_cast<int16_t>(offset));
    static_cast<void>(SendCommandFile(file));  // the command ends here; the status line says whether it was sent
}

void TMainForm1::MenuItemSetSignSizeClick() {
    const TSignGeometry g = CurrentGeometry();
    TCommandFile file;
    file.SetSignSize(static_cast<uint32_t>(g.width), static_cast<uint32_t>(g.lines),
                     SignTypeWord(g.colorMode, g.sevenRow));
    const int height = g.lines * (g.sevenRow ? 7 : 8);
    static_cast<void>(SendCommandFile(file, Format("Set Sign Zize %dX%d ...", height, g.width)));  // the command ends here; the status line says whether it was sent
}

void TMainForm1::UpdateSetSignSizeCaption() {
    if (sending_ == nullptr || sending_->setSignSize == nullptr) return;
    const TSignGeometry g = CurrentGeometry();
    // "&&" shows the ampersand itself.
    sending_->setSignSize->setText(tr("Set Current Sign Size && Mode(%1X%2)").arg(g.width).arg(g.HeightPixels()));
}

void TMainForm1::AroundSignDialog(const std::function<void()>& dialog) {
    QWidget* properties = formatCommands_ ? &FormatCommands().BFramePropertyForm() : nullptr;
    const bool shown = properties && properties->isVisible();
    if (shown) properties->hide();
    // A dialog within another (a send from a dialog) leaves the timer to
    // the outer one.
    const bool running = backLogoTimer_->isActive();
    backLogoTimer_->stop();
    struct TRestore {
        QWidget* properties;
        bool shown;
        QTimer* timer;
        bool running;
        ~TRestore() {
            if (shown) properties->show();
            if (running) timer->start();
        }
    } restore{properties, shown, backLogoTimer_, running};
    dialog();
}

void TMainForm1::SetDateName1Click() {
    TDateNameEditForm form(this);
    if (!form.Execute()) return;
    const std::string name = form.FileName();
    form.Edit1->clear();
    if (name.empty()) {
        ShowError(LoadResStd(sNoDateNameFile));
        return;
    }
    TDateNameBlock block{};
    if (LoadDateNameFile(name, block) != 0) return;
    SignMenu().RunLegacyCommand(false, [&] {
        return SendLegacyAdjustCommand(*data_.sendLink, kAdjustDateNames, 0, std::string(block.begin(), block.end()));
    });
}

// ---------------------------------------------------------------- connection settings

void TMainForm1::UpdateConnectionMenu() {
    TSendingParts& s = *sending_;
    const TSend& link = *data_.sendLink;
    s.idItem->setText(tr("&ID: ") + Qs(ProgramData().SignIdList));
    s.baudItem->setText(tr("&Baud: ") + QString::number(link.GetBaudRate()));
    s.comItem->setText(tr("&Com: ") + QString::number(link.GetComPort()));
    s.internetItem->setText(tr("Interne&t : ") + Qs(link.GetInternetIP()) + " : " +
                            QString::number(link.GetInternetPort()));
    s.telItem->setText(Qs(LoadResStd(sTel) + link.telephone));
    s.useInternet->setChecked(link.useInternet);
    s.useModem->setChecked(link.useModem && !link.useInternet);
    s.directLink->setChecked(!link.useInternet && !link.useModem);
    for (QAction* a : {s.internetItem, s.telItem, s.comItem, s.baudItem}) a->setEnabled(true);
    if (link.useInternet) {
        s.telItem->setEnabled(false);
        s.comItem->setEnabled(false);
        s.baudItem->setEnabled(false);
    } else if (link.useModem) {
        s.internetItem->setEnabled(false);
    } else {
        s.internetItem->setEnabled(false);
        s.telItem->setEnabled(false);
    }
}

void TMainForm1::EditConnectionSettings() {
    const std::string stringsFile = data_.programFolder + "InitStr.txt";
    TComportEditForm& form = SignMenu().ComportEditor();
    form.ModemInitCheckBox->setChecked(data_.settings.userModemInitStr);
    form.Edit_InitStr->setMaxLength(static_cast<int>(kModemInitStringsSize));
    form.Edit_InitStr->setText(Qs(LoadModemInitStrings(stringsFile)));
    if (!form.Execute()) return;
    data_.settings.userModemInitStr = form.ModemInitCheckBox->isChecked();
    data_.settings.modemInitStrFile = stringsFile;
    SaveModemInitStrings(stringsFile, form.Edit_InitStr->text().toStdString());
    // The link's next dial uses them.
    ProgramData().UserModemInitStr = data_.settings.userModemInitStr;
    ProgramData().ModemInitStrFile = stringsFile;
    // The dialog stored the list and the link in signcomposer.ini and the
    // link object.
    {
        TIniFile ini(data_.SettingsFile());
        ProgramData().SignIdList = ini.ReadString("SIGN", "ID", "1");
        data_.settings.signIdList = ProgramData().SignIdList;
    }
    UpdateConnectionMenu();
    const std::vector<int32_t> ids = SignIds();
    WriteTransferSettings(ids.empty() ? -1 : ids.front());
}

void TMainForm1::TEL1Click() {
    // Cancel keeps the number: the menu command has nothing more to do.
    static_cast<void>(SignMenu().EditTelephone());
}

void TMainForm1::RunPortSearch() {
    TSend& link = *data_.sendLink;
    // The serial ports are searched here, in place of an outside tool: the
    // first port found becomes the link's port.
    const std::vector<int32_t> ports = ComPortSearch().Find(0, data_.SettingsFile());
    const int found = ports.empty() ? 0 : ports.front();
    if (found == 0) {
        ShowError(tr("No serial port found.").toStdString());
        return;
    }
    link.SetComPort(found);
    data_.settings.comPort = found;
    TIniFile ini(data_.SettingsFile());
    ini.WriteInteger("SIGN", "COMPORT", found);
    UpdateConnectionMenu();
}

// ---------------------------------------------------------------- password

void TMainForm1::MenuItemChangePasswordClick() {
    TPasswordForm form(this);
    int32_t hash = 0;
    if (!form.Execute(hash)) return;
    data_.settings.passwordHash = hash;
    data_.settings.passwordDamaged = false;
    TIniFile ini(data_.SettingsFile());
    ini.WriteInteger("EDITOR", "Password", hash);
}

// ---------------------------------------------------------------- log

void TMainForm1::ViewReport1Click() {
    formShowLog_->Memo1()->setPlainText(Qs(ReadComposerLog(data_.programFolder + "SIGNCOMPOSER.LOG")));
    formShowLog_->Execute();
}

// ---------------------------------------------------------------- sibling programs

bool TMainForm1::StartSiblingProgram(const char* name) {
    const std::string program = FindSiblingProgram(name, data_.programFolder);
    if (program.empty()) {
        ShowError(SiblingProgramMissingText(name));
        return false;
    }
    // The program works in the composer's program folder, where the
    // composer wrote what it needs.
    if (ProgramStarter()(Qs(program), {}, Qs(data_.programFolder))) return true;
    ShowError(tr("%1 cannot be started.").arg(Qs(program)).toStdString());
    return false;
}

void TMainForm1::MenuScheduleClick() {
    if (formatCommands_) FormatCommands().BFramePropertyForm().hide();
    const std::vector<int32_t> ids = SignIds();
    WriteTransferSettings(ids.empty() ? -1 : ids.front());
    static_cast<void>(StartSiblingProgram("signscheduler"));  // the command ends here; a failure to start was shown
}

void TMainForm1::Setup1Click() { SignMenu().ChooseScheduleFile(); }

void TMainForm1::EmptyAllClick() { SignMenu().ClearAllSchedules(); }

void TMainForm1::MenuItemManualDialClick() {
    // The window answers while the modem dials: closing the connect-status
    // window cancels the dial.
    RunPumpingEvents(*this, {}, [this] { data_.sendLink->DialAndHold(); });
    findChild<QAction*>("MenuItemManualDial")->setChecked(data_.sendLink->lineHeld);
}

void TMainForm1::Hangup1Click() {
    RunPumpingEvents(*this, {}, [this] { data_.sendLink->HangUp(); });
    findChild<QAction*>("MenuItemManualDial")->setChecked(false);
}

void TMainForm1::WriteGraphicCreatorSettings() {
    const int32_t mode = CurrentGeometry().colorMode == 253 ? 100 : CurrentGeometry().colorMode;
    WriteFileAtomic(data_.programFolder + "graphicmaker.dat", &mode, sizeof mode);
    TIniFile ini(data_.programFolder + "GRAPHICMAKER.INI");
    ini.WriteString("SYSTEM", "LANGUAGE", data_.languageName);
    ini.WriteBool("SYSTEM", "ImportEnabled", true);
}

void TMainForm1::MenuLogoEditClick() {
    WriteGraphicCreatorSettings();
    static_cast<void>(StartSiblingProgram("graphicmaker"));  // the command ends here; a failure to start was shown
}

void TMainForm1::Fonteditor1Click() {
    static_cast<void>(StartSiblingProgram("glyphbench"));  // the command ends here; a failure to start was shown
}

// ---------------------------------------------------------------- login

bool TMainForm1::RunStartupLogin() {
    loginDone_ = true;
    if (data_.settings.AsksLogin()) {
        // Made while the window waits for it, the login window stays usable.
        TLoginForm form(this);
        // A stored password that cannot be read opens to no password.
        const std::string refusal =
            data_.settings.passwordDamaged
                ? tr("The login password stored in %1 ([EDITOR] Password) is damaged, so no password opens "
                     "the composer. Restore that line from a copy of the file, or remove it and set the password "
                     "again.")
                      .arg(Qs(data_.SettingsFile()))
                      .toStdString()
                : std::string();
        if (!form.Execute(data_.settings.passwordHash, refusal)) {
            EndAfterRefusedLogin();
            return false;
        }
    }
    loginWait_.reset();
    if (closed_) return false;
    // The update check only once the login is answered. Without a source
    // there is nothing to check: the start goes on quietly.
    if (data_.prefs.autoUpdate && !UpdateSource().empty()) RunUpdate(true);
    return !closed_;
}

void TMainForm1::EndAfterRefusedLogin() {
    loginRefused_ = true;
    sending_->send->setEnabled(false);
    sending_->sendDefault->setEnabled(false);
    sending_->setupMenu->setEnabled(false);
    sending_->optionMenu->setEnabled(false);
    save1_->setEnabled(false);
    saveAs1_->setEnabled(false);
    for (const char* name : {"MenuSchedule", "ExportFiles1", "MenuItemChangePassword", "ChangeSize1"})
        findChild<QAction*>(name)->setEnabled(false);
    SignMenu().ScheduleEditor().SendBtn->setEnabled(false);
    // Nothing could change before the login: the program ends without a
    // question and writes nothing, the window taking nothing until it has
    // closed.
    loginWait_.reset();
    setEnabled(false);
    CloseWithoutQuestion(false);
}

void TMainForm1::CloseWithoutQuestion(bool save) {
    const winkit::TBusyScope closing(closing_);
    if (save) Shielded([this] { FormClose(); });
    close();
}

// ---------------------------------------------------------------- program update

std::string TMainForm1::UpdateSource() const {
    return Trim(TIniFile(data_.SettingsFile()).ReadString("PREFERENCE", "UPDATE_SOURCE", ""));
}

void TMainForm1::Update1Click() { RunUpdate(false); }

namespace {
// The SHA-256 of an installer that could not be started, kept so that the
// start's update check does not offer it again without a word.
constexpr const char* kUpdateNotStartedKey = "UPDATE_NOT_STARTED";
}  // namespace

void TMainForm1::RunUpdate(bool atStart) {
    TUpdater updater(UpdateSource(), data_.programFolder + "Update/");
    TInformationForm& info = InformationForm();
    int32_t code = 0;
    {
        // The window takes no command while the update is looked for and
        // downloaded; its information window stays usable (Cancel), and a
        // close waits for the end.
        const QString closeText = tr("The composer closes when the update has ended.");
        struct TCloseText {
            QString& text;
            const QString was;
            ~TCloseText() { text = was; }
        } saying{waitCloseText_, std::exchange(waitCloseText_, closeText)};
        const winkit::TWindowWait wait(*this, tr("the update"), {&info}, [this, closeText] {
            CloseAfterWait(closeText);
        });
        info.ClearCancel();
        info.onCancel = [&updater] { updater.Cancel(); };
        info.ShowStatus("Checking Updates...");
        code = updater.CheckUpdate("SIGNCOMPOSER", data_.versionText);
        if (code == 1 && atStart &&
            TIniFile(data_.SettingsFile()).ReadString("PREFERENCE", kUpdateNotStartedKey, "") == updater.Sha256()) {
            // The installer offered is the one that could not be started:
            // the start says so and goes on; Check for Updates tries again.
            info.hide();
            ReportMessage(tr("The update offered is the one whose installer could not be started before, so it is "
                             "not installed at start. Check for Updates in the Help menu tries it again.")
                              .toStdString(),
                          LoadResStd(sUpdate), TReportIcon::Warning);
            return;
        }
        if (code == 1) {
            info.ShowStatus(Format("Downloading upgrade file, size %u bytes..", updater.FileSize()));
            code = updater.DownloadFile();
        }
        info.onCancel = nullptr;
        if (code == 1 && info.Cancelled()) code = kUpdateCancelled;
        info.hide();
    }
    if (code != 1) {
        if (info.Cancelled()) code = kUpdateCancelled;
        ReportMessage(updater.ResultText(code), LoadResStd(sCheckUpdate), TReportIcon::Information);
        return;
    }
    // OK installs; Cancel, Escape and the title bar's X leave the composer
    // as it is, the installer kept in the update folder.
    if (AskQuestion(LoadResStd(sUpdateDownloaded), LoadResStd(sUpdate), TReportButtons::OkCancel) != TReportAnswer::Ok)
        return;
    {
        // Busy from the close question until the composer closes or stays.
        const winkit::TBusyScope busy(busy_);
        if (!FormCloseQuery()) return;
        // The installer replaces the sibling programs: the operator closes
        // the ones started from this composer first, each through its own
        // save question; nothing of theirs is ended from here.
        if (!SiblingProgramsClosed()) return;
        if (ProgramStarter()(Qs(updater.UpdateFileName()), {}, QDir::currentPath())) {
            Shielded([this] { TIniFile(data_.SettingsFile()).DeleteKey("PREFERENCE", kUpdateNotStartedKey); });
            CloseWithoutQuestion(true);
            return;
        }
    }
    // Nothing is installed: the composer stays open with its message, free
    // again, and the start's check does not offer this installer again
    // without a word.
    Shielded([&] { TIniFile(data_.SettingsFile()).WriteString("PREFERENCE", kUpdateNotStartedKey, updater.Sha256()); });
    ShowError(tr("The installer %1 could not be started, so the update is not installed. The composer stays "
                 "open.")
                  .arg(Qs(updater.UpdateFileName()))
                  .toStdString());
}

bool TMainForm1::SiblingProgramsClosed() {
    const struct {
        const char* name;
        QString caption;
    } siblings[] = {{"graphicmaker", tr("Nuvix Graphic Creator")}, {"glyphbench", tr("Nuvix Font Editor")}};
    for (;;) {
        QString running;
        for (const auto& sibling : siblings) {
            const std::string program = FindSiblingProgram(sibling.name, data_.programFolder);
            if (program.empty()) continue;
            for (pid_t pid : ProgramsRunningIn(program, data_.programFolder))
                running += tr("%1 (process %2)").arg(sibling.caption).arg(pid) + "\n";
        }
        if (running.isEmpty()) return true;
        const QString text = tr("The update replaces these programs, which still run:\n%1\nClose them, saving "
                                "their work, then click OK to install the update.")
                                 .arg(running);
        if (AskQuestion(text.toStdString(), LoadResStd(sUpdate), TReportButtons::OkCancel) != TReportAnswer::Ok)
            return false;
    }
}

TInformationForm& TMainForm1::InformationForm() {
    if (!sending_->informationForm) sending_->informationForm = new TInformationForm(this);
    return *sending_->informationForm;
}

// ---------------------------------------------------------------- hotkeys

namespace {
// The caption of a hotkey button in the program's language: the stored
// caption, with the express keys' default one translated.
QString HotkeyButtonCaption(const THotkeyItem& item, int slot, bool express) {
    const std::string caption = HotkeyCaption(item, slot, express);
    if (express && caption == kExpressDefaultCaption)
        return QCoreApplication::translate("TMainForm1", kExpressDefaultCaption);
    return Qs(caption);
}
}  // namespace

void TMainForm1::CreateHotkeyButtons() {
    TSendingParts& s = *sending_;
    s.hotkeys = LoadHotkeyFile(data_.programFolder + kHotkeysFile, kHotkeySlots, s.hotkeysDamage);
    s.expressKeys = LoadHotkeyFile(data_.programFolder + kExpressKeysFile, kExpressKeySlots, s.expressKeysDamage);
    s.hotkeysAsRead = s.hotkeys;
    s.expressKeysAsRead = s.expressKeys;
    auto* bar = new QToolBar(tr("Hotkey Tool"), this);
    bar->setObjectName("HotkeyTool");
    addToolBarBreak();
    addToolBar(bar);
    s.hotkeyPanel = bar;
    auto* panel = new QWidget(bar);
    panel->setObjectName("HotkeyPanel");
    bar->addWidget(panel);

    const int count = HotkeyPanelButtonCount(data_.prefs.maxHotkeys);
    int left = 5;
    int height = 0;
    for (int i = 0; i < count; ++i) {
        // A long caption shows its beginning, never its middle alone.
        auto* button = new THotkeyButton(panel);
        button->setObjectName(QString("HotkeyButton%1").arg(i));
        height = button->sizeHint().height();
        button->setGeometry(left, 3, 80, height);
        left += 80 + 5 + (i == 5 ? 20 : 0);
        s.hotkeyButtons.push_back(button);
        if (i == 5) {
            winkit::Connect(button, &QPushButton::clicked, this, [this] { Shielded([this] { MoreHotkeysClick(); }); });
            continue;
        }
        const bool express = i > 5;
        const int slot = express ? i - 6 : i;
        winkit::Connect(button, &QPushButton::clicked, this, [this, button, slot, express] {
            QMenu menu(this);
            menu.setObjectName(express ? "ExpressPopup" : "HotkeyPopup");
            QAction* send = menu.addAction(tr("&Send"));
            QAction* settings = menu.addAction(tr("S&ettings"));
            QAction* del = menu.addAction(tr("Delete"));
            QAction* interval = menu.addAction(tr("Interval"));
            interval->setVisible(false);
            menu.addAction(tr("Stop"))->setVisible(false);
            QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
            Shielded([&] {
                if (chosen == send) express ? ExpressSend(slot) : HotkeySend(slot);
                if (chosen == settings) HotkeySettings(slot, express);
                if (chosen == del) HotkeyDelete(slot, express);
                if (chosen == interval) HotkeyInterval(slot, express);
            });
        });
    }
    panel->setFixedSize(left, height + 6);
    bar->setVisible(data_.prefs.useHotkeys);
    s.hotkeyTool = new QAction(tr("&Hotkey Tool"), this);
    s.hotkeyTool->setObjectName("HotkeyTool1");
    s.hotkeyTool->setCheckable(true);
    s.hotkeyTool->setChecked(data_.prefs.useHotkeys);
    winkit::Connect(s.hotkeyTool, &QAction::toggled, this, [this](bool on) {
        sending_->hotkeyPanel->setVisible(on);
        Shielded([this, on] { TIniFile(data_.SettingsFile()).WriteBool("VIEW", "HOTKEY_TOOL", on); });
    });
    viewMenu_->addAction(s.hotkeyTool);
    SetUpHotkeyCaptions();
    RetranslateHotkeyButtons();
}

void TMainForm1::SetUpHotkeyCaptions() {
    TSendingParts& s = *sending_;
    for (size_t i = 0; i < s.hotkeyButtons.size() && i < 5; ++i) {
        const THotkeyItem& item = s.hotkeys.Get(static_cast<int>(i));
        s.hotkeyButtons[i]->setText(Qs(HotkeyPanelCaption(item, static_cast<int>(i))));
        s.hotkeyButtons[i]->setToolTip(Qs(ExtractNamePart(item.fileName)));
    }
    for (size_t i = 6; i < s.hotkeyButtons.size(); ++i) {
        const int slot = static_cast<int>(i - 6);
        const THotkeyItem& item = s.expressKeys.Get(slot);
        QPushButton* button = s.hotkeyButtons[i];
        button->setText(HotkeyButtonCaption(item, slot, true));
        button->setToolTip(Qs(ExtractNamePart(item.fileName)));
    }
}

void TMainForm1::RetranslateHotkeyButtons() {
    TSendingParts& s = *sending_;
    if (s.hotkeyTool != nullptr) s.hotkeyTool->setText(tr("&Hotkey Tool"));
    if (s.hotkeyButtons.size() > 5) {
        s.hotkeyButtons[5]->setText(LoadResString(sMore));
        s.hotkeyButtons[5]->setToolTip(LoadResString(sMoreHotkeys));
    }
    // Only the express keys' default caption is a word of the language;
    // the other captions stay as they are.
    for (size_t i = 6; i < s.hotkeyButtons.size(); ++i) {
        const int slot = static_cast<int>(i - 6);
        const THotkeyItem& item = s.expressKeys.Get(slot);
        if (HotkeyCaption(item, slot, true) == kExpressDefaultCaption)
            s.hotkeyButtons[i]->setText(HotkeyButtonCaption(item, slot, true));
    }
}

void TMainForm1::RefreshHotkeyCaptions() {
    // After the Hotkeys window: each button's caption and hint is the file
    // name of its message, else its number, as that window shows them.
    TSendingParts& s = *sending_;
    for (size_t i = 0; i < s.hotkeyButtons.size() && i < 5; ++i) {
        const QString caption = Qs(HotkeyFileCaption(s.hotkeys.Get(static_cast<int>(i)), static_cast<int>(i)));
        s.hotkeyButtons[i]->setText(caption);
        s.hotkeyButtons[i]->setToolTip(caption);
    }
}

bool TMainForm1::HotkeySend(int slot) {
    const std::string file = sending_->hotkeys.Get(slot).fileName;
    if (file.empty() || RefuseMissingKeyFile(file, file + LoadResStd(sNotExist))) return false;
    ClearLogList();
    if (IsLegacyMessageFile(file)) return SendLegacyHotkey(file);
    return SendMessageToSigns(file, FileSizeOf(file), file, PlayFileCommand(file));
}

bool TMainForm1::SendLegacyHotkey(const std::string& file) {
    // A message of the older kind goes over the legacy link into the
    // sign's first message slot, with its run sequence; the link's steps
    // go to the composer log.
    SetSendStart();
    const int64_t size = FileSizeOf(file);
    Shielded([&] { LogSendWithSize(file, size); });
    TLegacyOutcome outcome = TLegacyOutcome::Failed;
    backLogoTimer_->stop();
    RunOnLegacyLink(*this, [&] { outcome = SendLegacyHotkeyFile(*data_.sendLink, file); });
    backLogoTimer_->start();
    switch (outcome) {
        case TLegacyOutcome::Done:
            SetSendStatus(tr("Message successfully sent!"));
            Shielded([] { LogSend(LoadResStd(sMessageSendSuccess)); });
            return true;
        case TLegacyOutcome::Cancelled:
            SetSendStatus(tr("Cancelled by user..."));
            Shielded([&] { LogSendWithSize(file + " Cancelled by user...", size); });
            return false;
        case TLegacyOutcome::Failed:
            SetSendStatus(tr("Message not sent."));
            Shielded([&] { LogSendWithSize(file + " Message not sent.", size); });
            // What went wrong, sign by sign.
            ShowLogList();
            return false;
    }
    return false;
}

bool TMainForm1::RefuseMissingKeyFile(const std::string& file, const std::string& text) {
    if (FileExists(file)) return false;
    SetCommandStatus(tr("Message not sent."));
    // A folder or a FIFO under the name is there, but is no file.
    ShowError(NotRegularFile(file) ? NotRegularFileText(file) : text);
    return true;
}

bool TMainForm1::ExpressSend(int slot) {
    // The send log names the key's file, not the open message.
    const std::string file = sending_->expressKeys.Get(slot).fileName;
    return SendMessageFile(file, true, file);
}

void TMainForm1::HotkeySettings(int slot, bool express) {
    THotkeyItem& item = express ? sending_->expressKeys.Get(slot) : sending_->hotkeys.Get(slot);
    THotkeyInputForm form(this);
    const std::string ext = CurrentGeometry().MessageFileExt();
    form.SetFileFilter(tr("Nuvix Message Files") + Qs(Format(" (*%s)", ext.c_str())), Qs(ext.substr(1)));
    if (!form.Execute(item)) return;
    KeyListChanged(express);
    const size_t index = static_cast<size_t>(express ? slot + 6 : slot);
    if (!express && slot >= 5) return;
    if (index >= sending_->hotkeyButtons.size()) return;
    QPushButton* button = sending_->hotkeyButtons[index];
    button->setText(HotkeyButtonCaption(item, slot, express));
    button->setToolTip(Qs(ExtractNamePart(item.fileName)));
}

void TMainForm1::HotkeyInterval(int slot, bool express) {
    THotkeyItem& item = express ? sending_->expressKeys.Get(slot) : sending_->hotkeys.Get(slot);
    TForm1 form(this);
    form.UpDown1->setValue(std::max(0, item.interval - 1));
    if (!form.Execute()) return;
    item.interval = form.UpDown1->value() + 1;
    KeyListChanged(express);
}

void TMainForm1::HotkeyDelete(int slot, bool express) {
    THotkeyItem& item = express ? sending_->expressKeys.Get(slot) : sending_->hotkeys.Get(slot);
    item.fileName.clear();
    if (express) item.hint.clear();
    KeyListChanged(express);
    const size_t index = static_cast<size_t>(express ? slot + 6 : slot);
    if ((!express && slot >= 5) || index >= sending_->hotkeyButtons.size()) return;
    QPushButton* button = sending_->hotkeyButtons[index];
    button->setText(express ? HotkeyButtonCaption(item, slot, true) : QString::number(slot + 1));
}

void TMainForm1::SaveSendingState() {
    const TSend& link = *data_.sendLink;
    data_.settings.useModem = link.useModem;
    data_.settings.useInternet = link.useInternet;
    data_.settings.tel = link.telephone;
    // A key file read in part stays as it is until a key of its list is
    // changed; one whose keys did not change is not written again.
    Shielded([this] {
        TSendingParts& s = *sending_;
        const auto save = [this](const char* file, const THotkeys& keys, const THotkeys& asRead,
                                 const std::string& damage) {
            const std::string path = data_.programFolder + file;
            if (!damage.empty() || (keys == asRead && !FindFileNoCase(path).empty())) return;
            SaveHotkeyFile(path, keys);
        };
        save(kHotkeysFile, s.hotkeys, s.hotkeysAsRead, s.hotkeysDamage);
        save(kExpressKeysFile, s.expressKeys, s.expressKeysAsRead, s.expressKeysDamage);
    });
}

void TMainForm1::KeyListChanged(bool express) {
    (express ? sending_->expressKeysDamage : sending_->hotkeysDamage).clear();
}

std::string TMainForm1::StartDamageText() const {
    // What of the start-up files could not be read whole: what was whole is
    // used, and the files stay as they are until the user changes what
    // they hold.
    std::string text;
    for (const std::string& damage : {sending_->hotkeysDamage, sending_->expressKeysDamage,
                                      data_.settings.brightnessTableDamage})
        if (!damage.empty()) text += damage + "\n";
    if (text.empty()) return text;
    return text + "\n" +
           tr("What was whole is used. These files are kept as they are until you change the keys or the "
              "brightness table they hold.")
               .toStdString();
}

// ---------------------------------------------------------------- export

void TMainForm1::ExportFiles1Click() {
    auto& frames = MessageDocument().frames;
    EditorState().Compile();
    if (frames.size() == 1 && frames[0]->IsEmpty()) {
        ShowError(LoadResStd(sNoDataInFrame2));
        return;
    }
    PurgeUnusedBackLogos();
    TExportFileForm form(data_.currentFileName, data_.sendLink->GetLinkSettings(), this);
    form.Execute();
    // The status line says what became of the last export, not what an
    // earlier send or command did.
    if (!form.Ran()) return;
    switch (form.End()) {
        case TExportFileForm::TEnd::Exported: SetCommandStatus(tr("Message exported.")); break;
        case TExportFileForm::TEnd::Cancelled: SetCommandStatus(tr("Export cancelled.")); break;
        case TExportFileForm::TEnd::NotComplete: SetCommandStatus(tr("Export not complete.")); break;
    }
}

// ---------------------------------------------------------------- preferences

void TMainForm1::Preference1Click() {
    TPreferenceSettings& p = data_.prefs;
    TPrefForm form(this);
    // "Function" changes a copy: Cancel keeps the line functions as they were.
    std::array<std::string, 24> lineFunctions = p.lineFunctions;
    form.lineFunctions = &lineFunctions;
    form.Edit1->setText(Qs(p.lastMsgDir));
    form.CheckBoxConnect->setChecked(p.useConnectFromFile);
    form.CheckBoxFunc->setChecked(p.useDefaultFunction);
    form.CheckBoxUpdate->setChecked(p.autoUpdate);
    form.EnableHotkeys->setChecked(p.useHotkeys);
    form.CSpinEdit1->setValue(p.maxHotkeys);
    form.UpDownLine->setMaximum(24);
    form.UpDownLine->setValue(prefLine_);
    const int result = form.Execute(ProgramData().SignLines);
    prefLine_ = form.UpDownLine->value();
    if (result != QDialog::Accepted) return;
    // A message folder that does not exist is refused, with a word; the
    // other settings are taken.
    const std::string folder = form.Edit1->text().toStdString();
    if (folder.empty() || DirectoryExists(folder))
        p.lastMsgDir = folder;
    else
        ShowError(tr("The message folder %1 does not exist, so it is not taken: File > Open stays in %2.")
                      .arg(Qs(folder), Qs(p.lastMsgDir))
                      .toStdString());
    p.lineFunctions = lineFunctions;
    p.useDefaultFunction = form.CheckBoxFunc->isChecked();
    p.useConnectFromFile = form.CheckBoxConnect->isChecked();
    p.autoUpdate = form.CheckBoxUpdate->isChecked();
    TIniFile ini(data_.SettingsFile());
    ini.WriteString("PREFERENCE", "MESSAGEDIR", p.lastMsgDir);
    ini.WriteBool("PREFERENCE", "USE_CONNECT_FROM_FILE", p.useConnectFromFile);
    ini.WriteBool("PREFERENCE", "USE_DEFAULT_FUNCTION", p.useDefaultFunction);
    ini.WriteBool("PREFERENCE", "AUTO_UPDATE", p.autoUpdate);
    for (int n = 1; n <= ProgramData().SignLines && n <= 24; ++n)
        ini.WriteString("PREFERENCE", Format("LINE%d_FUNC", n), p.lineFunctions[static_cast<size_t>(n - 1)]);
    p.useHotkeys = form.EnableHotkeys->isChecked();
    p.maxHotkeys = form.CSpinEdit1->value();
    ini.WriteBool("PREFERENCE", "USE_HOTKEYS", p.useHotkeys);
    ini.WriteInteger("PREFERENCE", "MAX_NUMBER_HOTKEYS", p.maxHotkeys);
    sending_->hotkeyTool->setChecked(p.useHotkeys);
    sending_->hotkeyPanel->setVisible(p.useHotkeys);
    ArrangeFrames();
}

void TMainForm1::MoreHotkeysClick() {
    TMoreHotkeysForm form(this);
    form.onSend = [this](int slot) {
        // This window names a missing file in its own words.
        const std::string file = sending_->hotkeys.Get(slot).fileName;
        if (!file.empty() && RefuseMissingKeyFile(file, tr("File \"%1\" does not exist...").arg(Qs(file)).toStdString()))
            return;
        // The status line says whether the hotkey's message was sent.
        Shielded([this, slot] { static_cast<void>(HotkeySend(slot)); });
    };
    form.onSettings = [this, &form](int slot) {
        Shielded([this, slot] { HotkeySettings(slot, false); });
        form.UpdateCaption(slot);
    };
    form.onDelete = [this, &form](int slot) {
        sending_->hotkeys.Get(slot).fileName.clear();
        KeyListChanged(false);
        form.UpdateCaption(slot);
    };
    form.Execute(sending_->hotkeys, data_.prefs.maxHotkeys);
    RefreshHotkeyCaptions();
}
