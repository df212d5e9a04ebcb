// The library's sign dialogs driven offscreen: their controls, texts and
// the engine work behind them against a loopback sign.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>
#include <functional>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include "base/date_time.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/report.h"
#include "base/tests/stub_programs.h"
#include "base/wait.h"
#include "base/tests/user_files_check.h"
#include "schedlink/windows/connect_information_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/transfer_windows.h"
#include "schedlink/forms/password_form.h"
#include "schedlink/forms/play_image_form.h"
#include "schedlink/forms/play_info_form.h"
#include "schedlink/forms/qel_sign_info_form.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/forms/set_sign_id_form.h"
#include "schedlink/forms/set_time_date_form.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_info_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "transfer/tests/loopback_relay.h"
#include "transfer/tests/loopback_sign.h"
#include "transfer/transfer_settings.h"
#include "winkit/message_boxes.h"
#include "winkit/tests/writing_commands.h"
#include "winkit/window_wait.h"

using namespace forms_test;
using namespace transfer_test;

namespace {

// Ends each reading a dialog asks of the sign through the relay (a request
// with one of the tags) by the operator's Cancel, once the dialog's
// keep-alive timer has come twice during it (at once when `now`), and
// notes the keep-alives that went out during each.
struct TReadingCanceller {
    TReadingCanceller(const TLoopbackRelay& r, std::vector<uint8_t> t, QTimer& keepAlive) : relay(r), tags(std::move(t)) {
        QObject::connect(&keepAlive, &QTimer::timeout, [this] { ++ticks; });
    }
    // From the pump, after the relay's pass.
    void Service(TDataTransfer* pc) {
        for (; scanned_ < relay.sent.size(); ++scanned_) {
            const Packet& frame = relay.sent[scanned_];
            if (frame.number == 0 && !frame.data.empty() &&
                std::find(tags.begin(), tags.end(), frame.data[0]) != tags.end()) {
                asked_ = scanned_;
                ticksAtAsk_ = ticks;
                cancelled_ = false;
            }
        }
        if (asked_ > 0 && !cancelled_ && (now || ticks >= ticksAtAsk_ + 2) && pc) {
            cancelled_ = true;
            keepAlives.push_back(relay.KeepAlivesFrom(asked_));
            pc->UserCancel();
        }
    }
    const TLoopbackRelay& relay;
    std::vector<uint8_t> tags;
    int ticks = 0;
    bool now = false;
    // The keep-alives during each reading, in order.
    std::vector<int> keepAlives;

private:
    size_t scanned_ = 0, asked_ = 0;
    int ticksAtAsk_ = 0;
    bool cancelled_ = false;
};

// A loopback sign reached through a relay.
struct TRelayedSign {
    // Serves the sign through the relay from every pump, with the readings'
    // Cancel, then `more`, then the program's own pump.
    void Serve(TReadingCanceller& readings, std::function<void()> more = {}) {
        SetPumpHook([this, &readings, more] {
            relay.Service();
            sign.sign.ServiceIo(0);
            relay.Service();
            readings.Service(pc);
            if (more) more();
            winkit::PumpWaitEvents();
        });
    }
    TLoopbackSign sign;
    TLoopbackRelay relay{sign.Port()};
    // The PC's engine, once made (RelayedContext).
    TDataTransfer* pc = nullptr;
};

// The operator's try at a window while its work waits for the sign: the
// window's presses, then a close through the window system, and what the
// window showed after them.
struct TWaitTry {
    // Armed by the test; the pump tries once the window shows.
    bool armed = false;
    bool tried = false, enabled = true, stayed = false;
    QString title;
    // Notes whether the window takes commands, runs the operator's
    // `presses`, asks the window system for a close, and notes whether the
    // window stayed and its title.
    void Try(QWidget& window, const std::function<void()>& presses = {}) {
        armed = false;
        tried = true;
        enabled = window.isEnabled();
        if (presses) presses();
        window.windowHandle()->close();
        stayed = window.isVisible();
        title = window.windowTitle();
    }
    // Try with Escape, through the window system, as the presses.
    void TryEscape(QWidget& window) {
        Try(window, [&window] { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); });
    }
    // After the run: the wait was tried, the window took no command when
    // `takesNothing`, stayed, said in its title (`titleWords`) that it
    // closes later, and has closed since.
    void Expect(const QWidget& window, const char* titleWords, bool takesNothing = true) const {
        ASSERT_TRUE(tried) << "the work did not wait";
        if (takesNothing) {
            EXPECT_FALSE(enabled) << "the window took commands while its work waited";
        }
        EXPECT_TRUE(stayed) << "the window closed while its work waited";
        EXPECT_TRUE(title.contains(titleWords)) << title.toStdString();
        EXPECT_FALSE(window.isVisible()) << "the close asked for never came";
    }
};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        TransferGlobals().ProgramFolder = host.Path();
    }
    void TearDown() override { TransferGlobals().ProgramFolder.clear(); }
    TTempFolder host;
    TRecordingDialogUi ui;
    // The dialogs talk to the sign with short waits for an answer.
    TSendFilesContext ShortWaitContext(const TLoopbackSign& sign, uint32_t waitMs) {
        WriteLoopbackIni(host.Path(), sign.Port());
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [waitMs](TDataTransfer& t) {
            t.Timings = FastTimings();
            t.WaitTime = waitMs;
        };
        return context;
    }
    // A context whose engine reaches the sign through the relay.
    TSendFilesContext RelayedContext(TRelayedSign& link, uint32_t waitMs) {
        TSendFilesContext context = ShortWaitContext(link.sign, waitMs);
        WriteLoopbackIni(host.Path(), link.relay.Port());
        context.OnTransferCreated = [&link, made = context.OnTransferCreated](TDataTransfer& t) {
            made(t);
            link.pc = &t;
        };
        return context;
    }
    // Once the manager shows: its service code answered, Delete pressed on
    // the sign's file Movie/SIGN.S8B (`pressing` runs just before), and the
    // manager closed.
    static void DeleteOnceShown(TRemoteFileForm& files, bool& clicked, const std::function<void()>& pressing) {
        WhenShown([&files] {
            if (!files.PasswordForm->isVisible()) return false;
            QTest::keyClicks(files.PasswordForm->PassEdit, "7206418855");
            QTest::mouseClick(files.PasswordForm->BitBtn1, Qt::LeftButton);
            return true;
        });
        WhenShown([&files, &clicked, pressing] {
            if (!files.isVisible()) return false;
            files.ShowRemoteList({{"Movie/SIGN.S8B", 6, 0}});
            files.RemoteFileView->setCurrentItem(files.RemoteFileView->topLevelItem(0)->child(0));
            pressing();
            clicked = true;
            QTest::mouseClick(files.SpeedButton1, Qt::LeftButton);
            if (files.isVisible()) files.close();
            return true;
        });
    }
};

TEST_F(FormsTest, SignInformationReportFromTheSign) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    WriteLoopbackIni(host.Path(), sign.Port());
    sign.record = SignRecord(128, 32, "V1.941    2014.05.19");
    sign.record[40] = 0x01;  // sign type 769
    sign.record[41] = 0x03;
    TSendFilesContext context;
    context.Ui = &ui;
    context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = FastTimings(); };
    TQelSignInfoForm form;
    QString shown;
    std::vector<std::string> offScreen{"not shown"};
    WhenShown([&] {
        if (!form.isVisible()) return false;
        shown = form.Memo->toPlainText();
        offScreen = OffScreen({&form});
        QTest::mouseClick(form.Button1, Qt::LeftButton);
        return true;
    });
    EXPECT_TRUE(form.Execute(context));
    EXPECT_TRUE(shown.contains("SignType: 301  (R4G4)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Signplayer version: V1.941")) << shown.toStdString();
    EXPECT_EQ(form.windowTitle(), "Sign Infomation");
    // The whole window, its Close button included, lies on the screen.
    EXPECT_EQ(offScreen, std::vector<std::string>{});

    // A record of width 0 opens no window.
    sign.record = SignRecord(0, 32, "V1.941");
    TQelSignInfoForm none;
    EXPECT_FALSE(none.Execute(context));
    EXPECT_TRUE(none.Memo->toPlainText().isEmpty());
    // A sign that does not answer (a link lost inside the answer) is told.
    sign.answerInfo = false;
    ui.messages.clear();
    TQelSignInfoForm unanswered;
    EXPECT_FALSE(unanswered.Execute(context));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"ERROR|The sign sent no information!!"});
    SetPumpHook(nullptr);
}

