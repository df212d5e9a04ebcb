/*
 * Checks that MakeFileDialog turns a TFileRequest into a QFileDialog with the expected title,
 * folder, accept and file modes, filters and options, and that RunFileDialog returns the chosen
 * path or an empty string. Each test gets the offscreen guarded application and a fresh temporary
 * folder from the fixture. The running tests queue their user's actions with OnNextModal before
 * calling RunFileDialog, so the actions run inside the dialog's own event loop. The French test
 * switches Qt's texts to French and back.
 */
#include "winkit/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QDateTime>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <map>
#include <gtest/gtest.h>

#include "winkit/qt_language.h"

#include "winkit/tests/kit_application.h"

namespace {

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureKitApplication();
        // Every test uses the folder's path, so a folder that could not be created stops the test
        // here.
        ASSERT_TRUE(folder_.isValid());
    }
    // Compared against directory().canonicalPath(), so both sides resolve links in the temporary
    // path the same way.
    QString Folder() const { return QDir(folder_.path()).canonicalPath(); }
    QTemporaryDir folder_;
};

TEST_F(FileDialog, OpenAsksForAnExistingFile) {
    winkit::TFileRequest request;
    request.caption = "Open schedule";
    request.folder = Folder();
    request.filter = "Schedules (*.z99);;Lists (*.tkl);;All (*)";
    // The index counts from 1: 2 selects "Lists (*.tkl)", the second of the three choices.
    request.filterIndex = 2;
    request.defaultSuffix = "z99";
    const auto dialog = winkit::MakeFileDialog(nullptr, request);
    EXPECT_EQ(dialog->windowTitle(), "Open schedule");
    EXPECT_EQ(dialog->directory().canonicalPath(), Folder());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->defaultSuffix(), "z99");
    // The filter string is split at each ";;" into one name filter per choice.
    EXPECT_EQ(dialog->nameFilters(), QStringList({"Schedules (*.z99)", "Lists (*.tkl)", "All (*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "Lists (*.tkl)");
}

TEST_F(FileDialog, FilterIndexOutsideTheChoicesKeepsTheFirst) {
    // With two choices, 0 and -1 fall below the range and 3 falls above it.
    for (int index : {0, -1, 3}) {
        winkit::TFileRequest request;
        request.filter = "Schedules (*.z99);;Lists (*.tkl)";
        request.filterIndex = index;
        EXPECT_EQ(winkit::MakeFileDialog(nullptr, request)->selectedNameFilter(), "Schedules (*.z99)") << index;
    }
}

TEST_F(FileDialog, SaveAsksAboutAnExistingFileUnlessTheCallerDoes) {
    for (bool confirm : {true, false}) {
        winkit::TFileRequest request;
        request.save = true;
        request.confirmOverwrite = confirm;
        const auto dialog = winkit::MakeFileDialog(nullptr, request);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        // confirm true must leave DontConfirmOverwrite off, and false must set it.
        EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), !confirm);
    }
}

TEST_F(FileDialog, AFolderChooserShowsFoldersOnly) {
    // This constructor takes the caption first and the folder second.
    winkit::TFileRequest request("Select Directory", Folder(), QString(), QString());
    request.chooseFolder = true;
    const auto dialog = winkit::MakeFileDialog(nullptr, request);
    EXPECT_EQ(dialog->windowTitle(), "Select Directory");
    EXPECT_EQ(dialog->directory().canonicalPath(), Folder());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
}

