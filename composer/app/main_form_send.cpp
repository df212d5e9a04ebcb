// The main window's road to the signs: Send and Send as Default Message.
// Every send goes through the transfer library, once per ID of the
// sign-ID list, after the hand-over file was written for that ID.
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
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/user_file.h"
#include "base/serial_device.h"
#include "base/stream.h"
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
#include "composer/signdialogs/hotkey_input_form.h"
#include "composer/signdialogs/hotkey_interval_form.h"
#include "composer/signdialogs/information_form.h"
#include "composer/settings/sibling_programs.h"
#include "composer/signdialogs/sign_menu.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_send.h"
#include "winkit/button_role.h"
#include "winkit/window_wait.h"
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
#include "signlink/command_file.h"
#include "signlink/file_helpers.h"
#include "signlink/legacy_commands.h"
#include "signlink/legacy_link.h"
#include "signlink/schedlink_api.h"
#include "signlink/send_log.h"
#include "signlink/sign_ids.h"
#include "signlink/sign_utils.h"
#include "signlink/transfer_log.h"
#include "transfer/send_files.h"
#include "winkit/guarded_connect.h"
#include "winkit/window_wait.h"

namespace {

// The property that keeps an item's English text.
constexpr const char* kSourceText = "sourceText";

// The result of a send that some signs did not take, for the send log.
std::string NotSentLogText(const std::vector<int32_t>& failed) {
    std::string ids;
    for (int32_t id : failed) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    return (failed.size() == 1 ? "Message not sent to sign ID " : "Message not sent to sign IDs ") + ids;
}

}  // namespace

TProgramStarter& ProgramStarter() {
    static TProgramStarter starter = [](const QString& program, const QStringList& arguments,
                                        const QString& folder) {
        return QProcess::startDetached(program, arguments, folder);
    };
    return starter;
}

// ---------------------------------------------------------------- set-up