TEST_F(FormsTest, SignViewerSizesTheWindowAndCountsDown) {
    TPlayImageForm form;
    TLiveViewSettings settings;
    form.ApplySettings(settings);
    TPlayImage image;
    image.Width = 128;
    image.Height = 32;
    image.Size = 128 * 32 * 4;
    image.Pixels.assign(128 * 32, 0x00FF0000);
    form.DrawPicture(image);
    EXPECT_EQ(form.size(), QSize(256, 64));
    EXPECT_EQ(form.Picture().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    // A picture of a wrong size is refused and the last one stays.
    TPlayImage wrong = image;
    wrong.Size = 100;
    wrong.Pixels.assign(128 * 32, 0x0000FF00);
    form.DrawPicture(wrong);
    EXPECT_EQ(form.Picture().pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
    form.show();
    form.TimerTimer();
    EXPECT_EQ(form.windowTitle(), "SIGN VIEWER 29");
    for (int i = 0; i < 29; ++i) form.TimerTimer();
    EXPECT_FALSE(form.isVisible());
}

// When the sign closes the link, the viewer keeps its last picture, stops
// counting down and says in its caption that the link is lost; the window
// stays until the user closes it.
// A link that ends while the viewer shows the sign: closed by the sign, or
// frozen (open, and silent past the keep-alive's answer time). Either way
// the last picture stays, the count stops, the caption says the link is
// lost and the view is no success (the command line's exit code).
TEST_F(FormsTest, SignViewerSaysWhenTheLinkIsLost) {
    for (const bool freeze : {false, true}) {
        SCOPED_TRACE(freeze ? "frozen link" : "closed link");
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        bool cut = false;
        // A frozen sign is no longer served: its socket stays open and
        // silent.
        SetPumpHook([&] {
            if (!(cut && freeze)) sign.sign.ServiceIo(0);
        });
        WriteLoopbackIni(host.Path(), sign.Port());
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = FastTimings(); };
        TPlayImageForm form;
        const std::vector<uint32_t> picture(4 * 2, 0x00FF0000);
        QTimer serve;
        serve.setInterval(5);
        QObject::connect(&serve, &QTimer::timeout, [&] {
            if (cut && freeze) return;
            sign.sign.ServiceIo(0);
            sign.StreamLivePicture(4, 2, picture);
        });
        serve.start();
        bool stopped = false;
        QString caption;
        const uint64_t start = TickCountMs();
        WhenShown([&] {
            if (!form.isVisible() || form.Picture().isNull()) return false;
            if (!cut) {
                if (!freeze) sign.sign.StopServing();
                cut = true;
            }
            caption = form.windowTitle();
            stopped = !form.Timer->isActive();
            if (!stopped && TickCountMs() - start < 60000) return false;
            form.close();
            return true;
        });
        EXPECT_FALSE(form.Execute(context)) << "a view that lost its link is no success";
        serve.stop();
        SetPumpHook(nullptr);
        EXPECT_TRUE(cut);
        EXPECT_EQ(caption.toStdString(), "SIGN VIEWER - link lost");
        EXPECT_TRUE(stopped);
        EXPECT_GT(form.Countdown().LeftMs, 0) << "the countdown stopped at the loss";
        EXPECT_EQ(form.Picture().pixel(0, 0) & 0xFFFFFF, 0xFF0000u) << "the last picture stays";
    }
}

// When the link is lost, Play Information keeps its last reading, stops
// asking and says in its caption that the reading is no longer live; the
// window then reports the loss as its result (the command line ends with
// 1). So it does when the window is closed right after the cut, before its
// next question.
TEST_F(FormsTest, PlayInformationSaysWhenTheLinkIsLost) {
    for (const bool closedAtOnce : {false, true}) {
        SCOPED_TRACE(closedAtOnce ? "closed right after the cut" : "closed once the loss shows");
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        sign.ServeFromPump();
        sign.requests.OnPlayInfo = [] { return TPlayInfo{"NEWS.S8D", LocalSystemTime()}; };
        WriteLoopbackIni(host.Path(), sign.Port());
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = FastTimings(); };
        TPlayInfoForm form;
        bool cut = false;
        QString caption, shown;
        WhenShown([&] {
            if (!form.isVisible() || form.LabelPlayFile->text() != "NEWS.S8D") return false;
            if (!cut) {
                sign.sign.StopServing();
                cut = true;
            }
            if (!closedAtOnce && form.Timer->isActive()) return false;
            caption = form.windowTitle();
            shown = form.LabelPlayFile->text();
            form.close();
            return true;
        });
        EXPECT_FALSE(form.Execute(context));
        SetPumpHook(nullptr);
        EXPECT_TRUE(cut);
        if (!closedAtOnce) {
            EXPECT_EQ(caption.toStdString(), "PLAY INFORMATION - link lost");
        }
        EXPECT_EQ(shown.toStdString(), "NEWS.S8D") << "the last reading stays";
    }
}

// The Remote File Manager on a link that was lost: the list stays, and the
// caption says the link is lost, as Play Information's does, without a
// Refresh.
TEST_F(FormsTest, RemoteFileManagerSaysWhenTheLinkIsLost) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    TSendFilesContext context = ShortWaitContext(sign, 500);
    TRemoteFileForm files;
    files.Timer->setInterval(20);
    bool cut = false;
    QString caption;
    int listed = -1, ticksAfterTheCut = 0;
    QObject::connect(files.Timer, &QTimer::timeout, [&] { ticksAfterTheCut += cut ? 1 : 0; });
    WhenShown([&] {
        if (!files.isVisible()) return false;
        if (!cut) {
            files.ShowRemoteList({{"Movie/SIGN.S8B", 6, 0}});
            sign.sign.StopServing();
            cut = true;
        }
        // The loss shows within a few ticks; a manager that never sees it
        // is looked at after many.
        if (files.Timer->isActive() && ticksAfterTheCut < 100) return false;
        caption = files.windowTitle();
        listed = files.RemoteFileView->topLevelItemCount();
        files.close();
        return true;
    });
    files.Execute(context);
    SetPumpHook(nullptr);
    EXPECT_TRUE(cut);
    EXPECT_EQ(caption.toStdString(), "Remote File Manager - link lost");
    EXPECT_EQ(listed, 1) << "the last list stays";
}

