// The Remote Schedule Manager's "Preview All" against a running player: the
// schedule names a message in the case the PC wrote it, the sign keeps the
// file in its own (lower) case, and the fetch's progress window is gone
// before any message about the fetch.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>
#include <QTimer>
#include <QTranslator>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/tests/stub_programs.h"
#include "base/wait.h"
#include "interop/tests/running_player.h"
#include "schedlink/tests/host_program.h"
#include "schedlink/forms/remote_schedule_form.h"
#include "schedlink/windows/file_send_progress_form.h"
#include "schedlink/windows/transfer_windows.h"
#include "schedule/schedule_commands.h"
#include "schedule/schedule_data.h"
#include "transfer/send_files.h"
#include "transfer/transfer_settings.h"

using interop_test::RunningPlayer;

namespace {

void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "interop_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Waits for the player, a minute at most: far above what it needs.
bool WaitFor(const std::function<bool()>& condition) {
  const uint64_t start = TickCountMs();
  while (!condition()) {
    if (TickCountMs() - start > 60000) return false;
    SleepMs(20);
  }
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the windows of the fetch did, in order.
class TRecordingUi : public TNullSendFilesUi {
 public:
  void ShowMessage(const std::string& text, const std::string& caption) override {
    events.push_back("message " + caption + "|" + text);
  }
  void BeginProgress(TDataTransfer&, bool, int64_t) override { events.push_back("progress shown"); }
  void EndProgress() override { events.push_back("progress closed"); }
  std::vector<std::string> events;
};

class RemoteSchedulePreview : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(player.Listening()) << player.Output();
    char pattern[] = "/tmp/remote_preview_XXXXXX";
    host = std::string(mkdtemp(pattern)) + "/";
    TransferGlobals().ProgramFolder = host;
    TIniFile ini(host + "signscheduler.ini");
    ini.WriteBool("Setup", "UseInternet", true);
    ini.WriteString("Setup", "TargetIP", "127.0.0.1");
    ini.WriteInteger("Setup", "InternetPort", player.Port());
    ini.WriteInteger("Setup", "TargetSignID", 257);  // the player's default soft ID
    // The sign keeps the message that the PC sent as "__TEMP__.S8B" under
    // its own lower-case name.
    std::ofstream(player.Folder() + "Movie/__temp__.s8b", std::ios::binary) << message;
    context.Ui = &ui;
    context.FilePauseMs = 0;
  }
  void TearDown() override {
    TransferGlobals().ProgramFolder.clear();
    std::error_code ec;
    std::filesystem::remove_all(host, ec);
  }

  // Play list 1 of the sign: the names, all day.
  void Schedule(const std::vector<std::string>& names) {
    const std::string command = player.Folder() + "control.cmd";
    WriteCommandFile(command, [&](TStream& s) {
      ScheduleList schedule;
      for (const std::string& name : names) {
        Scheduledata e;
        e.Name = name;
        e.StartDate = Today() - 1;
        e.EndDate = Today() + 1;
        e.SetStartTimeText("00:00:00");
        e.SetEndTimeText("23:59:59");
        schedule.Add(e);
      }
      WriteScheduleCommand(s, schedule, 1, false);
    });
    ASSERT_TRUE(WaitFor([&] { return !FileExists(command); })) << player.Output();
  }

  // The fetch's progress windows and its error messages, in order.
  std::vector<std::string> ProgressAndErrors() const {
    std::vector<std::string> order;
    for (const std::string& e : ui.events)
      if (e == "progress shown" || e == "progress closed" || e.find("Receive Error") != std::string::npos)
        order.push_back(e.rfind("message", 0) == 0 ? "error" : e);
    return order;
  }

  // Opens the manager, presses "Preview All" and closes it again; returns
  // the files the preview program was started with. PressPreviewAll does
  // the same with a manager of the test's, pressing as often as asked.
  int rowsShown = -1;
  std::vector<std::string> PreviewAll() {
    TRemoteScheduleForm form;
    std::vector<std::string> started;
    form.StartPreview = [&](const std::string&, const std::vector<std::string>& files) { started = files; };
    PressPreviewAll(form);
    return started;
  }
  void PressPreviewAll(TRemoteScheduleForm& form, int presses = 1) {
    form.ListNumber = 1;
    bool pressed = false;
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      if (!form.isVisible()) return;
      timer->stop();
      timer->deleteLater();
      rowsShown = form.EditGrid->rowCount();
      for (int i = 0; i < presses; ++i) form.Button1->click();
      pressed = true;
      form.accept();
    });
    timer->start();
    form.Execute(context);
    EXPECT_TRUE(pressed) << player.Output();
  }

  // The preview program the manager starts is found in this folder.
  TStubPrograms programs{{"signviewer"}};
  RunningPlayer player;
  std::string host;
  const std::string message = "the sign's copy of the message";
  TRecordingUi ui;
  TSendFilesContext context;
};