void TMainForm1::CreateSendingMenus() {
    sending_ = new TSendingParts(this);
    TSendingParts& s = *sending_;
    TSend& link = *data_.sendLink;
    link.useModem = data_.settings.useModem;
    link.useInternet = data_.settings.useInternet;
    link.telephone = data_.settings.tel;
    link.internetAck = data_.settings.internetAck;
    link.wakeupResponse = data_.settings.wakeupResponse;
    {
        TIniFile ini(data_.SettingsFile());
        LoadLoginHashKey(ini);
    }

    // The composer log: every line of the links also goes to SIGNCOMPOSER.LOG.
    const std::string logPath = data_.programFolder + "SIGNCOMPOSER.LOG";
    // A line the log file does not take is lost: the log never stops the
    // work it records.
    SetLogSink([logPath](const std::string& line) { static_cast<void>(AppendToLogFile(logPath, line)); });
    // Written in the program's language.
    SetLogTextTranslator(LinkLogText);
    // The lines of this run are shown by the Sign menu's "View Log" window.
    // The sign dialogs send to every sign of the list through this window.
    SignListSend() = [this](int32_t kind, const std::string& path) { return SendFileToSigns(kind, path); };
    // The readings and the sends to one sign go to the sign the Setup menu
    // names: the hand-over file is written for it first, as before a send.
    SignIdPreparation() = [window = QPointer<TMainForm1>(this)](int32_t signId) {
        if (window) window->WriteTransferSettings(signId);
    };
    // The network, MAC and firmware dialogs send once, with their result
    // in the status line.
    const auto told = [window = QPointer<TMainForm1>(this)](bool sent) {
        if (window) window->SetCommandStatus(sent ? tr("Command sent to the sign.") : tr("Command not sent."));
        return sent;
    };
    SingleSignSend() = [told](int32_t kind, const std::string& path) { return told(SendQelFile(kind, path) != 0); };
    SingleSignSendWithCommand() = [told](const std::string& path, const std::string& commandFile) {
        return told(SendQelFileWithCommand(path, commandFile) != 0);
    };

    // Items keep their English text, so that a change of language can
    // translate them again.
    auto item = [this](QMenu* menu, const char* text, const char* name, std::function<void()> run) {
        QAction* a = menu->addAction(tr(text));
        a->setProperty(kSourceText, QString::fromUtf8(text));
        a->setObjectName(name);
        // A command given while the window waits (a second request from a
        // timer or another window) starts nothing: the wait goes on alone.
        winkit::Connect(a, &QAction::triggered, this, [this, run] {
            if (!winkit::TWindowWait::Running(*this)) Shielded(run);
        });
        return a;
    };

    // Command
    s.commandMenu = new QMenu(tr("&Command"), this);
    s.commandMenu->setProperty(kSourceText, QStringLiteral("&Command"));
    menuBar()->insertMenu(helpMenu_->menuAction(), s.commandMenu);
    s.commandMenu->setObjectName("Command1");
    s.send = item(s.commandMenu, QT_TR_NOOP("&Send"), "MenuItemGotoSign", [this] { MenuItemGotoSignClick(); });
    s.sendDefault = item(s.commandMenu, QT_TR_NOOP("Send as &Default Message"), "SendtoSignasDefaultMessage1",
                         [this] { SendtoSignasDefaultMessage1Click(); });
    s.commandMenu->addSeparator();
    item(s.commandMenu, QT_TR_NOOP("Sche&dule Messages"), "MenuSchedule", [this] { MenuScheduleClick(); });
    s.commandMenu->addSeparator();
    auto kindItem = [this, &item](QMenu* menu, const char* text, const char* name, int32_t kind, bool visible) {
        // The command ends with the send; the status line says whether it was sent.
        QAction* a = item(menu, text, name, [this, kind] { static_cast<void>(SendFileToSigns(kind)); });
        a->setVisible(visible);
    };
    kindItem(s.commandMenu, QT_TR_NOOP("Get Play Information"), "GetFilePlayingInformation1", taPlayInfo, false);
    kindItem(s.commandMenu, QT_TR_NOOP("Set Sign Date and &Time"), "SetSignDateTime1", taSetTimeDate, false);
    kindItem(s.commandMenu, QT_TR_NOOP("Set Sign Soft &ID"), "SetSignID1", taSetSoftSignId, true);
    kindItem(s.commandMenu, QT_TR_NOOP("Sign Image Vie&wer"), "GetSignPlayingImage1", taSignViewer, true);
    kindItem(s.commandMenu, QT_TR_NOOP("Set Debug Mode"), "SetDebugMode1", taLedDebug, false);
    kindItem(s.commandMenu, QT_TR_NOOP("Get Sign Information"), "GetSingInformation1", taSignInfoReport, true);
    // The tool bar's button for the same command.
    {
        standardTool_->addSeparator();
        auto* info = new QToolButton(this);
        info->setObjectName("SpeedButton16");
        info->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        info->setFocusPolicy(Qt::NoFocus);
        info->setToolTip(tr("Get Sign Information"));
        QAction* getInformation = findChild<QAction*>("GetSingInformation1");
        winkit::Connect(info, &QToolButton::clicked, getInformation, &QAction::trigger);
        standardTool_->addWidget(info);
    }
    kindItem(s.commandMenu, QT_TR_NOOP("Remote File Manager"), "RemoteFileManager1", taRemoteFiles, true);
    kindItem(s.commandMenu, QT_TR_NOOP("Remote Schedule Manager"), "RemoteScheduleManager1", taRemoteSchedules, true);
    // The sign dialogs: their items are made by the sign menu and live here.
    TSignMenu& signs = SignMenu();
    signs.aroundDialog = [this](const std::function<void()>& dialog) { AroundSignDialog(dialog); };
    // The "&Sign" menu's "Communication Settings" is the Setup menu's.
    signs.connectionSettings = [this] { EditConnectionSettings(); };
    signs.onLinkChanged = [this] { UpdateConnectionMenu(); };
    signs.onResult = [this](const QString& result) { SetCommandStatus(result); };
    auto place = [&signs](QMenu* menu, const char* name) {
        QAction* a = signs.Item(name);
        signs.Menu()->removeAction(a);
        menu->addAction(a);
        return a;
    };
    s.commandMenu->addSeparator();
    place(s.commandMenu, "SetOnOffSchedule1");
    place(s.commandMenu, "SetRebootSchedule1");
    place(s.commandMenu, "SetBrightnessLimiter1");
    s.advancedMenu = s.commandMenu->addMenu(tr("Advanced Command"));
    s.advancedMenu->setProperty(kSourceText, QStringLiteral("Advanced Command"));
    s.advancedMenu->setObjectName("AdvancedCommand1");
    QMenu* adv = s.advancedMenu;
    item(adv, QT_TR_NOOP("Set &Full Brightness"), "FullBrightness1", [this] {
        TCommandFile file;
        file.SetBrightness(100);
        static_cast<void>(SendCommandFile(file));  // the command ends here; the status line says whether it was sent
    });
    item(adv, QT_TR_NOOP("Set &Brightness Level"), "DirectAdjustBrightness1", [this] { DirectAdjustBrightness1Click(); });
    place(adv, "Brightnessschedule1");
    item(adv, QT_TR_NOOP("Set Auto Brightness by &Photocell"), "byPhotocell1", [this] {
        TCommandFile file;
        file.AutoBrightness();
        static_cast<void>(SendCommandFile(file));  // the command ends here; the status line says whether it was sent
    });
    item(adv, QT_TR_NOOP("&Adjust Temperature"), "AdjustTemperature1", [this] { AdjustTemperature1Click(); });
    adv->addSeparator();
    item(adv, QT_TR_NOOP("Send &Variables"), "SendVariables2",
         [this] { AroundSignDialog([this] { SignMenu().SendVariables(); }); });
    adv->addSeparator();
    place(adv, "NetConfig1");
    s.setSignMac = place(adv, "SetSignMACAddress1");
    s.setSignMac->setVisible(data_.settings.setSignSize);
    place(adv, "UpdateSign1");
    adv->addSeparator();
    item(adv, QT_TR_NOOP("Delete files not in schedule"), "Deletefilesnotinschedule1", [this] {
        if (AskQuestion(tr("Delete every file on the sign that no schedule plays?").toStdString(),
                        LoadResStd(sWarning), TReportButtons::YesNo) != TReportAnswer::Yes)
            return;
        TCommandFile file;
        file.DeleteUnusedFiles();
        static_cast<void>(SendCommandFile(file));  // the command ends here; the status line says whether it was sent
    });
    s.setSignSize = item(adv, QT_TR_NOOP("Set Sign Size"), "MenuItemSetSignSize", [this] { MenuItemSetSignSizeClick(); });
    s.setSignSize->setVisible(data_.settings.setSignSize);
    QAction* erase = item(adv, QT_TR_NOOP("Format SD Card  &&  Reboot"), "MenuItemEraseNANDFlash", [this] {
        if (AskQuestion(LoadResStd(sEraseNand), LoadResStd(sWarning), TReportButtons::YesNo) != TReportAnswer::Yes)
            return;
        TCommandFile file;
        file.EraseStorage();
        static_cast<void>(SendCommandFile(file, LoadResStd(sFormatSD)));  // the command ends here; the status line says whether it was sent
    });
    // The sign's installer commands show together, with [SIGN] SetSignSize.
    erase->setVisible(data_.settings.setSignSize);
    item(adv, QT_TR_NOOP("Reboot Sign"), "RebootSign1", [this] {
        if (AskQuestion(tr("Restart the sign now? It shows nothing until it has started again.").toStdString(),
                        LoadResStd(sWarning), TReportButtons::YesNo) != TReportAnswer::Yes)
            return;
        TCommandFile file;
        file.Reboot();
        static_cast<void>(SendCommandFile(file, "Reboot Sign..."));  // the command ends here; the status line says whether it was sent
    });

    // Setup
    s.setupMenu = new QMenu(tr("&Setup"), this);
    s.setupMenu->setProperty(kSourceText, QStringLiteral("&Setup"));
    menuBar()->insertMenu(helpMenu_->menuAction(), s.setupMenu);
    s.setupMenu->setObjectName("Setup1");
    s.idItem = item(s.setupMenu, "", "ID1", [this] { EditConnectionSettings(); });
    s.baudItem = item(s.setupMenu, "", "Baud1", [this] { EditConnectionSettings(); });
    s.comItem = item(s.setupMenu, "", "Com1", [this] { EditConnectionSettings(); });
    s.internetItem = item(s.setupMenu, "", "MenuItemInternetIP", [this] { EditConnectionSettings(); });
    s.telItem = item(s.setupMenu, "", "TEL1", [this] { TEL1Click(); });
    s.setupMenu->addSeparator();
    auto linkKind = [this](bool internet, bool modem) {
        TSend& link = *data_.sendLink;
        const bool wasInternet = link.useInternet, wasModem = link.useModem;
        link.useInternet = internet;
        link.useModem = modem;
        UpdateConnectionMenu();
        // A modem needs its number: without one the link stays as it was.
        if (modem && !SignMenu().EditTelephone()) {
            link.useInternet = wasInternet;
            link.useModem = wasModem;
            UpdateConnectionMenu();
            return;
        }
        EditConnectionSettings();
    };
    s.directLink = item(s.setupMenu, QT_TR_NOOP("Direct Link (RS232, 485 or others)"), "MenuItemDirectLink",
                        [linkKind] { linkKind(false, false); });
    s.useInternet = item(s.setupMenu, QT_TR_NOOP("Use Internet&"), "MenuItemUseInternet", [linkKind] { linkKind(true, false); });
    s.useModem = item(s.setupMenu, QT_TR_NOOP("&Use Telephone modem"), "MenuItemUseModem", [linkKind] { linkKind(false, true); });
    for (QAction* a : {s.directLink, s.useInternet, s.useModem}) a->setCheckable(true);
    QAction* search = item(s.setupMenu, QT_TR_NOOP("&Search Com Port"), "AutoConfiguration1", [this] { RunPortSearch(); });
    search->setVisible(false);
    QAction* dial = item(s.setupMenu, QT_TR_NOOP("&Manual Dial"), "MenuItemManualDial", [this] { MenuItemManualDialClick(); });
    dial->setCheckable(true);
    dial->setVisible(false);
    item(s.setupMenu, QT_TR_NOOP("&Hangup"), "Hangup1", [this] { Hangup1Click(); })->setVisible(false);
    s.setupMenu->addSeparator();
    item(s.setupMenu, QT_TR_NOOP("&Change Password"), "MenuItemChangePassword", [this] { MenuItemChangePasswordClick(); });

    QAction* prefs = new QAction(tr("&Preferences"), this);
    prefs->setProperty(kSourceText, QStringLiteral("&Preferences"));
    prefs->setObjectName("Preference1");
    winkit::Connect(prefs, &QAction::triggered, this, [this] { Shielded([this] { Preference1Click(); }); });
    editMenu_->addSeparator();
    editMenu_->addAction(prefs);

    // Export and the sibling programs of the File menu.
    fileMenu_->addSeparator();
    winkit::MarkButtonRole(*item(fileMenu_, QT_TR_NOOP("Export Files"), "ExportFiles1", [this] { ExportFiles1Click(); }),
                           winkit::TButtonRole::WritesUserFile);
    item(fileMenu_, QT_TR_NOOP("Nuvix Graphic Creator"), "PelkGraphicCreator1", [this] { MenuLogoEditClick(); });
    item(fileMenu_, QT_TR_NOOP("Nuvix Message Scheduler"), "Pelk1", [this] { MenuScheduleClick(); });
    item(fileMenu_, QT_TR_NOOP("Nuvix Font Editor"), "PelkFontEditor1", [this] { Fonteditor1Click(); });

    // The hidden Option menu: "View Report" shows the whole composer log.
    s.optionMenu = new QMenu(tr("&Option"), this);
    s.optionMenu->setProperty(kSourceText, QStringLiteral("&Option"));
    s.optionMenu->setObjectName("Option1");
    item(s.optionMenu, QT_TR_NOOP("&Set Date Name"), "SetDateName1", [this] { SetDateName1Click(); });
    place(s.optionMenu, "SendVariables1");
    item(s.optionMenu, QT_TR_NOOP("&Direct adjust"), "Directadjust1", [this] { DirectAdjustBrightness1Click(); });
    item(s.optionMenu, QT_TR_NOOP("by &Time-of-day"), "byTimeofday1", [this] { SignMenu().TimeOfDayBrightness(); });
    item(s.optionMenu, QT_TR_NOOP("View Report"), "ViewReport1", [this] { ViewReport1Click(); });

    QAction* update = item(helpMenu_, QT_TR_NOOP("&Check for Updates"), "Update1", [this] { Update1Click(); });
    update->setVisible(false);

    auto* sendButton = new QToolButton(this);
    sendButton->setObjectName("GotoSignBtn");
    sendButton->setText(tr("Send"));
    sendButton->setToolTip(tr("Send to the Sign"));
    winkit::Connect(sendButton, &QToolButton::clicked, this, [this] { Shielded([this] { MenuItemGotoSignClick(); }); });
    standardTool_->addWidget(sendButton);

    CreateHotkeyButtons();

    s.sendStart = new QLabel(this);
    s.sendStart->setObjectName("LabelSendStart");
    statusBar()->addPermanentWidget(s.sendStart);
    s.sendStatus = new QLabel(this);
    s.sendStatus->setObjectName("LabelSendStatus");
    statusBar()->addPermanentWidget(s.sendStatus);
    UpdateConnectionMenu();
}

