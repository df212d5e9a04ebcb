// Writes a PNG of each of the library's dialogs into the build tree
// (screenshots/) for people to look at.
#include <gtest/gtest.h>

#include <QDir>

#include "schedlink/forms/brightness_form.h"
#include "schedlink/forms/change_sign_position_form.h"
#include "schedlink/forms/change_sign_size_form.h"
#include "schedlink/windows/message_form.h"
#include "schedlink/forms/passwords_setup_form.h"
#include "schedlink/forms/select_disk_form.h"
#include "schedlink/windows/connect_information_form.h"
#include "schedlink/windows/receive_file_form.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/forms/transmite_setup_form.h"
#include "schedlink/forms/upload_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/forms/password_form.h"
#include "schedlink/forms/play_image_form.h"
#include "schedlink/forms/play_info_form.h"
#include "schedlink/forms/qel_sign_info_form.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "transfer/tests/temp_folder.h"

namespace {

// Shows the window and processes pending events so that it is laid out and painted, then grabs it
// to a PNG named after the shot and checks that no text in it is cut off.
void Save(QWidget& window, const char* name) {
    window.show();
    QApplication::processEvents();
    // SCREENSHOT_DIR is a macro naming the folder; mkpath creates any missing parents and succeeds
    // if the folder already exists.
    QDir().mkpath(SCREENSHOT_DIR);
    QString path = QString(SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
    // What a person would see cut in the picture: a text wider than its
    // label, button, cell or list, or a caption wider than its window.
    EXPECT_EQ(forms_test::CutOffTexts({&window}), std::vector<std::string>{}) << name;
    // Hidden again so that each window is shown only while its picture is taken.
    window.hide();
}

// Fills each library dialog with sample data and saves one picture of each.
TEST(Screenshots, LibraryDialogs) {
    forms_test::EnsureApplication();
    transfer_test::TTempFolder folder;

    TConnectInformationForm connect;
    connect.ShowFor(nullptr);
    connect.SetMessage(" Waiting for Wakeup... ");
    Save(connect, "schedlink_connect_information");

    TFileSendProgressForm progress;
    progress.SetDirection("sent");
    progress.SetTotalBytes(1843200);
    progress.StartFile("/home/user/messages/SHOW.S8H");
    // Half of the file's bytes, 921600 of 1843200, are marked as done.
    progress.DisplayProgress(921600, 1843200);
    // Ninety timer ticks advance the form's timer-driven display before the picture is taken.
    for (int i = 0; i < 90; ++i) progress.Timer1Timer();
    Save(progress, "schedlink_file_send_progress");

    TQelSignInfoForm info;
    TSignInfoBlock block;
    block.Width = 128;
    block.Height = 32;
    block.SignType = 1792;
    block.PlayerVersion = "V1.941    2014.05.19";
    block.KernelVersion = "2.6.35";
    // The comma operator sets all six clock fields in one statement.
    block.Year = 2014, block.Month = 5, block.Day = 19, block.Hour = 14, block.Minute = 7, block.Second = 10;
    block.Brightness = 80;
    block.IpAddress = "192.168.1.50";
    block.PlayingFile = "SHOW.S8H";
    info.ShowReport(block);
    Save(info, "schedlink_sign_information");

    TPlayInfoForm play;
    TPlayInfo now;
    now.Name = "SHOW.S8H";
    now.PlayTime.wHour = 14;
    now.PlayTime.wMinute = 7;
    play.UpdateLabels(now);
    Save(play, "schedlink_play_information");

    TSetTimeDate clock;
    clock.FillZoneList();
    clock.SelectZone(0);
    clock.Timer1Timer();
    Save(clock, "schedlink_sign_time_and_date");
    clock.Pages->setCurrentIndex(1);
    Save(clock, "schedlink_sign_time_zones");

    TSetSignIDForm id;
    id.NewIDEdit->setText("1234");
    Save(id, "schedlink_soft_id");

    TPasswordForm password;
    password.PassEdit->setText("secret");
    Save(password, "schedlink_password");

    TPlayImageForm viewer;
    viewer.ApplySettings(TLiveViewSettings());
    TPlayImage picture;
    picture.Width = 128;
    picture.Height = 32;
    // Four bytes per pixel, 128 × 32 × 4 = 16384, to match the 4096 entries pushed below.
    picture.Size = 128 * 32 * 4;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            picture.Pixels.push_back(((x / 16) % 2 == (y / 8) % 2) ? 0x00FF2000u : 0x0000C0FFu);
    viewer.DrawPicture(picture);
    viewer.TimerTimer();
    Save(viewer, "schedlink_sign_viewer");

    TRemoteFileForm files;
    files.ShowRemoteList({{"Movie/SHOW.S8H", 10342, 0}, {"Movie/NEWS.S8H", 2210, 0}, {"ExtFont/BIG.PTN", 700, 0}});
    files.SetLocalFolder(folder.Path(), "*.S8H;*.PTN;*.ANI");
    Save(files, "schedlink_remote_files");

    TRemoteScheduleForm schedule;
    ScheduleList list;
    Scheduledata e(EncodeDate(2024, 1, 1));
    e.Name = "C:\\Messages\\SHOW.S8H";
    list.Add(e);
    // e is reused, so the second entry keeps the first one's date and changes its name and play
    // settings; 0x1F sets the low five bits of Weekdays.
    e.Name = "NEWS.S8H";
    e.Continuous = 1;
    e.Weekdays = 0x1F;
    list.Add(e);
    schedule.ShowSchedule(list);
    Save(schedule, "schedlink_remote_schedule");
}

// Pictures of the transfer dialogs, each filled with sample values.
TEST(Screenshots, SchedulerTransferDialogs) {
    forms_test::EnsureApplication();

    BrightnessSettings settings(EncodeDate(2024, 6, 15));
    settings.SignLevel = -2;
    TBrightnessForm brightness;
    brightness.SetSettings(&settings);
    Save(brightness, "transfer_brightness_schedule");
    brightness.show();
    // The second picture shows the form's second page after the first picture was taken of the
    // default page.
    brightness.bsSkinPageControl1->setCurrentIndex(1);
    Save(brightness, "transfer_brightness_auto");

    TTransmiteSetupForm setup;
    setup.UseInternetCheck->setChecked(true);
    setup.IPEdit->setText("192.168.1.50");
    setup.PortEdit->setText("7929");
    // Called after the fields are set, so the picture shows the Internet layout that the check box
    // selects.
    setup.ApplyVisibility();
    Save(setup, "transfer_connection_properties");

    TReceiveFileForm receiving;
    receiving.SetMessage("Receiving 01.LOG ...");
    Save(receiving, "transfer_receiving");

    TSignInfoForm status;
    TDataTransfer t;
    t.SignStatus[0] = 1;
    t.SignStatus[1] = 23;
    t.SignStatus[2] = 170;
    t.SignStatus[7] = 128;
    t.SignStatus[13] = 21;
    t.SignStatus[14] = 5;
    // The identity byte is set alongside the status bytes, so the status window has both blocks to
    // show.
    t.SignIdentity[23] = 7;
    status.ShowStatus(t);
    Save(status, "transfer_sign_status");

    TformUpload upload;
    upload.txtServer->setText("ftp.example.com");
    upload.txtUserName->setText("sign1");
    upload.txtPassword->setText("password");
    upload.txtTargetDir->setText("/media/group1");
    upload.txtCurrentFile->setText("SHOW.S8H");
    upload.progressFile->setValue(40);
    upload.progressTotal->setValue(15);
    Save(upload, "transfer_ftp_upload");

    TPasswordsSetupForm passwords;
    passwords.PasswordEdit1->setText("old");
    passwords.PasswordEdit2->setText("new");
    // The second and fourth entries differ, and the form's timer handler runs once on them before
    // the picture.
    passwords.PasswordEdit4->setText("neu");
    passwords.TimerTimer();
    Save(passwords, "transfer_access_passwords");

    TChangeSignSizeForm size;
    size.WidthEdit->setValue(160);
    size.HeightEdit->setValue(100);
    Save(size, "transfer_display_size");

    TChangeSignPositionForm position;
    Save(position, "transfer_display_position");

    TSelectDiskForm disk;
    // Each pair is a path and its label, given to the form as entries in its drive list.
    disk.FillDrives({{"/", "/"}, {"/media/user/USB", "USB"}, {"/home", "home"}});
    Save(disk, "transfer_select_disk");

    TMessageForm note;
    note.ShowText("Check remote file status...");
    Save(note, "transfer_status_note");
}

}  // namespace
