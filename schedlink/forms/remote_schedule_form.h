#pragma once
// "Remote Schedule Manager": one of the sign's play lists as a table, saved
// as a period schedule file, with a preview of the entries' messages.
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "schedule/schedule_data.h"
#include "transfer/send_files.h"
#include "transfer/sign_requests.h"

class TRemoteScheduleForm : public QDialog {
public:
    explicit TRemoteScheduleForm(QWidget* parent = nullptr);
    // 1 asks the sign's list 1, any other value list 2.
    int ListNumber = 1;
    // Runs the window with its own connection. False when it could not
    // connect, the player is too old, or the link was lost meanwhile.
    bool Execute(TSendFilesContext& context);
    // Joins the split entries of the sign's list and shows the table.
    void ShowSchedule(const ScheduleList& fromSign);
    const ScheduleList& Schedule() const { return list_; }
    // Writes the table to a period schedule file; false when it is empty or
    // the file cannot be written.
    [[nodiscard]] bool SaveTo(const std::string& path);
    // The names whose copies are ready in the preview folder, or -1.
    [[nodiscard]] int FetchPreviewFiles(const std::vector<std::string>& names);
    void RunPreview(const std::vector<std::string>& names);
    std::string PreviewFolder() const;
    // The name under which the sign keeps a file of the schedule (the
    // sign's own case, from the listing read by the last fetch), and the
    // local copy of it in the preview folder.
    std::string SignFileName(const std::string& name) const;
    std::string PreviewCopy(const std::string& name) const;
    // Keeps the preview button level with the selected row.
    void PlacePreviewButton();

    void RefreshBtnClick();
    void SaveBtnClick();
    void PreviewBtnClick();
    void Button1Click();
    // Picks the save file name (a dialog unless replaced by tests).
    std::function<std::string()> AskSaveName;
    // Starts the preview program (the sibling "signviewer") with the files
    // in the program folder; false, after a message, when it is found
    // nowhere.
    [[nodiscard]] bool StartPreviewProgram(const std::vector<std::string>& files);
    // Starts a program with the files as its arguments in the program
    // folder and waits for it.
    std::function<void(const std::string& program, const std::vector<std::string>& files)> StartPreview;

    QTableWidget* EditGrid;
    QPushButton *PreviewBtn, *RefreshBtn, *SaveBtn, *Button1;
    QTimer *Timer, *Timer1;

private:
    void ReadSignFileNames();
    ScheduleList list_;
    // Lower-cased bare name -> the sign's own name.
    std::map<std::string, std::string> signNames_;
    TSendFilesContext* context_ = nullptr;
    TDataTransfer* transfer_ = nullptr;
    TSignRequests* requests_ = nullptr;
    bool reloading_ = false, previewing_ = false, running_ = false, all_ = false;
    // The last Reload read the sign's schedule (an empty one too).
    bool scheduleRead_ = false;
};
