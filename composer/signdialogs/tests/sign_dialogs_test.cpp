// The composer's sign dialogs driven offscreen: values in, commands and
// settings out.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QCheckBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QProgressBar>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <functional>

#include "base/ini_file.h"
#include "base/report.h"
#include "composer/app/tests/window_checks.h"
#include "composer/signdialogs/brightness_limiter_form.h"
#include "composer/signdialogs/comport_edit_form.h"
#include "composer/signdialogs/connect_information_form.h"
#include "composer/signdialogs/information_form.h"
#include "composer/signdialogs/direct_brightness_edit_form.h"
#include "composer/signdialogs/gvar_edit_form.h"
#include "composer/signdialogs/mac_config_form.h"
#include "composer/signdialogs/net_config_form.h"
#include "composer/signdialogs/schedule_brightness_form.h"
#include "composer/signdialogs/schedule_edit_form.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/schedule_reboot_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/signdialogs/tel_edit_form.h"
#include "composer/signdialogs/temperature_edit_form.h"
#include "composer/signdialogs/timeofday_brightness_edit_form.h"
#include "composer/signdialogs/update_sign_form.h"
#include "base/file_util.h"
#include <QWindow>
#include "composer/settings/language.h"
#include "model/program_data.h"
#include "model/tests/temp_folder.h"
#include "signlink/com_port_search.h"
#include "signlink/legacy_link.h"
#include "signlink/schedlink_api.h"
#include "signlink/sign_utils.h"
#include "signlink/transfer_log.h"
#include "signlink/tests/golden.h"
#include "winkit/tests/window_system_close.h"

namespace {

class SignDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = ProgramData();
        savedQuestion_ = YesNoQuestion();
        ProgramData().ProgramFolder = dir_.Path();
        SetReportHandler([this](const std::string& text, const std::string& caption, TReportIcon) {
            messages_.push_back(caption + "|" + text);
        });
        auto record = [this](int32_t kind, const std::string& path) {
            // A command alone comes in the file the dialog named for it.
            const bool ownFile = kind == taSendCommandFile && !path.empty();
            sends_.push_back({kind, path, TTempFolder::Read(ownFile ? path : dir_.File("Control.cmd")), {}});
            if (duringSend_) duringSend_();
            return sendResult_;
        };
        SignListSend() = record;
        SingleSignSend() = record;
        SingleSignSendWithCommand() = [this](const std::string& path, const std::string& commandFile) {
            commandFiles_.push_back(commandFile);
            sends_.push_back({taSendFile, path, TTempFolder::Read(commandFile), TTempFolder::Read(path)});
            return sendResult_;
        };
    }
    void TearDown() override {
        SetReportHandler(nullptr);
        SignListSend() = &SendToSignList;
        SingleSignSend() = [](int32_t kind, const std::string& path) { return SendQelFile(kind, path) != 0; };
        SingleSignSendWithCommand() = [](const std::string& path, const std::string& commandFile) {
            return SendQelFileWithCommand(path, commandFile) != 0;
        };
        for (TSignReader* r : {&OnOffReader(), &RebootReader(), &LimiterReader(), &SignInfoReader()})
            *r = [](std::vector<uint8_t>&) { return -1; };
        ProgramData() = saved_;
        YesNoQuestion() = savedQuestion_;
    }
    // Runs `steps` once the dialog's modal loop is running.
    // (Waiting for the dialog itself: a progress window, such as the port
    // search's, runs the events before the dialog shows.)
    static void WhenShown(std::function<void()> steps) {
        auto* watch = new QTimer;
        QObject::connect(watch, &QTimer::timeout, [watch, steps] {
            if (QApplication::activeModalWidget() == nullptr) return;
            watch->stop();
            watch->deleteLater();
            steps();
        });
        watch->start(0);
    }
    std::string Ini(const char* section, const char* key) const {
        return TIniFile(dir_.File("signcomposer.ini")).ReadString(section, key, "<none>");
    }

    struct TSent {
        int32_t kind;
        std::string path;
        std::vector<uint8_t> command;
        // The file sent, as it was at the send.
        std::vector<uint8_t> file;
    };
    TTempFolder dir_;
    TProgramData saved_;
    TYesNoQuestion savedQuestion_;
    std::vector<std::string> messages_;
    std::vector<TSent> sends_;
    // The command file of each send of a file with its own command file.
    std::vector<std::string> commandFiles_;
    bool sendResult_ = true;
    std::function<void()> duringSend_;
};

TEST_F(SignDialogsTest, ConnectionDialogWarnsUntilTheFieldsPass) {
    TSend link;
    link.useInternet = true;
    link.SetInternetIP("127.0.0.1");
    TComportEditForm form(link);
    int passes = 0;
    std::function<void()> pass = [&] {
        ++passes;
        if (passes == 1) {
            form.IDEdit->clear();
            form.InternetPortEdit->setText("70000");
        } else {
            EXPECT_EQ(form.IDEdit->text(), "1");
            form.InternetPortEdit->setText("4001");
        }
        if (passes < 2) WhenShown(pass);
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    };
    WhenShown(pass);
    EXPECT_TRUE(form.Execute());
    EXPECT_EQ(passes, 2);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0],
              "Warnings! |Missing ID! Set to default 1\nError: Internet Port should be between 0 to 65535!\n");
    EXPECT_EQ(link.GetInternetPort(), 4001);
    EXPECT_EQ(Ini("SIGN", "InternetPort"), "4001");
    EXPECT_EQ(Ini("SIGN", "ID"), "1");
}

// The library calls of one walk over the sign-ID list: the kind and the
// hand-over file's TargetSignID at the time of each call.
std::vector<std::pair<int32_t, int32_t>> g_libraryCalls;
uint8_t g_libraryResult = 1;

TEST_F(SignDialogsTest, CommandsGoToEverySignOfTheIdList) {
    SetSendQelFileHandler([](int32_t kind, const char*) -> uint8_t {
        const int32_t id = TIniFile(ProgramData().ProgramFolder + "signscheduler.ini").ReadInteger("Setup", "TargetSignID", -1);
        g_libraryCalls.push_back({kind, id});
        return id == 5 ? 0 : g_libraryResult;
    });
    ProgramData().SignIdList = "3,5-7";
    // One sign that fails does not stop the walk, but the walk reports it.
    EXPECT_FALSE(SendToSignList(taSendCommandFile, ""));
    const std::vector<std::pair<int32_t, int32_t>> expected{{1, 3}, {1, 5}, {1, 6}, {1, 7}};
    EXPECT_EQ(g_libraryCalls, expected);

    g_libraryCalls.clear();
    ProgramData().SignIdList = "9";
    EXPECT_TRUE(SendToSignList(taSendCommandFile, ""));
    EXPECT_EQ(g_libraryCalls.size(), 1u);

    for (const char* none : {"-", "3,", ""}) {
        g_libraryCalls.clear();
        messages_.clear();
        ProgramData().SignIdList = none;
        EXPECT_FALSE(SendToSignList(taSendCommandFile, "")) << none;
        EXPECT_TRUE(g_libraryCalls.empty()) << none;
        ASSERT_EQ(messages_.size(), 1u) << none;
        EXPECT_EQ(messages_[0], "ERROR|Invalid ID! Go to Menu \"Run\" - \"ID: \" to enter ID (start from 1)!");
    }
    SetSendQelFileHandler(nullptr);
}

TEST_F(SignDialogsTest, ComPortSearch) {
    // A machine whose ttyS0 (COM1) opens.
    struct TOnlyFirst : TComPortSearch {
        bool opens = true;
        std::vector<std::string> Devices() const override { return {"/dev/ttyS0", "/dev/ttyS1"}; }
        bool Opens(const std::string& device) const override { return opens && device == "/dev/ttyS0"; }
    } search;
    SetComPortSearch(&search);
    TSend link;
    TComportEditForm form(link);
    QComboBox scheduleList;
    form.schedulePortList = &scheduleList;
    form.DetectComPorts(3);
    EXPECT_EQ(form.PortBox->count(), 2);
    EXPECT_EQ(form.PortBox->currentText(), "COM3");
    EXPECT_EQ(link.comPorts, (std::vector<uint16_t>{1, 3}));
    // The schedule editor's list follows.
    EXPECT_EQ(scheduleList.count(), 2);
    EXPECT_EQ(scheduleList.currentText(), "COM3");
    search.opens = false;
    form.DetectComPorts(0);
    EXPECT_EQ(form.PortBox->count(), 1);
    EXPECT_EQ(form.PortBox->currentText(), "COM1");
    EXPECT_EQ(scheduleList.currentText(), "COM1");
    SetComPortSearch(nullptr);
}

