#pragma once
// "Set Brightness": the sign's brightness level, four seasonal periods of
// timed slots with a default level, and the sign's auto-dimming table.
// The caller hands in the settings object and takes it back after OK; the
// dimming table is exchanged with the sign through the shared engine.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>

#include "schedule/brightness_schedule.h"
#include "transfer/data_transfer.h"

class TBrightnessForm : public QDialog {
public:
    explicit TBrightnessForm(QWidget* parent = nullptr);
    // The settings edited in place (not owned), the shared engine (not
    // owned, may be null) and the mode: schedule mode hides the level group.
    void SetSettings(BrightnessSettings* settings);
    BrightnessSettings* Settings() const { return settings_; }
    TDataTransfer* Transfer = nullptr;
    bool ScheduleMode = false;

    void ShowPeriod(int period);  // 1 to 4
    // Fills the window from the settings and the box as it is shown (also
    // for a modal run that answers it without showing it).
    void ReadyToShow();
    void ApplySignLevel();        // cbBrightnessChange
    void RebuildLevelLists();     // chkSensorInstalledClick
    void ShowDimmerTable();
    // Edits of the grids' cells as their in-cell editors make them.
    void EditSlotCell(int row, int column);
    void ToggleSlotUse(int row);
    void EditDimmerCell(int row, int column);
    void SetDimmerText(const QString& text);  // DimEditChange

    QGroupBox* SignGroup;
    QComboBox *cbBrightness, *cbCellBrightness, *cbBrightnessDefault;
    QCheckBox *chkSensorInstalled, *chkSoftBrightness;
    QTabWidget* bsSkinPageControl1;
    QTabBar* tabBrightnessSchedule;
    QDateEdit *StartDateEdit, *EndDateEdit;
    QLineEdit *SDateEdit, *EDateEdit, *DimEdit;
    QTableWidget *EditGrid1, *bsSkinDimmerGrid1;
    QTimeEdit* TimeEdit;
    QPushButton *DefaultBtn, *GetBtn, *SetBtn, *btOK, *btCancel, *btSendBrighness;
    QTimer* Timer1;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    BrightScheduleList& Period();
    void FillSlotGrid();
    void HideCellEditors();
    void ApplyPage(int page);  // bsSkinPageControl1Change
    bool MayClose();
    void SetScheduleControlsVisible(bool visible);

    BrightnessSettings own_;
    BrightnessSettings* settings_ = &own_;
    int period_ = 1;
    int slotRow_ = -1, slotColumn_ = -1, dimRow_ = -1, dimColumn_ = -1;
    bool ready_ = false, filling_ = false;
    std::array<uint8_t, 30> table_{};
    QList<QWidget*> periodLabels_;
};
