// The composer's sign, connection, login, update and preference commands
// driven through the main window's menus, with the transfer library
// replaced by the recorder of the send tests.
#include <QTemporaryDir>
#include "composer/app/tests/sending_fixture.h"

#include "base/file_util.h"
#include "composer/signdialogs/update_sign_form.h"
#include "composer/app/program_update.h"
#include "composer/app/hotkey_button.h"

#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>

TEST_F(SendingTest, Screenshots) {
    Start();
    Type("HELLO");
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    auto shoot = [](QWidget& w, const char* name) {
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
        w.hide();
    };
    shoot(*form, "main_form_with_hotkeys");
    TLoginForm login(form.get());
    shoot(login, "login_form");
    TPasswordForm password(form.get());
    shoot(password, "password_form");
    THotkeyInputForm hotkey(form.get());
    shoot(hotkey, "hotkey_input_form");
    TExportFileForm exporter(form->CurrentFileName(), TLinkSettings(), form.get());
    shoot(exporter, "export_file_form");
    TPrefForm prefs(form.get());
    prefs.PageControl1->setCurrentIndex(2);
    prefs.lineFunctions = &form->Data().prefs.lineFunctions;
    prefs.FillFunctionRows();
    shoot(prefs, "pref_form");
    TInformationForm& info = form->InformationForm();
    info.LabelStatus->setText("Downloading upgrade file, size 1048576 bytes..");
    shoot(info, "information_form");
    TDateNameEditForm dateNames(form.get());
    shoot(dateNames, "date_name_edit_form");
    TForm1 interval(form.get());
    shoot(interval, "hotkey_interval_form");
    QMenu* command = form->Sending().commandMenu;
    command->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(command->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/command_menu.png"));
    command->hide();
    QMenu* advanced = form->Sending().advancedMenu;
    advanced->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_TRUE(advanced->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/advanced_command_menu.png"));
    advanced->hide();
    // The menus and the status line in French, after a send.
    Trigger("French1");
    Trigger("MenuItemGotoSign");
    shoot(*form, "main_form_fr_after_send");
    form->show();
    for (const auto& [menu, name] : {std::pair<QMenu*, const char*>{advanced, "advanced_command_menu_fr"},
                                     {form->Sending().setupMenu, "setup_menu_fr"}}) {
        menu->popup(QPoint(0, 0));
        QApplication::processEvents();
        EXPECT_TRUE(menu->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/" + name + ".png")) << name;
        menu->hide();
    }
    Trigger("English1");
}

TEST_F(SendingTest, TheSetupMenuShowsTheLinkAndEnablesWhatItUses) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("SIGN", "TEL", "5551234");
    }
    Start("3,5");
    TSendingParts& s = form->Sending();
    EXPECT_EQ(s.idItem->text().toStdString(), "&ID: 3,5");
    EXPECT_EQ(s.internetItem->text().toStdString(), "Interne&t : 127.0.0.1 : 8331");
    EXPECT_EQ(s.telItem->text().toStdString(), "\"TEL:5551234");
    EXPECT_TRUE(s.useInternet->isChecked());
    EXPECT_FALSE(s.telItem->isEnabled());
    EXPECT_FALSE(s.comItem->isEnabled());
    EXPECT_FALSE(s.baudItem->isEnabled());
    EXPECT_TRUE(s.internetItem->isEnabled());
    // A direct link: no address and no telephone.
    form->Data().sendLink->useInternet = false;
    form->UpdateConnectionMenu();
    EXPECT_TRUE(s.directLink->isChecked());
    EXPECT_FALSE(s.internetItem->isEnabled());
    EXPECT_FALSE(s.telItem->isEnabled());
    EXPECT_TRUE(s.comItem->isEnabled());
    // A modem link without a number refuses to send.
    form->Data().sendLink->useModem = true;
    form->Data().sendLink->telephone.clear();
    EXPECT_FALSE(form->SendFileToSigns(taSendCommandFile));
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, LoadResStd(sMissingTel));
}

TEST_F(SendingTest, TheSignDialogsAreCommandsOfTheCommandMenu) {
    Start();
    form->FormatCommands().BFramePropertyForm().show();
    QMenu* command = form->Sending().commandMenu;
    QMenu* advanced = form->Sending().advancedMenu;
    auto in = [](QMenu* menu, const char* name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == name) return true;
        return false;
    };
    const std::pair<QMenu*, const char*> items[] = {
        {command, "SetOnOffSchedule1"},  {command, "SetRebootSchedule1"},   {command, "SetBrightnessLimiter1"},
        {advanced, "Brightnessschedule1"}, {advanced, "SendVariables2"},     {advanced, "NetConfig1"},
        {advanced, "SetSignMACAddress1"},  {advanced, "UpdateSign1"}};
    for (const auto& [menu, name] : items) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(in(menu, name));
        // One item for each dialog in the whole window.
        EXPECT_EQ(form->findChildren<QAction*>(name).size(), 1);
    }
    // The MAC address goes with Set Sign Size, shown only when that is.
    EXPECT_FALSE(form->findChild<QAction*>("SetSignMACAddress1")->isVisible());
    EXPECT_FALSE(in(form->SignMenu().Menu(), "SetOnOffSchedule1"));

    // Each dialog opens with the background-frame properties and the
    // background-logo animation out of the way; both come back after.
    std::vector<std::string> opened;
    SetModalHook([&](QDialog& dialog) {
        opened.push_back(dialog.objectName().toStdString() + (form->FormatCommands().BFramePropertyForm().isVisible()
                                                                  ? " props"
                                                                  : "") +
                         (form->findChild<QTimer*>("BackLogoTimer")->isActive() ? " timer" : ""));
        dialog.reject();
        return dialog.result();
    });
    for (const char* name : {"SetOnOffSchedule1", "SetRebootSchedule1", "SetBrightnessLimiter1", "NetConfig1",
                             "UpdateSign1", "SendVariables2", "DirectAdjustBrightness1", "AdjustTemperature1",
                             "Brightnessschedule1"})
        Trigger(name);
    const std::vector<std::string> expected = {"ScheduleOnOffForm", "ScheduleRebootForm",      "BrightnessLimiterForm",
                                               "NetConfigForm",     "UpdateSignForm",          "GVAREditForm",
                                               "DirectBrightnessEditForm", "TemperatureEditForm",
                                               "ScheduleBrightnessForm props timer"};
    ASSERT_EQ(opened.size(), expected.size());
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(form->FormatCommands().BFramePropertyForm().isVisible());
    EXPECT_TRUE(form->findChild<QTimer*>("BackLogoTimer")->isActive());
    EXPECT_TRUE(recorder.calls.empty());
}

