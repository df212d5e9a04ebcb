// The composer's preview and the sign play the same effect letters with code
// of their own. A message written by the PC model runs through the
// composer's simulator (without its window) and, as the separate program
// player_effect_faces, through the player's frame player on the PC's
// memory display; after every function code the two faces must agree, and
// for the letters that move the picture without scaling it so must every
// picture on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "interop/tests/pc_side.h"
#include "base/stream.h"
#include "model/animation.h"
#include "model/frame.h"
#include "model/graphic_items.h"
#include "model/image_format.h"
#include "model/jbitmap.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/tests/temp_folder.h"
#include "model/text_grid.h"
#include "preview/testsupport/effect_pictures.h"
#include "preview/simulator.h"

namespace {

using interop_test::RunCommand;

constexpr uint32_t kRed = 0x0000FF;  // Windows colours
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kYellow = 0x00FFFF;

struct Face {
  char letter = 0;
  bool special = false;
  int tick = 0;  // the sign's display clock when the code ended, 1/60 s
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB
  std::vector<std::vector<uint32_t>> steps;  // the pictures on the way
};

// Letters whose every step is compared: the windows, wipes, peels and
// falling rows copy pixels one for one; the pauses and holds show the
// picture (the blink dark and lit in turn); the pitch, the weave, the pans
// and the travel through ('<') move pieces, columns or windows unscaled. The
// zooms, rotations, the leak and the sink scale the picture (each side's
// scaler picks its own source pixels), and the sparkles' order comes from
// the wall clock's second.
constexpr char kStepByStep[] = "TIUDFHEONtiudfhnewBSPWQq<";
// '!' is left out: the sign shows the picture right-aligned for it, while
// the preview knows no such letter and runs nothing.
// '&' codes compared step by step: the fill-in copies columns. The fades
// blend on the PC but dim toward black on the sign, so only their ends
// agree.
constexpr char kSpecialStepByStep[] = "F";

// A line of a frame: its text (the colours take turns by character) and
// its function codes.
struct Line {
  std::string text;
  std::string codes;
  uint8_t font = 1;
};

// The sign's face and display clock at the end of a frame.
struct FrameEnd {
  int type = 0;
  int tick = 0;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// The faces the sign's player shows after every code of the message file,
// and, when asked, at the end of every frame.
std::vector<Face> PlayerFaces(const std::string& folder, const std::string& name, int columns, int rows,
                              std::vector<FrameEnd>* frames = nullptr) {
  std::istringstream out(RunCommand(std::string(PLAYER_EFFECT_FACES) + " --steps " + folder + " " + name + " " +
                                    std::to_string(columns) + " " + std::to_string(rows)));
  std::vector<Face> faces;
  std::string word;
  int result = -1;
  if (!(out >> word >> result) || word != "result" || result != 0) {
    ADD_FAILURE() << "the player did not load " << name;
    return faces;
  }
  std::vector<std::vector<uint32_t>> steps;
  while (out >> word && (word == "face" || word == "step" || word == "frame")) {
    if (word == "frame") {
      FrameEnd e;
      out >> e.type >> e.tick >> e.width >> e.height;
      e.pixels.resize(static_cast<size_t>(e.width) * static_cast<size_t>(e.height));
      for (uint32_t& p : e.pixels) out >> std::hex >> p >> std::dec;
      if (frames) frames->push_back(std::move(e));
      // The pictures on the way belong to the codes of one frame.
      steps.clear();
      continue;
    }
    Face f;
    int special = 0, tick = 0;
    out >> f.letter >> special >> tick >> f.width >> f.height;
    f.special = special != 0;
    f.tick = tick;
    f.pixels.resize(static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    for (uint32_t& p : f.pixels) out >> std::hex >> p >> std::dec;
    if (word == "step") {
      steps.push_back(std::move(f.pixels));
      continue;
    }
    f.steps = std::move(steps);
    steps.clear();
    faces.push_back(std::move(f));
  }
  return faces;
}

// A picture as rows of characters: '.' dark, 'R', 'G', 'Y' for the text
// colours, '?' for anything else.
std::string Draw(const std::vector<uint32_t>& pixels, int width, int height) {
  std::string s;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
      s += p == 0 ? '.' : p == 0xFF0000 ? 'R' : p == 0x00FF00 ? 'G' : p == 0xFFFF00 ? 'Y' : '?';
    }
    s += '\n';
  }
  return s;
}

// The first pixel at which two pictures differ, as "x,y sign preview";
// empty when they agree.
std::string FirstDifference(const std::vector<uint32_t>& sign, const std::vector<uint32_t>& pc, int width) {
  for (size_t i = 0; i < sign.size() && i < pc.size(); ++i)
    if (sign[i] != pc[i]) {
      char text[64];
      std::snprintf(text, sizeof text, "%d,%d %06X %06X", static_cast<int>(i) % width, static_cast<int>(i) / width,
                    sign[i], pc[i]);
      return text;
    }
  return sign.size() == pc.size() ? "" : "sizes";
}

// The phase k with which every pixel in rainbow colours (neither dark nor
// a text colour) is the composer's gradient colour of its column + k of 8
// rows; -1 when there is no such pixel or no such phase.
int RainbowPhase(const std::vector<uint32_t>& pixels, int width) {
  for (int k = 0; k < 256; ++k) {
    bool any = false, all = true;
    for (size_t i = 0; i < pixels.size() && all; ++i) {
      const uint32_t p = pixels[i];
      if (p == 0 || p == 0xFF0000 || p == 0x00FF00 || p == 0xFFFF00) continue;
      any = true;
      const TColor g = GradientColour(static_cast<int32_t>(i) % width + k, 8);
      all = p == ((g & 0xFF) << 16 | (g & 0xFF00) | (g >> 16 & 0xFF));
    }
    if (any && all) return k;
  }
  return -1;
}

class EffectFacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
    saved_ = ProgramData();
    TProgramData& pd = ProgramData();
    pd.ProgramFolder = std::string(SIGN_FONT_DIR) + "/";
    pd.SignLines = 2;
    pd.RowHeight = 8;
    pd.SevenRowSign = false;
    pd.SignColorMode = 255;
    MessageDocument().Clear();
    // The player's folder: its built-in fonts and the message file.
    for (const auto& e : std::filesystem::directory_iterator(SIGN_FONT_DIR))
      if (e.path().extension() == ".PTN") std::filesystem::copy_file(e.path(), folder_.File(e.path().filename().string()));
  }
  void TearDown() override {
    MessageDocument().Clear();
    ProgramData() = saved_;
    SetReportHandler({});
  }

  // A text frame of the sign's two lines (top line first); split apart
  // into two line groups, or one group whose codes are the bottom line's.
  EFrame& AddFrame(const Line& top, const Line& bottom, bool split, uint8_t mode = kFrameModeLines) {
    const uint32_t colours[] = {kRed, kGreen, kYellow};
    auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
    EWorkBuffer text;
    const Line* lines[] = {&bottom, &top};
    for (int l = 0; l < 2; ++l) {
      const std::string& s = lines[l]->text;
      for (size_t i = 0; i < s.size(); ++i) {
        ETextCell& c = text.cells[l][i];
        c.code = static_cast<uint8_t>(s[i]);
        c.color = 200;
        c.font = lines[l]->font;
        c.charColors = MakeColorPair(colours[i % 3], kKeyColor);
      }
      text.count[l] = static_cast<int32_t>(s.size());
      text.SetFunctionString(l, lines[l]->codes);
    }
    frame->message.FromWorkBuffer(text);
    frame->mode = mode;
    for (int b = 0; b < frame->BoundaryCount(); ++b) frame->SetSplit(b, split);
    MessageDocument().frames.push_back(std::move(frame));
    return *MessageDocument().frames.back();
  }

  // Saves the message, plays it on both sides and compares the faces code
  // by code; the preview's faces.
  std::vector<TEffectPicture> Compare(const std::string& name) {
    const std::string path = folder_.File(name);
    SaveMessageFile(path, TLinkSettings{});
    MessageDocument().Clear();
    std::vector<TEffectPicture> pc;
    EXPECT_TRUE(CollectEffectPictures(path, pc, 1, true));
    const std::vector<Face> sign = PlayerFaces(folder_.Path(), name, ProgramData().SignWidth, 2);
    EXPECT_EQ(sign.size(), pc.size()) << "both sides run the same codes";
    if (sign.size() != pc.size()) return pc;
    for (size_t i = 0; i < pc.size(); ++i) {
      const TEffectPicture& p = pc[i];
      const Face& f = sign[i];
      const std::string code = std::string(p.special ? "&" : "") + p.letter;
      EXPECT_EQ(std::string(f.special ? "&" : "") + f.letter, code) << "code " << i;
      EXPECT_EQ(f.width, p.width);
      EXPECT_EQ(f.height, p.height);
      if (f.pixels.size() != p.pixels.size()) return pc;
      EXPECT_EQ(Draw(f.pixels, f.width, f.height), Draw(p.pixels, p.width, p.height))
          << "after code " << i << " '" << code << "': the sign (left) and the preview (right) differ";
      if (code != "&R") {
        EXPECT_EQ(FirstDifference(f.pixels, p.pixels, f.width), "")
            << "after code " << i << " '" << code << "': the sign and the preview differ in colour";
      } else {
        // How far the rainbow has moved depends on each side's clock; its
        // colours are the composer's gradient on both.
        EXPECT_GE(RainbowPhase(f.pixels, f.width), 0) << "after code " << i << ": the sign's rainbow colours";
        EXPECT_GE(RainbowPhase(p.pixels, p.width), 0) << "after code " << i << ": the preview's rainbow colours";
      }
      if (!std::strchr(p.special ? kSpecialStepByStep : kStepByStep, p.letter)) continue;
      (p.special ? specialStepByStep : stepByStep).insert(p.letter);
      EXPECT_EQ(f.steps.size(), p.steps.size()) << "code " << i << " '" << code << "'";
      for (size_t k = 0; k < f.steps.size() && k < p.steps.size(); ++k)
        if (f.steps[k] != p.steps[k]) {
          ADD_FAILURE() << "code " << i << " '" << code << "', picture " << k << " on the way:\nthe sign\n"
                        << Draw(f.steps[k], f.width, f.height) << "the preview\n"
                        << Draw(p.steps[k], p.width, p.height);
          break;
        }
    }
    return pc;
  }

  // A back logo of five sign-sized pictures in true colour: picture i
  // lights the top row's pixel 2i in red (a Windows colour in the file).
  uint16_t AddBackLogo() {
    std::vector<TImagePicture> pictures;
    for (int i = 0; i < 5; ++i) {
      TImagePicture p;
      p.name = "LOGO" + std::to_string(i);
      p.width = static_cast<uint16_t>(ProgramData().SignWidth);
      p.height = 16;
      p.values.assign(static_cast<size_t>(p.width) * p.height, 0);
      p.values[static_cast<size_t>(2 * i)] = 0x0000FF;
      pictures.push_back(p);
    }
    TMemoryStream s;
    WriteImageFile(s, kImageTrueColour, pictures);
    return MessageDocument().backLogos.AddFile(folder_.Write("BACK.CXT", s.Bytes()));
  }

  std::set<char> stepByStep, specialStepByStep;
  TTempFolder folder_;
  TProgramData saved_;
};

