#pragma once
// Helpers of the interop tests on the PC side: running a player-side
// program and saving a message file with the PC model's writer.
#include <stdio.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"

namespace interop_test {

// What the command printed on its standard output.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// The composer's own decoding of picture n of a sign image file, as
// 0x00RRGGBB pixels (rows from the top) with its size; no pixels when the
// composer cannot show it.
struct PcPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
inline PcPicture PcReadsPicture(const std::string& path, int n) {
  ELogoFile file(path);
  const TBitmap* b = file.GetPictureBitmap(file.UsePictureByNumber(n));
  PcPicture p;
  if (!b) return p;
  p.width = b->Width();
  p.height = b->Height();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const TColor c = b->GetPixel(x, y);
      p.pixels.push_back((c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
    }
  return p;
}

// A message of one text frame for a sign of `width` columns and `lines`
// lines of 8 rows, saved by the PC model's writer; with a call frame (and
// so a sub-file table) naming callTarget and a video back logo when they
// are given; the frame's coded text is "HI" unless given. The program data
// and document are put back afterwards.
inline void SavePcMessage(const std::string& path, int width, int lines, const std::string& callTarget = "",
                          const std::string& video = "", const std::string& codedText = "HI") {
  const TProgramData saved = ProgramData();
  ProgramData().SignWidth = width;
  ProgramData().SignLines = lines;
  ProgramData().RowHeight = 8;
  EMessageDocument& doc = MessageDocument();
  doc.Clear();
  auto frame = std::make_unique<EFrame>(width, lines);
  std::vector<uint8_t> code(codedText.begin(), codedText.end());
  code.insert(code.end(), {10, 10, 13});
  frame->message.SetTexts(code, {13});
  doc.frames.push_back(std::move(frame));
  if (!callTarget.empty()) {
    auto call = std::make_unique<EFrame>(width, lines);
    EXPECT_TRUE(call->MakeCallFrame(callTarget, 2, doc.subFiles));
    doc.frames.push_back(std::move(call));
  }
  if (!video.empty()) doc.backLogos.AddFile(video);
  SaveMessageFile(path, TLinkSettings());
  doc.Clear();
  ProgramData() = saved;
}

}  // namespace interop_test