// A box or a dialog open over the Remote File Manager (the "... replace
// it?" question) is not disabled by the manager's keep-alive: the timer's
// work waits until it is answered.
TEST_F(FormsTest, RemoteFileKeepAliveWaitsWhileAQuestionIsOpen) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    TSendFilesContext context = ShortWaitContext(sign, 500);
    TRemoteFileForm files;
    files.Timer->setInterval(20);
    int ticks = 0, waitsUnderTheQuestion = 0, waitsAfter = 0;
    bool questionDisabled = false, asked = false;
    QMessageBox* question = nullptr;
    QObject::connect(files.Timer, &QTimer::timeout, [&] {
        ++ticks;
        if (question && !question->isEnabled()) questionDisabled = true;
    });
    winkit::TWindowWait::SetStartedHook([&](const winkit::TWindowWait&) {
        if (question) ++waitsUnderTheQuestion;
        if (asked) ++waitsAfter;
    });
    WhenShown([&] {
        if (!files.isVisible()) return false;
        if (!asked) {
            QMessageBox box(QMessageBox::Question, "Confirm", "SIGN.S8B already exists. Do you want to replace it?",
                            QMessageBox::Yes | QMessageBox::No, &files);
            question = &box;
            const int from = ticks;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (ticks >= from + 5) box.done(QMessageBox::No);
            });
            answer.start(5);
            box.exec();
            question = nullptr;
            asked = true;
            return false;
        }
        // Once answered, the keep-alive goes on.
        if (waitsAfter == 0) return false;
        files.close();
        return true;
    });
    files.Execute(context);
    SetPumpHook(nullptr);
    winkit::TWindowWait::SetStartedHook(nullptr);
    EXPECT_TRUE(asked);
    EXPECT_EQ(waitsUnderTheQuestion, 0);
    EXPECT_FALSE(questionDisabled);
    EXPECT_GT(waitsAfter, 0);
}

// While a timer's question (Play Information's reading, Sign Info's status
// through the shared engine) waits for the sign's answer the window takes
// no command: its Close button does nothing, and a close by the title bar
// waits for the answer (the caption says so).
TEST_F(FormsTest, TimerQuestionWindowsCloseOnceTheSignHasAnswered) {
    struct TRow {
        const char* name;
        // Runs the window against the sign; `ready` once it shows the sign.
        std::function<void(TLoopbackSign& sign, QDialog*& form, QPushButton*& close, std::function<bool()>& ready,
                           std::function<void()>& run)>
            make;
    };
    std::unique_ptr<TPlayInfoForm> playInfo;
    std::unique_ptr<TSignInfoForm> signInfo;
    TSendFilesContext context;
    TDataTransfer shared;
    const TRow rows[] = {
        {"Play Information",
         [&](TLoopbackSign& sign, QDialog*& form, QPushButton*& close, std::function<bool()>& ready,
             std::function<void()>& run) {
             sign.requests.OnPlayInfo = [] { return TPlayInfo{"NEWS.S8D", LocalSystemTime()}; };
             context = ShortWaitContext(sign, 60000);
             playInfo = std::make_unique<TPlayInfoForm>();
             form = playInfo.get();
             close = playInfo->bsSkinButton1;
             ready = [&] { return playInfo->LabelPlayFile->text() == "NEWS.S8D"; };
             run = [&] { EXPECT_TRUE(playInfo->Execute(context)); };
         }},
        {"Sign Info",
         [&](TLoopbackSign& sign, QDialog*& form, QPushButton*& close, std::function<bool()>& ready,
             std::function<void()>& run) {
             AimAtLoopbackSign(shared, sign, host.Path());
             shared.WaitTime = 60000;
             signInfo = std::make_unique<TSignInfoForm>();
             signInfo->Timer1->setInterval(50);
             form = signInfo.get();
             close = signInfo->bsSkinButton1;
             ready = [] { return true; };
             run = [&] {
                 signInfo->Execute(shared);
                 shared.Disconnect();
             };
         }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        QDialog* form = nullptr;
        QPushButton* closeButton = nullptr;
        std::function<bool()> ready;
        std::function<void()> run;
        row.make(sign, form, closeButton, ready, run);
        bool hold = false;
        TWaitTry wait;
        SetPumpHook([&] {
            // A question while the sign is held: Close pressed, then the
            // title bar's close, then the sign answers.
            if (hold && !wait.tried && form->isVisible()) {
                wait.Try(*form, [&] { QTest::mouseClick(closeButton, Qt::LeftButton); });
                hold = false;
            }
            if (!hold) sign.sign.ServiceIo(0);
        });
        WhenShown([&] {
            if (!form->isVisible() || !ready()) return false;
            hold = true;
            return true;
        });
        run();
        SetPumpHook(nullptr);
        // The window's Close button stays enabled: pressing it does nothing.
        wait.Expect(*form, "closes when the sign has answered", false);
    }
}

// One answer slower than its wait, on a link that stays up (the sign held
// silent, then served again): the caption says so for that reading, and
// the window goes on asking and shows the next answers live.
TEST_F(FormsTest, PlayInformationGoesOnAfterAnAnswerSlowerThanItsWait) {
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    bool hold = false;
    SetPumpHook([&] {
        if (!hold) sign.sign.ServiceIo(0);
    });
    std::string playing = "NEWS.S8D";
    sign.requests.OnPlayInfo = [&] { return TPlayInfo{playing, LocalSystemTime()}; };
    TSendFilesContext context = ShortWaitContext(sign, 300);
    TPlayInfoForm form;
    QString late;
    bool stopped = false;
    const uint64_t start = TickCountMs();
    WhenShown([&] {
        if (!form.isVisible() || form.LabelPlayFile->text() != "NEWS.S8D") return false;
        if (late.isEmpty()) {
            hold = true;
            if (form.windowTitle() == "PLAY INFORMATION" && form.Timer->isActive() && TickCountMs() - start < 60000)
                return false;
            late = form.windowTitle();
            playing = "NEXT.S8D";
            hold = false;
        }
        return true;
    });
    WhenShown([&] {
        if (late.isEmpty()) return false;
        stopped = !form.Timer->isActive();
        if (!stopped && form.LabelPlayFile->text() != "NEXT.S8D" && TickCountMs() - start < 60000) return false;
        form.close();
        return true;
    });
    EXPECT_TRUE(form.Execute(context));
    SetPumpHook(nullptr);
    EXPECT_EQ(late.toStdString(), "PLAY INFORMATION - no answer");
    EXPECT_FALSE(stopped) << "the window stopped asking";
    EXPECT_EQ(form.windowTitle().toStdString(), "PLAY INFORMATION");
    EXPECT_EQ(form.LabelPlayFile->text().toStdString(), "NEXT.S8D");
}

// Runs the manager against the sign, cuts the link once the window shows
// and clicks Reload: the messages shown after the click, and the result.
template <class Form>
std::vector<std::string> ReloadAfterACut(TLoopbackSign& sign, TSendFilesContext& context, TRecordingDialogUi& ui,
                                         bool& result, std::string& caption) {
    Form form;
    std::vector<std::string> shown;
    WhenShown([&] {
        if (!form.isVisible()) return false;
        sign.sign.StopServing();
        ui.messages.clear();
        form.RefreshBtn->click();
        shown = ui.messages;
        caption = form.windowTitle().toStdString();
        form.close();
        return true;
    });
    result = form.Execute(context);
    return shown;
}

// A reload that finds the link lost is shown as a failure: neither remote
// manager shows the sign as empty without a word, and the run of either
// is no success. Once the box is gone, the caption still says that what
// the window shows was not read.
TEST_F(FormsTest, AReloadAfterALostLinkIsShownAsAFailure) {
    using Run = std::vector<std::string> (*)(TLoopbackSign&, TSendFilesContext&, TRecordingDialogUi&, bool&,
                                             std::string&);
    const struct {
        Run run;
        const char* message;
        const char* caption;
    } rows[] = {
        {&ReloadAfterACut<TRemoteFileForm>, "ERROR|Read file list error...", "Remote File Manager - list not read"},
        {&ReloadAfterACut<TRemoteScheduleForm>, "ERROR|Read schedule list error...",
         "Remote Schedule Manager - schedule not read"},
    };
    for (const auto& [run, message, expectedCaption] : rows) {
        SCOPED_TRACE(message);
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        sign.ServeFromPump();
        WriteLoopbackIni(host.Path(), sign.Port());
        TSendFilesContext context;
        context.Ui = &ui;
        context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = FastTimings(); };
        bool result = true;
        std::string caption;
        EXPECT_EQ(run(sign, context, ui, result, caption), std::vector<std::string>{message});
        EXPECT_FALSE(result);
        EXPECT_EQ(caption, expectedCaption);
        SetPumpHook(nullptr);
    }
}