TEST_F(EffectFacesTest, EveryEffectEndsOnTheSamePictureOnBothSides) {
  ProgramData().SignWidth = 48;
  // Two line groups of 8 rows: window transitions and wipes in the top
  // group, zooms and the rest below, each exit from an entry's picture.
  AddFrame({"Ab", "I0i0U0u0D0d0F0f0H0h0"}, {"Cd1", "Z0z0X0x0Y0y0C0k0R0n0"}, true);
  AddFrame({"Ef", "V0s0E0t0O0e0"}, {"Gh", "K0w1L0i0N0s0"}, true);
  // One group of 16 rows: the falling rows and the sink's quarters move
  // further, the sparkle's blocks come in two rows.
  AddFrame({"", ""}, {"Jk", "N0n0K0s0L0k0R0z0V0u0E0d0O0f0"}, false);
  // A line wider than the area travels in to its end and out from there.
  AddFrame({"Long line of text", "T0w1t0"}, {"x", "T0"}, true);
  // Right of a fixed offset of 10 columns.
  AddFrame({"Mn", "F0h0H0f0E0i0O0u0"}, {"Pq", "I0d0D0t0U0e0"}, true).fixedOffset = 10;
  // The whole frame as one area: its top group's codes over both groups,
  // 'T' travelling each group in by itself.
  AddFrame({"Rs", "T0w1I0f0U0n0"}, {"Tuvw", ""}, true, kFrameModeGlobal);
  AddFrame({"A long line, too long", "T0w1B1S5t0"}, {"Xy", ""}, true, kFrameModeGlobal);
  // The pitch brings the characters one by one, the weave covers the area
  // and uncovers the picture; "Tt" travels through; a line in a taller
  // font pans through its area.
  AddFrame({"Pitch", "P0w1W0T0t0"}, {"Tall", "Q0q0", 2}, true);
  AddFrame({"", ""}, {"Pq", "P1W1w1Q0w1q0"}, false);
  // The '&' codes: fades of the area and of the whole sign, the fill-in,
  // the rainbow.
  AddFrame({"Fade", "&D0&d0&D1"}, {"Fill", "&F0&R1&D2&f1"}, true);
  AddFrame({"Ab", "&F1w1&R0"}, {"Whole", ""}, true, kFrameModeGlobal);
  // The animation loop waits for the back logo's last picture, twice.
  EFrame& looped = AddFrame({"", ""}, {"Lo", "S0&a2"}, true);
  looped.backLogo = AddBackLogo();
  looped.logoPosition = 5;
  looped.logoSpeed = 19;
  looped.firstPicture = 0;
  looped.lastPicture = 4;
  const std::vector<TEffectPicture> faces = Compare("FACES.S8B");
  // The loop's frame: the snap shows the back logo's first picture, the
  // loop ends on its last.
  ASSERT_GE(faces.size(), 2u);
  const TEffectPicture& snap = faces[faces.size() - 2];
  const TEffectPicture& loop = faces.back();
  EXPECT_EQ(snap.letter, 'S');
  EXPECT_EQ(snap.pixels[0], 0xFF0000u);
  EXPECT_TRUE(loop.special && loop.letter == 'a');
  EXPECT_EQ(loop.pixels[8], 0xFF0000u);
  EXPECT_EQ(loop.pixels[0], 0u);
  EXPECT_EQ(stepByStep, std::set<char>(std::begin(kStepByStep), std::end(kStepByStep) - 1))
      << "every such letter compared picture by picture";
  EXPECT_EQ(specialStepByStep, std::set<char>(std::begin(kSpecialStepByStep), std::end(kSpecialStepByStep) - 1));
}