void TMainForm1::RetranslateSendingMenus() {
    for (QAction* a : findChildren<QAction*>()) {
        const QString source = a->property(kSourceText).toString();
        if (!source.isEmpty()) a->setText(tr(source.toUtf8().constData()));
    }
    for (QMenu* m : findChildren<QMenu*>()) {
        const QString source = m->property(kSourceText).toString();
        if (!source.isEmpty()) m->setTitle(tr(source.toUtf8().constData()));
    }
    if (auto* send = findChild<QToolButton*>("GotoSignBtn")) {
        send->setText(tr("Send"));
        send->setToolTip(tr("Send to the Sign"));
    }
    RetranslateHotkeyButtons();
    UpdateConnectionMenu();
    UpdateSetSignSizeCaption();
}

// ---------------------------------------------------------------- sending

void TMainForm1::MenuItemGotoSignClick() {
    const int32_t list = EffectiveScheduleIndex(data_.settings.scheduleIndex);
    PurgeUnusedBackLogos();
    // The command ends here; the send said whether the sign took it.
    static_cast<void>(SendCurrentMessage(TemporaryMessageName(list) + CurrentGeometry().MessageFileExt()));
    RepaintAllFrames();
}

void TMainForm1::SendtoSignasDefaultMessage1Click() {
    PurgeUnusedBackLogos();
    // The command ends here; the send said whether the sign took it.
    static_cast<void>(SendCurrentMessage(kDefaultMessageName + CurrentGeometry().MessageFileExt()));
    RepaintAllFrames();
}