TEST_F(RemoteSchedulePreview, AScheduledNameFindsTheSignsFileWhateverItsCase) {
  Schedule({"C:\\Msgs\\__TEMP__.S8B"});
  const std::vector<std::string> args = PreviewAll();
  for (const std::string& e : ui.events) EXPECT_EQ(e.find("message"), std::string::npos) << e;
  EXPECT_EQ(ProgressAndErrors(), (std::vector<std::string>{"progress shown", "progress closed"}))
      << ::testing::PrintToString(ui.events) << " rows " << rowsShown << "\nplayer:\n" << player.Output();
  ASSERT_FALSE(args.empty());
  const std::string local = host + "RemotePreview/__temp__.s8b";
  EXPECT_EQ(args, std::vector<std::string>{local});
  EXPECT_EQ(ReadFile(local), message);
}

TEST_F(RemoteSchedulePreview, AFailedFetchClosesItsProgressWindowBeforeItsMessage) {
  // The sign lists a name with a size that it cannot open as a file.
  std::filesystem::create_directory(player.Folder() + "Movie/broken.s8b");
  Schedule({"BROKEN.S8B"});
  const std::vector<std::string> args = PreviewAll();
  EXPECT_TRUE(args.empty());
  EXPECT_EQ(ProgressAndErrors(), (std::vector<std::string>{"progress shown", "progress closed", "error"}))
      << ::testing::PrintToString(ui.events);
}

// The program's own transfer windows, the messages kept.
class TShownWindows : public TTransferWindows {
 public:
  void ShowBox(const std::string& text, const std::string& caption) override {
    messages.push_back(caption + "|" + text);
  }
  int AskBox(const std::string&, const std::string&, int) override { return 1; }
  void Progress(int64_t doneBytes, int64_t totalBytes) override {
    TTransferWindows::Progress(doneBytes, totalBytes);
    if (TFileSendProgressForm* progress = ProgressForm()) onProgress(*progress);
  }
  // A note posted as the progress window closes: it is delivered once the
  // program has gone back to its events, which is when the window system
  // hears of the closing and the windows under it redraw.
  void EndProgress() override {
    closingHeard = false;
    QTimer::singleShot(0, &probe, [this] { closingHeard = true; });
    TTransferWindows::EndProgress();
  }
  std::function<void(TFileSendProgressForm&)> onProgress = [](TFileSendProgressForm&) {};
  std::vector<std::string> messages;
  bool closingHeard = false;
  QObject probe;
};

// The fetch's progress window is a window of its own beside the manager,
// never drawn inside it, and it has left the screen before the preview
// program starts: the preview keeps the manager waiting, and a window whose
// closing had not reached the window system stood drawn over the manager
// all that time.
TEST_F(RemoteSchedulePreview, TheFetchProgressWindowIsItsOwnAndGoneBeforeThePreviewStarts) {
  Schedule({"__TEMP__.S8B"});
  QTranslator french;
  ASSERT_TRUE(french.load(SIGN_BIN_DIR "/translations/schedlink_forms_fr.qm"));
  for (const bool inFrench : {false, true}) {
    SCOPED_TRACE(inFrench ? "French" : "English");
    if (inFrench) QCoreApplication::installTranslator(&french);
    // Fetched again: the copy of the last run goes.
    std::error_code ec;
    std::filesystem::remove_all(host + "RemotePreview", ec);
    TShownWindows windows;
    context.Ui = &windows;
    TRemoteScheduleForm form;
    bool progressSeen = false;
    windows.onProgress = [&](TFileSendProgressForm& progress) {
      if (progressSeen) return;
      progressSeen = true;
      EXPECT_EQ(progress.windowTitle() == "File receive progress", !inFrench) << progress.windowTitle().toStdString();
      EXPECT_TRUE(progress.isWindow());
      EXPECT_TRUE(progress.isVisible());
      EXPECT_NE(progress.window(), form.window());
      EXPECT_FALSE(form.isAncestorOf(&progress));
      EXPECT_NE(progress.windowHandle(), nullptr);
      EXPECT_NE(progress.windowHandle(), form.windowHandle());
      for (QWidget* part : progress.findChildren<QWidget*>()) EXPECT_EQ(part->window(), &progress);
    };
    std::vector<std::string> shownAtStart;
    bool closingHeard = false;
    form.StartPreview = [&](const std::string&, const std::vector<std::string>&) {
      EXPECT_EQ(windows.ProgressForm(), nullptr);
      closingHeard = windows.closingHeard;
      for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible()) shownAtStart.push_back(w->title().toStdString());
    };
    PressPreviewAll(form);
    EXPECT_TRUE(progressSeen) << player.Output();
    EXPECT_EQ(shownAtStart, std::vector<std::string>{form.windowTitle().toStdString()});
    EXPECT_TRUE(closingHeard) << "the preview started before the progress window's closing reached the screen";
    EXPECT_EQ(windows.messages, std::vector<std::string>{});
  }
  QCoreApplication::removeTranslator(&french);
}

