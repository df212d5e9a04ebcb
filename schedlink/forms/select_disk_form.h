#pragma once
// "Select disk": the drive the scheduler exports its schedules to. On this
// system a drive is a mounted volume; an item shows its folder and its
// name in brackets, and the choice is the folder.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <utility>
#include <vector>

class TSelectDiskForm : public QDialog {
public:
    explicit TSelectDiskForm(QWidget* parent = nullptr);
    // Fills the list: (folder, name) of each drive. The first drive other
    // than the system's root is selected, else none.
    void FillDrives(const std::vector<std::pair<std::string, std::string>>& drives);
    // The mounted volumes that can be written.
    static std::vector<std::pair<std::string, std::string>> WritableVolumes();
    // Runs the window: true after OK with a drive chosen, which goes into
    // drive.
    bool Execute(std::string& drive);

    QListWidget* DriveList;
    QPushButton *BitBtn1, *BitBtn2;

private:
    bool ok_ = false;
};