// The sign dialogs are made at start-up and used again: the firmware dialog
// opens the next time with the package chosen before, its version lines
// cleared.
TEST_F(SendingTest, TheFirmwareDialogKeepsItsPackageFromOneOpeningToTheNext) {
    Start();
    std::vector<std::string> seen;
    SetModalHook([&](QDialog& dialog) {
        auto& update = dynamic_cast<TUpdateSignForm&>(dialog);
        seen.push_back(update.FileEdit->text().toStdString() + "|" + update.PackageLine1->text().toStdString());
        update.FileEdit->setText("/data/SIGN.bin");
        update.PackageLine1->setText("File format error...");
        dialog.reject();
        return dialog.result();
    });
    Trigger("UpdateSign1");
    Trigger("UpdateSign1");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "/data/SIGN.bin|");
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SendingTest, TheHiddenOptionCommandsUseTheLegacyLinkAndTheirDialogs) {
    Start();
    const std::string file = fixture.folder + "NAMES.DNS";
    // Set Date Name: OK without a file, then a file too short to load.
    fixture.dialogButtons = {"OkButton"};
    Trigger("SetDateName1");
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "No Date Name File is selected.");
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");

    fixture.messages.clear();
    WriteFileAtomic(file, std::vector<uint8_t>(10, 'x'));
    SetModalHook([&](QDialog& dialog) {
        auto& names = dynamic_cast<TDateNameEditForm&>(dialog);
        fixture.fileNames = {fixture.folder + "MISSING.DNS", file};
        names.BrowseButton->click();  // a name that does not exist
        EXPECT_EQ(names.Edit1->text().toStdString(), "");
        names.BrowseButton->click();
        EXPECT_EQ(names.Edit1->text().toStdString(), file);
        names.OkButton->click();
        return dialog.result();
    });
    Trigger("SetDateName1");
    ASSERT_EQ(fixture.messages.size(), 2u) << ShownTexts();
    EXPECT_EQ(fixture.messages[0].text, "File " + fixture.folder + "MISSING.DNSdoes not exist.");
    EXPECT_EQ(fixture.messages[1].text, " Fail to load Date Name String...");

    // Direct adjust is Set Brightness Level with its own title and label.
    std::string title;
    SetModalHook([&](QDialog& dialog) {
        title = dialog.windowTitle().toStdString() + "|" +
                dialog.findChild<QLabel*>("Label1")->text().toStdString();
        dialog.reject();
        return dialog.result();
    });
    Trigger("Directadjust1");
    EXPECT_EQ(title, "Direct Adjust|Direct Adjust Brightness");

    // Time of day: preset with the stored level and window, which a
    // cancelled dialog leaves alone.
    form->Data().settings.byTimeOfDayLevel = 35;
    form->Data().settings.byTime = "07:30-18:00";
    std::string preset;
    SetModalHook([&](QDialog& dialog) {
        auto& tod = dynamic_cast<TTimeofdayBrightnessEditForm&>(dialog);
        preset = std::to_string(tod.Level()) + " " + tod.MaskEdit1->text().toStdString();
        dialog.reject();
        return dialog.result();
    });
    Trigger("byTimeofday1");
    EXPECT_EQ(preset, "35 07:30-18:00");
    EXPECT_EQ(form->Data().settings.byTimeOfDayLevel, 35);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(SendingTest, TheHotkeyIntervalDialogKeepsMinutesPlusOne) {
    Start();
    form->Sending().hotkeys.Get(2).interval = 6;
    int shown = -1;
    SetModalHook([&shown](QDialog& dialog) {
        auto& interval = dynamic_cast<TForm1&>(dialog);
        shown = interval.UpDown1->value();
        interval.UpDown1->setValue(15);
        interval.OkButton->click();
        return dialog.result();
    });
    form->HotkeyInterval(2, false);
    EXPECT_EQ(shown, 5);
    EXPECT_EQ(form->Sending().hotkeys.Get(2).interval, 16);
    // Cancel keeps it.
    SetModalHook([](QDialog& dialog) {
        dynamic_cast<TForm1&>(dialog).UpDown1->setValue(1);
        dialog.reject();
        return dialog.result();
    });
    form->HotkeyInterval(2, false);
    EXPECT_EQ(form->Sending().hotkeys.Get(2).interval, 16);

    // View > Hotkey Tool hides the panel and keeps the choice.
    QAction* tool = form->findChild<QAction*>("HotkeyTool1");
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isChecked());
    tool->trigger();
    EXPECT_TRUE(form->Sending().hotkeyPanel->isHidden());
    EXPECT_FALSE(TIniFile(fixture.folder + "signcomposer.ini").ReadBool("VIEW", "HOTKEY_TOOL", true));
}

TEST_F(SendingTest, ThePreferencesFunctionButtonEditsTheLineInTheFunctionDialog) {
    Start();
    form->Data().prefs.lineFunctions[0] = "T2";
    std::vector<std::string> seen;
    SetModalHook([&seen](QDialog& dialog) {
        if (auto* prefs = dynamic_cast<TPrefForm*>(&dialog)) {
            prefs->UpDownLine->setValue(1);
            prefs->Button3->click();
            seen.push_back("row " + prefs->RowLabels[1]->text().toStdString());
            dialog.reject();  // Cancel: the codes go back to what they were
            return dialog.result();
        }
        auto& functions = dynamic_cast<TFunctionForm&>(dialog);
        seen.push_back("in " + functions.Edit1()->text().toStdString());
        functions.Edit1()->setText("T3");
        dialog.findChild<QPushButton*>("OKBtn")->click();
        return dialog.result();
    });
    Trigger("Preference1");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "in T2");
    EXPECT_EQ(seen[1].substr(0, 16), "row Line 1 :  Tr") << seen[1];
    EXPECT_EQ(form->Data().prefs.lineFunctions[0], "T2");
    EXPECT_FALSE(TIniFile(fixture.folder + "signcomposer.ini").ValueExists("PREFERENCE", "LINE1_FUNC"));
}

