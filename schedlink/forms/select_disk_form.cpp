/*
 * Lets the operator pick a writable mounted volume. The constructor lists the volumes through
 * WritableVolumes and FillDrives, and Execute runs the window modally and returns the chosen
 * item's folder. OK and a double-click set ok_ before closing, while Cancel rejects, so ok_ stays
 * false and Execute returns false.
 */
#include "schedlink/forms/select_disk_form.h"

#include <QHBoxLayout>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

TSelectDiskForm::TSelectDiskForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Select disk");
    DriveList = new QListWidget(this);
    BitBtn1 = new QPushButton("OK", this);
    BitBtn2 = new QPushButton("Cancel", this);
    BitBtn1->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DriveList);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    setMinimumSize(280, 200);
    // OK closes rather than accepts; the flag set here is what Execute reads as the choice.
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, [this] {
        ok_ = true;
        close();
    });
    winkit::Connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click goes through OK, so it takes the same path and sets the same flag.
    winkit::Connect(DriveList, &QListWidget::itemDoubleClicked, BitBtn1, &QPushButton::click);
    FillDrives(WritableVolumes());
    FollowLanguage(this);
}

std::vector<std::pair<std::string, std::string>> TSelectDiskForm::WritableVolumes() {
    std::vector<std::pair<std::string, std::string>> drives;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.isReadOnly())
            drives.emplace_back(v.rootPath().toStdString(), v.displayName().toStdString());
    return drives;
}

void TSelectDiskForm::FillDrives(const std::vector<std::pair<std::string, std::string>>& drives) {
    DriveList->clear();
    int selected = -1;
    for (const auto& [folder, name] : drives) {
        // A name equal to its folder shows as empty brackets: "/media/usb" named "USB" reads
        // "/media/usb [USB]", while "/" named "/" reads "/ []".
        auto* item = new QListWidgetItem(QString::fromStdString(folder + " [" + (name == folder ? "" : name) + "]"));
        item->setData(Qt::UserRole, QString::fromStdString(folder));
        DriveList->addItem(item);
        if (selected < 0 && folder != "/") selected = DriveList->count() - 1;
    }
    // The system's root is never the choice the operator finds made.
    if (selected >= 0) DriveList->setCurrentRow(selected);
}

bool TSelectDiskForm::Execute(std::string& drive) {
    // Cleared on each run so that an OK from an earlier opening is not taken again.
    ok_ = false;
    CentreOnScreen(*this);
    // The program's modal run: a test answers the choice through its hook.
    winkit::ExecModal(*this);
    // Only a drive the operator sees chosen is taken.
    if (!ok_ || !DriveList->currentItem() || !DriveList->currentItem()->isSelected()) return false;
    // The item's user data holds the bare folder, not the shown label.
    drive = DriveList->currentItem()->data(Qt::UserRole).toString().toStdString();
    return true;
}