TEST_F(SignDialogsTest, OnOffScheduleIsKeptOnceEverySignTookIt) {
    TScheduleOnOffForm form;
    // A sign of the list does not take it: the dialog stays open with the
    // operator's rows and nothing is stored; the next send goes through.
    sendResult_ = false;
    WhenShown([&] {
        EXPECT_FALSE(form.findChild<QCheckBox*>("CheckBox1")->isChecked());
        EXPECT_EQ(form.findChild<QTimeEdit*>("Time1_1")->time(), QTime(0, 0, 0));
        form.findChild<QCheckBox*>("CheckBox2")->setChecked(true);
        form.findChild<QTimeEdit*>("Time2_1")->setTime(QTime(7, 30, 0));
        form.findChild<QTimeEdit*>("Time2_2")->setTime(QTime(22, 15, 5));
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.findChild<QTimeEdit*>("Time2_2")->time(), QTime(22, 15, 5));
        EXPECT_EQ(Ini("SIGN", "ScheduleOnOff"), "<none>");
        sendResult_ = true;
        form.Button1->click();
    });
    EXPECT_EQ(form.Execute(), QDialog::Accepted);
    ASSERT_EQ(sends_.size(), 2u);
    EXPECT_EQ(sends_[1].kind, 1);
    EXPECT_EQ(sends_[1].command, sends_[0].command);
    const auto golden = Golden().u8(243).u32(4).bytes(std::string(7, '\0')).u8(1).u8(7).u8(30).u8(0).u8(22).u8(15)
                            .u8(5).bytes(std::string(14, '\0')).get();
    EXPECT_EQ(sends_[0].command, golden);
    const std::string hex = Ini("SIGN", "ScheduleOnOff");
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(hex.substr(0, 8), "04000000");

    // The next Execute shows what was sent.
    WhenShown([&] {
        EXPECT_TRUE(form.findChild<QCheckBox*>("CheckBox2")->isChecked());
        EXPECT_EQ(form.findChild<QTimeEdit*>("Time2_2")->time(), QTime(22, 15, 5));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    form.Execute();
}

TEST_F(SignDialogsTest, RebootScheduleAndReadBackWindow) {
    RebootReader() = [](std::vector<uint8_t>& answer) {
        answer = Golden().u32(1).u8(1).u8(3).u8(15).u8(0).get();
        return 0;
    };
    TScheduleRebootForm form;
    WhenShown([&] {
        QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
        // The result is a window of the dialog, so it shows in front of it.
        ASSERT_NE(form.ReadBackWindow(), nullptr);
        EXPECT_TRUE(form.ReadBackWindow()->isVisible());
        EXPECT_TRUE(form.ReadBackWindow()->isWindow());
        EXPECT_EQ(form.ReadBackWindow()->parentWidget(), &form);
        // A retrieve that fails leaves no earlier reading shown as current,
        // nor beside the failure box the library shows while it reads.
        bool shownWhileReading = true;
        RebootReader() = [&](std::vector<uint8_t>&) {
            shownWhileReading = form.ReadBackWindow()->isVisible();
            return -1;
        };
        QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
        EXPECT_FALSE(form.ReadBackWindow()->isVisible());
        EXPECT_FALSE(shownWhileReading);
        RebootReader() = [](std::vector<uint8_t>& answer) {
            answer = Golden().u32(1).u8(1).u8(3).u8(15).u8(0).get();
            return 0;
        };
        QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
        EXPECT_TRUE(form.ReadBackWindow()->isVisible());
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    form.Execute();
    messages_.clear();
    TTimeRowsForm* shown = form.ReadBackWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "Show Schedule Reboot");
    EXPECT_TRUE(shown->findChild<QCheckBox*>("CheckBox1")->isChecked());
    EXPECT_EQ(shown->findChild<QTimeEdit*>("Time1_1")->time(), QTime(3, 15, 0));
    EXPECT_TRUE(shown->Button1->isHidden());
    EXPECT_EQ(Ini("SIGN", "ScheduleReboot").size(), 40u);
    ASSERT_EQ(sends_.size(), 1u);
    EXPECT_EQ(sends_[0].command[0], 242);
}

// In either language the reboot schedule's read-back window is as wide as
// its title and whole on the screen, and the Direct Adjust spin box beside
// the level shows its whole value.
TEST_F(SignDialogsTest, RebootReadBackAndDirectAdjustReadWholeInEnglishAndFrench) {
    RebootReader() = [](std::vector<uint8_t>& answer) {
        answer = Golden().u32(1).u8(1).u8(3).u8(15).u8(0).get();
        return 0;
    };
    SetResourceFolder(SIGN_RESOURCE_DIR);
    for (const char* language : {"ENGLISH", "FRENCH"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(InstallLanguage(language));
        TScheduleRebootForm form;
        WhenShown([&] {
            QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
            ASSERT_NE(form.ReadBackWindow(), nullptr);
            QApplication::processEvents();
            ExpectReadable(*form.ReadBackWindow(), "reboot schedule read back");
            ExpectReadable(form, "reboot schedule");
            // Shown again, as a second "Retrive From Sign" does.
            QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
            QApplication::processEvents();
            ExpectReadable(*form.ReadBackWindow(), "reboot schedule read back again");
            form.reject();
        });
        form.Execute();

        TDirectBrightnessEditForm direct;
        WhenShown([&] {
            direct.SetLevel(100);
            QApplication::processEvents();
            ExpectReadable(direct, "Direct Adjust");
            QSpinBox* spin = direct.UpDown1;
            EXPECT_GE(spin->width(), spin->sizeHint().width());
            // The digits of the largest value fit the box's text field.
            const QLineEdit* field = spin->findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(spin->text()));
            direct.reject();
        });
        EXPECT_EQ(direct.Execute(), QDialog::Rejected);
    }
    EXPECT_TRUE(InstallLanguage("ENGLISH"));
}

TEST_F(SignDialogsTest, BrightnessLimiterRules) {
    // A send a sign missed keeps the dialog open and writes no copy; the
    // copy is written once every sign took it.
    sendResult_ = false;
    TBrightnessLimiterForm form;
    WhenShown([&] {
        EXPECT_FALSE(form.CheckEnabled->isChecked());
        EXPECT_EQ(form.DayMaxEdit->value(), 100);
        EXPECT_EQ(form.NightMaxEdit->value(), 80);
        EXPECT_EQ(form.NightStartPicker->time(), QTime(18, 0, 0));
        EXPECT_EQ(form.NightEndPicker->time(), QTime(6, 0, 0));
        EXPECT_EQ(form.ThresholdEdit->value(), 200);
        form.NightStartPicker->setTime(QTime(8, 0, 0));
        EXPECT_EQ(form.NightStartPicker->time(), QTime(20, 0, 0));
        form.NightEndPicker->setTime(QTime(20, 0, 0));
        EXPECT_EQ(form.NightEndPicker->time(), QTime(8, 0, 0));
        form.DayMaxEdit->setValue(70);
        form.NightMaxEdit->setValue(90);
        EXPECT_EQ(form.NightMaxEdit->value(), 70);
        QTest::mouseClick(form.BtnSendCommand, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(Ini("SIGN", "BrightnessLimiter"), "<none>");
        sendResult_ = true;
        QTest::mouseClick(form.BtnSendCommand, Qt::LeftButton);
    });
    EXPECT_EQ(form.Execute(), QDialog::Accepted);
    ASSERT_EQ(sends_.size(), 2u);
    EXPECT_EQ(sends_[1].command,
              Golden().u8(241).u8(0).u32(70).u32(70).u16(20).u16(0).u16(0).u16(8).u16(0).u16(0).u32(200).get());
    EXPECT_EQ(Ini("SIGN", "BrightnessLimiter").size(), 80u);
}

TEST_F(SignDialogsTest, BrightnessLimiterReadBackOpensInFrontOfTheDialog) {
    LimiterReader() = [](std::vector<uint8_t>& answer) {
        answer = Golden().u8(1).u32(90).u32(40).u16(19).u16(0).u16(0).u16(7).u16(0).u16(0).u32(150).get();
        return 0;
    };
    TBrightnessLimiterForm form;
    WhenShown([&] {
        QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
        TBrightnessLimiterForm* shown = form.ReadBackWindow();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->isWindow());
        EXPECT_EQ(shown->parentWidget(), &form);
        EXPECT_EQ(shown->windowTitle(), "Show Brightness Limiter");
        form.reject();
    });
    form.Execute();
}

// A read-back window shows what the sign answered: none of its fields
// takes an edit, in each dialog that has one.
TEST_F(SignDialogsTest, ReadBackWindowsTakeNoEdits) {
    OnOffReader() = [](std::vector<uint8_t>& answer) {
        answer = Golden().u32(1).u8(1).u8(6).u8(0).u8(0).u8(22).u8(0).u8(0).get();
        return 0;
    };
    RebootReader() = [](std::vector<uint8_t>& answer) {
        answer = Golden().u32(1).u8(1).u8(3).u8(15).u8(0).get();
        return 0;
    };
    LimiterReader() = [](std::vector<uint8_t>& answer) {
        answer = Golden().u8(1).u32(90).u32(40).u16(19).u16(0).u16(0).u16(7).u16(0).u16(0).u32(150).get();
        return 0;
    };
    TScheduleOnOffForm onOff;
    TScheduleRebootForm reboot;
    TBrightnessLimiterForm limiter;
    const struct {
        const char* name;
        QDialog* dialog;
        QPushButton* retrieve;
        std::function<QWidget*()> readBack;
        std::function<void()> execute;
    } rows[] = {
        {"on/off", &onOff, onOff.BtnRetrive, [&] { return onOff.ReadBackWindow(); }, [&] { onOff.Execute(); }},
        {"reboot", &reboot, reboot.BtnRetrive, [&] { return reboot.ReadBackWindow(); },
         [&] { reboot.Execute(); }},
        {"limiter", &limiter, limiter.BtnRetrive, [&] { return limiter.ReadBackWindow(); },
         [&] { limiter.Execute(); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> editable;
        int fields = 0;
        WhenShown([&] {
            QTest::mouseClick(row.retrieve, Qt::LeftButton);
            QWidget* shown = row.readBack();
            if (shown) {
                for (QAbstractSpinBox* box : shown->findChildren<QAbstractSpinBox*>()) {
                    ++fields;
                    if (box->isEnabled() && !box->isReadOnly()) editable.push_back(box->objectName().toStdString());
                }
                for (QCheckBox* check : shown->findChildren<QCheckBox*>()) {
                    ++fields;
                    if (check->isEnabled()) editable.push_back(check->objectName().toStdString());
                }
            }
            row.dialog->reject();
        });
        row.execute();
        EXPECT_GT(fields, 0) << "no read-back window";
        EXPECT_EQ(editable, std::vector<std::string>{});
    }
}

// After a good reading, a failed one (no answer, or an answer of another
// size) hides the reading: it is no reading of the sign now.
TEST_F(SignDialogsTest, AFailedLimiterRetrieveHidesTheEarlierReading) {
    const std::vector<uint8_t> good =
        Golden().u8(1).u32(90).u32(40).u16(19).u16(0).u16(0).u16(7).u16(0).u16(0).u32(150).get();
    for (const int32_t failedResult : {-1, 0}) {
        SCOPED_TRACE(failedResult);
        bool fail = false;
        TBrightnessLimiterForm form;
        // The library shows its failure box while it reads: the earlier
        // reading must be gone by then.
        bool shownWhileReading = false;
        LimiterReader() = [&](std::vector<uint8_t>& answer) {
            if (fail) shownWhileReading = form.ReadBackWindow() && form.ReadBackWindow()->isVisible();
            answer = fail ? std::vector<uint8_t>(3, 0) : good;
            return fail ? failedResult : 0;
        };
        bool shownFirst = false, shownAfter = true;
        WhenShown([&] {
            QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
            shownFirst = form.ReadBackWindow() && form.ReadBackWindow()->isVisible();
            fail = true;
            QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
            shownAfter = form.ReadBackWindow() && form.ReadBackWindow()->isVisible();
            form.reject();
        });
        form.Execute();
        EXPECT_TRUE(shownFirst);
        EXPECT_FALSE(shownAfter) << "the earlier reading stays shown as the sign's";
        EXPECT_FALSE(shownWhileReading) << "the earlier reading shows beside the failure";
    }
}

TEST_F(SignDialogsTest, ALimiterAnswerWhoseTimeIsNoTimeOfDayIsARetrieveError) {
    // Night start 30:00:00: an error, not 06:00.
    LimiterReader() = [](std::vector<uint8_t>& answer) {
        answer = Golden().u8(1).u32(90).u32(40).u16(30).u16(0).u16(0).u16(7).u16(0).u16(0).u32(150).get();
        return 0;
    };
    TBrightnessLimiterForm form;
    WhenShown([&] {
        QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
        EXPECT_EQ(messages_,
                  std::vector<std::string>{"ERROR|Retrive data error...\nnight start: 30:00:00 is not a time of day"});
        // Counted as a failed reading: nothing is shown.
        EXPECT_TRUE(form.ReadBackWindow() == nullptr || !form.ReadBackWindow()->isVisible());
        EXPECT_TRUE(form.BtnRetrive->isEnabled());
        form.reject();
    });
    form.Execute();
}

namespace {
// One reading of a dialog's "Retrive From Sign" with the sign answering the
// bytes: whether the read-back window shows and what the status is told.
template <typename Form>
void RetrieveWith(TSignReader& reader, const std::vector<uint8_t>& bytes, bool& shown, bool& told) {
    reader = [bytes](std::vector<uint8_t>& answer) {
        answer = bytes;
        return 0;
    };
    Form form;
    told = true;
    form.onReading = [&told](bool read) { told = read; };
    form.show();
    QTest::mouseClick(form.BtnRetrive, Qt::LeftButton);
    shown = form.ReadBackWindow() && form.ReadBackWindow()->isVisible();
    form.reject();
}
}  // namespace

// Every read-back dialog with every field of the sign's answer out of what
// the dialog can show (and a sign holding more rows than the dialog's
// four): no times or levels are shown as the sign's, the box names what is
// wrong and the status says "not read".
TEST_F(SignDialogsTest, ReadBacksRefuseAnswersTheyCannotShowAndSaySo) {
    const auto rows = [](uint32_t count, const std::vector<uint8_t>& entry, size_t n) {
        std::vector<uint8_t> out = Golden().u32(count).get();
        for (size_t i = 0; i < n; ++i) out.insert(out.end(), entry.begin(), entry.end());
        return out;
    };
    const std::vector<uint8_t> onOff = rows(1, {1, 6, 0, 0, 8, 15, 0}, 1), reboot = rows(1, {1, 1, 0, 0}, 1);
    const std::vector<uint8_t> limiter =
        Golden().u8(1).u32(90).u32(40).u16(22).u16(0).u16(0).u16(6).u16(0).u16(0).u32(150).get();
    enum TDialog { kOnOff, kReboot, kLimiter };
    struct Case {
        TDialog dialog;
        std::vector<uint8_t> answer;
        const char* named;
    };
    std::vector<Case> cases = {
        {kOnOff, rows(6, {1, 6, 0, 0, 8, 15, 0}, 6), "6 on/off times"},
        {kReboot, rows(6, {1, 1, 0, 0}, 6), "6 reboot times"},
    };
    const auto with = [](std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> value) {
        std::copy(value.begin(), value.end(), bytes.begin() + static_cast<long>(at));
        return bytes;
    };
    // On 30:00:00, off 08:75:00 and every other field one past its range.
    cases.push_back({kOnOff, with(onOff, 5, {30}), "on/off time 1, ON: 30:00:00"});
    cases.push_back({kOnOff, with(onOff, 9, {75}), "on/off time 1, OFF: 08:75:00"});
    for (size_t field = 1; field <= 6; ++field)
        cases.push_back({kOnOff, with(onOff, 4 + field, {uint8_t(field % 3 == 1 ? 24 : 60)}), "on/off time 1"});
    cases.push_back({kReboot, with(reboot, 5, {25}), "reboot time 1: 25:00:00"});
    cases.push_back({kReboot, with(reboot, 6, {99}), "reboot time 1: 01:99:00"});
    for (size_t field = 1; field <= 3; ++field)
        cases.push_back({kReboot, with(reboot, 4 + field, {uint8_t(field == 1 ? 24 : 60)}), "reboot time 1"});
    for (size_t at : {9, 15})
        for (size_t part = 0; part < 3; ++part)
            cases.push_back({kLimiter, with(limiter, at + 2 * part, Golden().u16(part == 0 ? 24 : 60).get()),
                             at == 9 ? "night start" : "night end"});
    cases.push_back({kLimiter, with(limiter, 0, {2}), "enabled"});
    cases.push_back({kLimiter, with(limiter, 1, Golden().u32(150).get()), "day time maximum: 150"});
    cases.push_back({kLimiter, with(limiter, 1, Golden().u32(0).get()), "day time maximum: 0"});
    cases.push_back({kLimiter, with(limiter, 5, Golden().u32(0).get()), "night time maximum: 0"});
    cases.push_back({kLimiter, with(limiter, 5, Golden().u32(101).get()), "night time maximum: 101"});
    cases.push_back({kLimiter, with(limiter, 21, Golden().u32(20000).get()), "sensor threshold: 20000"});
    cases.push_back({kLimiter, with(limiter, 21, Golden().u32(0).get()), "sensor threshold: 0"});
    // Retrive in the case's dialog, with the case's answer.
    const auto retrieve = [](const Case& c, bool& shown, bool& told) {
        if (c.dialog == kOnOff) RetrieveWith<TScheduleOnOffForm>(OnOffReader(), c.answer, shown, told);
        if (c.dialog == kReboot) RetrieveWith<TScheduleRebootForm>(RebootReader(), c.answer, shown, told);
        if (c.dialog == kLimiter) RetrieveWith<TBrightnessLimiterForm>(LimiterReader(), c.answer, shown, told);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        messages_.clear();
        bool shown = true, told = true;
        retrieve(c, shown, told);
        EXPECT_FALSE(shown) << "shown as the sign's reading";
        EXPECT_FALSE(told) << "told as read";
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].rfind("ERROR|Retrive data error...\n", 0), 0u) << messages_[0];
        EXPECT_NE(messages_[0].find(c.named), std::string::npos) << messages_[0];
    }
    // The good answers themselves are shown.
    for (const Case& c : {Case{kOnOff, onOff, "on/off"}, Case{kReboot, reboot, "reboot"}, Case{kLimiter, limiter, "limiter"}}) {
        SCOPED_TRACE(c.named);
        messages_.clear();
        bool shown = false, told = false;
        retrieve(c, shown, told);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(told);
        EXPECT_TRUE(messages_.empty());
    }
}

// The sign keeps whole degrees Fahrenheit: an offset that is not one is
// sent as the nearest, and the dialog says so; with a point or a comma.
TEST_F(SignDialogsTest, TemperatureDialogTellsTheWholeDegreesSent) {
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {
        {"+0.5C", "Adjust Temperature|+0.5C is sent as +1F"},
        {"+1.5C", "Adjust Temperature|+1.5C is sent as +3F"},
        {"-2,5C", "Adjust Temperature|-2,5C is sent as -5F"},
        {"0.4F", "Adjust Temperature|0.4F is sent as +0F"},
        {"+5C", nullptr},
        {"-2F", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages_.clear();
        TTemperatureEditForm form;
        WhenShown([&] {
            form.Edit1->clear();
            QTest::keyClicks(form.Edit1, c.typed);
            EXPECT_EQ(form.Edit1->text(), QString(c.typed).toUpper());
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
            if (form.isVisible()) form.reject();
        });
        EXPECT_EQ(form.Execute(), QDialog::Accepted);
        EXPECT_EQ(messages_, c.told ? std::vector<std::string>{c.told} : std::vector<std::string>{});
    }
}

TEST_F(SignDialogsTest, NetworkDialogRefusesBadAddresses) {
    TNetConfigForm form;
    WhenShown([&] {
        EXPECT_EQ(form.IPEdit->text(), "192.168.0.250");
        form.IPEdit->setText("192.168..1");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        // A gateway outside the address's network is refused too.
        form.IPEdit->setText("010.001.000.099");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        form.GatewayEdit->setText("010.001.000.001");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
    });
    form.Execute();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], "ERROR|Invalid IP value!!");
    EXPECT_EQ(messages_[1],
              "ERROR|The gateway must be another address in the sign's network (its IP address and netmask)!!");
    ASSERT_EQ(sends_.size(), 1u);
    EXPECT_EQ(sends_[0].command, Golden().u8(248).text8("010.001.000.099").text8("255.255.255.0")
                                     .text8("010.001.000.001").u8(0).get());
    EXPECT_EQ(Ini("SIGN", "NetIP"), "010.001.000.099");
}

TEST_F(SignDialogsTest, MacDialogProposesTheNextAddress) {
    TIniFile(dir_.File("signcomposer.ini")).WriteString("SIGN", "LastUsedMAC", "02:4C:19:12:34:FF");
    TMacConfigForm form;
    auto newText = [&] {
        QStringList parts;
        for (QLineEdit* f : form.NewFields) parts << f->text();
        return parts.join(":").toStdString();
    };
    WhenShown([&] {
        EXPECT_EQ(newText(), "02:4C:19:12:35:00");
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        EXPECT_EQ(newText(), "02:4C:19:12:34:FF");
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        QTest::mouseClick(form.btnSend, Qt::LeftButton);
        EXPECT_EQ(form.LastFields[5]->text(), "00");
        form.reject();
    });
    form.Execute();
    ASSERT_EQ(sends_.size(), 1u);
    EXPECT_EQ(sends_[0].command, Golden().u8(248).u8(0).u8(0).u8(0).text8("02:4C:19:12:35:00").get());
    EXPECT_EQ(Ini("SIGN", "LastUsedMAC"), "02:4C:19:12:35:00");
}

// After a send that failed, the network dialog stays open with the
// operator's values and stores nothing as the sign's; the MAC dialog counts
// the address as used all the same (it may have reached the sign).
TEST_F(SignDialogsTest, AFailedNetworkSendKeepsTheDialogAndTheMacCountsItsAddress) {
    sendResult_ = false;
    TNetConfigForm net;
    WhenShown([&] {
        net.IPEdit->setText("10.0.0.7");
        net.GatewayEdit->setText("10.0.0.1");
        QTest::mouseClick(net.Button1, Qt::LeftButton);
        EXPECT_TRUE(net.isVisible());
        EXPECT_EQ(net.IPEdit->text(), "10.0.0.7");
        EXPECT_EQ(net.GatewayEdit->text(), "10.0.0.1");
        net.reject();
    });
    EXPECT_EQ(net.Execute(), QDialog::Rejected);
    EXPECT_EQ(Ini("SIGN", "NetIP"), "<none>");

    TMacConfigForm mac;
    WhenShown([&] {
        QTest::mouseClick(mac.btnSend, Qt::LeftButton);
        EXPECT_EQ(mac.LastFields[5]->text(), "01");
        mac.reject();
    });
    mac.Execute();
    EXPECT_EQ(sends_.size(), 2u);
    EXPECT_EQ(Ini("SIGN", "LastUsedMAC"), "02:4C:19:00:00:01");
}

TEST_F(SignDialogsTest, FirmwareUpdateSendsThePayload) {
    const std::vector<uint8_t> payload(30000, 0x33);
    const uint32_t crc = ComputeCrc32(payload.data(), payload.size());
    const std::string good =
        dir_.Write("fw.bin", Golden().bytes(payload).u32(crc).text32("R4G4").text32("4.19").text32("1.930").u32(30000).get());
    const std::string bad = dir_.Write("bad.bin", Golden().bytes(payload).u32(crc).u32(90000).get());
    SignInfoReader() = [](std::vector<uint8_t>& record) {
        record.assign(kSignInfoRecordSize, 0);
        std::memcpy(record.data(), "4.19", 4);
        std::memcpy(record.data() + 20, "1.925", 5);
        record[40] = 0x01;
        record[41] = 0x03;
        return 0;
    };
    std::vector<std::string> files = {bad, good};
    OpenFileChooser() = [&](QWidget*, const QString&, const QString&, const QString&) {
        const std::string f = files.front();
        files.erase(files.begin());
        return f;
    };
    int questions = 0;
    std::vector<std::string> captions, texts;
    // The warning asked on a French desktop (the second) is answered No,
    // every other Yes.
    YesNoQuestion() = [&](const std::string& text, const std::string& caption) {
        ++questions;
        captions.push_back(caption);
        texts.push_back(text);
        return questions != 2;
    };
    // Another run in the program folder keeps its own command and package
    // copy there.
    const std::vector<uint8_t> otherRun{254, 999 & 0xFF, 999 >> 8};
    const std::string folderFile = dir_.Write(kCommandFileName, otherRun);
    const std::vector<uint8_t> otherPackage(100, 0x44);
    const std::string folderPackage = dir_.Write("UpdateSign.tar", otherPackage);
    const auto entries = [this] {
        const std::vector<std::string> names = ListFolder(dir_.Path());
        return std::set<std::string>(names.begin(), names.end());
    };
    TUpdateSignForm form;
    WhenShown([&] {
        // No file, or a file that is no package: told without the warning.
        QTest::mouseClick(form.BtnUpdateSign, Qt::LeftButton);
        EXPECT_EQ(questions, 0);
        QTest::mouseClick(form.BtnBrowseFile, Qt::LeftButton);
        EXPECT_EQ(form.PackageLine1->text(), "File format error...");
        QTest::mouseClick(form.BtnUpdateSign, Qt::LeftButton);
        EXPECT_EQ(questions, 0);
        QTest::mouseClick(form.BtnBrowseFile, Qt::LeftButton);
        EXPECT_EQ(form.PackageLine1->text(), "Kernel Version: 4.19  Mode:R4G4");
        EXPECT_EQ(form.PackageLine2->text(), "Signplayer Version: 1.930");
        QTest::mouseClick(form.BtnGetSignInfo, Qt::LeftButton);
        EXPECT_EQ(form.SignLine1->text(), "Kernel Version: 4.19   Mode: R4G4_L1");
        QTest::mouseClick(form.BtnUpdateSign, Qt::LeftButton);
        // The warning speaks the program's language, caption and text.
        SetResourceFolder(SIGN_RESOURCE_DIR);
        EXPECT_TRUE(InstallLanguage("FRENCH"));
        QTest::mouseClick(form.BtnUpdateSign, Qt::LeftButton);
        EXPECT_TRUE(InstallLanguage("ENGLISH"));
        form.reject();
    });
    form.Execute();
    ASSERT_EQ(questions, 2);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "Warning");
    EXPECT_NE(texts[0].find(" Press Y to continue or N to abort"), std::string::npos);
    EXPECT_EQ(captions[1], "Avertissement");
    EXPECT_NE(texts[1].find(" Appuyez sur O pour continuer ou sur N pour abandonner"), std::string::npos) << texts[1];
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0], "ERROR|Choose the firmware file first (the \"...\" button).");
    EXPECT_EQ(messages_[1], "ERROR|File Format error...");
    ASSERT_EQ(sends_.size(), 1u);
    EXPECT_EQ(sends_[0].kind, 0);
    // The payload went in a copy of the update's own, under the name the
    // sign receives, gone afterwards; the folder's, another run's, is
    // neither sent nor changed.
    EXPECT_EQ(ExtractFileName(sends_[0].path), "UpdateSign.tar");
    EXPECT_NE(sends_[0].path, folderPackage);
    EXPECT_EQ(sends_[0].command, std::vector<uint8_t>{9});
    EXPECT_EQ(sends_[0].file, payload);
    EXPECT_FALSE(FileExists(sends_[0].path)) << "the update's own package copy was left behind";
    EXPECT_EQ(TTempFolder::Read(folderPackage), otherPackage);
    // The update command went in a command file of the send's own, gone
    // afterwards; the folder's, another run's, is neither sent nor changed.
    ASSERT_EQ(commandFiles_.size(), 1u);
    EXPECT_NE(commandFiles_[0], "");
    EXPECT_NE(commandFiles_[0], folderFile);
    EXPECT_FALSE(FileExists(commandFiles_[0])) << "the update's own command file was left behind";
    EXPECT_EQ(TTempFolder::Read(folderFile), otherRun);

    // A package the operator keeps under the name the sign receives, in
    // the program folder, is sent, and kept as it is.
    const std::vector<uint8_t> package = TTempFolder::Read(good);
    const std::string named = dir_.Write("UpdateSign.tar", package);
    const std::set<std::string> before = entries();
    files = {named};
    messages_.clear();
    WhenShown([&] {
        QTest::mouseClick(form.BtnBrowseFile, Qt::LeftButton);
        QTest::mouseClick(form.BtnUpdateSign, Qt::LeftButton);
        form.reject();
    });
    form.Execute();
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(TTempFolder::Read(named), package);
    ASSERT_EQ(sends_.size(), 2u);
    EXPECT_NE(sends_[1].path, named);
    EXPECT_EQ(sends_[1].file, payload);
    EXPECT_EQ(entries(), before);
    YesNoQuestion() = [](const std::string&, const std::string&) { return false; };
}

