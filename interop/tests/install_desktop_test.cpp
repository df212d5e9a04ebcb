// scripts/install-desktop.sh: the desktop entry starts the composer on its
// program folder, and a registration whose tools are missing is said, not
// reported as done.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "interop/tests/pc_side.h"

namespace {

namespace fs = std::filesystem;

TEST(InstallDesktop, TheEntryNamesTheProgramFolderAndMissingToolsAreSaid) {
  char pattern[] = "/tmp/install_desktop_XXXXXX";
  const std::string root = ::mkdtemp(pattern);
  // A PATH with the shell's own tools only: none of the desktop's.
  fs::create_directories(root + "/tools");
  for (const char* tool : {"bash", "mkdir", "cp", "dirname", "cat"}) {
    const std::string found = interop_test::RunCommand(std::string("command -v ") + tool);
    fs::create_symlink(found.substr(0, found.find('\n')), root + "/tools/" + tool);
  }
  const std::string out = interop_test::RunCommand(
      "XDG_DATA_HOME='" + root + "/data' PATH='" + root + "/tools' bash '" SIGN_SCRIPTS_DIR "/install-desktop.sh' '" +
      SIGN_BIN_DIR + "' '" + root + "/composer' 2>&1; echo \"exit $?\"");
  EXPECT_EQ(out.find("is registered"), std::string::npos) << out;
  EXPECT_NE(out.find("not registered"), std::string::npos) << out;
  for (const char* tool : {"update-mime-database", "update-desktop-database", "xdg-mime"})
    EXPECT_NE(out.find(tool), std::string::npos) << out;
  EXPECT_NE(out.find("exit 1"), std::string::npos) << out;

  std::ifstream entry(root + "/data/applications/signcomposer.desktop");
  const std::string text((std::istreambuf_iterator<char>(entry)), {});
  EXPECT_NE(text.find("Exec=\"" + fs::canonical(SIGN_BIN_DIR).string() + "/signcomposer\" --program-folder \"" +
                      root + "/composer\" %f\n"),
            std::string::npos)
      << text;

  // A relative program folder is the one under where the script was run,
  // not under the checkout.
  fs::create_directories(root + "/here");
  const std::string relative = interop_test::RunCommand(
      "cd '" + root + "/here' && XDG_DATA_HOME='" + root + "/data' PATH='" + root + "/tools' bash '" SIGN_SCRIPTS_DIR
      "/install-desktop.sh' '" + SIGN_BIN_DIR + "' my-composer 2>&1; echo \"exit $?\"");
  EXPECT_TRUE(fs::is_directory(root + "/here/my-composer")) << relative;
  std::ifstream again(root + "/data/applications/signcomposer.desktop");
  const std::string entryText((std::istreambuf_iterator<char>(again)), {});
  EXPECT_NE(entryText.find("--program-folder \"" + root + "/here/my-composer\" %f\n"), std::string::npos) << entryText;

  // A program folder with '%' (written "%%", no field code) and the
  // characters a quoted argument escapes, each backslash of the escapes
  // doubled as the value's own escape.
  const struct {
    std::string folder, written;
  } rows[] = {{"pf 50%f", "pf 50%%f"}, {"a\"b$c`d\\e", "a\\\\\"b\\\\$c\\\\`d\\\\\\\\e"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.folder);
    const std::string folder = root + "/" + row.folder;
    fs::create_directories(folder);
    // None of the names holds a single quote.
    const std::string quotedFolder = "'" + folder + "'";
    const std::string run = interop_test::RunCommand(
        "XDG_DATA_HOME='" + root + "/data' PATH='" + root + "/tools' bash '" SIGN_SCRIPTS_DIR "/install-desktop.sh' '" +
        SIGN_BIN_DIR + "' " + quotedFolder + " 2>&1; echo \"exit $?\"");
    std::ifstream written(root + "/data/applications/signcomposer.desktop");
    const std::string line((std::istreambuf_iterator<char>(written)), {});
    EXPECT_NE(line.find("--program-folder \"" + root + "/" + row.written + "\" %f\n"), std::string::npos)
        << line << run;
  }
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