bool TMainForm1::SendCurrentMessage(const std::string& sentName) {
    auto& frames = MessageDocument().frames;
    EditorState().Compile();
    if (frames.size() == 1 && frames[0]->IsEmpty()) {
        SetCommandStatus(tr("Message not sent."));
        ShowError(LoadResStd(sNoDataInFrame));
        return false;
    }
    // The working copy lies, under the name the sign receives, in a folder
    // of this send's own, removed with it: another run or program in the
    // program folder never sends it nor has its own copy written over, and
    // no message the operator keeps there is ever written over.
    const QTemporaryDir own(Qs(data_.programFolder) + "~sendXXXXXX");
    if (!own.isValid()) {
        ShowSendFailure(tr("The message cannot be sent: no working folder can be made in %1.")
                            .arg(Qs(data_.programFolder))
                            .toStdString());
        return false;
    }
    const std::string fileName = IncludeTrailingPathDelimiter(own.path().toStdString()) + sentName;
    const winkit::TBusyScope busy(busy_);
    MessageDocument().PurgeUnused();
    const std::vector<std::string> missing = MissingMessageFiles();
    if (!missing.empty()) {
        std::string text = tr("The message cannot be sent: these files it shows cannot be found:").toStdString();
        for (const std::string& path : missing) text += "\n" + path;
        ShowSendFailure(text);
        return false;
    }
    SaveMessageFile(fileName, data_.sendLink->GetLinkSettings());
    // The files it needs on the sign, as the send finds them.
    const TScheduleFiles listed = ListComposerMessageFiles(kMessageSend, fileName, data_.programFolder,
                                                           HandOverFilePath(data_.currentFileName, data_.newFileName));
    if (!listed.Missing.empty()) {
        std::string text = tr("The message cannot be sent: these files it shows cannot be found:").toStdString();
        for (const std::string& path : listed.Missing) text += "\n" + path;
        ShowSendFailure(text);
        return false;
    }
    if (listed.Clashes()) {
        ShowSendFailure(tr("The message cannot be sent: %1 and %2 have the same name, and the sign can hold only "
                           "one of them: rename one of the files.")
                            .arg(Qs(listed.Clash), Qs(listed.ClashWith))
                            .toStdString());
        return false;
    }
    return SendMessageFile(fileName, false, data_.currentFileName);
}