// Runs the manager against the sign through the relay; once the window
// shows, the relay cuts the link, and once the manager's keep-alive
// (`keepAlive`, made fast) has found the link lost, Reload is clicked:
// whether the engine holds a link again after the click, and the wake-ups
// the PC sent after the cut (one for each connection made).
template <class Form>
void ReloadAfterTheSignDroppedTheLink(QTimer* Form::*keepAlive, TRelayedSign& link, TSendFilesContext& context,
                                      bool& heldAgain, int& wakeUps) {
    Form form;
    (form.*keepAlive)->setInterval(20);
    bool cut = false;
    size_t cutAt = 0;
    int ticksAfterTheCut = 0;
    QObject::connect(form.*keepAlive, &QTimer::timeout, [&] { ticksAfterTheCut += cut ? 1 : 0; });
    WhenShown([&] {
        if (!form.isVisible()) return false;
        if (!cut) {
            link.relay.Cut();
            cutAt = link.relay.sent.size();
            cut = true;
        }
        // The loss shows within a few ticks, however late each comes on a
        // busy machine; a manager that never sees it is looked at after so
        // many that only a hang reaches them.
        if (DialogLinkHeld(link.pc) && ticksAfterTheCut < 3000) return false;
        form.RefreshBtn->click();
        heldAgain = DialogLinkHeld(link.pc);
        for (size_t i = cutAt; i < link.relay.sent.size(); ++i)
            wakeUps += link.relay.sent[i].number == kPacketControl && !link.relay.sent[i].data.empty() &&
                       link.relay.sent[i].data[0] == kCtlWakeup;
        form.close();
        return true;
    });
    static_cast<void>(form.Execute(context));
}

// A reload after the sign dropped the link opens the link again, in both
// remote managers, so that it reads the sign as it is now.
TEST_F(FormsTest, AReloadAfterALostLinkConnectsAgain) {
    using Run = void (*)(TRelayedSign&, TSendFilesContext&, bool&, int&);
    const struct {
        const char* name;
        Run run;
    } rows[] = {
        {"Remote File Manager",
         [](TRelayedSign& l, TSendFilesContext& c, bool& h, int& w) {
             ReloadAfterTheSignDroppedTheLink(&TRemoteFileForm::Timer, l, c, h, w);
         }},
        {"Remote Schedule Manager",
         [](TRelayedSign& l, TSendFilesContext& c, bool& h, int& w) {
             ReloadAfterTheSignDroppedTheLink(&TRemoteScheduleForm::Timer1, l, c, h, w);
         }},
    };
    for (const auto& [name, run] : rows) {
        SCOPED_TRACE(name);
        TRelayedSign link;
        ASSERT_TRUE(link.sign.listening);
        SetPumpHook([&link] {
            link.relay.Service();
            link.sign.sign.ServiceIo(0);
            link.relay.Service();
            winkit::PumpWaitEvents();
        });
        TSendFilesContext context = RelayedContext(link, 500);
        bool heldAgain = false;
        int wakeUps = 0;
        run(link, context, heldAgain, wakeUps);
        EXPECT_TRUE(heldAgain) << "the reload left the link closed";
        EXPECT_EQ(wakeUps, 1) << "the reload did not connect again";
        SetPumpHook(nullptr);
    }
}

// The viewer shows the sign's pixels as they come, on a sign of any colour
// mode: the picture is not coloured again.
TEST_F(FormsTest, SignViewerCopiesThirtyTwoBitPicturesInEverySignColourMode) {
    const uint32_t colours[] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF, 0x00123456};
    for (int signColor : {249, 252, 253}) {
        for (int mode : {1792, 1793, 1794}) {
            WriteLoopbackIni(host.Path(), 1);
            TIniFile(host / "signscheduler.ini").WriteInteger("Setup", "SignColor", signColor);
            TIniFile(host / "signscheduler.ini").WriteInteger("Setup", "ImageMode", mode);
            TPlayImageForm form;
            form.ApplySettings(ReadLiveViewSettings(TransferIniPath()));
            TPlayImage image;
            image.Width = 64;
            image.Height = 32;
            image.Size = 64 * 32 * 4;
            image.Pixels.resize(64 * 32);
            for (size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = colours[i % 5];
            form.DrawPicture(image);
            // Twice the picture's height; wider where the whole caption needs it.
            EXPECT_EQ(form.height(), 64);
            EXPECT_GE(form.width(), 128);
            EXPECT_GE(form.width(), form.fontMetrics().horizontalAdvance(form.windowTitle()) + kTitleBarAllowance);
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(form.Picture().pixel(x, 0) & 0xFFFFFF, colours[x])
                    << "SignColor " << signColor << ", mode " << mode << ", pixel " << x;
        }
    }
}

TEST_F(FormsTest, SignIdDialogChecksTheRange) {
    struct Case {
        const char* typed;
        bool ok;
        const char* message;
    } cases[] = {
        {"255", false, "ERROR|ID must greater then 256 ..."},
        {"65536", false, "ERROR|ID must less then 65535 ..."},
        {"256", true, nullptr},  // the lowest the dialog offers
        {"65535", true, nullptr},
        {"3a00", true, nullptr},  // only digits can be typed
    };
    for (const Case& c : cases) {
        TSetSignIDForm form;
        std::vector<std::string> messages;
        form.ShowMessage = [&](const std::string& text, const std::string& caption) {
            messages.push_back(caption + "|" + text);
        };
        WhenShown([&] {
            if (!form.isVisible()) return false;
            QTest::keyClicks(form.NewIDEdit, c.typed);
            QTest::mouseClick(form.bsSkinButton1, Qt::LeftButton);
            // The dialog closes after its message too: nothing is sent.
            EXPECT_FALSE(form.isVisible()) << c.typed;
            if (form.isVisible()) QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
            return true;
        });
        EXPECT_EQ(form.Execute(), c.ok) << c.typed;
        if (c.message) {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
        }
        if (std::string(c.typed) == "3a00") {
            EXPECT_EQ(form.NewId(), 300);
        }
    }
}

TEST_F(FormsTest, RemoteFileTreeSelectionAndSwitch) {
    TRemoteFileForm form;
    form.ShowRemoteList({{"Movie/A(2).S8H", 15, 0}, {"Movie/B.S8H", 20, 0}, {"ExtFont/X.PTN", 7, 0}});
    ASSERT_EQ(form.RemoteFileView->topLevelItemCount(), 2);
    QTreeWidgetItem* movie = form.RemoteFileView->topLevelItem(0);
    EXPECT_EQ(movie->text(0), "Movie/");
    EXPECT_EQ(movie->child(0)->text(0), "A(2).S8H    (15)");
    form.RemoteFileView->setCurrentItem(movie->child(0));
    EXPECT_EQ(form.SelectedSignPath(), "Movie/A(2).S8H");
    form.RemoteFileView->setCurrentItem(movie);
    EXPECT_EQ(form.SelectedSignPath(), "");

    form.ApplySendSwitch(host / "signcomposer.ini");
    EXPECT_TRUE(form.SendBtn->isHidden());
    EXPECT_TRUE(form.SpeedButton1->isHidden());
    TIniFile(host / "signcomposer.ini").WriteInteger("SIGN", "SetSignSize", 1);
    form.ApplySendSwitch(host / "signcomposer.ini");
    EXPECT_FALSE(form.SendBtn->isHidden());
}