// The Line box and its arrows are one control: "Function" edits the line
// the box shows, typed or spun, on a sign of 2 and of 12 lines; OK takes the
// new codes over and writes them, Cancel keeps every line as it was.
TEST_F(SendingTest, ThePreferencesLineBoxAndItsArrowsAreOneControl) {
    Start();
    struct Row {
        const char* what;
        int lines;
        int spinFirst;      // the arrows' line before anything is typed
        const char* typed;  // nullptr: only the arrows
        bool ok;
        int changed;        // the line whose codes change (0: none)
        const char* shown;  // the Line box's text
    };
    const Row table[] = {
        {"typed 1 with the arrows at 2, OK", 2, 2, "1", true, 1, "1"},
        {"spun to 2, OK", 2, 2, nullptr, true, 2, "2"},
        {"typed 2, Cancel", 2, 1, "2", false, 0, "2"},
        {"typed 12 on twelve lines, OK", 12, 1, "12", true, 12, "12"},
        {"typed 2 on twelve lines, OK", 12, 7, "2", true, 2, "2"},
        {"spun to 11 on twelve lines, Cancel", 12, 11, nullptr, false, 0, "11"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.what);
        fixture.messages.clear();
        ProgramData().SignLines = row.lines;
        auto& functions = form->Data().prefs.lineFunctions;
        for (size_t i = 0; i < functions.size(); ++i) functions[i] = "w" + std::to_string(i + 1);
        const auto before = functions;
        {
            TIniFile ini(fixture.folder + "signcomposer.ini");
            ini.EraseSection("PREFERENCE");
        }
        std::string shown;
        SetModalHook([&](QDialog& dialog) {
            if (auto* prefs = dynamic_cast<TPrefForm*>(&dialog)) {
                prefs->UpDownLine->setValue(row.spinFirst);
                if (row.typed != nullptr) {
                    prefs->EditLine->selectAll();
                    QTest::keyClicks(prefs->EditLine, row.typed);
                }
                shown = prefs->EditLine->text().toStdString();
                prefs->Button3->click();
                if (row.ok)
                    dialog.accept();
                else
                    dialog.reject();
                return dialog.result();
            }
            auto& codes = dynamic_cast<TFunctionForm&>(dialog);
            codes.Edit1()->setText("T9");
            dialog.findChild<QPushButton*>("OKBtn")->click();
            return dialog.result();
        });
        Trigger("Preference1");
        EXPECT_EQ(shown, row.shown);
        for (int line = 1; line <= 24; ++line) {
            const size_t k = static_cast<size_t>(line - 1);
            EXPECT_EQ(functions[k], line == row.changed ? "T9" : before[k]) << "line " << line;
        }
        TIniFile ini(fixture.folder + "signcomposer.ini");
        if (row.ok) {
            EXPECT_EQ(ini.ReadString("PREFERENCE", "LINE" + std::to_string(row.changed) + "_FUNC", ""), "T9");
        } else {
            EXPECT_FALSE(ini.ValueExists("PREFERENCE", "MESSAGEDIR"));
        }
        EXPECT_TRUE(fixture.messages.empty()) << fixture.messages.front().text;
    }
}

TEST_F(SendingTest, ThePreferencesKeepTheChosenLineForTheNextUse) {
    Start("1");
    ProgramData().SignLines = 3;
    form->Data().prefs.lineFunctions[0] = "";
    form->Data().prefs.lineFunctions[2] = "T2";
    std::vector<std::string> seen;
    int use = 0;
    SetModalHook([&](QDialog& dialog) {
        auto& prefs = dynamic_cast<TPrefForm&>(dialog);
        seen.push_back(prefs.EditLine->text().toStdString() + " " + prefs.EditFunc->text().toStdString());
        if (use++ == 0) prefs.UpDownLine->setValue(3);
        dialog.reject();
        return dialog.result();
    });
    Trigger("Preference1");
    Trigger("Preference1");
    EXPECT_EQ(seen, (std::vector<std::string>{"1 ", "3 T2"}));
}

// A message folder that does not exist is refused with a word naming it;
// the folder stays, and the dialog's other settings are taken.
TEST_F(SendingTest, ThePreferencesRefuseAMessageFolderThatDoesNotExist) {
    Start();
    const std::string before = form->Data().prefs.lastMsgDir;
    const std::string missing = fixture.folder + "no such folder";
    SetModalHook([&](QDialog& dialog) {
        auto& prefs = dynamic_cast<TPrefForm&>(dialog);
        prefs.Edit1->setText(QString::fromStdString(missing));
        prefs.CheckBoxUpdate->setChecked(true);
        prefs.Button1->click();
        return dialog.result();
    });
    fixture.messages.clear();
    Trigger("Preference1");
    EXPECT_EQ(form->Data().prefs.lastMsgDir, before);
    EXPECT_TRUE(form->Data().prefs.autoUpdate);
    ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
    EXPECT_NE(fixture.messages[0].text.find(missing), std::string::npos) << ShownTexts();
    EXPECT_NE(TIniFile(fixture.folder + "signcomposer.ini").ReadString("PREFERENCE", "MESSAGEDIR", ""), missing);
}

TEST_F(SendingTest, ClosingKeepsTheConnectionSettingsTheDialogJustSaved) {
    Start("1");
    SetModalHook([](QDialog& dialog) {
        auto& c = dynamic_cast<TComportEditForm&>(dialog);
        c.IPEdit->setText("127.0.0.9");
        c.BaudBox->setCurrentText("19200");
        // The list offers the ports found on this machine.
        if (c.PortBox->findText("COM3") < 0) c.PortBox->addItem("COM3");
        c.PortBox->setCurrentIndex(c.PortBox->findText("COM3"));
        c.RepeatEdit->setValue(5);
        c.InternetAckCheck->setChecked(!c.InternetAckCheck->isChecked());
        c.WakeupResponseCheck->setChecked(!c.WakeupResponseCheck->isChecked());
        c.BitBtn1->click();
        return dialog.result();
    });
    Trigger("ID1");
    TIniFile ini(fixture.folder + "signcomposer.ini");
    const bool ack = ini.ReadBool("SIGN", "InternetAck", false);
    const bool wakeup = ini.ReadBool("SIGN", "WakeupResponse", false);
    ASSERT_EQ(ini.ReadString("SIGN", "InternetIP", ""), "127.0.0.9");
    // "Preview All" plays the repeat count in force.
    EXPECT_EQ(ProgramData().MessageRepeat, 5);
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    TIniFile after(fixture.folder + "signcomposer.ini");
    EXPECT_EQ(after.ReadString("SIGN", "InternetIP", ""), "127.0.0.9");
    EXPECT_EQ(after.ReadInteger("SIGN", "BAUD", 0), 19200);
    EXPECT_EQ(after.ReadInteger("SIGN", "COMPORT", 0), 3);
    EXPECT_EQ(after.ReadInteger("SIGN", "REPEAT", 0), 5);
    EXPECT_EQ(after.ReadBool("SIGN", "InternetAck", !ack), ack);
    EXPECT_EQ(after.ReadBool("SIGN", "WakeupResponse", !wakeup), wakeup);
}