std::vector<std::string> TMainForm1::MissingMessageFiles() {
    EMessageDocument& doc = MessageDocument();
    std::vector<std::string> missing;
    auto note = [&missing](const std::string& path) {
        if (std::find(missing.begin(), missing.end(), path) == missing.end()) missing.push_back(path);
    };
    // Pictures travel in the message's file container: the item of this
    // very path, or the file read from disk now.
    auto embedded = [&doc](const std::string& path) {
        const TFileContainerItem* item = doc.container.FindItem(path);
        return (item != nullptr && item->name == UpperCase(path)) || doc.container.AddFile(path) >= 0;
    };
    for (int32_t slot = 0; slot < kLogoSlotCount; ++slot)
        if (const ELogoFile* logo = doc.logos.File(slot); logo != nullptr && !embedded(logo->path)) note(logo->path);
    // An animation kept in its own file, and a video, go to the sign as
    // their own files: the send's list of the message's files names those.
    for (int a = 0; a < doc.animations.SlotCount(); ++a) {
        const ANIMA* anim = doc.animations.Items(a);
        if (anim == nullptr || !anim->fileName.empty()) continue;
        for (const auto& step : anim->steps)
            if (!embedded(step->path)) note(step->path);
    }
    return missing;
}

void TMainForm1::SetSendStatus(const QString& text) {
    sending_->sendStatus->setText(text.isEmpty() ? QString() : QTime::currentTime().toString("hh:mm:ss") + "  " + text);
}