TEST_F(FileDialog, RunGivesTheChosenPathOrNothingForCancel) {
    // The file must exist, because accepting runs QFileDialog's own check of the chosen name.
    const QString path = Folder() + "/week.z99";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    winkit::TFileRequest request;
    request.folder = Folder();
    request.fileName = "week.z99";
    for (bool accept : {true, false}) {
        // Queued before RunFileDialog, the check runs once the dialog's event loop starts.
        OnNextModal([accept](QWidget* modal) {
            ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
            // QFileDialog's own accept() checks the chosen name.
            auto* dialog = static_cast<QDialog*>(modal);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        // Accepting gives the full path of week.z99, and rejecting gives an empty QString.
        EXPECT_EQ(winkit::RunFileDialog(nullptr, request), accept ? path : QString()) << accept;
    }
}

// A name typed without an extension takes that of the kind the user chose
// in the dialog, whichever it is; a kind without one keeps the default.
TEST_F(FileDialog, SaveGivesTheTypedNameTheChosenKindsExtension) {
    winkit::TFileRequest request;
    request.save = true;
    request.folder = Folder();
    // The first two captions hold a pattern in their names too, so the test reads each pattern
    // from the last parenthesis.
    request.filter = "File Schedule(*.sfh) (*.sfh);;Schedule Archive(*.sar) (*.sar);;Lists (*.tkl *.tk2);;All (*)";
    request.defaultSuffix = "sfh";
    const QStringList choices = request.filter.split(";;");
    for (int choice = 0; choice < choices.size(); ++choice) {
        // For example, "Lists (*.tkl *.tk2)" gives "*.tkl *.tk2)", then "*.tkl", and "All (*)"
        // gives "*".
        const QString pattern = choices[choice].section('(', -1).section(' ', 0, 0).remove(')');
        // mid(2) drops "*.", so "*.tkl" gives "tkl", and "*" falls back to the default suffix
        // "sfh".
        const QString expected = Folder() + "/arch1." + (pattern == "*" ? QString("sfh") : pattern.mid(2));
        OnNextModal([choice](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // As a user: the kind from the list with the keyboard, then the name.
            auto* kinds = dialog->findChild<QComboBox*>("fileTypeCombo");
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(kinds && name);
            // Home returns to the first kind on each pass, then choice presses of Down reach the
            // wanted one, for example two for Lists.
            QTest::keyClick(kinds, Qt::Key_Home);
            for (int k = 0; k < choice; ++k) QTest::keyClick(kinds, Qt::Key_Down);
            name->setText("arch1");
            // QFileDialog's own accept() adds the extension and asks.
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(winkit::RunFileDialog(nullptr, request).toStdString(), expected.toStdString()) << choice;
    }
}

// In French the dialog's own texts and its columns (size, type, date) read
// French whatever the system's language.
TEST_F(FileDialog, FrenchShowsTheColumnsAndButtonsInFrench) {
    // One folder and one file give the two rows that the test waits for.
    QDir(Folder()).mkdir("Archives");
    QFile file(Folder() + "/week.z99");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Five bytes, to be shown as "5 octets" in the size column.
    file.write("12345");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A fixed modification time lets the date column be compared with a date formatted in French.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 12, 14), QTime(16, 5)), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(winkit::SetQtFrench(true));
    winkit::TFileRequest request;
    request.folder = Folder();
    const auto dialog = winkit::MakeFileDialog(nullptr, request);
    // Detail mode shows the size, type and date columns in the tree view.
    dialog->setViewMode(QFileDialog::Detail);
    auto* view = dialog->findChild<QTreeView*>("treeView");
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The folder is read in the background.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) >= 2; }, 60000));
    ASSERT_EQ(model->rowCount(view->rootIndex()), 2);
    std::map<QString, QStringList> rows;
    for (int r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << model->index(r, c, view->rootIndex()).data().toString();
        // Rows are keyed by name, so the order in which the model lists them does not matter.
        rows[cells[0]] = cells;
    }
    EXPECT_EQ(rows["Archives"][2].toStdString(), "Dossier");
    EXPECT_EQ(rows["week.z99"][1].toStdString(), "5 octets");
    EXPECT_EQ(rows["week.z99"][3].toStdString(),
              QLocale(QLocale::French, QLocale::France)
                  .toString(QDateTime(QDate(2026, 12, 14), QTime(16, 5)), QLocale::ShortFormat)
                  .toStdString());
    // This checks the day, month and year order too, and not only that the text agrees with
    // QLocale's short format.
    EXPECT_TRUE(rows["week.z99"][3].startsWith("14/12/2026")) << rows["week.z99"][3].toStdString();
    auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), "Annuler");
    // Back in English, Qt's own texts again.
    EXPECT_TRUE(winkit::SetQtFrench(false));
    EXPECT_EQ(winkit::MakeFileDialog(nullptr, request)->findChild<QDialogButtonBox*>("buttonBox")
                  ->button(QDialogButtonBox::Cancel)->text(),
              "Cancel");
}

}  // namespace
