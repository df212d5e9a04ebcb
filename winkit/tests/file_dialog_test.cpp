#include "winkit/file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "winkit/tests/kit_application.h"

namespace {

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureKitApplication();
        ASSERT_TRUE(folder_.isValid());
    }
    QString Folder() const { return QDir(folder_.path()).canonicalPath(); }
    QTemporaryDir folder_;
};

TEST_F(FileDialog, OpenAsksForAnExistingFile) {
    winkit::TFileRequest request;
    request.caption = "Open schedule";
    request.folder = Folder();
    request.filter = "Schedules (*.z99);;Lists (*.tkl);;All (*)";
    request.filterIndex = 2;
    request.defaultSuffix = "z99";
    const auto dialog = winkit::MakeFileDialog(nullptr, request);
    EXPECT_EQ(dialog->windowTitle(), "Open schedule");
    EXPECT_EQ(dialog->directory().canonicalPath(), Folder());
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->defaultSuffix(), "z99");
    EXPECT_EQ(dialog->nameFilters(), QStringList({"Schedules (*.z99)", "Lists (*.tkl)", "All (*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "Lists (*.tkl)");
}

TEST_F(FileDialog, FilterIndexOutsideTheChoicesKeepsTheFirst) {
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
        EXPECT_EQ(dialog->testOption(QFileDialog::DontConfirmOverwrite), !confirm);
    }
}

TEST_F(FileDialog, RunGivesTheChosenPathOrNothingForCancel) {
    const QString path = Folder() + "/week.z99";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    winkit::TFileRequest request;
    request.folder = Folder();
    request.fileName = "week.z99";
    for (bool accept : {true, false}) {
        OnNextModal([accept](QWidget* modal) {
            ASSERT_NE(qobject_cast<QFileDialog*>(modal), nullptr);
            // QFileDialog's own accept() checks the chosen name.
            auto* dialog = static_cast<QDialog*>(modal);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        EXPECT_EQ(winkit::RunFileDialog(nullptr, request), accept ? path : QString()) << accept;
    }
}

}  // namespace
