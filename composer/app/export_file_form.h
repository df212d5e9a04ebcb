#pragma once
// "Export Files": chooses the folder that the open message and its files
// are copied into, and lists what was copied.
#include <QDialog>

#include "model/link_settings.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;
class QFileSystemModel;

class TExportFileForm : public QDialog {
    Q_OBJECT
public:
    TExportFileForm(std::string currentFileName, TLinkSettings link, QWidget* parent = nullptr);
    // Shows the window modally, the destination set to the tree's folder.
    void Execute();
    // The export into the folder of DirEdit.
    void BitBtn1Click();
    // Whether an export ran since the window was shown.
    // The last export's end: everything in its folder, or the operator
    // kept a file there (cancelled), or neither.
    enum class TEnd { Exported, Cancelled, NotComplete };
    bool Ran() const { return ran_; }
    TEnd End() const { return end_; }

    QTreeView* DirListBox;
    QLineEdit* DirEdit;
    QPushButton* BitBtn1;
    QListWidget* ListBox;

private:
    QFileSystemModel* folders_;
    std::string currentFileName_;
    TLinkSettings link_;
    bool ran_ = false;
    TEnd end_ = TEnd::NotComplete;
};