TEST_F(SendingTest, LinkSettingsFromAMessageFileAreTheOnesWrittenAtTheEnd) {
    Start("1");
    // A message saved with another link and repeat count.
    TLinkSettings other = form->Data().sendLink->GetLinkSettings();
    other.internetIP = "127.0.0.7";
    other.baudRate = 115200;
    other.comPort = 4;
    ProgramData().MessageRepeat = 3;
    const std::string path = fixture.folder + "LINK" + ProgramData().GetMessageFileExt();
    SaveMessageFile(path, other);
    ProgramData().MessageRepeat = 1;
    form->Data().prefs.useConnectFromFile = true;
    form->OpenMessage(path);
    EXPECT_EQ(ProgramData().MessageRepeat, 3);
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();
    TIniFile after(fixture.folder + "signcomposer.ini");
    EXPECT_EQ(after.ReadString("SIGN", "InternetIP", ""), "127.0.0.7");
    EXPECT_EQ(after.ReadInteger("SIGN", "BAUD", 0), 115200);
    EXPECT_EQ(after.ReadInteger("SIGN", "COMPORT", 0), 4);
    EXPECT_EQ(after.ReadInteger("SIGN", "REPEAT", 0), 3);
}

TEST_F(SendingTest, TheConnectionAndTelephoneDialogsChangeTheLinkThroughTheMenu) {
    Start("1");
    // Accepted: the list, the modem strings and the hand-over file.
    SetModalHook([](QDialog& dialog) {
        auto& c = dynamic_cast<TComportEditForm&>(dialog);
        c.IDEdit->setText("4,9");
        c.IPEdit->setText("127.0.0.2");
        c.ModemInitCheckBox->setChecked(true);
        c.Edit_InitStr->setText("ATZ&F0E0V1");
        c.BitBtn1->click();
        return dialog.result();
    });
    Trigger("ID1");
    TSendingParts& s = form->Sending();
    EXPECT_EQ(s.idItem->text().toStdString(), "&ID: 4,9");
    EXPECT_EQ(s.internetItem->text().toStdString(), "Interne&t : 127.0.0.2 : 8331");
    const std::vector<uint8_t> strings = ReadWholeFile(fixture.folder + "InitStr.txt");
    ASSERT_EQ(strings.size(), 255u);
    EXPECT_EQ(std::string(strings.begin(), strings.begin() + 10), "ATZ&F0E0V1");
    EXPECT_EQ(std::count(strings.begin(), strings.end(), 0), 245);
    EXPECT_TRUE(form->Data().settings.userModemInitStr);
    TIniFile handOver(fixture.folder + "signscheduler.ini");
    EXPECT_EQ(handOver.ReadInteger("Setup", "TargetSignID", -1), 4);
    EXPECT_EQ(handOver.ReadString("Setup", "TargetIP", ""), "127.0.0.2");

    // A modem link: Cancel on its telephone question keeps the link as it
    // was, and the connection dialog does not open.
    fixture.dialogs.clear();
    SetModalHook([this](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        dialog.reject();
        return dialog.result();
    });
    Trigger("MenuItemUseModem");
    EXPECT_EQ(fixture.dialogs, (std::vector<std::string>{"TelEditForm"}));
    EXPECT_FALSE(form->Data().sendLink->useModem);
    EXPECT_TRUE(form->Data().sendLink->useInternet);
    EXPECT_FALSE(s.useModem->isChecked());
    EXPECT_TRUE(s.useInternet->isChecked());

    // The number given, then the connection dialog cancelled: the modem
    // link stays.
    fixture.dialogs.clear();
    SetModalHook([this](QDialog& dialog) {
        fixture.dialogs.push_back(dialog.objectName().toStdString());
        if (auto* tel = qobject_cast<TTelEditForm*>(&dialog)) {
            tel->Edit1->setText("5550000");
            tel->OkButton->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    Trigger("MenuItemUseModem");
    EXPECT_EQ(fixture.dialogs, (std::vector<std::string>{"TelEditForm", "ComportEditForm"}));
    EXPECT_TRUE(form->Data().sendLink->useModem);
    EXPECT_TRUE(s.useModem->isChecked());
    EXPECT_TRUE(s.telItem->isEnabled());

    // The telephone number typed into the dialog.
    SetModalHook([](QDialog& dialog) {
        auto& tel = dynamic_cast<TTelEditForm&>(dialog);
        tel.Edit1->setText("5550001");
        tel.OkButton->click();
        return dialog.result();
    });
    Trigger("TEL1");
    EXPECT_EQ(s.telItem->text().toStdString(), "\"TEL:5550001");
    EXPECT_EQ(form->Data().sendLink->telephone, "5550001");
}

// The "&Sign" menu's "Communication Settings" does what the Setup menu's
// items do: the modem strings preset and stored, the connection menu and the
// hand-over file brought up to date, and the link's next dial uses them.
TEST_F(SendingTest, TheSignMenusCommunicationSettingsIsTheSetupMenusCommand) {
    Start("1");
    std::vector<uint8_t> stored(255, 0);
    const std::string before = "ATE0";
    std::copy(before.begin(), before.end(), stored.begin());
    WriteFileAtomic(fixture.folder + "InitStr.txt", stored);
    form->Data().settings.userModemInitStr = true;
    std::string preset;
    SetModalHook([&preset](QDialog& dialog) {
        auto& c = dynamic_cast<TComportEditForm&>(dialog);
        preset = (c.ModemInitCheckBox->isChecked() ? "on " : "off ") + c.Edit_InitStr->text().toStdString();
        c.IDEdit->setText("6");
        c.ModemInitCheckBox->setChecked(true);
        c.Edit_InitStr->setText("ATM0");
        c.BitBtn1->click();
        return dialog.result();
    });
    Trigger("ComportSettings1");
    EXPECT_EQ(preset, "on ATE0");
    EXPECT_EQ(form->Sending().idItem->text().toStdString(), "&ID: 6");
    const std::vector<uint8_t> strings = ReadWholeFile(fixture.folder + "InitStr.txt");
    ASSERT_EQ(strings.size(), 255u);
    EXPECT_EQ(std::string(strings.begin(), strings.begin() + 5), std::string("ATM0\0", 5));
    EXPECT_TRUE(ProgramData().UserModemInitStr);
    EXPECT_EQ(ProgramData().ModemInitStrFile, fixture.folder + "InitStr.txt");
    EXPECT_EQ(TIniFile(fixture.folder + "signscheduler.ini").ReadInteger("Setup", "TargetSignID", -1), 6);
}

// The telephone, temperature and brightness dialogs and the sign schedule
// dialogs are made once at start-up; the commands of the Command, Option and
// Setup menus and of the older signs' menu all show the same ones. The
// connect-status window is the link's.
TEST_F(SendingTest, TheSignDialogsAreMadeOnceAndSharedByTheirCommands) {
    Start();
    // A modem link: the Setup menu's telephone item is enabled.
    form->Data().sendLink->useInternet = false;
    form->Data().sendLink->useModem = true;
    form->UpdateConnectionMenu();
    TSignMenu& signs = form->SignMenu();
    EXPECT_EQ(form->findChildren<TTelEditForm*>().size(), 1);
    EXPECT_EQ(form->findChildren<TTemperatureEditForm*>().size(), 1);
    EXPECT_EQ(form->findChildren<TDirectBrightnessEditForm*>().size(), 1);
    EXPECT_EQ(form->findChildren<TTimeofdayBrightnessEditForm*>().size(), 1);
    EXPECT_EQ(form->findChildren<TConnectInformationForm*>().size(), 1);
    EXPECT_EQ(form->findChildren<TScheduleOnOffForm*>().size(), 1);
    EXPECT_EQ(form->findChildren<TScheduleRebootForm*>().size(), 1);
    // The limiter's read-back window is a second one, made on first use.
    EXPECT_EQ(form->findChildren<TBrightnessLimiterForm*>().size(), 1);
    EXPECT_EQ(form->findChildren<TScheduleBrightnessForm*>().size(), 1);
    EXPECT_EQ(&ConnectStatus(), static_cast<TConnectStatus*>(&signs.ConnectInformation()));
    std::vector<QDialog*> shown;
    std::vector<std::string> titles;
    SetModalHook([&](QDialog& dialog) {
        shown.push_back(&dialog);
        titles.push_back(dialog.windowTitle().toStdString());
        if (auto* tel = qobject_cast<TTelEditForm*>(&dialog)) {
            tel->Edit1->setText(QString("555000%1").arg(static_cast<int>(shown.size())));
            tel->OkButton->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    for (const char* name : {"TEL1", "LegacyTelephone1", "AdjustTemperature1", "LegacyTemperature1", "Directadjust1",
                             "LegacyDirectBrightness1", "byTimeofday1", "LegacyTimeOfDayBrightness1",
                             "SetOnOffSchedule1", "SetRebootSchedule1", "SetBrightnessLimiter1", "Brightnessschedule1"})
        Trigger(name);
    SetModalHook(nullptr);
    const std::vector<QDialog*> expected{&signs.TelEditor(),
                                         &signs.TelEditor(),
                                         &signs.TemperatureEditor(),
                                         &signs.TemperatureEditor(),
                                         &signs.DirectBrightnessEditor(),
                                         &signs.DirectBrightnessEditor(),
                                         &signs.TimeOfDayEditor(),
                                         &signs.TimeOfDayEditor(),
                                         &signs.OnOffScheduleForm(),
                                         &signs.RebootScheduleForm(),
                                         &signs.BrightnessLimiterForm(),
                                         &signs.BrightnessScheduleForm()};
    EXPECT_EQ(shown, expected);
    // Each command gives the shared direct-brightness dialog its own title.
    EXPECT_EQ(titles[4], "Direct Adjust");
    EXPECT_EQ(titles[5], "Brightness");
    // The older signs' telephone number shows in the Setup menu too.
    EXPECT_EQ(form->Sending().telItem->text().toStdString(), "\"TEL:5550002");
    EXPECT_EQ(form->Data().settings.tel, "5550002");
}

// The brightness table is kept once every sign took it; a send that did not
// reach one keeps the dialog open with the operator's levels and the table
// as it was.
TEST_F(SendingTest, TheBrightnessScheduleIsKeptOnlyOnceEverySignTookIt) {
    Start();
    const uint8_t before = form->Data().settings.brightnessTable[0];
    ASSERT_NE(before, 40);
    struct Row {
        int result;
        bool closed;
        uint8_t kept;
    };
    for (const Row& row : {Row{0, false, before}, Row{1, true, 40}}) {
        SCOPED_TRACE(row.result);
        recorder.result = row.result;
        const size_t calls = recorder.calls.size();
        bool accepted = false;
        SetModalHook([&](QDialog& dialog) {
            auto* table = qobject_cast<TScheduleBrightnessForm*>(&dialog);
            if (!table) return static_cast<int>(QDialog::Rejected);
            table->Grid->item(0, 1)->setText("40");
            table->BitBtn1->click();
            accepted = dialog.result() == QDialog::Accepted;
            EXPECT_EQ(table->Grid->item(0, 1)->text().toStdString(), "40");
            if (!accepted) dialog.reject();
            return dialog.result();
        });
        Trigger("Brightnessschedule1");
        SetModalHook(nullptr);
        ASSERT_EQ(recorder.calls.size(), calls + 1);
        ASSERT_FALSE(recorder.calls.back().control.empty());
        EXPECT_EQ(recorder.calls.back().control[0], 250);
        EXPECT_EQ(accepted, row.closed);
        EXPECT_EQ(form->Data().settings.brightnessTable[0], row.kept);
    }
}

// The update through the window: progress in the information window, then
// the operator is asked to close the sibling programs started from this
// composer's folder (named, never ended from here: their own save questions
// keep their work), and only once they are closed the installer starts and
// the composer closes. A local file server stands in for the update source.
TEST_F(SendingTest, ADownloadedUpdateWaitsForTheOperatorToCloseTheSiblingProgramsAndStartsTheInstaller) {
    TFileServer server;
    const QByteArray installer = "#!/bin/sh\nexit 0\n";
    server.files_["/manifest.ini"] = UpdateManifest("99.0", installer);
    server.files_["/setup.run"] = installer;
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("PREFERENCE", "UPDATE_SOURCE", server.Url("/manifest.ini"));
    }
    // A graphic creator beside the composer, running twice: once started
    // from this composer's folder, once from another folder.
    const std::string creator = fixture.programs.Program("graphicmaker");
    QFile::remove(QString::fromStdString(creator));
    ASSERT_TRUE(QFile::copy("/bin/sleep", QString::fromStdString(creator)));
    QTemporaryDir elsewhere;
    QProcess ours, other;
    ours.setWorkingDirectory(QString::fromStdString(fixture.folder));
    other.setWorkingDirectory(elsewhere.path());
    for (QProcess* p : {&ours, &other}) {
        p->start(QString::fromStdString(creator), {"60"});
        ASSERT_TRUE(p->waitForStarted());
    }
    const std::string named = "Nuvix Graphic Creator (process " + std::to_string(ours.processId()) + ")";

    std::vector<std::string> started;
    const TProgramStarter saved = ProgramStarter();
    ProgramStarter() = [&started](const QString& program, const QStringList&, const QString&) {
        started.push_back(program.toStdString());
        return true;
    };
    // The update box asks: OK installs; Cancel (as its Escape and its
    // title bar's X) keeps the composer as it is, asking nothing more.
    const struct {
        TReportAnswer update, siblings;
    } rows[] = {{TReportAnswer::Cancel, TReportAnswer::Cancel},
                {TReportAnswer::Ok, TReportAnswer::Cancel},
                {TReportAnswer::Ok, TReportAnswer::Ok}};
    for (const auto& row : rows) {
        const bool installs = row.update == TReportAnswer::Ok && row.siblings == TReportAnswer::Ok;
        SCOPED_TRACE(row.update != TReportAnswer::Ok ? "update box cancelled"
                     : installs                      ? "closed, then OK"
                                                     : "Cancel");
        std::vector<std::string> asked;
        std::vector<TReportButtons> buttons;
        // The operator closes the graphic creator before OK; a question
        // after that would name nothing.
        SetQuestionHandler([&](const std::string& text, const std::string&, TReportButtons shown) {
            asked.push_back(text);
            buttons.push_back(shown);
            if (asked.size() == 1) return row.update;
            if (installs) {
                ours.terminate();
                ours.waitForFinished(5000);
            }
            return row.siblings;
        });
        fixture.messages.clear();
        if (!form) Start();
        TInformationForm& info = form->InformationForm();
        std::vector<std::string> statuses;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const std::string text = info.LabelStatus->text().toStdString();
            if (info.isVisible() && (statuses.empty() || statuses.back() != text)) statuses.push_back(text);
        });
        watch.start(1);
        Trigger("Update1");
        watch.stop();

        ASSERT_EQ(asked.size(), row.update == TReportAnswer::Ok ? 2u : 1u) << ShownTexts();
        EXPECT_EQ(asked[0], LoadResStd(sUpdateDownloaded));
        for (const TReportButtons shown : buttons) EXPECT_EQ(shown, TReportButtons::OkCancel);
        if (asked.size() > 1) {
            EXPECT_NE(asked[1].find(named), std::string::npos) << asked[1];
            EXPECT_EQ(asked[1].find(std::to_string(other.processId())), std::string::npos) << asked[1];
        }
        EXPECT_EQ(other.state(), QProcess::Running);
        EXPECT_TRUE(fixture.messages.empty()) << ShownTexts();
        EXPECT_FALSE(info.isVisible());
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back().substr(0, 31), "Downloading upgrade file, size ");
        if (!installs) {
            EXPECT_TRUE(started.empty());
            EXPECT_EQ(ours.state(), QProcess::Running);
            EXPECT_TRUE(form->isVisible());
            // The composer is free again: a start file, a later start's
            // request and a close are taken.
            EXPECT_FALSE(form->Busy());
            EXPECT_TRUE(form->FreeForClose());
        } else {
            ASSERT_EQ(started.size(), 1u) << ShownTexts();
            EXPECT_EQ(started[0], fixture.folder + "Update/setup.run");
        }
    }
    other.kill();
    other.waitForFinished(5000);
    ProgramStarter() = saved;
}

// An installer that cannot be started: the composer says so, naming it,
// and stays open and free; the next start's check does not offer the same
// installer again without a word, and starts nothing.
TEST_F(SendingTest, AnInstallerThatCannotStartIsToldAndTheComposerStaysOpen) {
    TFileServer server;
    const QByteArray installer = "not a program at all";
    server.files_["/manifest.ini"] = UpdateManifest("99.0", installer);
    server.files_["/setup.run"] = installer;
    TIniFile(fixture.folder + "signcomposer.ini").WriteString("PREFERENCE", "UPDATE_SOURCE", server.Url("/manifest.ini"));
    std::vector<std::string> started;
    const TProgramStarter saved = ProgramStarter();
    ProgramStarter() = [&started](const QString& program, const QStringList&, const QString&) {
        started.push_back(program.toStdString());
        return false;
    };
    Start();
    fixture.messages.clear();
    fixture.answers = {TReportAnswer::Ok};  // the update box
    Trigger("Update1");
    QApplication::processEvents();
    ASSERT_EQ(started.size(), 1u) << ShownTexts();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Busy());
    const std::string shown = ShownTexts();
    EXPECT_NE(shown.find("could not be started"), std::string::npos) << shown;
    EXPECT_NE(shown.find(started[0]), std::string::npos) << shown;
    ProgramData().MessageModified = 0;
    form->close();
    form.reset();

    TIniFile(fixture.folder + "signcomposer.ini").WriteBool("PREFERENCE", "AUTO_UPDATE", true);
    started.clear();
    fixture.messages.clear();
    holdTimer1 = true;
    Start();
    for (int tick = 0; tick < 3; ++tick) form->Timer1Timer();
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(ShownTexts().find("could not be started before"), std::string::npos) << ShownTexts();
    ProgramStarter() = saved;
}

// The update at start: without a source there is nothing to check and the
// start goes on without a word; with one, the check runs and tells its
// result.
TEST_F(SendingTest, TheStartUpdateCheckRunsOnlyWithASource) {
    TFileServer server;
    server.files_["/manifest.ini"] = UpdateManifest("1.0", "#!/bin/sh\n");
    for (const bool withSource : {false, true}) {
        SCOPED_TRACE(withSource ? "with a source" : "without a source");
        {
            TIniFile ini(fixture.folder + "signcomposer.ini");
            ini.WriteBool("PREFERENCE", "AUTO_UPDATE", true);
            ini.WriteString("PREFERENCE", "UPDATE_SOURCE", withSource ? server.Url("/manifest.ini") : " ");
        }
        fixture.messages.clear();
        holdTimer1 = true;
        Start();
        for (int tick = 0; tick < 3; ++tick) form->Timer1Timer();
        const std::string shown = ShownTexts();
        if (withSource)
            EXPECT_EQ(shown, "Check Update Information: " + UpdateResultText(2) + "\n");
        else
            EXPECT_EQ(shown, "");
        EXPECT_TRUE(form->isVisible());
        ProgramData().MessageModified = 0;
        form->close();
        form.reset();
    }
}

TEST_F(SendingTest, CancelInTheInformationWindowStopsTheUpdate) {
    // A source that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteString("PREFERENCE", "UPDATE_SOURCE",
                        "http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/manifest.ini");
    }
    Start();
    TInformationForm& info = form->InformationForm();
    std::string shown;
    QTimer::singleShot(200, [&] {
        shown = info.isVisible() ? info.LabelStatus->text().toStdString() : "";
        info.CancelButton->click();
    });
    Trigger("Update1");
    EXPECT_EQ(shown, "Checking Updates...");
    EXPECT_FALSE(info.isVisible());
    ASSERT_EQ(fixture.messages.size(), 1u);
    EXPECT_EQ(fixture.messages[0].text, "The update was cancelled.");
    EXPECT_EQ(fixture.messages[0].caption, "Check Update Information");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SendingTest, AdjustTemperatureKeepsAskingUntilTheOffsetIsValid) {
    Start();
    int shown = 0;
    std::vector<int> results;
    SetModalHook([&](QDialog& dialog) {
        auto* temperature = qobject_cast<TTemperatureEditForm*>(&dialog);
        if (!temperature) return 0;
        ++shown;
        // Letters other than the scale cannot be typed; what is left is
        // no offset, and the dialog stays open for a correction.
        QTest::keyClicks(temperature->Edit1, "abc");
        EXPECT_EQ(temperature->Edit1->text(), "C");
        temperature->OkButton->click();
        results.push_back(dialog.result());
        temperature->Edit1->setText("+2F");
        temperature->OkButton->click();
        results.push_back(dialog.result());
        return dialog.result();
    });
    Trigger("AdjustTemperature1");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(results, (std::vector<int>{QDialog::Rejected, QDialog::Accepted}));
    ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
    EXPECT_EQ(fixture.messages[0].text, "C format error, {-}nnn{F|C} or {-}n.5C");
    // Only the valid offset went to the sign.
    ASSERT_EQ(recorder.calls.size(), 1u);
    ASSERT_EQ(recorder.calls[0].control.size(), 3u);
    EXPECT_EQ(recorder.calls[0].control[1] | (recorder.calls[0].control[2] << 8), 2);
}