void TMainForm1::SetCommandStatus(const QString& text) {
    sending_->sendStart->clear();
    SetSendStatus(text);
}

void TMainForm1::SetSendStart() {
    // The start keeps its time beside the result, which is emptied until the
    // send ends.
    sending_->sendStart->setText(QTime::currentTime().toString("hh:mm:ss") + Qs(LoadResStd(sStartSendMessage)));
    sending_->sendStatus->clear();
}

void TMainForm1::ShowSendFailure(const std::string& text) {
    SetCommandStatus(Qs(text).section('\n', 0, 0));
    Shielded([&text] { LogSend(text); });
    ShowError(text);
}

bool TMainForm1::SendMessageFile(const std::string& fileName, bool clearBoth, const std::string& logName) {
    const winkit::TBusyScope busy(busy_);
    if (fileName.empty() || RefuseMissingKeyFile(fileName, fileName + LoadResStd(sNotExist))) return false;
    const TSend& link = *data_.sendLink;
    const std::string linkError = LinkCheckText(link.useModem, link.telephone, link.useInternet,
                                                link.GetInternetIP(), link.GetInternetPort(), false);
    if (!linkError.empty()) {
        SetCommandStatus(tr("Message not sent."));
        ShowError(linkError);
        return false;
    }
    const int64_t size = FileSizeOf(fileName);
    if (size > data_.settings.MaxMessageSize()) {
        const std::string text =
            Format(LoadResStd(sMessageTooLarge).c_str(), static_cast<int>(data_.settings.MaxMessageSize() / 1024));
        SetCommandStatus(tr("Message not sent."));
        Shielded([&] { LogSend(text); });
        ShowError(text);
        return false;
    }
    ClearLogList();
    return SendMessageToSigns(logName, size, fileName,
                              PlayListCommand(fileName, data_.settings.scheduleIndex, clearBoth));
}