// A '&' before a digit is a code whose letter is that digit, with the
// digits after it as its count: it does nothing on either side, and the
// codes after it run on both.
TEST_F(EffectFacesTest, AnAmpersandBeforeADigitIsACodeOnBothSides) {
  ProgramData().SignWidth = 48;
  AddFrame({"Ab", "I0&5w1"}, {"Cd", "&72U0"}, true);
  const std::vector<TEffectPicture> faces = Compare("DIGIT.S8B");
  std::string codes;
  for (const TEffectPicture& p : faces) codes += std::string(p.special ? " &" : " ") + p.letter;
  EXPECT_NE(codes.find(" I &5 w"), std::string::npos) << codes;
  EXPECT_NE(codes.find(" &7 U"), std::string::npos) << codes;
}

// A back logo larger than the sign, stretched over it (position 5): the
// sign's scaled copy walks the picture's rows and columns end to end, and
// the composer's preview takes the same ones. The picture's pixels run
// through all nine colours of a .CX9 file so that any other row or column
// shows.
TEST_F(EffectFacesTest, AStretchedBackLogoShowsTheSameRowsAndColumnsOnBothSides) {
  ProgramData().SignWidth = 80;
  TImagePicture picture;
  picture.name = "BOX";
  picture.width = 64;
  picture.height = 64;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) picture.values.push_back(PlaneValueForColourCode(9, (x + 4 * y) % 9));
  TMemoryStream s;
  WriteImageFile(s, kImagePlanes4Scrambled, {picture});
  const uint16_t logo = MessageDocument().backLogos.AddFile(folder_.Write("BOX.CX9", s.Bytes()));
  EFrame& frame = AddFrame({"", ""}, {"", "S0w1"}, true);
  frame.backLogo = logo;
  frame.logoPosition = 5;
  frame.logoSpeed = 19;
  frame.firstPicture = 0;
  frame.lastPicture = 0;
  const std::vector<TEffectPicture> faces = Compare("STRETCH.S8B");
  ASSERT_FALSE(faces.empty());
  // The sign's last row is the picture's last row, whose colours begin
  // as those of its first row (colour 0 at column 0; row 60 begins with
  // colour 6).
  const TEffectPicture& shown = faces.front();
  ASSERT_EQ(shown.width, 80);
  ASSERT_EQ(shown.height, 16);
  EXPECT_EQ(shown.pixels[15 * 80], shown.pixels[0]);
  EXPECT_EQ(shown.pixels[15 * 80 + 79], shown.pixels[79]);
  EXPECT_NE(shown.pixels[15 * 80], shown.pixels[14 * 80]);
}