// The folder box shows the folder that the list shows: the program folder
// at opening, and the folder above after a double click on "..".
TEST_F(FormsTest, RemoteFileFolderBoxShowsTheFolderListed) {
    std::filesystem::create_directories(host / "msgs");
    WriteFileAtomic(host / "msgs/A.S8H", std::vector<uint8_t>{1});
    TRemoteFileForm form;
    form.show();
    const QString folder = QDir::cleanPath(QString::fromStdString(host / "msgs"));
    form.SetLocalFolder(folder.toStdString(), "*.S8H");
    EXPECT_EQ(form.DriveCombo->currentText(), folder);
    EXPECT_EQ(form.LocalFolder(), folder.toStdString() + "/");

    // ".." once the list has read the folder.
    QModelIndex up;
    for (uint64_t start = TickCountMs(); !up.isValid() && TickCountMs() - start < 10000;) {
        QApplication::processEvents();
        const QModelIndex root = form.FileExplorer->rootIndex();
        for (int r = 0; r < form.LocalModel->rowCount(root); ++r)
            if (form.LocalModel->fileName(form.LocalModel->index(r, 0, root)) == "..")
                up = form.LocalModel->index(r, 0, root);
    }
    ASSERT_TRUE(up.isValid());
    form.FileExplorer->scrollTo(up);
    const QPoint at = form.FileExplorer->visualRect(up).center();
    QTest::mouseClick(form.FileExplorer->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form.FileExplorer->viewport(), Qt::LeftButton, {}, at);
    const QString parent = QDir::cleanPath(QString::fromStdString(host.Path()));
    EXPECT_EQ(form.DriveCombo->currentText(), parent);
    EXPECT_EQ(form.LocalFolder(), parent.toStdString() + "/");
}

// A schedule of one entry, "A.S8D", that plays now.
ScheduleList OneEntryPlayingNow() {
    ScheduleList list;
    Scheduledata entry;
    entry.Name = "A.S8D";
    entry.StartDate = Today() - 1;
    entry.EndDate = Today() + 1;
    entry.SetStartTimeText("00:00:00");
    entry.SetEndTimeText("23:59:59");
    list.Add(entry);
    return list;
}