bool TMainForm1::SendMessageToSigns(const std::string& logName, int64_t size, const std::string& fileName,
                                    const TCommandFile& command) {
    // A file that is no whole message (another kind of file under its
    // name, one cut short or damaged) is not sent: the sign could not play
    // it, and would be left with it as its only message.
    if (!ListComposerMessageFiles(kMessageSend, fileName, data_.programFolder, ExtractFilePath(fileName)).Bad.empty()) {
        ShowSendFailure(NotValidMessageText(fileName));
        return false;
    }
    // The command goes in a file of this send's own, which the sign
    // receives as "Control.cmd": the folder's "Control.cmd", which another
    // run may be sending, is neither sent nor written.
    QTemporaryFile own;
    if (!WriteOwnCommandFile(own, command, std::string())) {
        SetCommandStatus(tr("Message not sent."));
        return false;
    }
    SetSendStart();
    Shielded([&] { LogSendWithSize(logName, size); });

    bool served = false;
    std::vector<int32_t> failed;
    bool allSent = false;
    try {
        allSent = ServeEverySign(taSendFile, fileName, served, &failed, own.fileName().toStdString());
    } catch (...) {
        // A send that ended on an error (the settings handed over could not
        // be written) is not left saying it has started.
        SetSendStatus(tr("Message not sent."));
        throw;
    }
    if (!served) {
        sending_->sendStatus->setText(QTime::currentTime().toString("hh:mm:ss") + "  " + tr("Message not sent."));
        ShowError(LoadResStd(sWrongId));
        Shielded([] { LogSend(LoadResStd(sWrongId2)); });
        return false;
    }
    if (!allSent) {
        sending_->sendStatus->setText(QTime::currentTime().toString("hh:mm:ss") + "  " + tr("Message not sent."));
        // The send log tells what became of the send, as the window does.
        Shielded([&] { LogSendWithSize(logName + " " + NotSentLogText(failed), size); });
        return false;
    }
    sending_->sendStatus->setText(QTime::currentTime().toString("hh:mm:ss") + "  " + tr("Message successfully sent!"));
    Shielded([] { LogSend(LoadResStd(sMessageSendSuccess)); });
    return true;
}

void TMainForm1::WriteTransferSettings(int32_t signId) {
    const TSend& link = *data_.sendLink;
    const TSignGeometry g = CurrentGeometry();
    const TProgramData& pd = ProgramData();
    TTransferValues v;
    v.useModem = link.useModem;
    v.tel = link.telephone;
    v.useInternet = link.useInternet;
    v.targetIP = link.GetInternetIP();
    v.internetPort = link.GetInternetPort();
    v.fsKb = static_cast<int32_t>(data_.settings.MaxMessageSize() / 1024);
    v.internetAck = link.internetAck;
    v.wakeupResponse = link.wakeupResponse;
    v.r4b4 = pd.R4B4Mode;
    v.signId = signId;
    v.srcFileExt = g.MessageFileExt();
    v.language = data_.languageName;
    v.signWidth = g.width;
    v.scheduleIndex = EffectiveScheduleIndex(data_.settings.scheduleIndex);
    v.signColor = g.colorMode;
    v.signHeight = g.lines * (g.sevenRow ? 7 : 8);
    v.currentFilePath = HandOverFilePath(data_.currentFileName, data_.newFileName);
    v.currentFileName = data_.currentFileName;
    v.baudRate = link.GetBaudRate();
    v.comPort = link.GetComPort();
    v.comDevice = ComPortDevice(v.comPort, data_.SettingsFile());
    WriteTransferSettingsFile(data_.programFolder + "signscheduler.ini", v);
}

