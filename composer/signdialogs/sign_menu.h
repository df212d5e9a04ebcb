#pragma once
// The main window's "&Sign" menu: the sign dialogs, the global-variable
// table (read from the settings at start, written back at the end), the
// schedule editor and the "View Log" window. The connection dialog, the
// telephone, temperature and brightness dialogs, the schedule, limiter and
// brightness-schedule dialogs, the connect-status window
// (installed as the link's), the schedule editor (which loads the schedule
// file), the log window and the network, MAC, firmware and variable dialogs
// are made once, with the menu at start-up.
#include <QObject>
#include <functional>
#include <utility>
#include <vector>

#include "signlink/global_variables.h"
#include "signlink/legacy_commands.h"

class QMainWindow;
class TComposerHost;
class QAction;
class QMenu;
class TSend;
class TComportEditForm;
class TConnectInformationForm;
class TDirectBrightnessEditForm;
class TScheduleEditForm;
class TTelEditForm;
class TTemperatureEditForm;
class TTimeofdayBrightnessEditForm;
class TScheduleOnOffForm;
class TScheduleRebootForm;
class TBrightnessLimiterForm;
class TScheduleBrightnessForm;
class TViewLogForm;
class TGVARSelectForm;
class TNetConfigForm;
class TMacConfigForm;
class TUpdateSignForm;
class TGVAREditForm;
struct TComposerSettings;

class TSignMenu : public QObject {
    Q_OBJECT
public:
    // The variable table lives in the settings, which the main window
    // writes when it closes.
    TSignMenu(TComposerHost& host, TSend& link, TComposerSettings& settings);
    ~TSignMenu() override;

    QMenu* Menu() const { return menu_; }
    TGlobalVariableTable GlobalVariables() const;
    // Opens schedule n (0..9) of the schedule editor.
    void OpenSchedule(int n);
    // Another schedule file: its place goes to [Schedule] Path and File,
    // it is loaded and schedule 1 opens. A file that does not exist leaves
    // the place as it was.
    void ChooseScheduleFile();
    // After "Do you really want to clear all schedules?": all ten
    // schedules back to their defaults.
    void ClearAllSchedules();
    TScheduleEditForm& ScheduleEditor() { return *scheduleEditor_; }
    TComportEditForm& ComportEditor() { return *comportEditor_; }
    TTelEditForm& TelEditor() { return *telEditor_; }
    TTemperatureEditForm& TemperatureEditor() { return *temperatureEditor_; }
    TDirectBrightnessEditForm& DirectBrightnessEditor() { return *directBrightnessEditor_; }
    TTimeofdayBrightnessEditForm& TimeOfDayEditor() { return *timeOfDayEditor_; }
    TConnectInformationForm& ConnectInformation() { return *connectInformation_; }
    TScheduleOnOffForm& OnOffScheduleForm() { return *onOffForm_; }
    TScheduleRebootForm& RebootScheduleForm() { return *rebootForm_; }
    TBrightnessLimiterForm& BrightnessLimiterForm() { return *limiterForm_; }
    TScheduleBrightnessForm& BrightnessScheduleForm() { return *brightnessScheduleForm_; }
    TViewLogForm& ViewLogForm() { return *viewLog_; }
    // The variable picker "Select Variables", made on first use; the main
    // window's "V" button shows or hides it and follows its visibility
    // through its onVisibilityChanged.
    TGVARSelectForm& VariablePicker();
    void ShowVariablePicker(bool show);

    // The sign dialogs, for the main window's Command and Option menus.
    void SetOnOffSchedule();
    void SetRebootSchedule();
    void SetBrightnessLimiter();
    void SetBrightnessSchedule();
    void NetConfig();
    // The MAC dialog is first given the link's IP address text.
    void SetMacAddress();
    void UpdateSignFirmware();
    void SendVariables();
    // "Phone number" for the link's telephone number; true after OK.
    [[nodiscard]] bool EditTelephone();
    // The legacy link's time-of-day brightness, preset with the stored
    // level and window, which OK replaces.
    void TimeOfDayBrightness();
    // The menu item of a dialog command, by its object name (null for
    // another name): the main window places these items.
    QAction* Item(const char* name) const;
    // Runs around the dialogs of the schedules, the limiter, the network,
    // the MAC address and the firmware (the main window hides its floating
    // windows meanwhile); by default it just runs them.
    std::function<void(const std::function<void()>& dialog)> aroundDialog;
    // "Communication Settings": the main window runs the connection dialog
    // with its own duties around it (the modem strings before, the
    // connection menu and the transfer settings after); without it the
    // dialog just runs.
    std::function<void()> connectionSettings;
    // After the link's settings changed (the telephone number dialog, the
    // schedule editor, which gives the link the fields of the schedule it
    // closes with): the main window shows them in its connection menu.
    std::function<void()> onLinkChanged;
    // The result of a command of the legacy link, for the main window's
    // status line.
    std::function<void(const QString& result)> onResult;
    // Runs an operation of the legacy link (adjusting the signs, or reading
    // their information) in the progress window and tells onResult what
    // became of it.
    void RunLegacyCommand(bool information, const std::function<TLegacyOutcome()>& operation);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Around(const std::function<void()>& dialog);
    // The menu texts in the language in use.
    void Retranslate();
    std::vector<std::pair<QAction*, const char*>> texts_;
    // The legacy link's adjustments: telephone number, direct and
    // time-of-day brightness, temperature offset.
    void AddLegacyMenu();
    // Adds a command to a menu of the sign's; it starts nothing while the
    // window waits.
    void AddCommand(QMenu& menu, const char* text, const char* name, std::function<void()> run);
    TComposerHost& host_;
    QMainWindow& window_;
    TSend& link_;
    QMenu* menu_;
    TComposerSettings& settings_;
    // Makes the dialogs made at start-up (again after a change of
    // language, once none of them is in use).
    void MakeForms();
    // After a change of language: the dialogs are made again in the new
    // language as soon as none is in use, never under one that runs or
    // waits for the sign.
    void RemakeFormsWhenFree();
    bool FormsInUse() const;
    bool formsStale_ = false;
    bool remakePending_ = false;
    TComportEditForm* comportEditor_ = nullptr;
    TTelEditForm* telEditor_ = nullptr;
    TTemperatureEditForm* temperatureEditor_ = nullptr;
    TDirectBrightnessEditForm* directBrightnessEditor_ = nullptr;
    TTimeofdayBrightnessEditForm* timeOfDayEditor_ = nullptr;
    TConnectInformationForm* connectInformation_ = nullptr;
    // The schedule dialogs keep their read-back windows from one use to
    // the next.
    TScheduleOnOffForm* onOffForm_ = nullptr;
    TScheduleRebootForm* rebootForm_ = nullptr;
    TBrightnessLimiterForm* limiterForm_ = nullptr;
    TScheduleBrightnessForm* brightnessScheduleForm_ = nullptr;
    TScheduleEditForm* scheduleEditor_ = nullptr;
    TViewLogForm* viewLog_ = nullptr;
    TNetConfigForm* netConfig_ = nullptr;
    TMacConfigForm* macConfig_ = nullptr;
    TUpdateSignForm* updateSign_ = nullptr;
    TGVAREditForm* gvarEdit_ = nullptr;
    TGVARSelectForm* variablePicker_ = nullptr;
};
