// The title bars of the programs' boxes and small dialogs under a window
// manager (openbox on a virtual display), in English and in French: the
// title shows whole, as a window wide enough for any title shows it. The
// title bars are saved as pictures for people to look at.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interop/tests/virtual_display.h"
#include "model/tests/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace virtual_x;

// The window's icon on the left of a title bar and the three buttons on its
// right, with their gaps: the title's label lies between them.
constexpr int kLeftOfLabel = 22, kRightOfLabel = 56;

struct TTitleBar {
  QImage picture;  // the whole title bar, frame to frame
  QImage ink;      // the title's letters, cut to their extent
};

int Extent(const std::string& text, size_t at) { return std::atoi(text.c_str() + at); }

// The title bar of the shown window of a process.
TTitleBar TitleBarOf(const VirtualDisplay& display, pid_t pid) {
  TTitleBar bar;
  std::string id;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string extents;
  while (std::chrono::steady_clock::now() < deadline) {
    std::istringstream ids(ShellOutput(display.Name(), "xdotool search --onlyvisible --pid " + std::to_string(pid)));
    ids >> id;
    if (!id.empty()) {
      extents = ShellOutput(display.Name(), "xprop -id " + id + " _NET_FRAME_EXTENTS");
      if (extents.find(" = ") != std::string::npos) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (id.empty() || extents.find(" = ") == std::string::npos) return bar;
  // Left, right, top and bottom of the frame around the window.
  size_t at = extents.find(" = ") + 3;
  int frame[4] = {};
  for (int& side : frame) {
    side = Extent(extents, at);
    at = extents.find(',', at);
    if (at == std::string::npos) break;
    at += 1;
  }
  const std::string info = ShellOutput(display.Name(), "xwininfo -id " + id);
  const int x = InfoField(info, "Absolute upper-left X:") - frame[0];
  const int y = InfoField(info, "Absolute upper-left Y:") - frame[2];
  const int width = InfoField(info, "Width:") + frame[0] + frame[1];
  // What the manager drew once it drew the title: the same twice running.
  for (int tries = 0; tries < 50; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const QImage now = display.Screen().copy(x, y, width, frame[2]);
    if (!now.isNull() && now == bar.picture) break;
    bar.picture = now;
  }
  // The letters: the light pixels of the label, between the icon and the
  // buttons.
  const QRect label(kLeftOfLabel, 1, width - kLeftOfLabel - kRightOfLabel, frame[2] - 2);
  QRect letters;
  for (int py = label.top(); py <= label.bottom(); ++py)
    for (int px = label.left(); px <= label.right(); ++px)
      if (qMin(qRed(bar.picture.pixel(px, py)), qMin(qGreen(bar.picture.pixel(px, py)),
                                                      qBlue(bar.picture.pixel(px, py)))) >= 200)
        letters |= QRect(px, py, 1, 1);
  bar.ink = bar.picture.copy(letters);
  return bar;
}

TEST(TitleBars, EveryBoxAndDialogShowsItsWholeTitleUnderAWindowManager) {
  const TTempFolder folder;
  const std::string root = folder.Path();
  ManagedDisplay display(root);
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  ASSERT_TRUE(display.Managed()) << "openbox did not start";

  const std::string translations = std::string(SIGN_BIN_DIR) + "/translations/";
  const std::vector<std::string> french = {"--french", translations + "signcomposer_fr.qm", "--french",
                                           translations + "schedlink_forms_fr.qm"};
  struct TCase {
    const char* name;
    bool inFrench;
    const char* kind;  // "" a message box, else --dialog
    const char* title;
    const char* text;
  };
  const std::vector<TCase> cases = {
      {"info_done", false, "", "INFO", "Done!"},
      {"info_done_fr", true, "", "INFO", "Done!"},
      {"error_cancel", false, "", "ERROR", "User Canceled..."},
      {"error_cancel_fr", true, "", "ERROR", "User Canceled..."},
      {"warning", false, "", "WARNING", "OK"},
      {"delete_frame_fr", true, "--dialog", "Confirmer la suppression du cadre", "2 ?"},
      {"preview_fr", true, "--dialog", "Aperçu - Appuyez sur une touche pour arrêter", "..."},
      {"picture_size_fr", true, "--dialog", "Taille de l'image", "80 x 16"},
  };
  const std::string pictures = std::string(SIGN_SCREENSHOT_DIR) + "/title_bars";
  fs::create_directories(pictures);
  std::vector<std::string> env = {"DISPLAY=" + display.Name(), "HOME=" + root + "home", "QT_QPA_PLATFORM=xcb",
                                  "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "XDG_RUNTIME_DIR=" + root};
  auto show = [&](const TCase& c, const char* kind) {
    std::vector<std::string> args = {TITLE_BOX_HOST};
    if (c.inFrench) args.insert(args.end(), french.begin(), french.end());
    if (*kind != '\0') args.push_back(kind);
    args.push_back(c.title);
    args.push_back(c.text);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t pid = Spawn(args, env, "", &actions);
    posix_spawn_file_actions_destroy(&actions);
    const TTitleBar bar = pid > 0 ? TitleBarOf(display, pid) : TTitleBar{};
    Stop(pid);
    return bar;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TTitleBar shown = show(c, c.kind);
    const TTitleBar whole = show(c, "--wide");
    ASSERT_FALSE(shown.picture.isNull());
    ASSERT_FALSE(whole.ink.isNull());
    EXPECT_TRUE(shown.picture.save(QString::fromStdString(pictures + "/" + c.name + ".png")));
    // The same letters as in the wide window: nothing left out for "...".
    EXPECT_EQ(shown.ink.size(), whole.ink.size()) << "title bar " << shown.picture.width() << " wide";
    EXPECT_TRUE(shown.ink == whole.ink);
  }
}

}  // namespace
