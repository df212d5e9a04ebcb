/*
 * A modal dialog whose folder tree fills the path edit when its current item changes. The Export
 * button copies the message named at construction, using the given link settings, into that path.
 * Execute resets the tree, edit, list and result state before each showing, and Ran and End tell
 * the caller how the last export ended.
 */
#include "composer/app/export_file_form.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "base/exceptions.h"
#include "base/report.h"
#include "composer/app/message_export.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/settings/ui_hooks.h"
#include "winkit/button_role.h"
#include "winkit/guarded_connect.h"

TExportFileForm::TExportFileForm(std::string currentFileName, TLinkSettings link, QWidget* parent)
    : QDialog(parent), currentFileName_(std::move(currentFileName)), link_(std::move(link)) {
    setObjectName("ExportFileForm");
    setWindowTitle(tr("Export Files"));
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // An empty root path makes the model start from the top of the file system.
    folders_->setRootPath(QString());
    DirListBox = new QTreeView(this);
    DirListBox->setObjectName("DirListBox");
    DirListBox->setModel(folders_);
    // Only the name column stays visible; size, type and date are hidden.
    for (int c = 1; c < folders_->columnCount(); ++c) DirListBox->hideColumn(c);
    DirListBox->header()->hide();
    DirEdit = new QLineEdit(this);
    DirEdit->setObjectName("DirEdit");
    BitBtn1 = new QPushButton(tr("&Export"), this);
    BitBtn1->setObjectName("BitBtn1");
    winkit::MarkButtonRole(*BitBtn1, winkit::TButtonRole::WritesUserFile);
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    // Choosing a folder in the tree overwrites whatever was typed in DirEdit.
    winkit::Connect(DirListBox->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { DirEdit->setText(folders_->filePath(index)); });
    winkit::Connect(BitBtn1, &QPushButton::clicked, this, &TExportFileForm::BitBtn1Click);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DirListBox, 2);
    layout->addWidget(new QLabel(tr("EXPORT TO:"), this));
    layout->addWidget(DirEdit);
    layout->addWidget(BitBtn1);
    layout->addWidget(new QLabel(tr("Files exported"), this));
    layout->addWidget(ListBox, 1);
    resize(420, 520);
}

void TExportFileForm::Execute() {
    PlaceDialog(*this);
    const QModelIndex current = folders_->index(QDir::currentPath());
    DirListBox->setCurrentIndex(current);
    DirEdit->setText(QDir::currentPath());
    ListBox->clear();
    // Reset on each showing so that Ran and End describe only this showing's exports.
    ran_ = false;
    end_ = TEnd::NotComplete;
    ExecModal(*this);
}

void TExportFileForm::BitBtn1Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ListBox->clear();
    TMessageExport exporter(currentFileName_, link_);
    // However the export ends (a message file that cannot be written
    // raises), the list shows what was copied and the cursor comes back.
    struct TShowList {
        TExportFileForm& form;
        TMessageExport& exporter;
        // Runs on normal return and while any exception unwinds, so the list is filled and the
        // cursor restored either way.
        ~TShowList() {
            for (const std::string& line : exporter.Lines()) form.ListBox->addItem(QString::fromStdString(line));
            QApplication::restoreOverrideCursor();
        }
    } showList{*this, exporter};
    ran_ = true;
    // Set before Run: if Run raises, or returns false without a cancel, end_ stays NotComplete.
    end_ = TEnd::NotComplete;
    try {
        if (exporter.Run(DirEdit->text().toStdString()))
            end_ = TEnd::Exported;
        else if (exporter.Cancelled())
            end_ = TEnd::Cancelled;
    } catch (const Exception& e) {
        // The Exception is reported, not rethrown, and ran_ stays true.
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
    }
}