// The schedule manager's Reload, Preview and "Preview All" wait for their
// work (the reading, the fetch of the previewed files) as the file
// manager's work does: the manager takes no command and a close comes after.
TEST_F(FormsTest, RemoteScheduleCommandsWaitForTheirWork) {
    const struct {
        const char* name;
        QPushButton* TRemoteScheduleForm::*button;
    } rows[] = {{"Reload", &TRemoteScheduleForm::RefreshBtn},
                {"Preview", &TRemoteScheduleForm::PreviewBtn},
                {"Preview All", &TRemoteScheduleForm::Button1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        TSendFilesContext context = ShortWaitContext(sign, 500);
        TRemoteScheduleForm schedule;
        schedule.StartPreview = [](const std::string&, const std::vector<std::string>&) {};
        TWaitTry wait;
        SetPumpHook([&] {
            sign.sign.ServiceIo(0);
            if (wait.armed && schedule.isVisible()) wait.TryEscape(schedule);
        });
        WhenShown([&] {
            if (!schedule.isVisible()) return false;
            // One entry that plays now, for the previews.
            schedule.ShowSchedule(OneEntryPlayingNow());
            wait.armed = true;
            (schedule.*row.button)->click();
            if (schedule.isVisible()) schedule.close();
            return true;
        });
        schedule.Execute(context);
        SetPumpHook(nullptr);
        wait.Expect(schedule, "closes when the transfer has ended");
    }
}

// "Preview All" and Preview on a link that froze after the schedule was
// read: the fetch of the previewed files fails, and the operator is told
// so, rather than shown nothing once the wait is over.
TEST_F(FormsTest, RemotePreviewOnAFrozenLinkSaysTheFetchFailed) {
    const struct {
        const char* name;
        QPushButton* TRemoteScheduleForm::*button;
    } rows[] = {{"Preview", &TRemoteScheduleForm::PreviewBtn}, {"Preview All", &TRemoteScheduleForm::Button1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui.messages.clear();
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        TSendFilesContext context = ShortWaitContext(sign, 300);
        TRemoteScheduleForm schedule;
        bool started = false, frozen = false;
        schedule.StartPreview = [&](const std::string&, const std::vector<std::string>&) { started = true; };
        SetPumpHook([&] {
            if (!frozen) sign.sign.ServiceIo(0);
        });
        WhenShown([&] {
            if (!schedule.isVisible()) return false;
            schedule.ShowSchedule(OneEntryPlayingNow());
            schedule.EditGrid->setCurrentCell(1, 0);
            frozen = true;
            (schedule.*row.button)->click();
            schedule.close();
            return true;
        });
        schedule.Execute(context);
        SetPumpHook(nullptr);
        EXPECT_FALSE(started);
        EXPECT_NE(std::find(ui.messages.begin(), ui.messages.end(), "ERROR|A.S8D Receive Error..."),
                  ui.messages.end())
            << ::testing::PrintToString(ui.messages);
    }
}

// The Remote File Manager's "<==", "==>" and Delete each wait for their
// work: meanwhile the manager takes no command, Escape (through the window
// system) does not close it, and the title bar's close says that it closes
// when the transfer has ended, which it does then.
TEST_F(FormsTest, RemoteFileCommandsWaitForTheirWork) {
    TIniFile(host / "signcomposer.ini").WriteInteger("SIGN", "SetSignSize", 1);  // "==>" and Delete shown
    WriteFileAtomic(host / "LOCAL.S8B", std::vector<uint8_t>(64, 1));
    const struct {
        const char* name;
        QPushButton* TRemoteFileForm::*button;
        bool serviceCode;
    } rows[] = {{"<==", &TRemoteFileForm::RecvBtn, false},
                {"==>", &TRemoteFileForm::SendBtn, true},
                {"Delete", &TRemoteFileForm::SpeedButton1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        // The loopback sign lists no files: the list's wait is kept short.
        TSendFilesContext context = ShortWaitContext(sign, 500);
        TRemoteFileForm files;
        TWaitTry wait;
        SetPumpHook([&] {
            sign.sign.ServiceIo(0);
            // The manager's own work, not the question of its service code.
            if (wait.armed && files.isVisible() && !files.PasswordForm->isVisible()) wait.TryEscape(files);
        });
        // The service code of "==>" and Delete.
        if (row.serviceCode) WhenShown([&] {
            if (!files.PasswordForm->isVisible()) return false;
            QTest::keyClicks(files.PasswordForm->PassEdit, "7206418855");
            QTest::mouseClick(files.PasswordForm->BitBtn1, Qt::LeftButton);
            return true;
        });
        WhenShown([&] {
            if (!files.isVisible()) return false;
            files.ShowRemoteList({{"Movie/SIGN.S8B", 6, 0}});
            files.RemoteFileView->setCurrentItem(files.RemoteFileView->topLevelItem(0)->child(0));
            files.SetLocalFolder(host.Path(), "");
            files.FileExplorer->selectionModel()->select(files.LocalModel->index(QString::fromStdString(host / "LOCAL.S8B")),
                                                         QItemSelectionModel::Select);
            wait.armed = true;
            QTest::mouseClick(files.*row.button, Qt::LeftButton);
            // The close asked for came once the work had ended.
            if (files.isVisible()) files.close();
            return true;
        });
        files.Execute(context);
        SetPumpHook(nullptr);
        wait.Expect(files, "closes when the transfer has ended");
    }
}

// The manager's keep-alive (its timer's empty end packet, and the wait for
// the sign's answer) and its commands ask the sign one at a time: no
// keep-alive goes out while a command's work waits for the sign, and while
// a keep-alive waits (the sign does not answer yet) the manager takes no
// command, and a close waits for the answer.
TEST_F(FormsTest, RemoteFileKeepAliveAndCommandsAskOneAtATime) {
    TRelayedSign link;
    ASSERT_TRUE(link.sign.listening);
    ASSERT_NE(link.relay.Port(), 0);
    TLoopbackRelay& relay = link.relay;
    // The loopback sign lists no files: the reading waits until the
    // operator's Cancel.
    TSendFilesContext context = RelayedContext(link, 60000);
    TRemoteFileForm files;
    files.Timer->setInterval(50);
    TReadingCanceller readings(relay, {kReqFolderListing}, *files.Timer);
    // Once the manager shows: the sign's keep-alive held; inside its wait
    // Refresh and "<==" pressed and the manager closed.
    bool holding = false;
    size_t heldFrom = 0;
    TWaitTry wait;
    link.Serve(readings, [&] {
        if (holding && !wait.tried && files.isVisible() && relay.KeepAlivesFrom(heldFrom) > 0)
            wait.Try(files, [&] {
                relay.held = false;
                QTest::mouseClick(files.RefreshBtn, Qt::LeftButton);
                QTest::mouseClick(files.RecvBtn, Qt::LeftButton);
            });
    });
    WhenShown([&] {
        if (!files.isVisible()) return false;
        files.ShowRemoteList({{"Movie/SIGN.S8B", 6, 0}});
        files.RemoteFileView->setCurrentItem(files.RemoteFileView->topLevelItem(0)->child(0));
        files.SetLocalFolder(host.Path(), "");
        heldFrom = relay.sent.size();
        relay.held = true;
        holding = true;
        readings.now = true;
        return true;
    });
    // A manager that sends no keep-alive, or none that waits, is closed
    // after a while.
    int ticksAtHold = -1;
    WhenShown([&] {
        if (!holding || wait.tried) return wait.tried;
        if (ticksAtHold < 0) ticksAtHold = readings.ticks;
        if (readings.ticks < ticksAtHold + 20) return false;
        files.close();
        return true;
    });
    files.Execute(context);
    SetPumpHook(nullptr);
    // The reading at the opening.
    ASSERT_FALSE(readings.keepAlives.empty()) << "the list was never asked for";
    EXPECT_EQ(readings.keepAlives.front(), 0) << "keep-alives went out while the list was read";
    ASSERT_TRUE(wait.tried) << "no keep-alive went out once the manager showed";
    EXPECT_EQ(relay.DataPacketsFrom(heldFrom), 0) << "a command asked the sign while a keep-alive waited";
    wait.Expect(files, "closes when the sign has answered");
}

// The Remote Schedule Manager's keep-alive (an end packet whose answer it
// does not wait for) goes out only between its commands: none while a
// Refresh waits for the sign's answer.
TEST_F(FormsTest, RemoteScheduleSendsNoKeepAliveDuringACommand) {
    TRelayedSign link;
    ASSERT_TRUE(link.sign.listening);
    ASSERT_NE(link.relay.Port(), 0);
    // The loopback sign sends no schedule: each reading waits until the
    // operator's Cancel.
    TSendFilesContext context = RelayedContext(link, 60000);
    TRemoteScheduleForm schedules;
    schedules.Timer1->setInterval(50);
    TReadingCanceller readings(link.relay, {kReqScheduleList1, kReqScheduleList2}, *schedules.Timer1);
    link.Serve(readings);
    // The reading at the opening, then Refresh in the shown manager.
    WhenShown([&] {
        if (!schedules.isVisible()) return false;
        QTest::mouseClick(schedules.RefreshBtn, Qt::LeftButton);
        schedules.close();
        return true;
    });
    schedules.Execute(context);
    SetPumpHook(nullptr);
    EXPECT_EQ(readings.keepAlives, (std::vector<int>{0, 0})) << "keep-alives went out while the schedule was read";
}

// Delete on a link that froze (open, and silent) says that it failed, also
// when the operator, tired of waiting, closed the manager meanwhile (it
// closes once the delete has ended).
TEST_F(FormsTest, RemoteFileDeleteOnAFrozenLinkSaysItFailed) {
    TIniFile(host / "signcomposer.ini").WriteInteger("SIGN", "SetSignSize", 1);
    for (const bool closeDuringTheDelete : {false, true}) {
        SCOPED_TRACE(closeDuringTheDelete ? "closed during the delete" : "left open");
        ui.messages.clear();
        TLoopbackSign sign;
        ASSERT_TRUE(sign.listening);
        TRemoteFileForm files;
        bool frozen = false, closeAsked = false;
        SetPumpHook([&] {
            if (!frozen) sign.sign.ServiceIo(0);
            // The title bar's close, once, while the delete waits.
            if (frozen && closeDuringTheDelete && !closeAsked && files.isVisible() && !files.isEnabled() &&
                !files.PasswordForm->isVisible()) {
                closeAsked = true;
                files.windowHandle()->close();
            }
        });
        TSendFilesContext context = ShortWaitContext(sign, 500);
        bool clicked = false;
        DeleteOnceShown(files, clicked, [&] { frozen = true; });
        files.Execute(context);
        SetPumpHook(nullptr);
        ASSERT_TRUE(clicked);
        EXPECT_EQ(closeAsked, closeDuringTheDelete);
        EXPECT_NE(std::find(ui.messages.begin(), ui.messages.end(), "ERROR|Movie/SIGN.S8B delete Error..."),
                  ui.messages.end())
            << ::testing::PrintToString(ui.messages);
    }
}

// The result of Delete is told once the list has been read again: no
// window of the reading (the connection window stays on top) comes up over
// its box afterwards, and the box shows over the manager, the topmost
// window then, with no window on top of it.
TEST_F(FormsTest, RemoteFileDeleteResultShowsInFrontOfTheReadingsWindows) {
    TIniFile(host / "signcomposer.ini").WriteInteger("SIGN", "SetSignSize", 1);
    TRemoteFileForm files;
    class TOrderUi : public TTransferWindows {
    public:
        explicit TOrderUi(const QWidget* manager) : manager_(manager) {}
        void ShowConnectInfo(const std::string& text, TDataTransfer* target) override {
            events.push_back("connection window");
            TTransferWindows::ShowConnectInfo(text, target);
        }
        std::vector<std::string> events;

    protected:
        void ShowBox(const std::string& text, const std::string& caption) override {
            std::string shown = "box " + caption + "|" + text;
            shown += winkit::TopmostWindowOr(nullptr) == manager_ ? " over the manager" : " not over the manager";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                    shown += ", under " + w->windowTitle().toStdString();
            events.push_back(shown);
        }
        int AskBox(const std::string&, const std::string&, int) override { return 1; }

    private:
        const QWidget* manager_;
    } order(&files);
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    TSendFilesContext context = ShortWaitContext(sign, 500);
    context.Ui = &order;
    SetPumpHook([&] { sign.sign.ServiceIo(0); });
    bool clicked = false;
    DeleteOnceShown(files, clicked, [&] { order.events.clear(); });
    files.Execute(context);
    SetPumpHook(nullptr);
    ASSERT_TRUE(clicked);
    // The loopback sign does not delete: the failure is told.
    ASSERT_FALSE(order.events.empty());
    EXPECT_EQ(order.events.back(), "box ERROR|Movie/SIGN.S8B delete Error... over the manager")
        << ::testing::PrintToString(order.events);
    EXPECT_NE(std::find(order.events.begin(), order.events.end(), "connection window"), order.events.end())
        << "the list was not read again: " << ::testing::PrintToString(order.events);
}

TEST_F(FormsTest, ServiceCodeIsAskedOncePerOpening) {
    TRemoteFileForm form;
    int prompts = 0;
    std::string answer = "123";
    auto answerPrompt = [&] {
        WhenShown([&] {
            if (!form.PasswordForm->isVisible()) return false;
            ++prompts;
            form.PasswordForm->PassEdit->clear();
            QTest::keyClicks(form.PasswordForm->PassEdit, QString::fromStdString(answer));
            QTest::mouseClick(form.PasswordForm->BitBtn1, Qt::LeftButton);
            return true;
        });
    };
    answerPrompt();
    EXPECT_FALSE(form.CheckCode());
    EXPECT_EQ(prompts, 1);
    answer = "7206418855";
    answerPrompt();
    EXPECT_TRUE(form.CheckCode());
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(form.PasswordForm->PassEdit->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form.CheckCode()) << "remembered within the opening";
    EXPECT_EQ(prompts, 2);
}

// Save As with nothing to save asks no file name and says why: before a
// schedule was read from the sign, and when the sign's schedule is empty.
TEST_F(FormsTest, RemoteScheduleSaveAsWithNothingToSaveSaysWhy) {
    TRemoteScheduleForm form;
    int namesAsked = 0;
    form.AskSaveName = [&] {
        ++namesAsked;
        return host / "x.seh";
    };
    std::vector<std::string> shown;
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
        shown.push_back(caption + "|" + text);
    });
    form.SaveBtn->click();
    form.RefreshBtnClick();  // no sign: an empty schedule, read
    form.SaveBtn->click();
    SetReportHandler(nullptr);
    EXPECT_EQ(namesAsked, 0);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "INFO|No schedule was read from the sign: there is nothing to save.",
                         "INFO|The sign's schedule is empty: there is nothing to save.",
                     }));
    EXPECT_FALSE(FileExists(host / "x.seh"));
}

