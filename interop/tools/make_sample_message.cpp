// Writes what the composer's Send leaves in its program folder for a local
// sign (80 columns, 2 lines of 8 rows, soft ID 257, TCP on 127.0.0.1): a
// sample message made with the PC's message model, the "Control.cmd" that
// makes the sign play it, and the hand-over file signscheduler.ini for the
// transfer library.
//   make_sample_message FOLDER PORT [TEXT]
// prints the message's path.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "signlink/command_file.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_sample_message FOLDER PORT [TEXT]\n");
    return 2;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  const int port = std::atoi(argv[2]);
  const std::string text = argc > 3 ? argv[3] : "HELLO";
  constexpr int kWidth = 80, kLines = 2;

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
  std::printf("%s\n", message.c_str());
  return 0;
}