TEST_F(SignDialogsTest, GlobalVariablesAreKeptOnExitAndSentOnSend) {
    TGlobalVariableTable table;
    TGVAREditForm form;
    WhenShown([&] {
        form.VarEditGrid->item(6, 1)->setText("22C");
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    form.Execute(table);
    EXPECT_EQ(table[6].value, "22C");
    EXPECT_TRUE(sends_.empty());

    TGVAREditForm::ColorPicker() = [](QWidget*, uint32_t& color) {
        color = 255;
        return true;
    };
    WhenShown([&] {
        EXPECT_EQ(form.VarEditGrid->item(6, 1)->text(), "22C");
        const QRect cell = form.VarEditGrid->visualItemRect(form.VarEditGrid->item(0, 2));
        QTest::mouseClick(form.VarEditGrid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(form.VarEditGrid->item(0, 2)->text(), "255");
        QTest::mouseClick(form.SendBtn, Qt::LeftButton);
    });
    form.Execute(table);
    ASSERT_EQ(sends_.size(), 1u);
    EXPECT_EQ(sends_[0].command.size(), 303u);
    EXPECT_EQ(std::vector<uint8_t>(sends_[0].command.begin(), sends_[0].command.begin() + 15),
              Golden().u8(253).u16(1).u32(0).u32(0).u32(255).get());
    EXPECT_EQ(table[0].Fore(), 255u);
}

// Placed on the screen as it opens, the table shows a readable value and
// hint column, both inside the window, and the window inside the screen.
TEST_F(SignDialogsTest, VariableTableShowsItsValueAndHintColumns) {
    TGlobalVariableTable table;
    table[0].value = "Temperature outside";
    table[0].hint = "the sensor on the roof";
    TGVAREditForm form;
    WhenShown([&] {
        QTableWidget* grid = form.VarEditGrid;
        for (int column : {1, 4}) {
            const QString text = grid->item(0, column)->text();
            EXPECT_GE(grid->columnWidth(column), grid->fontMetrics().horizontalAdvance(text)) << column;
            EXPECT_LE(grid->columnViewportPosition(column) + grid->columnWidth(column), grid->viewport()->width())
                << column;
        }
        EXPECT_TRUE(form.screen()->availableGeometry().contains(form.geometry()));
        QDir().mkpath(SIGN_SCREENSHOT_DIR);
        EXPECT_TRUE(form.grab().save(SIGN_SCREENSHOT_DIR "/gvar_edit_form_placed.png"));
        form.reject();
    });
    form.Execute(table);
}

// A value is sent in the sign's code page; one with a character the sign's
// fonts do not hold is refused, with the character named, and nothing is
// sent.
TEST_F(SignDialogsTest, VariableValuesAreSentInTheSignsCodePageOrRefused) {
    TGlobalVariableTable table;
    TGVAREditForm form;
    WhenShown([&] {
        form.VarEditGrid->item(0, 1)->setText(QString::fromUtf8("caf\u00e9"));
        form.VarEditGrid->item(2, 1)->setText(QString::fromUtf8("5 \u20ac"));
        QTest::mouseClick(form.SendBtn, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible()) << "the table stays open";
        form.VarEditGrid->item(2, 1)->setText("5 EUR");
        QTest::mouseClick(form.SendBtn, Qt::LeftButton);
    });
    form.Execute(table);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "ERROR|Variable 3: the sign cannot show \"\u20ac\".");
    ASSERT_EQ(sends_.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(sends_[0].command.begin(), sends_[0].command.begin() + 19),
              Golden().u8(253).u16(1).u32(4).bytes("caf\x82").u32(0).u32(16777215).get());
    // The table keeps what was typed.
    EXPECT_EQ(table[0].value, "caf\u00e9");
}

TEST_F(SignDialogsTest, BrightnessScheduleCells) {
    TBrightnessTable table;
    table.fill(100);
    table[3] = 255;
    TScheduleBrightnessForm form;
    WhenShown([&] {
        EXPECT_EQ(form.Grid->item(3, 1)->text(), "AUTO");
        EXPECT_EQ(form.Grid->item(11, 0)->text(), "22:00 - 23:59");
        form.Grid->item(0, 1)->setText("150");
        EXPECT_EQ(form.Grid->item(0, 1)->text(), "100");
        form.Grid->item(1, 1)->setText("40");
        const QRect cell = form.Grid->visualItemRect(form.Grid->item(2, 1));
        QTest::mousePress(form.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(form.Grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(form.Grid->item(2, 1)->text(), "AUTO");
        form.Grid->item(5, 1)->setText("");
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);  // refused: an empty cell
        EXPECT_TRUE(form.isVisible());
        form.Grid->item(5, 1)->setText("0");
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    EXPECT_TRUE(form.Execute(table));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(table, (TBrightnessTable{100, 40, 255, 255, 100, 0, 100, 100, 100, 100, 100, 100}));
}

// The refusal of an empty cell speaks the operator's language.
TEST_F(SignDialogsTest, BrightnessScheduleRefusesAnEmptyCellInTheOperatorsLanguage) {
    SetResourceFolder(SIGN_RESOURCE_DIR);
    const struct {
        const char* language;
        const char* message;
    } cases[] = {{"ENGLISH", "ERROR|00:00 - 01:59: no brightness level"},
                 {"FRENCH", "ERROR|00:00 - 01:59 : aucun niveau de luminosité"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(InstallLanguage(c.language));
        messages_.clear();
        TBrightnessTable table;
        table.fill(100);
        TScheduleBrightnessForm form;
        WhenShown([&] {
            form.Grid->item(0, 1)->setText("");
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
            form.reject();
        });
        EXPECT_FALSE(form.Execute(table));
        EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    }
    EXPECT_TRUE(InstallLanguage("ENGLISH"));
}

TEST_F(SignDialogsTest, AdjustmentDialogs) {
    TDirectBrightnessEditForm direct;
    direct.SetLevel(50);
    EXPECT_EQ(direct.Gauge1->value(), 50);
    QTest::keyClicks(direct.Edit1, "0");
    EXPECT_EQ(direct.Edit1->text(), "100");  // 500 is above 100
    direct.Edit1->setText("-5");
    EXPECT_EQ(direct.Edit1->text(), "0");
    EXPECT_EQ(direct.Level(), 0);

    TTimeofdayBrightnessEditForm timeOfDay;
    WhenShown([&] {
        timeOfDay.MaskEdit1->setText("25:00-23:00");
        QTest::mouseClick(timeOfDay.OkButton, Qt::LeftButton);
        EXPECT_TRUE(timeOfDay.isVisible());
        timeOfDay.MaskEdit1->setText("24:00-23:60");
        QTest::mouseClick(timeOfDay.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(timeOfDay.Execute());
    EXPECT_EQ(messages_, std::vector<std::string>{"ERROR|Time input error!!"});
    EXPECT_EQ(timeOfDay.GetTimeWindow(), "24002360");

    TTemperatureEditForm temperature;
    temperature.show();
    QTest::keyClicks(temperature.Edit1, "+1.5cx");
    EXPECT_EQ(temperature.Edit1->text(), "+1.5C");

    TConnectInformationForm info;
    SetConnectStatus(&info);
    ConnectStatus().Show();
    ConnectStatus().SetText("Dialing...");
    EXPECT_EQ(info.LabelInfo->text(), "Dialing...");
    info.close();
    EXPECT_FALSE(ConnectStatus().Visible());
    SetConnectStatus(nullptr);
}

// The connection window of the older sign's link, closed by its title bar
// (which cancels a dial): it takes that close over the window that waits for
// the link, and over a dialog that runs modally; over a window it blocks
// nothing, so that the title bar's close of that window reaches its wait.
TEST_F(SignDialogsTest, TheConnectWindowTakesItsCloseAndLeavesTheWaitingWindowsClose) {
    for (const bool overModalDialog : {false, true}) {
        SCOPED_TRACE(overModalDialog ? "over a modal dialog" : "over the waiting window");
        QWidget owner;
        owner.setWindowTitle("Owner");
        owner.show();
        QDialog modal(&owner);
        if (overModalDialog) {
            modal.setWindowModality(Qt::ApplicationModal);
            modal.show();
        }
        TConnectInformationForm info(&owner);
        SetConnectStatus(&info);
        QWidget& waiting = overModalDialog ? static_cast<QWidget&>(modal) : owner;
        const QString title = waiting.windowTitle();
        QString titleDuring;
        bool connectTookItsClose = false;
        RunPumpingEvents(waiting, {}, [&] {
            ConnectStatus().Show();
            QApplication::processEvents();
            CloseFromWindowSystem(waiting);
            titleDuring = waiting.windowTitle();
            CloseFromWindowSystem(info);
            connectTookItsClose = !ConnectStatus().Visible();
        });
        SetConnectStatus(nullptr);
        EXPECT_TRUE(connectTookItsClose);
        // Over a modal dialog the connection window is modal itself, and
        // that dialog's own close waits for it.
        if (overModalDialog) continue;
        EXPECT_EQ(titleDuring.toStdString(), (title + " - closes when the link has ended").toStdString());
        QApplication::processEvents();
        EXPECT_FALSE(waiting.isVisible());
    }
}

TEST_F(SignDialogsTest, ScheduleEditorKeepsTheFileInStep) {
    // A short file is reported and left as it is.
    dir_.Write("SCHED_01.QEL", std::vector<uint8_t>(1000, 1));
    TSend link;
    {
        TScheduleEditForm form(link);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find("too short"), std::string::npos);
        EXPECT_EQ(TTempFolder::Read(dir_.File("SCHED_01.QEL")).size(), 1000u);
        // Editing and closing the editor do not write it either.
        WhenShown([&] {
            form.NameEdit->setText("Lobby");
            QTest::mouseClick(form.RightBtn, Qt::LeftButton);
            QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
        });
        form.OpenSchedule(0);
        EXPECT_EQ(TTempFolder::Read(dir_.File("SCHED_01.QEL")), std::vector<uint8_t>(1000, 1));
        // The operator is told, once, that the edits do not go into the file.
        ASSERT_EQ(messages_.size(), 2u);
        EXPECT_EQ(messages_[1], "Warning|The schedule file " + dir_.File("SCHED_01.QEL") +
                                    " did not read whole: changes to it are not saved.");
    }
    std::remove(dir_.File("SCHED_01.QEL").c_str());
    messages_.clear();

    const std::string message = dir_.Write("HELLO.N99", {1, 2, 3});
    OpenFileChooser() = [&](QWidget*, const QString&, const QString&, const QString&) { return message; };
    ProgramData().SignIdList = "0";
    // No sign answers: short waits for its replies end the send in a moment.
    link.times.replyStartMs = 100;
    link.times.replyGapMs = 100;
    link.times.wakeCommandGapMs = 5;
    link.times.wakeDrainMs = 20;
    link.times.wakeRetryMs = 10;
    link.times.settleMs = 5;
    TScheduleEditForm form(link);
    EXPECT_EQ(TTempFolder::Read(dir_.File("SCHED_01.QEL")).size(), 258190u);
    form.today = EncodeDate(2027, 3, 10);
    WhenShown([&] {
        EXPECT_EQ(form.RecordLabel->text(), "1/10");
        EXPECT_EQ(form.IDEdit->text(), "01");
        form.NameEdit->setText("Lobby");
        form.ScheduleGrid->setCurrentCell(2, 14);
        QTest::mouseClick(form.BrowseButton, Qt::LeftButton);
        EXPECT_EQ(form.ScheduleGrid->item(2, 14)->text(), "HELLO.N99");
        EXPECT_EQ(form.ScheduleGrid->item(2, 5)->text(), "Daily");
        EXPECT_EQ(form.ScheduleGrid->item(2, 3)->text(), "12:00 AM");
        EXPECT_EQ(form.ScheduleGrid->item(2, 6)->text(), "V");
        // The schedule passes its checks; no sign answers on the link. The
        // log window then shows this run's lines alone.
        WriteLogLine("an earlier run");
        int logShown = 0;
        std::vector<std::string> logLines;
        SetLogListViewer([&] {
            ++logShown;
            logLines = LogList();
        });
        QTest::mouseClick(form.SendBtn, Qt::LeftButton);
        SetLogListViewer(nullptr);
        EXPECT_EQ(logShown, 1);
        EXPECT_FALSE(logLines.empty());
        for (const std::string& line : logLines) EXPECT_EQ(line.find("an earlier run"), std::string::npos) << line;
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].rfind("ERROR|Schedule send failed", 0), 0u) << messages_[0];
        QTest::mouseClick(form.RightBtn, Qt::LeftButton);
        EXPECT_EQ(form.RecordLabel->text(), "2/10");
        QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
    });
    form.OpenSchedule(0);
    EXPECT_EQ(TScheduleEditForm::ScheduleFromCommandLine({"signcomposer", "--schedules"}), 0);
    EXPECT_EQ(TScheduleEditForm::ScheduleFromCommandLine({"signcomposer", "--schedules=10"}), 9);
    EXPECT_EQ(TScheduleEditForm::ScheduleFromCommandLine({"signcomposer", "a.S8B"}), -1);

    TScheduleFile stored;
    ASSERT_EQ(stored.Load(dir_.File("SCHED_01.QEL")), TScheduleLoad::Loaded);
    EXPECT_EQ(stored.Records()[0].schedule.name, "Lobby");
    EXPECT_EQ(stored.Records()[0].schedule.slots[2].files[1], message);
    EXPECT_EQ(stored.Records()[0].schedule.slots[2].type, kSlotDaily);
    EXPECT_EQ(stored.Records()[0].schedule.signId, "01");
}

// Opening the editor and leaving it gives the composer its own link back,
// whatever the link kind: the telephone number, a rate the editor's list does
// not hold, and a sign ID longer than a schedule's two digits, which the
// schedule does not take cut down.
TEST_F(SignDialogsTest, ScheduleEditorGivesTheComposerItsOwnLinkBack) {
    TScheduleFile file;
    file.Records()[0].schedule.signId = "07";
    file.Save(dir_.File("SCHED_01.QEL"));
    struct TCase {
        bool modem;
        int32_t rate;
        const char* ids;
        const char* shownId;
        const char* shownRate;
    };
    for (const TCase& c : {TCase{false, 115200, "257", "07", "115200"}, TCase{true, 19200, "3", "03", "19200"},
                           TCase{false, 2400, "12,257", "12", "2400"}}) {
        SCOPED_TRACE(c.ids);
        messages_.clear();
        ProgramData().SignIdList = c.ids;
        TSend link;
        link.useModem = c.modem;
        link.telephone = "5551234";
        link.SetBaudRate(c.rate);
        TScheduleEditForm form(link);
        WhenShown([&] {
            EXPECT_EQ(form.IDEdit->text(), c.shownId);
            EXPECT_EQ(form.BaudList->currentText(), c.shownRate);
            EXPECT_EQ(form.TelEdit->text(), "5551234");
            QTest::keyClick(&form, Qt::Key_Escape);
        });
        form.OpenSchedule(0);
        EXPECT_EQ(link.telephone, "5551234");
        EXPECT_EQ(link.GetBaudRate(), c.rate);
        TScheduleFile stored;
        ASSERT_EQ(stored.Load(dir_.File("SCHED_01.QEL")), TScheduleLoad::Loaded);
        EXPECT_EQ(stored.Records()[0].schedule.signId, c.shownId);
        const bool tooLong = std::string(c.ids).rfind("257", 0) == 0;
        ASSERT_EQ(messages_.size(), tooLong ? 1u : 0u);
        if (tooLong) {
            EXPECT_EQ(messages_[0], "Warning|The sign ID 257 does not fit a schedule of an older sign, which takes 1 "
                                    "to 99: the schedule keeps its own ID.");
        }
    }
    // The operator's own choice of rate is taken as before.
    TSend link;
    link.SetBaudRate(115200);
    TScheduleEditForm form(link);
    WhenShown([&] {
        form.BaudList->setCurrentIndex(2);
        form.reject();
    });
    form.OpenSchedule(0);
    EXPECT_EQ(link.GetBaudRate(), 19200);
}

// The schedule editor's editor of the given kind shown over its grid, if any.
QWidget* ShownEditor(TScheduleEditForm& form, const char* className) {
    for (QWidget* w : form.ScheduleGrid->viewport()->findChildren<QWidget*>())
        if (w->isVisible() && w->inherits(className)) return w;
    return nullptr;
}

// The editors open on the cell the operator selects, and only a value the
// operator changed is written back: a Weekly slot keeps its days, a blank
// date or time stays blank, an empty slot stays empty. The fields go into
// the file with every save.
TEST_F(SignDialogsTest, ScheduleEditorWritesOnlyWhatTheOperatorChanged) {
    TScheduleFile file;
    TLegacyScheduleSlot& weekly = file.Records()[0].schedule.slots[0];
    weekly.files[0] = dir_.Write("A.N99", {1});
    weekly.startDate = "0301";
    weekly.endDate = "0331";
    weekly.startYear = weekly.endYear = "2027";
    weekly.startTime = "0800";
    weekly.endTime = "1700";
    weekly.type = kSlotWeekly;
    weekly.weekdays = 0x0A;  // Monday and Wednesday
    file.Save(dir_.File("SCHED_01.QEL"));
    TSend link;
    TScheduleEditForm form(link);
    form.today = EncodeDate(2027, 2, 10);
    auto onDisk = [&](int slot) {
        TScheduleFile stored;
        EXPECT_EQ(stored.Load(dir_.File("SCHED_01.QEL")), TScheduleLoad::Loaded);
        return stored.Records()[0].schedule.slots[static_cast<size_t>(slot)];
    };
    auto shownEditor = [&](const char* className) { return ShownEditor(form, className); };
    WhenShown([&] {
        form.ScheduleGrid->setCurrentCell(0, 5);
        auto* type = qobject_cast<QComboBox*>(shownEditor("QComboBox"));
        ASSERT_NE(type, nullptr) << "no editor on the selected type cell";
        EXPECT_EQ(type->currentText(), "Weekly");
        form.ScheduleGrid->setCurrentCell(0, 13);
        EXPECT_EQ(shownEditor("QComboBox"), nullptr);
        EXPECT_EQ(form.ScheduleGrid->item(0, 7)->text(), "V");
        EXPECT_EQ(form.ScheduleGrid->item(0, 9)->text(), "V");
        EXPECT_EQ(onDisk(0).weekdays, 0x0A);

        // An empty slot: its date, time and type editors opened and left.
        form.ScheduleGrid->setCurrentCell(1, 1);
        EXPECT_NE(shownEditor("QDateEdit"), nullptr);
        form.ScheduleGrid->setCurrentCell(1, 3);
        EXPECT_NE(shownEditor("QTimeEdit"), nullptr);
        form.ScheduleGrid->setCurrentCell(1, 5);
        auto* emptyType = qobject_cast<QComboBox*>(shownEditor("QComboBox"));
        ASSERT_NE(emptyType, nullptr);
        EXPECT_EQ(emptyType->currentIndex(), -1);
        form.ScheduleGrid->setCurrentCell(1, 13);
        const TLegacyScheduleSlot blank = onDisk(1);
        EXPECT_EQ(blank.startDate, "    ");
        EXPECT_EQ(blank.startYear, "    ");
        EXPECT_EQ(blank.startTime, "    ");
        EXPECT_EQ(blank.type, kSlotEmpty);
        EXPECT_EQ(form.ScheduleGrid->item(1, 5)->text(), "");

        // A time the operator sets is written at once.
        form.ScheduleGrid->setCurrentCell(1, 3);
        auto* time = qobject_cast<QTimeEdit*>(shownEditor("QTimeEdit"));
        ASSERT_NE(time, nullptr);
        time->setTime(QTime(9, 30));
        form.ScheduleGrid->setCurrentCell(1, 13);
        EXPECT_EQ(onDisk(1).startTime, "0930");

        // A day mark of the Weekly slot saves the name typed meanwhile too.
        form.NameEdit->setText("Lobby");
        const QRect saturday = form.ScheduleGrid->visualItemRect(form.ScheduleGrid->item(0, 12));
        QTest::mouseClick(form.ScheduleGrid->viewport(), Qt::LeftButton, {}, saturday.center());
        EXPECT_EQ(onDisk(0).weekdays, 0x4A);
        TScheduleFile stored;
        stored.Load(dir_.File("SCHED_01.QEL"));
        EXPECT_EQ(stored.Records()[0].schedule.name, "Lobby");
        form.reject();
    });
    form.OpenSchedule(0);
}

// A blank date opens an empty picker, whose calendar shows today's month
// and which takes a typed date; the date and time pickers show a whole value; "Browse File" on an empty
// cell starts in the program folder, on a filled one at its file.
TEST_F(SignDialogsTest, ScheduleEditorBlankDatesWholeValuesAndTheBrowseFolder) {
    TScheduleFile file;
    TLegacyScheduleSlot& dated = file.Records()[0].schedule.slots[0];
    dated.files[0] = dir_.Write("A.N99", {1});
    dated.startDate = "1215";
    dated.endDate = "1231";
    dated.startYear = dated.endYear = "2026";
    dated.startTime = "1200";
    dated.endTime = "2359";
    dated.type = kSlotDaily;
    file.Save(dir_.File("SCHED_01.QEL"));
    const TOpenFileChooser chooser = OpenFileChooser();
    std::vector<std::string> starts;
    OpenFileChooser() = [&](QWidget*, const QString&, const QString&, const QString& start) {
        starts.push_back(start.toStdString());
        return std::string();
    };
    TSend link;
    TScheduleEditForm form(link);
    auto shownEditor = [&](const char* className) { return ShownEditor(form, className); };
    // The editor shows its whole text.
    auto wholeValue = [](QAbstractSpinBox* editor, const char* value) {
        ASSERT_NE(editor, nullptr) << value;
        EXPECT_EQ(editor->text(), value);
        EXPECT_GE(editor->width(), editor->sizeHint().width()) << value;
    };
    WhenShown([&] {
        form.ScheduleGrid->setCurrentCell(0, 1);
        wholeValue(qobject_cast<QDateEdit*>(shownEditor("QDateEdit")), "12/15/2026");
        form.ScheduleGrid->setCurrentCell(0, 3);
        wholeValue(qobject_cast<QTimeEdit*>(shownEditor("QTimeEdit")), "12:00 PM");

        form.ScheduleGrid->setCurrentCell(1, 2);
        auto* blank = qobject_cast<QDateEdit*>(shownEditor("QDateEdit"));
        ASSERT_NE(blank, nullptr);
        EXPECT_TRUE(blank->text().trimmed().isEmpty()) << blank->text().toStdString();
        QShowEvent shown;
        QApplication::sendEvent(blank->calendarWidget(), &shown);
        EXPECT_EQ(blank->calendarWidget()->yearShown(), QDate::currentDate().year());
        EXPECT_EQ(blank->calendarWidget()->monthShown(), QDate::currentDate().month());
        // A date typed into a blank picker is taken whole.
        form.ScheduleGrid->setCurrentCell(2, 1);
        auto* typed = qobject_cast<QDateEdit*>(shownEditor("QDateEdit"));
        ASSERT_NE(typed, nullptr);
        QTest::keyClicks(typed, "12242027");
        EXPECT_EQ(typed->date(), QDate(2027, 12, 24)) << typed->text().toStdString();

        form.ScheduleGrid->setCurrentCell(1, 13);
        QTest::mouseClick(form.BrowseButton, Qt::LeftButton);
        form.ScheduleGrid->setCurrentCell(0, 13);
        QTest::mouseClick(form.BrowseButton, Qt::LeftButton);
        form.reject();
    });
    form.OpenSchedule(0);
    OpenFileChooser() = chooser;
    EXPECT_EQ(starts, (std::vector<std::string>{ProgramData().ProgramFolder, dir_.File("A.N99")}));
    TScheduleFile stored;
    ASSERT_EQ(stored.Load(dir_.File("SCHED_01.QEL")), TScheduleLoad::Loaded);
    EXPECT_EQ(stored.Records()[0].schedule.slots[1].endDate, "    ");
    EXPECT_EQ(stored.Records()[0].schedule.slots[2].startDate, "1224");
    EXPECT_EQ(stored.Records()[0].schedule.slots[2].startYear, "2027");
}

// Pictures of each dialog for people to look at.
TEST_F(SignDialogsTest, Screenshots) {
    const QString folder = QString(SIGN_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    TSend link;
    link.useInternet = true;
    TComportEditForm comport(link);
    TScheduleOnOffForm onOff;
    TScheduleRebootForm reboot;
    TBrightnessLimiterForm limiter;
    limiter.SetLimiter(TLimiterSettings());
    TNetConfigForm net;
    TMacConfigForm mac;
    TUpdateSignForm update;
    TGVAREditForm gvar;
    TScheduleBrightnessForm brightness;
    TBrightnessTable table;
    table.fill(100);
    table[5] = 255;
    WhenShown([&] { brightness.reject(); });
    EXPECT_FALSE(brightness.Execute(table));
    TTelEditForm tel;
    TTemperatureEditForm temperature;
    TDirectBrightnessEditForm direct;
    TTimeofdayBrightnessEditForm timeOfDay;
    TScheduleEditForm editor(link);
    TConnectInformationForm info;
    info.SetInfo("Connecting to 192.168.0.100 ...");
    const std::pair<QWidget*, const char*> shots[] = {
        {&brightness, "schedule_brightness_form"}, {&tel, "tel_edit_form"}, {&temperature, "temperature_edit_form"},
        {&direct, "direct_brightness_edit_form"}, {&timeOfDay, "timeofday_brightness_edit_form"},
        {&info, "connect_information_form"}, {&editor, "schedule_edit_form"},
        {&comport, "comport_edit_form"}, {&onOff, "schedule_on_off_form"}, {&reboot, "schedule_reboot_form"},
        {&limiter, "brightness_limiter_form"}, {&net, "net_config_form"}, {&mac, "mac_config_form"},
        {&update, "update_sign_form"}, {&gvar, "gvar_edit_form"}};
    for (const auto& s : shots) {
        s.first->show();
        QApplication::processEvents();
        EXPECT_TRUE(s.first->grab().save(folder + "/" + s.second + ".png")) << s.second;
        s.first->hide();
    }
}

// Every command a sign dialog sends: the dialog waits for the send. It
// takes no command meanwhile (Escape does nothing), the title bar's close
// button waits for the end of the send, saying so, and the dialog keeps
// what the send did (the address last sent) before it closes. The command
// travels in a file of the send's own, never in the program folder's
// "Control.cmd" that another run may be sending, and the file is gone
// afterwards.
TEST_F(SignDialogsTest, EverySendOfADialogWaitsForItAndSendsACommandFileOfItsOwn) {
    struct TRow {
        const char* name;
        std::function<void(const std::function<void(QDialog&, QAbstractButton&)>&)> run;
    };
    auto row = [](const char* name, auto make, auto button) {
        return TRow{name, [make, button](const std::function<void(QDialog&, QAbstractButton&)>& steps) {
                        auto form = make();
                        WhenShown([&] { steps(*form, *button(*form)); });
                        form->Execute();
                    }};
    };
    TGlobalVariableTable variables;
    struct TGVarRun : TGVAREditForm {
        TGlobalVariableTable* table = nullptr;
        int Execute() { return TGVAREditForm::Execute(*table); }
    };
    const std::vector<TRow> rows = {
        row("Set On/Off Schedule", [] { return std::make_unique<TScheduleOnOffForm>(); },
            [](TScheduleOnOffForm& f) { return f.Button1; }),
        row("Set Reboot Schedule", [] { return std::make_unique<TScheduleRebootForm>(); },
            [](TScheduleRebootForm& f) { return f.Button1; }),
        row("Brightness Limiter", [] { return std::make_unique<TBrightnessLimiterForm>(); },
            [](TBrightnessLimiterForm& f) { return f.BtnSendCommand; }),
        row("Send Variables",
            [&variables] {
                auto f = std::make_unique<TGVarRun>();
                f->table = &variables;
                return f;
            },
            [](TGVarRun& f) { return f.SendBtn; }),
        row("Net Config", [] { return std::make_unique<TNetConfigForm>(); },
            [](TNetConfigForm& f) { return f.Button1; }),
        row("MAC address", [] { return std::make_unique<TMacConfigForm>(); },
            [](TMacConfigForm& f) { return f.btnSend; }),
    };
    const std::string folderFile = dir_.File("Control.cmd");
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.name);
        sends_.clear();
        static_cast<void>(DeleteFile(folderFile));
        bool enabled = true, stayed = false, during = false;
        QString title;
        r.run([&](QDialog& dialog, QAbstractButton& send) {
            duringSend_ = [&] {
                during = true;
                enabled = dialog.isEnabled();
                // Escape through the window system, then the title bar's close.
                QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
                dialog.windowHandle()->close();
                QApplication::processEvents();
                stayed = dialog.isVisible();
                title = dialog.windowTitle();
            };
            QTest::mouseClick(&send, Qt::LeftButton);
            duringSend_ = nullptr;
            // The close asked for comes once the send has ended.
            QApplication::processEvents();
            if (dialog.isVisible()) dialog.reject();
        });
        ASSERT_TRUE(during) << "nothing was sent";
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(stayed) << "the dialog closed during its send";
        EXPECT_TRUE(title.contains("closes when the send has ended")) << title.toStdString();
        ASSERT_EQ(sends_.size(), 1u);
        EXPECT_EQ(sends_[0].kind, taSendCommandFile);
        EXPECT_NE(sends_[0].path, "");
        EXPECT_NE(sends_[0].path, folderFile);
        EXPECT_FALSE(sends_[0].command.empty());
        EXPECT_FALSE(FileExists(sends_[0].path)) << "the send's own file was left behind";
        EXPECT_FALSE(FileExists(folderFile)) << "the folder's Control.cmd was written";
    }
    // Net Config closed during its send keeps the address it sent.
    EXPECT_EQ(Ini("SIGN", "NetIP"), "192.168.0.250");
}

// The Yes/No question of the sign dialogs (the firmware update's warning)
// belongs to the topmost window, the dialog that asks, so that it comes up
// in front of it.
TEST_F(SignDialogsTest, TheYesNoQuestionBelongsToTheDialogThatAsks) {
    QDialog dialog;
    QWidget* owner = nullptr;
    bool asked = false, answer = true;
    QTimer answerBox;
    QObject::connect(&answerBox, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        answerBox.stop();
        owner = box->parentWidget();
        box->button(QMessageBox::No)->click();
    });
    WhenShown([&] {
        asked = true;
        answerBox.start(10);
        answer = YesNoQuestion()("Update the sign?", "Warning");
        dialog.reject();
    });
    dialog.exec();
    ASSERT_TRUE(asked);
    EXPECT_FALSE(answer);
    EXPECT_EQ(owner, &dialog);
}

// The firmware warning, and every Yes/No question of the sign dialogs, has
// No for its default: a stray Enter starts no update.
TEST_F(SignDialogsTest, TheYesNoQuestionDefaultsToNo) {
    bool asked = false, answer = true;
    QAbstractButton* byDefault = nullptr;
    QAbstractButton* no = nullptr;
    QTimer answerBox;
    QObject::connect(&answerBox, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        answerBox.stop();
        byDefault = box->defaultButton();
        no = box->button(QMessageBox::No);
        QTest::keyClick(box, Qt::Key_Return);
    });
    answerBox.start(10);
    asked = true;
    answer = savedQuestion_(" Press Y to continue or N to abort", "Warning");
    ASSERT_TRUE(asked);
    EXPECT_FALSE(answer) << "Enter answered Yes";
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(byDefault, no);
}

}  // namespace