// The preview plays each function code as long as the sign does. Both
// sides run on a stepped clock: the sign's display clock counts one tick
// (1/60 s) for every picture it presents, and the simulator's clock moves
// one tick a pass; no time passes on the wall. Every code lasts as long on
// both within two ticks, except that the preview's effect routines end on
// the first due step after the final picture, and so may take one step of
// their speed more than the sign, which stops on showing it.
TEST_F(EffectFacesTest, EveryCodeLastsAsLongAsOnTheSign) {
  // A frame that only scrolls up, then each speed, holds, waits after an
  // exit, blinks, snaps, a line without codes (one second) and a group of
  // both lines.
  ProgramData().SignWidth = 48;
  const std::vector<std::pair<std::string, std::string>> frames = {
      {"Hi", "U"},          {"Up", "U0U2U4U9"},   {"Hold", "U1w2t0w1"}, {"Travel", "T2w1t5"},
      {"Zoom", "Z3z7X0x9"}, {"Blink", "B1S5e"},   {"Plain", ""}};
  std::string codes;
  for (const auto& f : frames) {
    AddFrame({f.first, f.second}, {"", ""}, true);
    codes += f.second.empty() ? "w" : f.second;
  }
  AddFrame({"", ""}, {"Both", "D6d8F1f3"}, false);
  codes += "D6d8F1f3";
  // The step interval of each code's speed on the tick clock, for the
  // letters that step.
  std::vector<int64_t> stepMs;
  for (size_t i = 0; i < codes.size();) {
    const char letter = codes[i++];
    int n = 0;
    bool digits = false;
    while (i < codes.size() && std::isdigit(static_cast<unsigned char>(codes[i]))) {
      n = n * 10 + (codes[i++] - '0');
      digits = true;
    }
    const int64_t ticks = (StepInterval(digits ? n : 1) * 60 + 999) / 1000;
    stepMs.push_back(std::strchr("wBSe", letter) ? 0 : ticks * 1000 / 60 + 1);
  }
  const std::string name = "TIMING.S8B";
  SaveMessageFile(folder_.File(name), TLinkSettings{});
  MessageDocument().Clear();

  std::vector<TEffectPicture> pc;
  ASSERT_TRUE(CollectEffectPictures(folder_.File(name), pc, 0));
  const std::vector<Face> sign = PlayerFaces(folder_.Path(), name, ProgramData().SignWidth, 2);
  const auto signMsAt = [&sign](size_t i) { return static_cast<int64_t>(sign[i].tick) * 1000 / 60; };
  std::string table = "code  sign ms  preview ms (when it ended)\n";
  for (size_t i = 0; i < std::max(pc.size(), sign.size()); ++i) {
    char row[80];
    std::snprintf(row, sizeof row, "%c %12lld %11lld\n", i < sign.size() ? sign[i].letter : '-',
                  static_cast<long long>(i < sign.size() ? signMsAt(i) : 0),
                  static_cast<long long>(i < pc.size() ? static_cast<int64_t>(pc[i].endMs) : 0));
    table += row;
  }
  ASSERT_EQ(pc.size(), stepMs.size()) << table;
  ASSERT_EQ(sign.size(), stepMs.size()) << table;
  int64_t signStart = 0, pcStart = 0;
  for (size_t i = 0; i < pc.size(); ++i) {
    EXPECT_EQ(sign[i].letter, pc[i].letter) << table;
    const int64_t signMs = signMsAt(i) - signStart;
    const int64_t pcMs = static_cast<int64_t>(pc[i].endMs) - pcStart;
    EXPECT_GE(pcMs, signMs - 34) << "code " << i << " '" << pc[i].letter << "'\n" << table;
    EXPECT_LE(pcMs, signMs + 34 + stepMs[i]) << "code " << i << " '" << pc[i].letter << "'\n" << table;
    signStart = signMsAt(i);
    pcStart = static_cast<int64_t>(pc[i].endMs);
  }
}