TEST_F(SendingTest, ASendThatCannotFindAPictureNamesItAndSendsNothing) {
    Start();
    Type("X");
    // A picture from a folder of its own goes into the message.
    QDir(QString::fromStdString(fixture.folder)).mkdir("pictures");
    const std::string picture = fixture.folder + "pictures/Gone.CX4";
    {
        TMemoryStream s;
        WriteImageFile(s, kImagePlanes2Scrambled, {{"GONE", 4, 8, std::vector<uint32_t>(32, 1)}});
        s.SaveToFile(picture);
    }
    TLogoSelectForm& chooser = form->EditTools().LogoSelectForm();
    chooser.ShowLogos();
    chooser.ChooseFile(picture);
    chooser.BitBtn1Click();
    ASSERT_EQ(EditorState().grid.count[0], 2);
    // It travels inside the message even when the file goes away later.
    static_cast<void>(DeleteFile(picture));
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(recorder.calls.size(), 1u) << ShownTexts();
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("successfully sent"), std::string::npos);
    // Neither in the message nor on disk: the send names it and stops.
    recorder.calls.clear();
    fixture.messages.clear();
    TFileContainer& container = MessageDocument().container;
    container.Remove(container.FindIndex(picture));
    Trigger("MenuItemGotoSign");
    EXPECT_TRUE(recorder.calls.empty());
    ASSERT_EQ(fixture.messages.size(), 1u) << ShownTexts();
    EXPECT_EQ(fixture.messages[0].caption, "ERROR");
    EXPECT_NE(fixture.messages[0].text.find(picture), std::string::npos) << fixture.messages[0].text;
    EXPECT_EQ(form->Sending().sendStatus->text().toStdString().find("successfully"), std::string::npos);
}