TEST_F(FormsTest, RemoteScheduleTableJoinsAndSaves) {
    WriteLoopbackIni(host.Path(), 1);
    TRemoteScheduleForm form;
    EXPECT_EQ(form.EditGrid->rowCount(), 2);
    EXPECT_EQ(form.EditGrid->item(0, 13)->text(), "File name");
    EXPECT_FALSE(form.SaveTo(host / "empty.seh"));

    ScheduleList sign;
    auto entry = [](TDateTime day, const char* start, const char* end) {
        Scheduledata e(EncodeDate(2024, 1, 1));
        e.Name = "A.S8H";
        e.StartDate = e.EndDate = day;
        e.SetStartTimeText(start);
        e.SetEndTimeText(end);
        return e;
    };
    sign.Add(entry(EncodeDate(2024, 1, 5), "08:00:00", "23:59:59"));
    sign.Add(entry(EncodeDate(2024, 1, 7), "00:00:00", "18:00:00"));
    sign.Add(entry(EncodeDate(2024, 1, 6), "00:00:00", "23:59:59"));
    form.ShowSchedule(sign);
    ASSERT_EQ(form.EditGrid->rowCount(), 2);
    EXPECT_EQ(form.EditGrid->item(1, 1)->text(), "01.05.2024");
    EXPECT_EQ(form.EditGrid->item(1, 4)->text(), "18:00:00");
    EXPECT_EQ(form.EditGrid->item(1, 12)->text(), "Continue");
    ASSERT_TRUE(form.SaveTo(host / "list.seh"));
    std::vector<uint8_t> saved = ReadWholeFile(host / "list.seh");
    std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("40:00:00"), std::string::npos);

    // "Save As" into a folder that is not there says so.
    std::vector<std::string> reported;
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) {
        reported.push_back(caption + "|" + text);
    });
    form.AskSaveName = [this] { return host / "gone/list"; };
    QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
    SetReportHandler(nullptr);
    EXPECT_EQ(reported, std::vector<std::string>{"ERROR|" + host / "gone/list.seh  write error..."});

    // A name typed without its extension over an existing schedule: the
    // question comes after the extension is added, and No keeps the file.
    WriteFileAtomic(host / "mysched.seh", std::vector<uint8_t>{'o', 'l', 'd'});
    for (const TReportAnswer answer : {TReportAnswer::No, TReportAnswer::Yes}) {
        std::vector<std::string> asked;
        SetQuestionHandler([&](const std::string& text, const std::string&, TReportButtons) {
            asked.push_back(text);
            return answer;
        });
        form.AskSaveName = [this] { return host / "mysched"; };
        QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
        SetQuestionHandler(nullptr);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("mysched.seh"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(host / "mysched.seh") == saved, answer == TReportAnswer::Yes);
        EXPECT_FALSE(FileExists(host / "mysched"));
    }
}

// Every button of the remote managers that writes into the PC's folder
// (found by its mark: Save As, "<=="), pointed at files that exist there:
// each asks through the program's question box, and with No nothing in the
// folder changes. No other box asks in its place.
TEST_F(FormsTest, TheRemoteManagersAskBeforeReplacingALocalFileAndWithNoChangeNothing) {
    const std::vector<uint8_t> theirs{'t', 'h', 'e', 'i', 'r', 's'};
    for (const char* name : {"taken", "taken.seh", "TAKEN.S8B"}) WriteFileAtomic(host / name, theirs);
    std::vector<std::string> asked, otherBoxes;
    SetQuestionHandler([&](const std::string& text, const std::string&, TReportButtons buttons) {
        asked.push_back(text);
        EXPECT_EQ(buttons, TReportButtons::YesNoDefaultNo) << text;
        return TReportAnswer::No;
    });
    // A box of its own, outside the program's question box, is noted and
    // closed.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            otherBoxes.push_back(box->text().toStdString());
            box->reject();
        }
    });
    boxes.start(20);
    int buttons = 0;
    const auto walk = [&](QWidget& form) {
        for (QPushButton* button : winkit_test::WritingButtons(&form)) {
            SCOPED_TRACE(button->text().toStdString());
            ++buttons;
            asked.clear();
            otherBoxes.clear();
            const TFolderSnapshot folder(host.Path());
            button->click();
            QApplication::processEvents();
            EXPECT_TRUE(folder.Changed().empty()) << ::testing::PrintToString(folder.Changed());
            EXPECT_TRUE(otherBoxes.empty()) << ::testing::PrintToString(otherBoxes);
            ASSERT_EQ(asked.size(), 1u) << "nothing was asked";
            EXPECT_TRUE(asked[0].find(host / "taken.seh") != std::string::npos ||
                        asked[0].find("TAKEN.S8B already exists") != std::string::npos)
                << asked[0];
        }
    };

    // The Remote Schedule Manager with the sign's schedule read; a name
    // typed without its extension.
    TRemoteScheduleForm schedule;
    ScheduleList fromSign;
    Scheduledata entry(EncodeDate(2024, 1, 1));
    entry.Name = "A.S8H";
    fromSign.Add(entry);
    schedule.ShowSchedule(fromSign);
    schedule.AskSaveName = [this] { return host / "taken"; };
    walk(schedule);

    // The Remote File Manager with a file of the sign selected whose name
    // the local folder holds in another case.
    TLoopbackSign sign;
    ASSERT_TRUE(sign.listening);
    sign.ServeFromPump();
    WriteLoopbackIni(host.Path(), sign.Port());
    TSendFilesContext context;
    context.Ui = &ui;
    context.OnTransferCreated = [](TDataTransfer& t) { t.Timings = FastTimings(); };
    TRemoteFileForm files;
    bool walked = false;
    WhenShown([&] {
        if (!files.isVisible()) return false;
        files.ShowRemoteList({{"Movie/taken.s8b", 6, 0}});
        files.RemoteFileView->setCurrentItem(files.RemoteFileView->topLevelItem(0)->child(0));
        files.SetLocalFolder(host.Path(), "");
        walk(files);
        walked = true;
        files.close();
        return true;
    });
    files.Execute(context);
    SetPumpHook(nullptr);
    SetQuestionHandler(nullptr);
    EXPECT_TRUE(walked);
    EXPECT_EQ(buttons, 2) << "Save As and <==";
}