bool TMainForm1::SendFileToSigns(int32_t kind, const std::string& path) {
    // The library hands the soft ID it set back in a file of this call's
    // own: a scheduler or another composer run in the same folder never
    // hands back its command in its place. Removed at the end of the call.
    QTemporaryFile handBack(Qs(data_.programFolder) + "~sidXXXXXX");
    std::string callPath = path;
    if (kind == taSetSoftSignId && path.empty() && handBack.open()) {
        callPath = handBack.fileName().toStdString();
        handBack.close();
    }
    // A command ends with its result in the status line, whatever stood
    // there before.
    auto result = [this, kind, &callPath](bool sent) {
        QString text;
        switch (kind) {
            case taSetSoftSignId: text = SoftIdResultText(sent, callPath); break;
            case taSignInfoReport: text = sent ? tr("Sign information read.") : tr("Sign information not read."); break;
            case taPlayInfo:
            case taSignViewer:
            case taRemoteFiles:
            case taRemoteSchedules:
                // These windows show what they found themselves; one that
                // could not run leaves the command undone.
                text = sent ? QString() : tr("Command not sent.");
                break;
            default: text = sent ? tr("Command sent to the sign.") : tr("Command not sent."); break;
        }
        SetCommandStatus(text);
        return sent;
    };
    const TSend& link = *data_.sendLink;
    const std::string linkError = LinkCheckText(link.useModem, link.telephone, link.useInternet,
                                                link.GetInternetIP(), link.GetInternetPort(), true);
    if (!linkError.empty()) {
        result(false);
        ShowError(linkError);
        return false;
    }
    bool served = false;
    bool allSent = false;
    // The background-frame properties and the back-logo animation wait.
    try {
        AroundSignDialog([&] { allSent = ServeEverySign(kind, callPath, served); });
    } catch (...) {
        result(false);
        throw;
    }
    if (!served) {
        result(false);
        ShowError(LoadResStd(sWrongId));
        return false;
    }
    return result(allSent);
}

QString TMainForm1::SoftIdResultText(bool sent, const std::string& handedBack) {
    if (!sent) return tr("Sign soft ID not set.");
    // The library wrote the new ID's command into the call's own file.
    std::vector<uint8_t> command;
    try {
        command = ReadWholeFile(handedBack);
    } catch (const std::exception&) {
        command.clear();
    }
    if (command.size() != 3 || command[0] != cmdSoftSignId) return tr("Sign soft ID set.");
    const int newId = command[1] | (command[2] << 8);
    const std::string& list = ProgramData().SignIdList;
    if (list == std::to_string(newId)) return tr("Sign soft ID set to %1.").arg(newId);
    // The sign now answers to the new ID only: say plainly that the
    // composer still addresses the old one.
    return tr("Sign soft ID set to %1. The composer still sends to ID %2: change it in Setup > ID.")
        .arg(newId)
        .arg(Qs(list));
}

bool TMainForm1::ServeEverySign(int32_t kind, const std::string& path, bool& served, std::vector<int32_t>* failed,
                                const std::string& commandFile) {
    backLogoTimer_->stop();
    // However the turns end (a settings file that cannot be written
    // raises), the back logos move again.
    struct TAfterTurns {
        TMainForm1& form;
        ~TAfterTurns() { form.backLogoTimer_->start(); }
    } after{*this};
    const std::vector<int32_t> ids = SignIds();
    bool allSent = true;
    // A close asked for while the library serves the signs waits for the
    // end of the send (the main timer closes the window then).
    const winkit::TBusyScope sending(sendRunning_);
    struct TKind {
        int32_t& kind;
        ~TKind() { kind = -1; }
    } running{sendKind_};
    sendKind_ = commandFile.empty() ? kind : taSendFile;
    for (int32_t id : ids) {
        ProgramData().CurrentSignId = static_cast<uint16_t>(id);
        // The window takes no command while the library serves a sign; the
        // windows it owns (a dialog that asked for the send) are given back
        // as they were with it.
        const winkit::TWindowWait wait(*this, tr("the send"), {}, [this] {
            CloseAfterWait(tr("The composer closes when the send has ended."));
        });
        WriteTransferSettings(id);
        const bool sent =
            (commandFile.empty() ? SendQelFile(kind, path) : SendQelFileWithCommand(path, commandFile)) == 1;
        if (!sent && failed != nullptr) failed->push_back(id);
        allSent = sent && allSent;
    }
    served = !ids.empty();
    return allSent;
}

bool TMainForm1::SendCommandFile(const TCommandFile& file, const std::string& logLine) {
    // The command goes in a file of this send's own: the folder's
    // "Control.cmd", which another run may be sending, stays as it is.
    QTemporaryFile own;
    if (!WriteOwnCommandFile(own, file, logLine)) return false;
    return SendFileToSigns(taSendCommandFile, own.fileName().toStdString());
}
