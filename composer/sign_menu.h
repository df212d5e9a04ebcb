#pragma once
// The main window's "&Sign" menu: the sign dialogs, the global-variable
// table (read from the settings at start, written back at the end) and the
// schedule editor, which has no menu entry of its own.
#include <QObject>
#include <memory>
#include <utility>
#include <vector>

#include "signlink/global_variables.h"

class TMainForm1;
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
    TSignMenu(TMainForm1& window, TSend& link, TComposerSettings& settings);

    QMenu* Menu() const { return menu_; }
    TGlobalVariableTable GlobalVariables() const;
    // Opens schedule n (0..9) of the schedule editor.
    void OpenSchedule(int n);
    // The variable picker "Select Variables", made on first use; the main
    // window's "V" button shows or hides it and follows its visibility
    // through its onVisibilityChanged.
    TGVARSelectForm& VariablePicker();
    void ShowVariablePicker(bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The menu texts in the language in use.
    void Retranslate();
    std::vector<std::pair<QAction*, const char*>> texts_;
    // The legacy link's adjustments: telephone number, direct and
    // time-of-day brightness, temperature offset.
    void AddLegacyMenu();
    TMainForm1& window_;
    TSend& link_;
    QMenu* menu_;
    TComposerSettings& settings_;
    std::unique_ptr<TScheduleEditForm> scheduleEditor_;
    TGVARSelectForm* variablePicker_ = nullptr;
};
