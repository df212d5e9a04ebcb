// The sign shows the colours the PC shows. Pictures of every colour of the
// graphic creator's modes, saved by the graphic creator, and a line of text
// in the rainbow style, in a message written by the PC model, are sent by
// the transfer library to the running player: its mirrored face holds each
// picture in the colours the composer's own reader gives for the file, and
// the rainbow in the colours of the composer's gradient. The same pictures
// chosen as back logos show in the composer's colours too, in the player's
// reading of the message and on the running sign's face.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/wait.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/image_files.h"
#include "interop/tests/host_send.h"
#include "interop/tests/pc_side.h"
#include "interop/tests/running_player.h"
#include "model/coded_text.h"
#include "model/frame.h"
#include "model/jbitmap.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/ptn_font.h"
#include "model/text_grid.h"
#include "signlink/command_file.h"

using namespace interop_test;

namespace {

// A strip of pixels (0x00RRGGBB), rows from the top.
struct Strip {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // Puts another strip of the same height to the right.
  void Append(const Strip& s) {
    std::vector<uint32_t> joined;
    for (int y = 0; y < height; ++y) {
      joined.insert(joined.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
      joined.insert(joined.end(), s.pixels.begin() + y * s.width, s.pixels.begin() + (y + 1) * s.width);
    }
    pixels = joined;
    width += s.width;
  }
};

uint32_t FromWindowsColour(TColor c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

// One picture of every colour of the mode, 8 rows high, saved by the
// graphic creator into the folder: colour i fills column i, or, for more
// than 16 colours, the pixel i of a 32 x 8 block (true colour: 256 colours
// of a spread). Returns the file's path.
std::string SaveEveryColour(const std::string& folder, int32_t mode) {
  gm::GraphicData().ColorMode = mode;
  gm::GraphicData().R4B4Mode = false;
  gm::BuildPalettes();
  const gm::TColourTable& palette = gm::GraphicData().Palette;
  // True colour has no palette: a spread of 256 colours of its own.
  const int colours = mode == 100 ? 256 : static_cast<int>(palette.size());
  const int width = colours <= 16 ? colours : 32;
  gm::ZolImageList& document = *gm::GraphicData().Images;
  gm::ZolImage& picture = *document.Item(document.AddNew(width, 8));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t i = static_cast<uint32_t>(colours <= 16 ? x : (y * 32 + x) % colours);
      picture.Bitmap().SetPixel(x, y, Color32(mode == 100 ? (i * 0x0801F7u) & 0xFFFFFFu : palette[i]));
    }
  const std::string path = folder + "MODE" + std::to_string(mode) + "." + gm::ImageFileExtension(mode);
  gm::SaveImageFile(path);
  gm::ReleasePalettes();
  return path;
}

// The composer's own reading of the file's first picture.
Strip PcStrip(const std::string& path) {
  const interop_test::PcPicture p = PcReadsPicture(path, 0);
  return Strip{p.width, p.height, p.pixels};
}

// Text in font 1 in the composer's rainbow colours on black: lit pixels of
// row y take the gradient colour of row y + 1 of the glyph's rows.
Strip PcRainbowText(const TPtnFont& font, const std::string& text) {
  Strip s;
  s.width = font.width * static_cast<int>(text.size());
  s.height = font.height;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint8_t code = static_cast<uint8_t>(text[static_cast<size_t>(x / font.width)]);
      s.pixels.push_back(font.GlyphBit(code, x % font.width, y) ? FromWindowsColour(GradientColour(y + 1, font.height))
                                                                 : 0u);
    }
  return s;
}

// The column at which the strip lies in the face's rows from top, or -1.
int FindInFace(const MirrorPicture& face, const Strip& strip, int top) {
  if (strip.width <= 0 || face.width < strip.width || face.height < top + strip.height) return -1;
  for (int left = 0; left + strip.width <= face.width; ++left) {
    bool same = true;
    for (int y = 0; y < strip.height && same; ++y)
      for (int x = 0; x < strip.width && same; ++x) same = face.At(left + x, top + y) == strip.At(x, y);
    if (same) return left;
  }
  return -1;
}

// The face's rows as hexadecimal colours, for a failure report.
std::string Rows(const MirrorPicture& face, int top, int height) {
  std::string text;
  char hex[8];
  for (int y = top; y < top + height && y < face.height; ++y) {
    for (int x = 0; x < face.width; ++x) {
      std::snprintf(hex, sizeof hex, "%06X ", face.At(x, y));
      text += hex;
    }
    text += "\n";
  }
  return text;
}

// The composer's picture of the back logo's first picture, as the dump
// writes it: "<width> <height> RRGGBB ...".
std::string PcPictureLine(int entry) {
  TBitmap shown;
  MessageDocument().backLogos.DrawPictureToBitmap(shown, entry, 0);
  std::string line = std::to_string(shown.Width()) + " " + std::to_string(shown.Height());
  char hex[8];
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) {
      std::snprintf(hex, sizeof hex, " %06X", FromWindowsColour(shown.GetPixel(x, y)));
      line += hex;
    }
  return line;
}