// Every kind of frame shows the same picture for the same time in the
// previews and on the sign: text, fixed, animation, graphic, background and
// call frames on a stepped clock, each frame's end compared. The animation
// moves a 64 x 64 picture of a .CXT file over the 80 x 16 sign from its top
// rows to its bottom rows, three pictures in turn, and then holds for a
// second. The graphic frames show a picture item of a .CX4 file, the
// background frames lie over a back logo, and the call frame, which neither
// side plays, leaves the picture before it.
TEST_F(EffectFacesTest, EveryFrameShowsTheSamePictureForTheSameTimeAsOnTheSign) {
  ProgramData().SignWidth = 80;
  // Graphic frames reach the sign drawn in its four colours only, so they
  // are played on a four-colour sign.
  for (const uint8_t colourMode : {uint8_t{255}, uint8_t{4}}) {
    SCOPED_TRACE("colour mode " + std::to_string(colourMode));
    ProgramData().SignColorMode = colourMode;
    MessageDocument().Clear();
    std::vector<TImagePicture> pictures;
    for (uint32_t i = 0; i < 3; ++i) {
      TImagePicture p;
      p.name = "RUN" + std::to_string(i);
      p.width = 64;
      p.height = 64;
      // A frame of colour i around a dark middle with a green bar.
      for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
          const bool edge = x < 2 || y < 2 || x > 61 || y > 61;
          p.values.push_back(edge ? (i == 0 ? kRed : i == 1 ? kYellow : 0xFF0000u) : y % 16 == 5 ? kGreen : 0);
        }
      pictures.push_back(p);
    }
    TMemoryStream s;
    WriteImageFile(s, kImageTrueColour, pictures);
    const std::string run = folder_.Write("RUN.CXT", s.Bytes());

    // What each frame is, for the messages.
    std::vector<std::string> kinds = {"text", "fixed"};
    AddFrame({"Hi", "U1w1"}, {"", ""}, true);
    AddFrame({"Fixed", ""}, {"", ""}, true).type = kFrameFixed;
    auto animation = std::make_unique<ANIMA>();
    CAN step;
    step.path = run;
    step.firstPicture = 1;
    step.lastPicture = 3;
    step.transparent = 0xFFFF;
    step.startY = -48;  // the picture's top rows on the sign first, its bottom rows last
    step.vStep = 8;
    animation->AddStep(step);
    animation->speed = 5;
    animation->wait = 1;
    const int slot = MessageDocument().animations.Add(std::move(animation));
    ASSERT_GE(slot, 0);
    auto frame = std::make_unique<EFrame>(80, 2);
    frame->type = kFrameAnimation;
    frame->message.SetTexts({231, static_cast<uint8_t>(slot), 1, 10, 10, 13}, {13});
    MessageDocument().frames.push_back(std::move(frame));
    kinds.push_back("animation");
    AddFrame({"End", "w1"}, {"", ""}, true);
    kinds.push_back("text after the animation");

    // The other kinds, each made as the composer makes it, with the codes
    // of its bottom line.
    const uint16_t backLogo = AddBackLogo();
    const auto withCodes = [](EFrame& f, const std::string& codes) {
      EWorkBuffer grid;
      f.message.ToWorkBuffer(grid);
      grid.SetFunctionString(0, codes);
      f.message.FromWorkBuffer(grid);
    };
    struct Kind {
      const char* what;
      uint8_t type;
      const char* codes;
      bool backLogo;
    };
    const Kind others[] = {
        {"graphic frame with a picture item", kFrameGraphic, "I1w1", false},
        {"graphic frame over a back logo", kFrameGraphic, "w1", true},
        {"background frame without codes", kFrameBackground, "", true},
        {"background frame with codes", kFrameBackground, "D1w1", true},
        {"background frame whose codes begin with the loop", kFrameBackground, "&a1w1", true},
        {"call frame", kFrameCall, "", false},
        {"text frame after the call frame", kFrameText, "w1", false},
    };
    for (const Kind& k : others) {
      if (k.type == kFrameGraphic && colourMode > 4) continue;
      kinds.push_back(k.what);
      if (k.type == kFrameText) {
        AddFrame({"C", k.codes}, {"", ""}, true);
        continue;
      }
      auto f = std::make_unique<EFrame>(80, 2);
      if (k.type == kFrameGraphic) {
        ASSERT_TRUE(f->MakeGraphicFrame());
        TImagePicture box;
        box.name = "BOX";
        box.width = 16;
        box.height = 16;
        for (uint32_t y = 0; y < 16; ++y)
          for (uint32_t x = 0; x < 16; ++x) box.values.push_back(PlaneValueForColourCode(4, x < 2 || y < 2 ? 1 : 0));
        TMemoryStream b;
        WriteImageFile(b, kImagePlanes2, {box});
        auto item = std::make_unique<GLogoItem>(folder_.Write("ITEM.CX4", b.Bytes()), 0);
        item->x = 6;
        item->y = 0;
        f->items->Add(std::move(item));
      } else if (k.type == kFrameBackground) {
        f->MakeBackgroundFrame(true);
        f->background->Text = "BK";
        f->background->RenderPixels();
      } else {
        ASSERT_TRUE(f->MakeCallFrame("SUB1", 2, MessageDocument().subFiles));
      }
      if (*k.codes) withCodes(*f, k.codes);
      if (k.backLogo) {
        f->backLogo = backLogo;
        f->logoPosition = 5;
        f->logoSpeed = 19;
        f->firstPicture = 0;
        f->lastPicture = 4;
      }
      MessageDocument().frames.push_back(std::move(f));
    }

    const std::string name = "FRAMES.S8B";
    SaveMessageFile(folder_.File(name), TLinkSettings{});
    MessageDocument().Clear();
    std::vector<TEffectPicture> codes, pc;
    ASSERT_TRUE(CollectEffectPictures(folder_.File(name), codes, 0, false, &pc));
    std::vector<FrameEnd> sign;
    PlayerFaces(folder_.Path(), name, 80, 2, &sign);
    ASSERT_EQ(pc.size(), kinds.size());
    ASSERT_EQ(sign.size(), pc.size());
    int64_t signStart = 0, pcStart = 0;
    for (size_t i = 0; i < pc.size(); ++i) {
      EXPECT_EQ(sign[i].type, pc[i].frameType) << kinds[i];
      const int64_t signEnd = static_cast<int64_t>(sign[i].tick) * 1000 / 60;
      const int64_t pcEnd = static_cast<int64_t>(pc[i].endMs);
      const int64_t signMs = signEnd - signStart, pcMs = pcEnd - pcStart;
      signStart = signEnd;
      pcStart = pcEnd;
      EXPECT_NEAR(pcMs, signMs, 34) << "frame " << i << " (" << kinds[i] << ") lasts " << signMs
                                    << " ms on the sign, " << pcMs << " ms in the preview";
      EXPECT_EQ(pc[i].width, sign[i].width);
      EXPECT_EQ(pc[i].height, sign[i].height);
      if (pc[i].pixels.size() != sign[i].pixels.size()) continue;
      EXPECT_EQ(FirstDifference(sign[i].pixels, pc[i].pixels, sign[i].width), "")
          << "frame " << i << " (" << kinds[i] << ") ends on another picture\nthe sign\n"
          << Draw(sign[i].pixels, sign[i].width, sign[i].height) << "the preview\n"
          << Draw(pc[i].pixels, pc[i].width, pc[i].height);
    }
    // The move that ends the animation is not shown: its last picture shows
    // the picture's rows 40 to 55 (the green bar of row 53 on row 13), and
    // right of the picture the sign is dark.
    const std::vector<uint32_t>& last = sign[2].pixels;
    ASSERT_EQ(last.size(), 80u * 16u);
    EXPECT_EQ(last[13 * 80 + 10], 0x00FF00u);
    EXPECT_EQ(last[13 * 80 + 70], 0u);
    EXPECT_NE(last[0], 0u) << "the picture's left edge";
    // The graphic frame shows its picture item's red corner.
    if (colourMode <= 4) {
      EXPECT_NE(sign[4].pixels[6], 0u) << kinds[4];
    }
  }
}

}  // namespace