TEST_F(FormsTest, RemotePreviewStartsThePreviewProgramBesideTheHostInItsProgramFolder) {
    // The installed layout: the programs in one folder, the host's program
    // folder (where the fetched copies lie) in another.
    TStubPrograms programs({"signviewer"});
    TRemoteScheduleForm form;
    const std::vector<std::string> files = {form.PreviewFolder() + "A.S8H", form.PreviewFolder() + "B \"x\" C.S8H"};
    EXPECT_TRUE(form.StartPreviewProgram(files));
    const std::vector<std::string> started = programs.Started(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], TStubPrograms::Line("signviewer", host.Path(), files));

    std::vector<std::string> reported;
    SetReportHandler([&](const std::string& text, const std::string&, TReportIcon) { reported.push_back(text); });
    std::filesystem::remove(programs.Program("signviewer"));
    const char* saved = std::getenv("PATH");
    const std::string path = saved ? saved : "";
    ::setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(form.StartPreviewProgram(files));
    ::setenv("PATH", path.c_str(), 1);
    SetReportHandler(nullptr);
    EXPECT_EQ(reported, std::vector<std::string>{SiblingProgramMissingText("signviewer")});
}

// While the preview program runs the manager takes no command (the wait
// road), and it takes them again once the preview has ended.
TEST_F(FormsTest, RemotePreviewHoldsTheManagerWhileThePreviewRuns) {
    TStubPrograms programs({"signviewer"});
    TRemoteScheduleForm form;
    form.show();
    int waits = 0;
    winkit::TWindowWait::SetStartedHook([&](const winkit::TWindowWait& wait) {
        ++waits;
        EXPECT_EQ(wait.Window(), &form);
        EXPECT_FALSE(form.isEnabled());
    });
    EXPECT_TRUE(form.StartPreviewProgram({form.PreviewFolder() + "A.S8H"}));
    winkit::TWindowWait::SetStartedHook(nullptr);
    EXPECT_EQ(programs.Started(1).size(), 1u);
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(FormsTest, ProgressWindowFigures) {
    TFileSendProgressForm form;
    form.SetDirection("received");
    EXPECT_EQ(form.windowTitle(), "File receive progress");
    EXPECT_EQ(form.Label1->text(), "File received:");
    form.SetTotalBytes(1843200);
    form.StartFile("/x/SHOW.S8H");
    EXPECT_EQ(form.LabelFileNameShort->text(), "SHOW.S8H");
    form.DisplayProgress(921600, 1843200);
    EXPECT_EQ(form.ProgressBar1->value(), 50);
    EXPECT_EQ(form.TotalProgress->value(), 50);
    for (int i = 0; i < 90; ++i) form.Timer1Timer();
    EXPECT_EQ(form.LabelSpeed->text(), "10.0");
    EXPECT_EQ(form.LabelElapsed->text(), "00:01:30");
    EXPECT_EQ(form.LabelLeft->text(), "00:01:30");
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(FormsTest, ProgressWindowRedrawsAtMostTenTimesASecondAndShowsEachFilesEnd) {
    TFileSendProgressForm form;
    form.SetTotalBytes(1000000);
    form.StartFile("/x/BIG.TAR");
    form.show();
    QApplication::processEvents();
    PaintCounter counter;
    form.LabelFileBytesSent->installEventFilter(&counter);
    // A report for every packet, each followed by the engine's pass of
    // events, as fast as they come.
    const uint64_t start = TickCountMs();
    for (int i = 1; i < 400; ++i) {
        form.DisplayProgress(i * 2500, 1000000);
        QApplication::processEvents();
    }
    const int allowed = 2 + static_cast<int>((TickCountMs() - start) / TFileSendProgressForm::kProgressRefreshMs);
    EXPECT_LE(counter.paints, allowed);
    // The last figures held back are shown once the refresh time is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.LabelFileBytesSent->text() == "997500"; }, 60000));
    EXPECT_EQ(form.LabelTotalBytesSent->text(), "997500");
    // The end of a file is shown at once.
    form.DisplayProgress(1000000, 1000000);
    EXPECT_EQ(form.LabelFileBytesSent->text(), "1000000");
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_EQ(form.TotalProgress->value(), 100);
    // Figures of an unfinished file are not shown over the next one.
    form.DisplayProgress(10, 500);
    form.DisplayProgress(20, 500);
    form.StartFile("/x/NEXT.TAR");
    QTest::qWait(TFileSendProgressForm::kProgressRefreshMs + 50);
    EXPECT_EQ(form.LabelFileBytesSent->text(), "0");
}

TEST_F(FormsTest, ConnectInformationWidensForALongText) {
    TConnectInformationForm form;
    form.ShowFor(nullptr);
    std::string text(200, 'W');
    form.SetMessage(text);
    EXPECT_GE(form.width(), form.Label1->fontMetrics().horizontalAdvance(QString::fromStdString(text)) + 20);
    TDataTransfer t;
    form.ShowFor(&t);
    QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    EXPECT_TRUE(t.CommandCancel);
    EXPECT_EQ(t.ErrorText(), "User Canceled...");
}

TEST_F(FormsTest, PlayInformationShowsTheTokenListName) {
    TPlayInfoForm form;
    EXPECT_EQ(form.LabelPlayTime->text(), "00:00:00");
    TPlayInfo info;
    info.Name = std::string("~~~TOKE2") + std::string("\x04\0\0\0", 4) + "News";
    info.PlayTime.wHour = 12;
    info.PlayTime.wMinute = 30;
    form.UpdateLabels(info);
    EXPECT_EQ(form.LabelPlayFile->text(), "News");
    EXPECT_EQ(form.LabelPlayTime->text(), "12:30:00PM");
}

TEST_F(FormsTest, SignClockListsTheSystemZones) {
    TSetTimeDate form;
    form.FillZoneList();
    ASSERT_GT(form.lstTimeZone->count(), 10);
    int ny = -1;
    for (int i = 0; i < form.lstTimeZone->count(); ++i)
        if (form.lstTimeZone->item(i)->text() == "America/New_York") ny = i;
    ASSERT_GE(ny, 0);
    QTest::mouseClick(form.lstTimeZone->viewport(), Qt::LeftButton, {},
                      form.lstTimeZone->visualItemRect(form.lstTimeZone->item(0)).center());
    // The zone picked in the list is the one the clock page names.
    EXPECT_EQ(form.LabelZoneName->text(), form.lstTimeZone->item(0)->text());
    form.lstTimeZone->setCurrentRow(ny);
    EXPECT_EQ(form.LabelZoneName->text(), "America/New_York");
    form.SelectZone(ny);
    EXPECT_EQ(form.ChosenZone().Bias, 300);
    form.Timer1Timer();
    EXPECT_FALSE(form.txtSignTime->text().isEmpty());
    EXPECT_TRUE(form.chkSetTime->isChecked() && form.chkSetDate->isChecked() && form.chkSetTimeZone->isChecked());
}

}  // namespace

namespace {

TEST_F(FormsTest, SignViewerDrawsThePictureTheEngineAssembles) {
    TPlayImageForm form;
    form.ApplySettings(TLiveViewSettings());
    TDataTransfer t;
    t.OnLiveViewImage = [&form](const TPlayImage& image) { form.DrawPicture(image); };
    const uint16_t w = 16, h = 8;
    const int32_t size = w * h * 4;
    t.HandleControlMessage({29, w, 0, h, 0, 32, 0, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), 0, 0});
    for (int piece = 0; piece < 2; ++piece) {
        std::vector<uint8_t> data{30};
        for (int i = 0; i < size / 2 / 4; ++i) data.insert(data.end(), {0x30, 0x20, static_cast<uint8_t>(piece ? 0xF0 : 0x10), 0});
        t.HandleControlMessage(data);
    }
    ASSERT_FALSE(form.Picture().isNull());
    EXPECT_EQ(form.height(), 16);
    EXPECT_GE(form.width(), 32);
    EXPECT_EQ(form.Picture().pixel(0, 0) & 0xFFFFFF, 0x102030u);
    EXPECT_EQ(form.Picture().pixel(15, 7) & 0xFFFFFF, 0xF02030u);
}

}  // namespace