TEST_F(SendingTest, TheSetSignSizeItemNamesTheCurrentSign) {
    {
        TIniFile ini(fixture.folder + "signcomposer.ini");
        ini.WriteBool("SIGN", "SetSignSize", true);
    }
    Start();
    QAction* item = form->findChild<QAction*>("MenuItemSetSignSize");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    // Width, then height in pixels; "&&" shows the ampersand.
    EXPECT_EQ(item->text().toStdString(), "Set Current Sign Size && Mode(80X16)");
    form->AdoptSignGeometry(253, 128, 32);
    EXPECT_EQ(item->text().toStdString(), "Set Current Sign Size && Mode(128X32)");
    Trigger("French1");
    EXPECT_EQ(item->text().toStdString(), "Régler la taille && le mode actuels de l’enseigne (128X32)");
    Trigger("English1");
    EXPECT_EQ(item->text().toStdString(), "Set Current Sign Size && Mode(128X32)");
}

// The sign's installer commands (size, MAC address, format) show together,
// only with [SIGN] SetSignSize.
TEST_F(SendingTest, TheInstallerCommandsShowOnlyWithSetSignSize) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "SetSignSize=1" : "SetSignSize=0");
        TIniFile(fixture.folder + "signcomposer.ini").WriteBool("SIGN", "SetSignSize", on);
        Start();
        for (const char* name : {"MenuItemSetSignSize", "SetSignMACAddress1", "MenuItemEraseNANDFlash"})
            EXPECT_EQ(form->findChild<QAction*>(name)->isVisible(), on) << name;
        TearDown();
    }
}

