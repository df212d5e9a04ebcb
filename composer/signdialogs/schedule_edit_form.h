#pragma once
// "Message Run Schedule": the composer's editor of the ten play schedules
// of signs of the older kind, kept in the schedule data file and sent with
// the legacy schedule send.
#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>

#include "signlink/schedule_file.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TSend;

class TScheduleEditForm : public QDialog {
    Q_OBJECT
public:
    TScheduleEditForm(TSend& link, QWidget* parent = nullptr);

    // Reads [Schedule] Path + File of the settings (a missing file is
    // created; an unreadable or short one is reported and left alone: the
    // editor's saves do not write it, only ClearAllSchedules does).
    TScheduleLoad LoadScheduleFile();
    void SaveScheduleFile();
    std::string SchedulePath() const;
    // Loads schedule n (0..9) into the editor, shows it modally, then
    // stores and saves it.
    void OpenSchedule(int n);
    void ClearAllSchedules();
    // "--schedules" on the command line opens schedule 1, "--schedules=N"
    // schedule N (1 to 10). The schedule index 0..9, or -1 when the switch
    // is not given.
    static int ScheduleFromCommandLine(const QStringList& arguments);
    TScheduleFile& Schedules() { return file_; }

    void BrowseButtonClick();
    void SpeedButton4Click();  // Preview
    void SpeedButton1Click();  // Delete
    void ClearAllButtonClick();
    // The manual at its page on the schedule editor.
    void HelpBtnClick();
    void SendBtnClick();
    void LeftBtnClick();
    void RightBtnClick();

    QTableWidget* ScheduleGrid;
    QLineEdit* NameEdit;
    QLabel* RecordLabel;
    QLineEdit* IDEdit;
    QRadioButton* RadioDirect;
    QRadioButton* RadioModem;
    QRadioButton* RadioInternet;
    QComboBox* PortList;
    QComboBox* BaudList;
    QLineEdit* TelEdit;
    QLineEdit* IPEdit;
    QLineEdit* PortEdit;
    // The labels of the connection fields, shown and hidden with them.
    QLabel* BaudLabel;
    QLabel* TelLabel;
    QLabel* IPLabel;
    QLabel* PortLabel;
    QPushButton* BrowseButton;
    QPushButton* PreviewButton;
    QPushButton* DeleteButton;
    QPushButton* ClearAllButton;
    QPushButton* HelpBtn;
    QPushButton* SendBtn;
    QPushButton* BitBtn1;
    QPushButton* LeftBtn;
    QPushButton* RightBtn;

    // Runs the connection dialog's COM port search, which fills PortList
    // too; opening a schedule calls it while the link knows no ports.
    std::function<void()> detectComPorts;

    // The day the checks and the send take as today (tests set it).
    TDateTime today = 0;

private:
    TDateTime Today() const;
    void ShowLinkFields();
    void FillFields();
    void StoreFields();
    void PaintGrid();
    void PaintRow(int row);
    void RunGridCheck();
    void Navigate(int delta);
    TLegacyScheduleSlot& Slot(int row) { return edit_.schedule.slots[row]; }
    void CellClicked(int row, int column);
    friend class TScheduleCellDelegate;
    void SlotEdited(int row);

    TSend& link_;
    TScheduleFile file_;
    TScheduleRecord edit_;
    int open_ = 0;
    // The file read (or was made): only then is it written.
    bool fileRead_ = false;
    // The operator was told that edits cannot go into a file that did not read.
    bool toldNotSaved_ = false;
    // The composer's serial rate when the list does not hold it (0 otherwise):
    // shown as a choice of its own and kept as it is.
    int32_t unlistedBaud_ = 0;
};
