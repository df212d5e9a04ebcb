// Writes what the composer's Send leaves in its program folder for a local
// sign (80 columns, 2 lines of 8 rows, soft ID 257, TCP on 127.0.0.1): a
// sample message made with the PC's message model, the "Control.cmd" that
// makes the sign play it, and the hand-over file signscheduler.ini for the
// transfer library.
//   make_sample_message FOLDER PORT [TEXT]
// prints the message's path.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "signlink/command_file.h"

namespace {

constexpr char kUsage[] = "usage: make_sample_message FOLDER PORT [TEXT]\n";
constexpr int kWidth = 80, kLines = 2;

// Writes the three files into the folder (ending in '/'); throws when one
// cannot be written.
std::string WriteSample(const std::string& folder, int port, const std::string& text) {
  TIniFile ini(folder + "signscheduler.ini");
  ini.WriteBool("Setup", "UseInternet", true);
  ini.WriteString("Setup", "TargetIP", "127.0.0.1");
  ini.WriteInteger("Setup", "InternetPort", port);
  ini.WriteInteger("Setup", "TargetSignID", 257);
  ini.WriteString("Setup", "SrcFileExt", ".S8B");
  ini.WriteInteger("Setup", "SignWidth", kWidth);
  ini.WriteInteger("Setup", "SignHeight", kLines * 8);

  ProgramData().SignWidth = kWidth;
  ProgramData().SignLines = kLines;
  ProgramData().RowHeight = 8;
  MessageDocument().Clear();
  auto frame = std::make_unique<EFrame>(kWidth, kLines);
  // Top line: font 1, yellow on black; the text scrolls up and stays 5 s.
  std::vector<uint8_t> code = {3, 1, 16, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
  code.insert(code.end(), text.begin(), text.end());
  code.insert(code.end(), {10, 10, 13});
  frame->message.SetTexts(code, {'U', '2', 'w', '5', 10, 10, 13});
  MessageDocument().frames.push_back(std::move(frame));
  TLinkSettings link;
  link.internetIP = "127.0.0.1";
  link.useInternet = true;
  const std::string message = folder + "Sample.S8B";
  SaveMessageFile(message, link);
  TCommandFile::ComposerMessageSend(1, message).SaveToFolder(folder);
  return message;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (!DirectoryExists(folder)) {
    std::fprintf(stderr, "make_sample_message: the folder %s does not exist\n", folder.c_str());
    return 1;
  }
  try {
    const std::string message = WriteSample(folder, std::atoi(argv[2]), argc > 3 ? argv[3] : "HELLO");
    std::printf("%s\n", message.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_message: cannot write into %s: %s\n", folder.c_str(), e.what());
    return 1;
  }
  return 0;
}
