// The library's Remote File Manager against a running signplayer, through a
// relay that can cut the link: "<==" asks before it replaces a local file,
// "==>" before it replaces the sign's,
// a fetch that fails leaves the local file as it was, and after a lost link
// every command says that it failed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/text.h"
#include "base/tests/silent_listener.h"
#include "base/wait.h"
#include "interop/tests/host_send.h"
#include "interop/tests/running_player.h"
#include "schedlink/forms/remote_file_form.h"
#include "schedlink/windows/tests/forms_test_support.h"
#include "transfer/transfer_settings.h"

using interop_test::HostFolder;
using interop_test::RunningPlayer;

namespace {

// Passes the bytes of one PC connection to the sign and back, until it is
// told to cut the link: then both connections are closed.
class TCuttingRelay {
 public:
  explicit TCuttingRelay(uint16_t signPort) : signPort_(signPort) {
    port_ = ListenOnLoopback(listener_);
    thread_ = std::thread([this] { Run(); });
  }
  ~TCuttingRelay() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  uint16_t Port() const { return port_; }
  // Cuts the link once `bytes` more bytes have gone from the sign to the
  // PC (0: at once).
  void CutAfterSignBytes(int64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    cutAt_ = fromSign_ + bytes;
  }
  bool Cut() const { return cut_; }

 private:
  void Run() {
    int pc = -1, sign = -1;
    std::vector<uint8_t> buffer(4096);
    while (!stop_) {
      if (pc < 0) {
        pollfd p{listener_, POLLIN, 0};
        if (poll(&p, 1, 10) <= 0) continue;
        pc = accept(listener_, nullptr, nullptr);
        sign = signplayer_test::ConnectLoopback(signPort_);
        if (sign < 0) break;
        continue;
      }
      if (CutDue()) break;
      pollfd p[2] = {{pc, POLLIN, 0}, {sign, POLLIN, 0}};
      if (poll(p, 2, 10) <= 0) continue;
      if (p[0].revents && !Pass(pc, sign, buffer.size())) break;
      if (p[1].revents) {
        // From the sign: no further than the cut.
        size_t most = buffer.size();
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (cutAt_ >= 0) most = static_cast<size_t>(std::min<int64_t>(most, cutAt_ - fromSign_));
        }
        if (most > 0) {
          const ssize_t n = read(sign, buffer.data(), most);
          if (n <= 0 || write(pc, buffer.data(), static_cast<size_t>(n)) != n) break;
          std::lock_guard<std::mutex> lock(mutex_);
          fromSign_ += n;
        }
      }
    }
    cut_ = true;
    if (pc >= 0) close(pc);
    if (sign >= 0) close(sign);
    // Later connections are refused at once.
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) close(accept(listener_, nullptr, nullptr));
    }
  }
  bool Pass(int from, int to, size_t most) {
    std::vector<uint8_t> buffer(most);
    const ssize_t n = read(from, buffer.data(), most);
    return n > 0 && write(to, buffer.data(), static_cast<size_t>(n)) == n;
  }
  bool CutDue() {
    std::lock_guard<std::mutex> lock(mutex_);
    return cutAt_ >= 0 && fromSign_ >= cutAt_;
  }

  uint16_t signPort_;
  uint16_t port_ = 0;
  int listener_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false}, cut_{false};
  std::mutex mutex_;
  int64_t fromSign_ = 0;
  int64_t cutAt_ = -1;
};

std::vector<uint8_t> Bytes(const std::string& text, size_t size) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(text[i % text.size()]);
  return b;
}

// The names in one folder that are `name` in any case, sorted.
std::vector<std::string> Spellings(const std::string& folder, const std::string& name) {
  std::vector<std::string> found;
  for (const std::string& entry : ListFolder(folder))
    if (SameText(entry, name)) found.push_back(entry);
  std::sort(found.begin(), found.end());
  return found;
}