TEST_F(SendingTest, AfterTheHotkeysWindowEachHotkeyButtonShowsItsFileNameOrItsNumber) {
    THotkeys hotkeys;
    hotkeys.Add({"/m/Sale.S8B", 1, "News:Morning"});
    hotkeys.Add({"", 1, "Evening"});
    THotkeys express;
    express.Add({"/m/Big.S8B", 1, "Big sale"});
    SaveHotkeyFile(fixture.folder + "Hotkeys.dat", hotkeys);
    SaveHotkeyFile(fixture.folder + "Expresskeys.dat", express);
    Start();
    std::vector<QPushButton*>& buttons = form->Sending().hotkeyButtons;
    ASSERT_GE(buttons.size(), 8u);
    // At start: the hint's last part, else the file name, else the number.
    EXPECT_EQ(buttons[0]->text().toStdString(), "Morning");
    EXPECT_EQ(buttons[0]->toolTip().toStdString(), "Sale.S8B");
    EXPECT_EQ(buttons[1]->text().toStdString(), "Evening");
    EXPECT_EQ(buttons[6]->text().toStdString(), "Big sale");
    buttons[7]->setText("Kept");
    // The "Hotkeys" window closes: each of the five hotkey buttons shows,
    // as caption and hint, the file name of its message, or its number when
    // it has none; the express keys keep theirs.
    SetModalHook([this](QDialog& dialog) {
        form->Sending().hotkeys.Get(2) = {"/m/Noon.S8B", 1, ""};
        dialog.reject();
        return dialog.result();
    });
    buttons[5]->click();
    QApplication::processEvents();
    EXPECT_EQ(buttons[0]->text().toStdString(), "Sale.S8B");
    EXPECT_EQ(buttons[0]->toolTip().toStdString(), "Sale.S8B");
    EXPECT_EQ(buttons[1]->text().toStdString(), "2");
    EXPECT_EQ(buttons[1]->toolTip().toStdString(), "2");
    EXPECT_EQ(buttons[2]->text().toStdString(), "Noon.S8B");
    EXPECT_EQ(buttons[2]->toolTip().toStdString(), "Noon.S8B");
    EXPECT_EQ(buttons[4]->text().toStdString(), "5");
    EXPECT_EQ(buttons[6]->text().toStdString(), "Big sale");
    EXPECT_EQ(buttons[7]->text().toStdString(), "Kept");
}