// The manager as the transfer library runs it, with its own copy of the
// core's report functions: a preview program that cannot be found is told
// through the host's message handler, never on standard error.
TEST_F(RemoteSchedulePreview, TheLibrarysOwnMessagesReachTheOperator) {
  Schedule({"__TEMP__.S8B"});
  const std::string out = schedlink_test::RunFromFolder(SCHEDLINK_QT_PROBE, {SCHEDLINK_LIBRARY, "preview"}, host,
                                                        [] { SleepMs(10); });
  EXPECT_NE(out.find("message ERROR|The program \"signviewer\" was not found"), std::string::npos) << out;
  EXPECT_NE(out.find("result 1"), std::string::npos) << out;
}

// The fetch's progress window gives the file the size the sign reports:
// its size label, and a file bar that keeps pace with the total bar of a
// fetch of one file, whatever lies on the PC under that name.
TEST_F(RemoteSchedulePreview, TheReceiveProgressShowsTheSizeTheSignReports) {
  const std::string big(3 * 1000 * 1000, 'b');
  std::ofstream(player.Folder() + "Movie/big.s8b", std::ios::binary) << big;
  std::ofstream("big.s8b", std::ios::binary) << "a local file of that name";
  Schedule({"BIG.S8B"});
  TShownWindows windows;
  context.Ui = &windows;
  std::vector<std::string> wrong;
  int samples = 0;
  windows.onProgress = [&](TFileSendProgressForm& progress) {
    ++samples;
    const std::string size = progress.LabelFileSize->text().toStdString();
    if (size != "3000000") wrong.push_back("File Size " + size);
    if (progress.ProgressBar1->value() != progress.TotalProgress->value())
      wrong.push_back("file bar " + std::to_string(progress.ProgressBar1->value()) + " total bar " +
                      std::to_string(progress.TotalProgress->value()));
  };
  TRemoteScheduleForm form;
  form.StartPreview = [](const std::string&, const std::vector<std::string>&) {};
  PressPreviewAll(form);
  std::filesystem::remove("big.s8b");
  EXPECT_GT(samples, 0) << player.Output();
  EXPECT_EQ(wrong, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(host + "RemotePreview/big.s8b"), big);
}

}  // namespace

namespace {

// The fetch's windows, the first fetch cancelled from its progress window.
class TCancelFirstFetchUi : public TRecordingUi {
 public:
  void BeginProgress(TDataTransfer& transfer, bool receiving, int64_t total) override {
    TRecordingUi::BeginProgress(transfer, receiving, total);
    if (fetches++ == 0) transfer.UserCancel();
  }
  int fetches = 0;
};

}  // namespace

// A fetch cancelled in its progress window ends that fetch only: the next
// "Preview All" of the same opening fetches and starts the preview.
TEST_F(RemoteSchedulePreview, ACancelledFetchEndsOnlyItself) {
  Schedule({"__TEMP__.S8B"});
  TCancelFirstFetchUi cancelling;
  context.Ui = &cancelling;
  TRemoteScheduleForm form;
  std::vector<std::vector<std::string>> started;
  form.StartPreview = [&](const std::string&, const std::vector<std::string>& files) { started.push_back(files); };
  PressPreviewAll(form, 2);
  EXPECT_EQ(cancelling.fetches, 2) << ::testing::PrintToString(cancelling.events);
  ASSERT_EQ(started.size(), 1u) << ::testing::PrintToString(cancelling.events);
  EXPECT_EQ(started[0], std::vector<std::string>{host + "RemotePreview/__temp__.s8b"});
}