// The face of the sign while a frame shows only its back logo at position
// 0, as the composer draws it: black, the picture at the left, centred in
// height.
std::vector<uint32_t> PcFace(int entry) {
  JBitmap face;
  face.SetSize(kSignWidth, kSignLines * 8);
  face.Fill(0);
  MessageDocument().backLogos.DrawPicture(face, entry, 0, 0);
  std::vector<uint32_t> pixels;
  for (int y = 0; y < face.Height(); ++y)
    for (int x = 0; x < face.Width(); ++x) pixels.push_back(FromWindowsColour(face.GetPixel(x, y) & 0xFFFFFFu));
  return pixels;
}

ETextCell Cell(uint8_t code, uint8_t colour, uint8_t font, uint8_t flags) {
  ETextCell c;
  c.code = code;
  c.color = colour;
  c.font = font;
  c.flags = flags;
  c.charColors = MakeColorPair(0x0000FF, 0x000000);  // red on black
  return c;
}

class SignColoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
    saved_ = ProgramData();
    ProgramData().SignWidth = kSignWidth;
    ProgramData().SignLines = kSignLines;
    ProgramData().RowHeight = 8;
    ProgramData().SevenRowSign = false;
    ProgramData().SignColorMode = 255;
    ProgramData().R4B4Mode = false;
    ProgramData().YellowMono = false;
    MessageDocument().Clear();
    ASSERT_TRUE(player_.Listening());
    ASSERT_FALSE(host_.Path().empty());
    WriteSchedulerIni(host_.Path(), player_.Port());
  }
  void TearDown() override {
    MessageDocument().Clear();
    ProgramData() = saved_;
    SetReportHandler({});
  }

  // Logo cells of the files' first pictures, the files embedded in the
  // message.
  std::vector<ETextCell> Logos(const std::vector<std::string>& paths) {
    std::vector<ETextCell> cells;
    for (const std::string& path : paths) {
      EMessageDocument& doc = MessageDocument();
      static_cast<void>(doc.container.AddFile(path));
      const int32_t slot = doc.logos.UsePictureByNumber(path, 0);
      EXPECT_GE(slot, 0) << path;
      cells.push_back(Cell(kCellLogo, static_cast<uint8_t>(slot), static_cast<uint8_t>(doc.logos.currentPicture), 0));
    }
    return cells;
  }

  // Saves a message of one frame with the two lines (top line first) and
  // sends it with a command file that plays it.
  void Send(const std::vector<ETextCell>& top, const std::vector<ETextCell>& bottom) {
    EWorkBuffer text;
    const std::vector<ETextCell>* lines[] = {&bottom, &top};
    for (int l = 0; l < 2; ++l) {
      for (size_t i = 0; i < lines[l]->size(); ++i) text.cells[l][i] = (*lines[l])[i];
      text.count[l] = static_cast<int32_t>(lines[l]->size());
    }
    auto frame = std::make_unique<EFrame>(kSignWidth, kSignLines);
    frame->message.FromWorkBuffer(text);
    MessageDocument().frames.push_back(std::move(frame));
    SendDocument("Colours.S8B");
  }

  // Saves the document's message and sends it with a command file that
  // plays it.
  void SendDocument(const std::string& name) {
    const std::string message = SaveMessage(name);
    TCommandFile::ComposerMessageSend(1, message).SaveToFolder(host_.Path());
    SleepMs(300);
    const std::string out = RunProbeFromHost(host_.Path(), {"send", "0", message});
    ASSERT_NE(out.find("result 1\n"), std::string::npos) << out << "\nplayer:\n" << player_.Output();
  }

  // A frame with no text whose back logo is the file, shown at the left.
  int AddBackLogoFrame(const std::string& path) {
    auto frame = std::make_unique<EFrame>(kSignWidth, kSignLines);
    frame->message.SetTexts({10, 10, 13}, {13});
    frame->backLogo = MessageDocument().backLogos.AddFile(path);
    frame->logoPosition = 0;
    frame->firstPicture = 0;
    frame->lastPicture = 0;
    const int entry = frame->backLogo;
    MessageDocument().frames.push_back(std::move(frame));
    return entry;
  }

  std::string SaveMessage(const std::string& name) {
    const std::string path = host_.Path() + name;
    TLinkSettings link;
    link.internetIP = "127.0.0.1";
    link.useInternet = true;
    SaveMessageFile(path, link);
    return path;
  }

  RunningPlayer player_{SIGN_FONT_DIR};
  HostFolder host_;
  TProgramData saved_;
};

}  // namespace

