// Writes what the composer's Send leaves in its program folder for a local
// sign (80 columns, 2 lines of 8 rows unless --size gives the sign's width
// and height in pixels, soft ID 257 or the one given, TCP on 127.0.0.1): a
// sample message made with the PC's message model, the "Control.cmd" that
// makes the sign play it, and the hand-over file signscheduler.ini for the
// transfer library.
//   make_sample_message [--size WIDTHxHEIGHT] FOLDER PORT [TEXT [SIGN_ID]]
// prints the message's path.
//   make_sample_message --set-sign-id SIGN_ID FOLDER PORT
// writes instead the "Control.cmd" that gives the sign that soft ID, with
// the hand-over file addressed to ID 0, which every sign answers.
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

constexpr char kUsage[] =
    "usage: make_sample_message [--size WIDTHxHEIGHT] FOLDER PORT [TEXT [SIGN_ID]]\n"
    "       make_sample_message --set-sign-id SIGN_ID FOLDER PORT\n";
constexpr int kDefaultSignId = 257;
// The sign's size: columns, and lines of 8 rows.
int kWidth = 80, kLines = 2;

// Writes the three files into the folder (ending in '/'); throws when one
// cannot be written.
void WriteHandOver(const std::string& folder, int port, int signId) {
  TIniFile ini(folder + "signscheduler.ini");
  ini.WriteBool("Setup", "UseInternet", true);
  ini.WriteString("Setup", "TargetIP", "127.0.0.1");
  ini.WriteInteger("Setup", "InternetPort", port);
  ini.WriteInteger("Setup", "TargetSignID", signId);
  ini.WriteString("Setup", "SrcFileExt", std::string(".S8") + static_cast<char>(64 + kLines));
  ini.WriteInteger("Setup", "SignWidth", kWidth);
  ini.WriteInteger("Setup", "SignHeight", kLines * 8);
}

std::string WriteSample(const std::string& folder, int port, const std::string& text, int signId) {
  WriteHandOver(folder, port, signId);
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
  const std::string message = folder + "Sample" + ProgramData().GetMessageFileExt();
  SaveMessageFile(message, link);
  TCommandFile::ComposerMessageSend(1, message).SaveToFolder(folder);
  return message;
}

// The sign ID of a text: 1 to 65535, else 0.
int ParseSignId(const char* text) {
  char* end = nullptr;
  const long id = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && id >= 1 && id <= 65535 ? static_cast<int>(id) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[1], "--size") == 0) {
    // The size the sign answered with: 8 to 1024 columns (a multiple of 8),
    // 8 to 512 rows (whole lines of 8).
    int width = 0, height = 0;
    char end = 0;
    if (std::sscanf(argv[2], "%dx%d%c", &width, &height, &end) != 2 || width < 8 || width > 1024 || width % 8 != 0 ||
        height < 8 || height > 512 || height % 8 != 0) {
      std::fprintf(stderr, "make_sample_message: %s is no sign size (WIDTHxHEIGHT in pixels)\n", argv[2]);
      return 2;
    }
    kWidth = width;
    kLines = height / 8;
    argv += 2;
    argc -= 2;
  }
  const bool setId = argc > 1 && std::strcmp(argv[1], "--set-sign-id") == 0;
  if (setId) {
    argv += 2;
    argc -= 2;
  }
  if (argc < 3 || argc > 5 || (setId && argc != 3)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* idText = setId ? argv[0] : argc > 4 ? argv[4] : nullptr;
  const int signId = idText ? ParseSignId(idText) : kDefaultSignId;
  if (signId == 0) {
    std::fprintf(stderr, "make_sample_message: the sign ID %s is not a number from 1 to 65535\n", idText);
    return 2;
  }
  std::string folder = argv[1];
  if (folder.empty() || folder.back() != '/') folder += '/';
  if (!DirectoryExists(folder)) {
    std::fprintf(stderr, "make_sample_message: the folder %s does not exist\n", folder.c_str());
    return 1;
  }
  try {
    if (setId) {
      WriteHandOver(folder, std::atoi(argv[2]), 0);
      TCommandFile command;
      command.SetSoftSignId(static_cast<uint16_t>(signId));
      command.SaveToFolder(folder);
      std::printf("%s\n", (folder + kCommandFileName).c_str());
    } else {
      const std::string message = WriteSample(folder, std::atoi(argv[2]), argc > 3 ? argv[3] : "HELLO", signId);
      std::printf("%s\n", message.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_message: cannot write into %s: %s\n", folder.c_str(), e.what());
    return 1;
  }
  return 0;
}
