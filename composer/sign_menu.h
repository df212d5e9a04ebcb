#pragma once
// The main window's "&Sign" menu: the sign dialogs, the global-variable
// table (read from the settings at start, written back at the end) and the
// schedule editor, which has no menu entry of its own.
#include <QObject>
#include <memory>

#include "signlink/global_variables.h"

class QMainWindow;
class QMenu;
class TSend;
class TComportEditForm;
class TScheduleEditForm;
struct TComposerSettings;

class TSignMenu : public QObject {
    Q_OBJECT
public:
    // The variable table lives in the settings, which the main window
    // writes when it closes.
    TSignMenu(QMainWindow& window, TSend& link, TComposerSettings& settings);

    QMenu* Menu() const { return menu_; }
    TGlobalVariableTable GlobalVariables() const;
    // Opens schedule n (0..9) of the schedule editor.
    void OpenSchedule(int n);

private:
    QMainWindow& window_;
    TSend& link_;
    QMenu* menu_;
    TComposerSettings& settings_;
    std::unique_ptr<TScheduleEditForm> scheduleEditor_;
};