TEST_F(SignColoursTest, TheFaceShowsThePicturesAndTheRainbowInThePcsColours) {
  // Top line: the four LED colours (mode 4), lit and dark (mode 2), the
  // nine LED colours (mode 9), the 3-3-2 and 4-4 colour tables; bottom
  // line: rainbow text and the red levels.
  const std::vector<std::string> top = {SaveEveryColour(host_.Path(), 4), SaveEveryColour(host_.Path(), 2),
                                        SaveEveryColour(host_.Path(), 9), SaveEveryColour(host_.Path(), 253),
                                        SaveEveryColour(host_.Path(), 251)};
  const std::string red = SaveEveryColour(host_.Path(), 252);
  const std::string word = "RAINBOW";
  const TPtnFont font = LoadPtnFontFile(std::string(SIGN_FONT_DIR) + "/FONT1.PTN");
  ASSERT_EQ(font.height, 8);

  Strip topLine{0, 8, {}};
  for (const std::string& path : top) {
    const Strip picture = PcStrip(path);
    ASSERT_EQ(picture.height, 8) << path;
    topLine.Append(picture);
  }
  ASSERT_LE(topLine.width, kSignWidth);
  Strip bottomLine = PcRainbowText(font, word);
  bottomLine.Append(PcStrip(red));
  ASSERT_LE(bottomLine.width, kSignWidth);

  std::vector<ETextCell> rainbow;
  for (char c : word) rainbow.push_back(Cell(static_cast<uint8_t>(c), 200, 1, kFlagRainbow));
  const std::vector<ETextCell> redLevels = Logos({red});
  rainbow.insert(rainbow.end(), redLevels.begin(), redLevels.end());
  ASSERT_NO_FATAL_FAILURE(Send(Logos(top), rainbow));

  // Once the message plays (after the start-up screen), both lines are on
  // the face, colour for colour.
  const uint64_t start = TickCountMs();
  MirrorPicture face;
  int topAt = -1, bottomAt = -1;
  while ((topAt < 0 || bottomAt < 0) && TickCountMs() - start < 60000) {
    face = ReadMirror(player_.Mirror());
    topAt = FindInFace(face, topLine, 0);
    bottomAt = FindInFace(face, bottomLine, 8);
    if (topAt < 0 || bottomAt < 0) SleepMs(100);
  }
  EXPECT_GE(topAt, 0) << "the pictures' colours; the face's top line:\n" << Rows(face, 0, 8) << player_.Output();
  EXPECT_GE(bottomAt, 0) << "the rainbow's colours; the face's bottom line:\n" << Rows(face, 8, 8);
}