TEST(RemoteFileManager, ALostLinkLeavesTheLocalFilesAndEveryFailureIsTold) {
  forms_test::EnsureApplication();
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  // The sign's file and the operator's own of the same name.
  const std::vector<uint8_t> onSign = Bytes("SIGN MESSAGE ", 30000);
  const std::vector<uint8_t> mine = Bytes("MY OWN WORK ", 14000);
  WriteFileAtomic(player.Folder() + "Movie/BIG.S8B", onSign);

  enum class Button { Receive, Send, Refresh, Delete };
  struct Row {
    const char* what;
    Button button;
    int64_t cutAfter;  // sign bytes after the click's start; -1: no cut
    bool replace;      // the answer to the question
    bool asked;
    bool fetched;      // the local file holds the sign's bytes afterwards
    const char* told;  // the start of the box shown ("" for none)
    bool sent = false; // the sign's file holds the local bytes afterwards
    bool removed = false;  // the sign's file is removed after the listing
  };
  const Row rows[] = {
      {"<== over a local file, No", Button::Receive, -1, false, true, false, ""},
      {"<== over a local file, Yes", Button::Receive, -1, true, true, true, ""},
      {"<== cut after 12,000 bytes", Button::Receive, 12000, true, true, false, "ERROR|"},
      {"<== after the link was lost", Button::Receive, 0, true, true, false, "ERROR|Movie/BIG.S8B Receive Error..."},
      {"<== of a file removed from the sign since the listing, Yes", Button::Receive, -1, true, true, false,
       "ERROR|Movie/BIG.S8B is not exist...", false, true},
      {"==> over the sign's file, No", Button::Send, -1, false, true, false, ""},
      {"==> over the sign's file, Yes", Button::Send, -1, true, true, false, "", true},
      {"Refresh after the link was lost", Button::Refresh, 0, true, false, false, "ERROR|Read file list error..."},
      {"Delete after the link was lost", Button::Delete, 0, true, false, false, "ERROR|Movie/BIG.S8B delete Error..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    TCuttingRelay relay(player.Port());
    interop_test::WriteSchedulerIni(host.Path(), relay.Port());
    TIniFile(host.Path() + "signcomposer.ini").WriteInteger("SIGN", "SetSignSize", 1);
    WriteFileAtomic(host.Path() + "BIG.S8B", mine);
    TransferGlobals().ProgramFolder = host.Path();

    TRemoteFileForm form;
    std::vector<std::string> questions;
    form.AskYesNo = [&](const std::string& text, const std::string&) {
      questions.push_back(text);
      return row.replace;
    };
    forms_test::TRecordingDialogUi ui;
    TSendFilesContext context;
    context.Ui = &ui;
    bool clicked = false;
    std::vector<std::string> listedAfter;  // the sign's list after the click
    forms_test::WhenShown([&] {
      if (!form.isVisible()) return false;
      // The sign's file in the tree.
      QTreeWidgetItem* file = nullptr;
      for (int i = 0; i < form.RemoteFileView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folder = form.RemoteFileView->topLevelItem(i);
        for (int c = 0; c < folder->childCount(); ++c)
          if (folder->child(c)->text(0).startsWith("BIG.S8B")) file = folder->child(c);
      }
      if (!file) return false;
      form.RemoteFileView->setCurrentItem(file);
      if (row.button == Button::Send) {
        // The local file, once the folder's list has come.
        const QModelIndex local = form.LocalModel->index(QString::fromStdString(host.Path() + "BIG.S8B"));
        if (!local.isValid()) return false;
        form.FileExplorer->selectionModel()->select(local, QItemSelectionModel::ClearAndSelect);
      }
      clicked = true;
      if (row.removed) static_cast<void>(DeleteFile(player.Folder() + "Movie/BIG.S8B"));
      if (row.cutAfter >= 0) relay.CutAfterSignBytes(row.cutAfter);
      if (row.cutAfter == 0) interop_test::WaitFor([&] { return relay.Cut(); });
      if (row.button == Button::Delete || row.button == Button::Send) {
        // The service code, asked once.
        forms_test::WhenShown([&] {
          if (!form.PasswordForm->isVisible()) return false;
          form.PasswordForm->PassEdit->setText("7206418855");
          form.PasswordForm->BitBtn1->click();
          return true;
        });
      }
      QPushButton* button = row.button == Button::Receive   ? form.RecvBtn
                            : row.button == Button::Send    ? form.SendBtn
                            : row.button == Button::Refresh ? form.RefreshBtn
                                                            : form.SpeedButton1;
      button->click();
      for (int i = 0; i < form.RemoteFileView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folder = form.RemoteFileView->topLevelItem(i);
        for (int c = 0; c < folder->childCount(); ++c)
          listedAfter.push_back(folder->text(0).toStdString() + folder->child(c)->text(0).toStdString());
      }
      form.close();
      return true;
    });
    form.Execute(context);
    TransferGlobals().ProgramFolder.clear();

    ASSERT_TRUE(clicked) << "the sign's file was not listed: " << ::testing::PrintToString(ui.messages);
    EXPECT_EQ(!questions.empty(), row.asked) << ::testing::PrintToString(questions);
    if (!questions.empty()) {
      EXPECT_NE(questions[0].find("BIG.S8B already exists"), std::string::npos) << questions[0];
    }
    EXPECT_EQ(ReadWholeFile(host.Path() + "BIG.S8B"), row.fetched ? onSign : mine);
    if (row.removed) {
      EXPECT_FALSE(FileExists(player.Folder() + "Movie/BIG.S8B"));
      WriteFileAtomic(player.Folder() + "Movie/BIG.S8B", onSign);
    }
    // The sign's file in every spelling the sign holds: it knows a name in
    // any case, and a file sent takes the place of the stored one when the
    // sign installs it (at its next file-list upkeep).
    const auto spellings = [&] { return Spellings(player.Folder() + "Movie/", "BIG.S8B"); };
    const auto signHolds = [&](const std::vector<uint8_t>& bytes) {
      const std::vector<std::string> names = spellings();
      return names.size() == 1 && ReadWholeFile(player.Folder() + "Movie/" + names[0]) == bytes;
    };
    if (row.sent) {
      // The list read after the send shows what the sign will hold: the
      // file once, under its name, and none of the sign's files of the
      // transfer.
      int named = 0;
      for (const std::string& entry : listedAfter) {
        EXPECT_EQ(UpperCase(entry).find("/TEMP"), std::string::npos) << entry;
        EXPECT_EQ(UpperCase(entry).find(".INST"), std::string::npos) << entry;
        if (UpperCase(entry).rfind("MOVIE/BIG.S8B ", 0) == 0) ++named;
      }
      EXPECT_EQ(named, 1) << ::testing::PrintToString(listedAfter);
      EXPECT_TRUE(interop_test::WaitFor([&] { return signHolds(mine); }))
          << ::testing::PrintToString(spellings()) << "\n" << player.Output();
    }
    else
      EXPECT_TRUE(signHolds(onSign)) << ::testing::PrintToString(spellings());
    // Nothing of a fetch is left beside the file.
    for (const std::string& name : ListFolder(host.Path())) EXPECT_EQ(name.find("~in"), std::string::npos) << name;
    if (*row.told) {
      bool told = false;
      for (const std::string& m : ui.messages) told = told || m.rfind(row.told, 0) == 0;
      EXPECT_TRUE(told) << ::testing::PrintToString(ui.messages);
    } else {
      EXPECT_TRUE(ui.messages.empty()) << ::testing::PrintToString(ui.messages);
    }
    if (row.sent) {
      for (const std::string& name : spellings()) static_cast<void>(DeleteFile(player.Folder() + "Movie/" + name));
      WriteFileAtomic(player.Folder() + "Movie/BIG.S8B", onSign);
    }
  }
}

// "<==" and "==>" over a file of the same name in another case: the
// question is asked, and Yes replaces that file; no second file stands
// beside it, on the PC or on the sign.
TEST(RemoteFileManager, AFileOfTheSameNameInAnotherCaseIsTheOneReplaced) {
  forms_test::EnsureApplication();
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  const std::vector<uint8_t> onSign = Bytes("SIGN FILE ", 3000);
  const std::vector<uint8_t> mine = Bytes("MY OWN WORK ", 1400);
  struct Row {
    const char* what;
    bool send;
    const char* signFile;   // in the sign's folder
    const char* localFile;  // in the program folder
    const char* left;       // the one file of that name left where it went
  };
  const Row rows[] = {
      {"<== __temp__.s8b over __TEMP__.S8B", false, "Movie/__temp__.s8b", "__TEMP__.S8B", "__TEMP__.S8B"},
      {"==> big.s8b over BIG.S8B", true, "Movie/BIG.S8B", "big.s8b", "big.s8b"},
      {"==> font.ptn over FONT.PTN", true, "ExtFont/FONT.PTN", "font.ptn", "FONT.PTN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HostFolder host;
    ASSERT_FALSE(host.Path().empty());
    interop_test::WriteSchedulerIni(host.Path(), player.Port());
    TIniFile(host.Path() + "signcomposer.ini").WriteInteger("SIGN", "SetSignSize", 1);
    WriteFileAtomic(player.Folder() + row.signFile, onSign);
    WriteFileAtomic(host.Path() + row.localFile, mine);
    TransferGlobals().ProgramFolder = host.Path();
    const std::string signName = ExtractFileName(row.signFile);

    TRemoteFileForm form;
    std::vector<std::string> questions;
    form.AskYesNo = [&](const std::string& text, const std::string&) {
      questions.push_back(text);
      return true;
    };
    forms_test::TRecordingDialogUi ui;
    TSendFilesContext context;
    context.Ui = &ui;
    bool clicked = false;
    forms_test::WhenShown([&] {
      if (!form.isVisible()) return false;
      QTreeWidgetItem* file = nullptr;
      for (int i = 0; i < form.RemoteFileView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* folder = form.RemoteFileView->topLevelItem(i);
        for (int c = 0; c < folder->childCount(); ++c)
          if (folder->child(c)->text(0).startsWith(QString::fromStdString(signName))) file = folder->child(c);
      }
      if (!file) return false;
      form.RemoteFileView->setCurrentItem(file);
      if (row.send) {
        const QModelIndex local = form.LocalModel->index(QString::fromStdString(host.Path() + row.localFile));
        if (!local.isValid()) return false;
        form.FileExplorer->selectionModel()->select(local, QItemSelectionModel::ClearAndSelect);
        forms_test::WhenShown([&] {
          if (!form.PasswordForm->isVisible()) return false;
          form.PasswordForm->PassEdit->setText("7206418855");
          form.PasswordForm->BitBtn1->click();
          return true;
        });
      }
      clicked = true;
      (row.send ? form.SendBtn : form.RecvBtn)->click();
      form.close();
      return true;
    });
    form.Execute(context);
    TransferGlobals().ProgramFolder.clear();

    ASSERT_TRUE(clicked) << "the sign's file was not listed: " << ::testing::PrintToString(ui.messages);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(ui.messages.empty()) << ::testing::PrintToString(ui.messages);
    if (!row.send) {
      // The question names the local file that the fetch replaces.
      EXPECT_NE(questions[0].find(std::string(row.localFile) + " already exists"), std::string::npos) << questions[0];
      EXPECT_EQ(Spellings(host.Path(), signName), std::vector<std::string>{row.left});
      EXPECT_TRUE(ReadWholeFile(host.Path() + row.left) == onSign);
    } else {
      // A message takes its name at the sign's next upkeep.
      const std::string folder = player.Folder() + ExtractFilePath(row.signFile);
      EXPECT_TRUE(interop_test::WaitFor([&] {
        return Spellings(folder, signName) == std::vector<std::string>{row.left} &&
               ReadWholeFile(folder + row.left) == mine;
      })) << ::testing::PrintToString(Spellings(folder, signName));
      EXPECT_EQ(Spellings(host.Path(), signName), std::vector<std::string>{row.localFile});
    }
  }
}

}  // namespace

namespace {

// The dialog's messages, and a Cancel given in "Connect information" when
// it shows the reading of the sign's list, once asked for.
class TCancellingUi : public forms_test::TRecordingDialogUi {
 public:
  void ShowConnectInfo(const std::string& text, TDataTransfer* target) override {
    if (cancel && target && text == "Retriving file informations...") {
      cancel = false;
      target->UserCancel();
    }
  }
  bool cancel = false;
};

}  // namespace

// A Cancel of the reading of the sign's list is a cancel: no error box, the
// caption says that the list was not read, and the manager's next commands
// work (the next Refresh reads the list, Delete deletes).
TEST(RemoteFileManager, ACancelledReadingIsACancelAndTheNextCommandsWork) {
  forms_test::EnsureApplication();
  RunningPlayer player;
  ASSERT_TRUE(player.Listening());
  WriteFileAtomic(player.Folder() + "Movie/GONE.S8B", Bytes("GONE ", 100));
  HostFolder host;
  ASSERT_FALSE(host.Path().empty());
  interop_test::WriteSchedulerIni(host.Path(), player.Port());
  TIniFile(host.Path() + "signcomposer.ini").WriteInteger("SIGN", "SetSignSize", 1);
  TransferGlobals().ProgramFolder = host.Path();
  TRemoteFileForm form;
  TCancellingUi ui;
  TSendFilesContext context;
  context.Ui = &ui;
  QString cancelled, again;
  std::vector<std::string> toldAtTheCancel;
  bool listed = false;
  forms_test::WhenShown([&] {
    if (!form.isVisible()) return false;
    ui.messages.clear();
    ui.cancel = true;
    form.RefreshBtn->click();
    cancelled = form.windowTitle();
    toldAtTheCancel = ui.messages;
    form.RefreshBtn->click();
    again = form.windowTitle();
    // GONE.S8B, listed again, and deleted.
    for (int i = 0; i < form.RemoteFileView->topLevelItemCount(); ++i) {
      QTreeWidgetItem* folder = form.RemoteFileView->topLevelItem(i);
      for (int c = 0; c < folder->childCount(); ++c)
        if (folder->child(c)->text(0).startsWith("GONE.S8B")) {
          listed = true;
          form.RemoteFileView->setCurrentItem(folder->child(c));
        }
    }
    if (listed) {
      forms_test::WhenShown([&] {
        if (!form.PasswordForm->isVisible()) return false;
        form.PasswordForm->PassEdit->setText("7206418855");
        form.PasswordForm->BitBtn1->click();
        return true;
      });
      form.SpeedButton1->click();
    }
    form.close();
    return true;
  });
  form.Execute(context);
  TransferGlobals().ProgramFolder.clear();
  EXPECT_EQ(cancelled.toStdString(), "Remote File Manager - list not read");
  EXPECT_TRUE(toldAtTheCancel.empty()) << ::testing::PrintToString(toldAtTheCancel);
  EXPECT_EQ(again.toStdString(), "Remote File Manager") << ::testing::PrintToString(ui.messages);
  EXPECT_TRUE(listed);
  EXPECT_FALSE(FileExists(player.Folder() + "Movie/GONE.S8B")) << ::testing::PrintToString(ui.messages);
}