// Captions wider than their buttons: every button of the hotkey bar shows
// its caption's beginning and an ellipsis inside its frame, never the
// middle cut on both sides, in English and in French; its hint then holds
// the whole caption.
TEST_F(SendingTest, ALongHotkeyCaptionShowsItsBeginningInsideItsButton) {
    THotkeys hotkeys;
    for (int i = 1; i <= 5; ++i)
        hotkeys.Add({"/m/TheWholeWeeksMorningNews" + std::to_string(i) + ".S8B", 1, ""});
    THotkeys express;
    express.Add({"/m/Big.S8B", 1, "The big weekend sale of the year"});
    SaveHotkeyFile(fixture.folder + "Hotkeys.dat", hotkeys);
    SaveHotkeyFile(fixture.folder + "Expresskeys.dat", express);
    Start();
    for (const char* language : {"English1", "French1"}) {
        SCOPED_TRACE(language);
        Trigger(language);
        int shortened = 0;
        const QList<QPushButton*> found = form->findChildren<QPushButton*>(QRegularExpression("^HotkeyButton\\d+$"));
        ASSERT_GE(found.size(), 8);
        for (QPushButton* plain : found) {
            SCOPED_TRACE(plain->objectName().toStdString() + " " + plain->text().toStdString());
            auto* button = dynamic_cast<THotkeyButton*>(plain);
            ASSERT_NE(button, nullptr);
            QStyleOptionButton option;
            option.initFrom(button);
            const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
            const QString shown = button->ShownText();
            EXPECT_LE(button->fontMetrics().horizontalAdvance(shown), room) << shown.toStdString();
            if (shown == button->text()) continue;
            ++shortened;
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(button->text().startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_TRUE(button->HintText().startsWith(button->text())) << button->HintText().toStdString();
        }
        EXPECT_GE(shortened, 6);
    }
    Trigger("English1");
}

namespace {
// The library's "Set Sign Soft ID": the dialog's new ID, 300, is handed
// back in the call's own file, while another run in the same folder (a
// scheduler setting ID 999) writes "Control.cmd" meanwhile.
uint8_t SetSoftIdTo300(int32_t kind, const char* path) {
    const uint8_t other[] = {254, 999 & 0xFF, 999 >> 8};
    WriteFileAtomic(g_recorder->folder + "Control.cmd", std::vector<uint8_t>(other, other + 3));
    const uint8_t command[] = {254, 300 & 0xFF, 300 >> 8};
    if (path != nullptr && *path != '\0' && g_recorder->result == 1)
        WriteFileAtomic(path, std::vector<uint8_t>(command, command + 3));
    return RecordCall(kind, path);
}
}  // namespace

TEST_F(SendingTest, SetSignSoftIdTellsTheNewIdAndTheOneTheComposerSendsTo) {
    Start("257");
    SetSendQelFileHandler(&SetSoftIdTo300);
    form->Sending().sendStatus->setText("an older text");
    Trigger("SetSignID1");
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].kind, taSetSoftSignId);
    // The call's own file, in the program folder, gone after the call.
    const std::string handBack = recorder.calls[0].path;
    EXPECT_EQ(ExtractFilePath(handBack), fixture.folder);
    EXPECT_NE(ExtractFileName(handBack), "Control.cmd");
    EXPECT_FALSE(FileExists(handBack));
    const std::string status = form->Sending().sendStatus->text().toStdString();
    EXPECT_NE(status.find("  Sign soft ID set to 300. The composer still sends to ID 257: change it in Setup > ID."),
              std::string::npos)
        << status;
    // The composer's list is the operator's: it is not changed behind him.
    EXPECT_EQ(ProgramData().SignIdList, "257");
    // A list that already names the new ID: just the result.
    ProgramData().SignIdList = "300";
    Trigger("SetSignID1");
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Sign soft ID set to 300."), std::string::npos);
    EXPECT_EQ(form->Sending().sendStatus->text().toStdString().find("still"), std::string::npos);
    // Cancelled, refused or not reached: said so.
    recorder.result = 0;
    Trigger("SetSignID1");
    EXPECT_NE(form->Sending().sendStatus->text().toStdString().find("  Sign soft ID not set."), std::string::npos);
}

TEST_F(SendingTest, ASendThatNoSignTookIsInTheSendLog) {
    Start("257,258");
    Type("X");
    recorder.result = 0;
    Trigger("MenuItemGotoSign");
    ASSERT_EQ(recorder.calls.size(), 2u);
    const std::string log = Text(SendLogFileName(fixture.folder, Now()));
    const std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
    EXPECT_NE(last.find(form->CurrentFileName() + " Message not sent to sign IDs 257, 258 size: "), std::string::npos)
        << log;
    EXPECT_NE(last.find("(send by Nuvix Composer)"), std::string::npos) << log;
}

// Every status text of a send or a command speaks the program's language.
TEST_F(SendingTest, TheStatusTextsOfSendsAndCommandsSpeakFrench) {
    Start("257");
    Type("X");
    auto statusTexts = [this] {
        std::vector<std::string> texts;
        auto take = [this, &texts] {
            // Without the time in front.
            texts.push_back(form->Sending().sendStatus->text().mid(8).toStdString());
        };
        for (uint8_t result : {1, 0}) {
            recorder.result = result;
            Trigger("MenuItemGotoSign");
            take();
            Trigger("FullBrightness1");
            take();
            SetSendQelFileHandler(&SetSoftIdTo300);
            Trigger("SetSignID1");
            take();
            SetSendQelFileHandler(&RecordCall);
        }
        return texts;
    };
    const std::vector<std::string> english = statusTexts();
    Trigger("French1");
    const std::vector<std::string> french = statusTexts();
    Trigger("English1");
    ASSERT_EQ(english.size(), french.size());
    for (size_t i = 0; i < english.size(); ++i) {
        EXPECT_FALSE(english[i].empty()) << i;
        EXPECT_NE(french[i], english[i]) << i;
    }
    EXPECT_EQ(french[0], "  Message envoyé avec succès !");
}
