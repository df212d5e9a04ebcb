// The shared transfer windows: the progress window's byte counts across a
// run of several files, the note and connection windows, and a host that
// cannot show windows.
#include <gtest/gtest.h>

#include <vector>

#include "base/file_util.h"
#include "schedlink/windows/connect_information_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "schedlink/windows/transfer_windows.h"
#include "transfer/data_transfer.h"
#include "transfer/tests/temp_folder.h"

using namespace forms_test;

namespace {

class TTestWindows : public TTransferWindows {
public:
    void ShowMessage(const std::string&, const std::string&) override {}
    int Execute(const std::string&, const std::string&, int) override { return 1; }
    bool available = true;

protected:
    bool WindowsAvailable() override { return available && TTransferWindows::WindowsAvailable(); }
};

TEST(TransferWindowsTest, ProgressCountsEachFileFromItsOwnStart) {
    EnsureApplication();
    transfer_test::TTempFolder dir;
    WriteFileAtomic(dir / "a.bin", std::vector<uint8_t>(100));
    WriteFileAtomic(dir / "b.bin", std::vector<uint8_t>(50));
    TDataTransfer transfer;
    TTestWindows ui;
    EXPECT_EQ(ui.ProgressForm(), nullptr);

    ui.BeginProgress(transfer, false, 150);
    TFileSendProgressForm* form = ui.ProgressForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Label1->text(), "File sent:");
    ui.ShowProgressFile(dir / "a.bin");
    EXPECT_TRUE(form->isVisible());
    ui.Progress(60, 150);
    EXPECT_EQ(form->LabelFileBytesSent->text(), "60");
    EXPECT_EQ(form->LabelTotalBytesSent->text(), "60");
    ui.Progress(100, 150);

    ui.ShowProgressFile(dir / "b.bin");
    EXPECT_EQ(form->LabelFileSize->text(), "50");
    EXPECT_EQ(form->LabelFileNameShort->text(), "b.bin");
    ui.Progress(130, 150);
    EXPECT_EQ(form->LabelFileBytesSent->text(), "30");
    EXPECT_EQ(form->LabelTotalBytesSent->text(), "130");
    EXPECT_EQ(form->labelTotalBytes->text(), "150");

    // A file that cannot be read counts as empty; the bar grows with the bytes.
    ui.ShowProgressFile(dir / "missing.bin");
    EXPECT_EQ(form->LabelFileSize->text(), "0");
    ui.Progress(140, 150);
    EXPECT_EQ(form->LabelFileBytesSent->text(), "10");

    ui.EndProgress();
    EXPECT_EQ(ui.ProgressForm(), nullptr);
    ui.Progress(150, 150);  // after the end: nothing to update
}

TEST(TransferWindowsTest, NoteAndConnectionWindowsOpenAndClose) {
    EnsureApplication();
    TDataTransfer transfer;
    TTestWindows ui;
    ui.ShowConnectInfo("Connecting...", &transfer);
    ASSERT_NE(ui.ConnectForm(), nullptr);
    EXPECT_TRUE(ui.ConnectForm()->isVisible());
    ui.CloseConnectInfo();
    EXPECT_FALSE(ui.ConnectForm()->isVisible());
    ui.ShowStatus("Waiting for the sign");
    ui.CloseStatus();
    ui.BeginProgress(transfer, true, 10);
    ASSERT_NE(ui.ProgressForm(), nullptr);
    EXPECT_EQ(ui.ProgressForm()->Label1->text(), "File received:");
    ui.EndProgress();
}

TEST(TransferWindowsTest, WithoutWindowsNothingOpens) {
    EnsureApplication();
    TDataTransfer transfer;
    TTestWindows ui;
    ui.available = false;
    ui.ShowConnectInfo("Connecting...", &transfer);
    ui.ShowStatus("Waiting");
    ui.BeginProgress(transfer, false, 10);
    ui.ShowProgressFile("x");
    ui.Progress(5, 10);
    EXPECT_EQ(ui.ConnectForm(), nullptr);
    EXPECT_EQ(ui.ProgressForm(), nullptr);
    ui.CloseConnectInfo();
    ui.CloseStatus();
    ui.EndProgress();
}

}  // namespace
