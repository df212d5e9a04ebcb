#pragma once
// The main window's "&Sign" menu: the sign dialogs, the global-variable
// table (read from the settings at start, written back at the end) and the
// schedule editor, which has no menu entry of its own.
#include <QObject>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "signlink/global_variables.h"

class QMainWindow;
class TComposerHost;
class QAction;
class QMenu;
class TSend;
class TComportEditForm;
class TScheduleEditForm;
class TGVARSelectForm;
struct TComposerSettings;

class TSignMenu : public QObject {
    Q_OBJECT
public:
    // The variable table lives in the settings, which the main window
    // writes when it closes.
    TSignMenu(TComposerHost& host, TSend& link, TComposerSettings& settings);

    QMenu* Menu() const { return menu_; }
    TGlobalVariableTable GlobalVariables() const;
    // Opens schedule n (0..9) of the schedule editor.
    void OpenSchedule(int n);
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
    TComposerHost& host_;
    QMainWindow& window_;
    TSend& link_;
    QMenu* menu_;
    TComposerSettings& settings_;
    std::unique_ptr<TScheduleEditForm> scheduleEditor_;
    TGVARSelectForm* variablePicker_ = nullptr;
};
