/*
 * Builds the main window's "&Sign" menu, whose entries each open a sign dialog modally. Two
 * entries do more than show a form: the brightness schedule is saved to the settings only after a
 * command file holding it is written and sent, and the variable editor works on a table copied out
 * of the settings' parallel text, hint and colour arrays and copied back afterwards.
 * GlobalVariables and the Send Variables entry convert between those two shapes. The schedule
 * editor has no entry; OpenSchedule creates it on first use and reuses it after that.
 */
#include "composer/sign_menu.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "base/exceptions.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "composer/brightness_limiter_form.h"
#include "composer/comport_edit_form.h"
#include "composer/composer_settings.h"
#include "composer/gvar_edit_form.h"
#include "composer/mac_config_form.h"
#include "composer/net_config_form.h"
#include "composer/schedule_brightness_form.h"
#include "composer/schedule_edit_form.h"
#include "composer/schedule_on_off_form.h"
#include "composer/schedule_reboot_form.h"
#include "composer/sign_dialog_support.h"
#include "composer/update_sign_form.h"
#include "signlink/command_file.h"
#include "signlink/schedlink_api.h"
#include "signlink/sign_schedules.h"

// The menu object is parented to the window, so it lives as long as the window does.
TSignMenu::TSignMenu(QMainWindow& window, TSend& link, TComposerSettings& settings)
    : QObject(&window), window_(window), link_(link), settings_(settings) {
    menu_ = window.menuBar()->addMenu(tr("&Sign"));
    menu_->setObjectName("SignMenu");
    // Each entry gets an object name so that code and tests can find the action by name.
    auto item = [this](const QString& text, const char* name, auto run) {
        QAction* a = menu_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, run);
    };
    item(tr("Communication Settings"), "ComportSettings1", [this] {
        TComportEditForm form(link_, &window_);
        form.Execute();
    });
    menu_->addSeparator();
    item(tr("Set On/Off Schedule"), "SetOnOffSchedule1", [this] {
        TScheduleOnOffForm form(&window_);
        form.Execute();
    });
    item(tr("Set Reboot Schedule"), "SetRebootSchedule1", [this] {
        TScheduleRebootForm form(&window_);
        form.Execute();
    });
    item(tr("Set Brightness Limiter"), "SetBrightnessLimiter1", [this] {
        TBrightnessLimiterForm form(&window_);
        form.Execute();
    });
    item(tr("Set Brightness Schedule"), "Brightnessschedule1", [this] {
        // The dialog edits a copy, so a cancelled or failed send leaves the stored table as it
        // was.
        TBrightnessTable table = settings_.brightnessTable;
        TScheduleBrightnessForm form(&window_);
        if (!form.Execute(table)) return;
        TCommandFile file;
        file.SetBrightnessTable(table);
        // The table is kept as the one last sent only once it went out.
        if (SaveCommandFile(file) && SignListSend()(taSendCommandFile, "")) settings_.brightnessTable = table;
    });
    menu_->addSeparator();
    item(tr("Set Sign Network Configuration"), "NetConfig1", [this] {
        TNetConfigForm form(&window_);
        form.Execute();
    });
    item(tr("Set Sign MAC Address"), "SetSignMACAddress1", [this] {
        TMacConfigForm form(&window_);
        form.Execute();
    });
    item(tr("Update Sign Firmware"), "UpdateSign1", [this] {
        TUpdateSignForm form(&window_);
        form.Execute();
    });
    menu_->addSeparator();
    item(tr("Send &Variables"), "SendVariables1", [this] {
        TGlobalVariableTable table = GlobalVariables();
        TGVAREditForm form(&window_);
        // The table goes back into the settings whatever Execute returns.
        form.Execute(table);
        for (int i = 0; i < kGlobalVariableCount; ++i) {
            settings_.gvarTexts[i] = table[i].value;
            settings_.gvarHints[i] = table[i].hint;
            // The settings keep colours unsigned and the table signed; the casts here and in
            // GlobalVariables carry the same bits both ways.
            settings_.gvarColors[i] = static_cast<uint64_t>(table[i].colors);
        }
    });
}

// The inverse of the Send Variables loop: entry i of the table comes from index i of each settings
// array.
TGlobalVariableTable TSignMenu::GlobalVariables() const {
    TGlobalVariableTable table;
    for (int i = 0; i < kGlobalVariableCount; ++i) {
        table[i].value = settings_.gvarTexts[i];
        table[i].hint = settings_.gvarHints[i];
        table[i].colors = static_cast<int64_t>(settings_.gvarColors[i]);
    }
    return table;
}

void TSignMenu::OpenSchedule(int n) {
    // Created on the first call and kept, so later calls reopen the same form with its state.
    if (!scheduleEditor_) scheduleEditor_ = std::make_unique<TScheduleEditForm>(link_, &window_);
    scheduleEditor_->OpenSchedule(n);
}