// Every picture mode as a back logo: the pictures the player's loader
// builds are the composer's, pixel for pixel, on signs of every kind.
TEST_F(SignColoursTest, ThePlayerReadsEveryPictureModeInTheComposersColours) {
  for (int sign : {255, 4, 9, 2, 252, 249}) {
    ProgramData().SignColorMode = sign;
    MessageDocument().Clear();
    std::vector<std::string> expected;
    for (int32_t mode : {4, 9, 2, 252, 251, 253, 100}) {
      const int entry = AddBackLogoFrame(SaveEveryColour(host_.Path(), mode));
      expected.push_back(std::to_string(entry) + " 0 " + PcPictureLine(entry));
    }
    SaveMessage("Logos.S8B");
    std::istringstream out(RunCommand(std::string(PLAYER_MESSAGE_DUMP) + " " + host_.Path() + " Logos.S8B " +
                                      std::to_string(kSignWidth) + " " + std::to_string(kSignLines)));
    std::vector<std::string> seen;
    std::string line;
    while (std::getline(out, line))
      if (line.rfind("picture ", 0) == 0) seen.push_back(line.substr(8));
    ASSERT_EQ(seen.size(), expected.size()) << "sign mode " << sign;
    for (size_t i = 0; i < seen.size(); ++i)
      EXPECT_EQ(seen[i], expected[i]) << "sign mode " << sign << ", back logo " << i << " (the player, then the PC)";
  }
}

// A four-colour and a nine-colour picture chosen as back logos of two
// frames, sent as the composer sends: the running sign's face shows each
// as the composer draws it.
TEST_F(SignColoursTest, SentFourAndNineColourBackLogosShowTheComposersColours) {
  const int four = AddBackLogoFrame(SaveEveryColour(host_.Path(), 4));
  const int nine = AddBackLogoFrame(SaveEveryColour(host_.Path(), 9));
  const std::vector<uint32_t> faces[2] = {PcFace(four), PcFace(nine)};
  // Every picture has lit pixels of more than one colour.
  for (const std::vector<uint32_t>& f : faces) {
    std::map<uint32_t, int> colours;
    for (uint32_t p : f) ++colours[p];
    ASSERT_GE(colours.size(), 4u);
  }
  ASSERT_NO_FATAL_FAILURE(SendDocument("Logos.S8B"));

  // The message plays after the start-up screen; each frame holds its
  // back logo for a second or more.
  bool seen[2] = {false, false};
  MirrorPicture face;
  const uint64_t start = TickCountMs();
  while (!(seen[0] && seen[1]) && TickCountMs() - start < 90000) {
    face = ReadMirror(player_.Mirror());
    std::vector<uint32_t> pixels;
    for (int y = 0; y < face.height; ++y)
      for (int x = 0; x < face.width; ++x) pixels.push_back(face.At(x, y));
    for (int i = 0; i < 2; ++i) seen[i] = seen[i] || pixels == faces[i];
    if (!(seen[0] && seen[1])) SleepMs(50);
  }
  EXPECT_TRUE(seen[0]) << "the four-colour back logo; the face's last picture:\n" << Rows(face, 0, face.height);
  EXPECT_TRUE(seen[1]) << "the nine-colour back logo; the face's last picture:\n" << Rows(face, 0, face.height);
}
