// Message files written by the PC model's own code (the composer's message
// file writer), loaded by the player's own loader (run as the separate
// program player_message_dump): the player builds the same frames, items,
// background data, animations, back logos and external-font list as the
// PC reads back from the file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "base/stream.h"
#include "model/ext_fonts.h"
#include "model/image_format.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/palettes.h"
#include "model/program_data.h"

namespace {

// Runs the command through the shell and collects only its standard output until the pipe ends. If
// popen fails the result is empty, and pclose's exit status is dropped, so a failing dump shows up
// only as missing records.
std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// Writes two uppercase hex digits per byte, e.g. {0x0A, 0xFF} gives "0AFF". An empty input gives
// "-" so that a field of a space-separated record never vanishes and shifts the fields after it. b
// holds the two digits and the terminator.
std::string Hex(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return "-";
  std::string s;
  char b[3];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, "%02X", v);
    s += b;
  }
  return s;
}
// Hexes the text's bytes as they stand, e.g. "AB" gives "4142".
std::string Hex(const std::string& text) { return Hex(std::vector<uint8_t>(text.begin(), text.end())); }

// Each test gets a fresh temporary folder with the sign's fonts in it. The global program data and
// the message document are changed for the test and put back in TearDown.
class MessageCrossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/interop_messages_XXXXXX";
    folder_ = mkdtemp(pattern);
    // Copies the whole global settings before they are changed, so TearDown can restore them for
    // later tests.
    saved_ = ProgramData();
    // A 96-column sign of 2 lines of 8 rows. PlayerReads passes the same "96 2" to the dump and
    // the block check expects 96 * 16, so all three must change together.
    ProgramData().SignWidth = 96;
    ProgramData().SignLines = 2;
    ProgramData().RowHeight = 8;
    ProgramData().SignColorMode = 4;
    ProgramData().SevenRowSign = false;
    MessageDocument().Clear();
    // Swallows every report, so loading and saving show no messages during the test.
    SetReportHandler([](const std::string&, const std::string&, TReportIcon) {});
    // The sign's built-in fonts, and one of them as an external font.
    std::filesystem::create_directories(folder_ + "/ExtFont");
    for (const auto& e : std::filesystem::directory_iterator(SIGN_FONT_DIR))
      if (e.path().extension() == ".PTN") std::filesystem::copy_file(e.path(), folder_ + "/" + e.path().filename().string());
    // Runs after the loop because it copies FONT2.PTN out of the folder the loop filled.
    std::filesystem::copy_file(folder_ + "/FONT2.PTN", folder_ + "/ExtFont/BIG.PTN");
  }
  void TearDown() override {
    // extFonts may still point at an ExtFontManager on a test's stack, so it is cleared before the
    // document is reset.
    MessageDocument().extFonts = nullptr;
    MessageDocument().Clear();
    ProgramData() = saved_;
    SetReportHandler(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The player's dump of a file of the folder, by record kind.
  std::multimap<std::string, std::string> PlayerReads(const std::string& name) {
    // The dump takes the folder, the file name and the sign's width and lines. Each line it prints
    // is a record kind, a space, then the record's fields.
    std::istringstream out(RunCommand(std::string(PLAYER_MESSAGE_DUMP) + " " + folder_ + " " + name + " 96 2"));
    std::multimap<std::string, std::string> records;
    std::string line;
    while (std::getline(out, line)) {
      const size_t space = line.find(' ');
      // A line with no space becomes a kind with an empty value, e.g. "result 0" gives ("result",
      // "0") and "end" gives ("end", "").
      records.emplace(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    }
    return records;
  }
  static std::vector<std::string> All(const std::multimap<std::string, std::string>& r, const std::string& kind) {
    std::vector<std::string> v;
    // A multimap keeps equal keys in insertion order, so records of one kind come back in the
    // dump's order, which every comparison depends on.
    for (auto it = r.lower_bound(kind); it != r.upper_bound(kind); ++it) v.push_back(it->second);
    return v;
  }

  // A text frame of the document holding the text on its top line.
  void AddTextFrame(const std::string& text, uint8_t type = kFrameText) {
    // The frame is sized from the current global sign settings.
    auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
    std::vector<uint8_t> code(text.begin(), text.end());
    // The text is followed by the bytes 10, 10, 13, the same tail the animation frame's code ends
    // with below.
    for (uint8_t c : {10, 10, 13}) code.push_back(c);
    frame->message.SetTexts(code, {'a', 'W', 13});
    frame->type = type;
    MessageDocument().frames.push_back(std::move(frame));
  }

  // What the PC reads of the file, in the dump's words.
  std::vector<std::string> PcFrames(const std::string& path) {
    // Clearing first makes the loaded file the only content of the document. The later checks of
    // items and background data read these loaded frames, not the ones the test built.
    MessageDocument().Clear();
    TLinkSettings link;
    EXPECT_TRUE(LoadMessageFile(path, link));
    EXPECT_EQ(ProgramData().MessageFileErrors, "");
    std::vector<std::string> frames;
    for (const auto& f : MessageDocument().frames) {
      const auto splits = f->GetLineSplits();
      std::ostringstream s;
      // The fields and their order must match the dump's "frame" record. Line splits and the two
      // codes are hexed, so empty ones read "-".
      s << int(f->type) << ' ' << int(f->mode) << ' ' << f->fixedOffset << ' '
        << Hex(std::vector<uint8_t>(splits.begin(), splits.end())) << ' ' << int(f->logoPosition) << ' '
        << int(f->logoSpeed) << ' ' << f->backColor << ' ' << f->backLogo << ' ' << f->firstPicture << ' '
        << f->lastPicture << ' ' << Hex(f->message.SignCode()) << ' ' << Hex(f->message.FunctionText());
      frames.push_back(s.str());
    }
    return frames;
  }

  std::string folder_;
  TProgramData saved_;
};

TEST_F(MessageCrossTest, EveryKindOfFrameLoadsOnThePlayerAsOnThePc) {
  EMessageDocument& doc = MessageDocument();
  // Back logos: a picture file of two pictures and a video.
  const TImagePicture a{"A", 3, 2, {0, 1, 2, 3, 2, 1}}, b{"B", 2, 1, {3, 0}};
  {
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2, {a, b});
    std::ofstream(folder_ + "/BACK.CX4", std::ios::binary)
        .write(reinterpret_cast<const char*>(s.Bytes().data()), static_cast<std::streamsize>(s.Bytes().size()));
  }
  // AddFile returns the entry's index; 0 and 1 are the numbers the frames' backLogo fields use
  // below.
  ASSERT_EQ(doc.backLogos.AddFile(folder_ + "/BACK.CX4"), 0);
  ASSERT_EQ(doc.backLogos.AddFile("C:\\VIDEO\\clip.MPG"), 1);

  AddTextFrame("TEXT");
  doc.frames[0]->backLogo = 0;
  doc.frames[0]->firstPicture = 0;
  doc.frames[0]->lastPicture = 1;
  doc.frames[0]->logoPosition = 4;
  doc.frames[0]->logoSpeed = 3;
  AddTextFrame("FIX", kFrameFixed);
  AddTextFrame("AFTER", kFrameFixedEnd);
  doc.frames[2]->fixedOffset = 19;
  doc.frames[2]->mode = kFrameModeGlobal;
  doc.frames[2]->backLogo = 1;

  auto own = std::make_unique<ANIMA>();
  CAN step;
  step.path = "C:\\ANI\\RUN.CX4";
  step.firstPicture = 1;
  step.lastPicture = 2;
  step.startX = 4;
  own->AddStep(step);
  own->speed = 7;
  doc.animations.Add(std::move(own));
  auto external = std::make_unique<ANIMA>();
  external->tag = kAnimaExternalTag;
  external->fileName = "MOVE.ANI";
  doc.animations.Add(std::move(external));
  auto animation = std::make_unique<EFrame>(96, 2);
  animation->type = kFrameAnimation;
  animation->message.SetTexts({231, 0, 1, 10, 10, 13}, {13});
  doc.frames.push_back(std::move(animation));

  auto call = std::make_unique<EFrame>(96, 2);
  // The call frame's contents come from MakeCallFrame alone; the test checks only that it
  // succeeds.
  ASSERT_TRUE(call->MakeCallFrame("SUB1", 2, doc.subFiles));
  doc.frames.push_back(std::move(call));

  auto graphic = std::make_unique<EFrame>(96, 2);
  ASSERT_TRUE(graphic->MakeGraphicFrame());
  auto item = std::make_unique<GTextItem>();
  item->text = "SALE";
  item->alignment = 2;
  item->x = 5;
  item->UpdateBitmap();
  graphic->items->Add(std::move(item));
  // The logo item shows picture 1 of BACK.CX4; the item record's last field expects this 1.
  graphic->items->Add(std::make_unique<GLogoItem>(folder_ + "/BACK.CX4", 1));
  doc.frames.push_back(std::move(graphic));

  auto back = std::make_unique<EFrame>(96, 2);
  back->MakeBackgroundFrame(true);
  back->background->Text = "BACK";
  back->backColor = 0x00FF00;
  doc.frames.push_back(std::move(back));

  ExtFontManager fonts(folder_ + "/ExtFont/", ExtFontItem{}, folder_ + "/");
  ASSERT_GT(fonts.AddFont("BIG.PTN"), 0);
  doc.extFonts = &fonts;

  TLinkSettings link;
  // Both files are written from the one document, so their dumps must both equal what the PC reads
  // back.
  for (const char* name : {"all.S8B", "all.Z8B"}) SaveMessageFile(folder_ + "/" + name, link);
  doc.extFonts = nullptr;

  for (const char* name : {"all.S8B", "all.Z8B"}) {
    auto seen = PlayerReads(name);
    // Exactly one result record, of value "0", or the remaining checks are meaningless.
    ASSERT_EQ(All(seen, "result"), std::vector<std::string>{"0"}) << name;
    const std::vector<std::string> pc = PcFrames(folder_ + "/" + name);
    // Seven frames in building order: text, fixed, fixed end, animation, call, graphic,
    // background. The graphic and background frames are therefore indexes 5 and 6 below.
    ASSERT_EQ(pc.size(), 7u);
    EXPECT_EQ(All(seen, "frame"), pc) << name;

    // The graphic frame's items and picture, the background frame's data.
    const auto& frames = MessageDocument().frames;
    const auto* text = dynamic_cast<const GTextItem*>(frames[5]->items->Items(0));
    const auto* logo = dynamic_cast<const GLogoItem*>(frames[5]->items->Items(1));
    ASSERT_TRUE(text && logo);
    std::ostringstream t, l;
    t << "0 " << text->x << ' ' << text->y << ' ' << text->width << ' ' << text->height << ' ' << Hex(text->text)
      << " 2";
    l << "1 " << logo->x << ' ' << logo->y << ' ' << logo->width << ' ' << logo->height << ' ' << Hex(logo->fileName)
      << " 1";
    EXPECT_EQ(All(seen, "item"), (std::vector<std::string>{t.str(), l.str()}));
    // One block of 96 * 16 = 1536, the sign's width times its 2 lines of 8 rows.
    EXPECT_EQ(All(seen, "block"), std::vector<std::string>{std::to_string(96 * 16)});
    const BFrameData& data = *frames[6]->background;
    char first[16];
    const uint32_t px = static_cast<uint32_t>(data.Pixels[0]);
    // Exchanges the lowest and third bytes and keeps the other two, e.g. 0x11223344 gives
    // "11443322".
    std::snprintf(first, sizeof first, "%08X", ((px & 0xFF) << 16) | (px & 0xFF00FF00u) | ((px >> 16) & 0xFF));
    EXPECT_EQ(All(seen, "background"),
              std::vector<std::string>{Hex(data.FontName) + " " + Hex(data.Text) + " " +
                                       std::to_string(data.Pixels.size() * 4) + " " + first});

    EXPECT_EQ(All(seen, "animation"),
              (std::vector<std::string>{"0 F5F5F5F5 1 7 1 -", "1 F6F6F6F6 0 0 1 " + Hex(std::string("MOVE.ANI"))}));
    EXPECT_EQ(All(seen, "backlogo"),
              (std::vector<std::string>{"0 " + Hex(folder_ + "/BACK.CX4") + " 4 2",
                                        "1 " + Hex(std::string("C:\\VIDEO\\clip.MPG")) + " 240 0"}));
    // The pictures: the index bytes the PC packed, in the colours of the
    // PC's own 16-entry .CX4 table, red and blue exchanged.
    std::vector<const BFrameBackLogo*> packed;
    // Fills packed with the pictures of back logo entry 0, the two pictures a and b.
    MessageDocument().backLogos.GetEntryPictures(0, packed);
    ASSERT_EQ(packed.size(), 2u);
    std::vector<std::string> expected;
    for (size_t n = 0; n < packed.size(); ++n) {
      const BFrameBackLogo& p = *packed[n];
      std::vector<uint8_t> index(static_cast<size_t>(p.width) * p.height);
      uLongf size = static_cast<uLongf>(index.size());
      // Each picture's data is zlib-compressed, one index byte per pixel; picture a (3 by 2)
      // unpacks to 6 bytes.
      ASSERT_EQ(uncompress(index.data(), &size, p.data.data(), static_cast<uLong>(p.data.size())), Z_OK);
      std::string line = "0 " + std::to_string(n) + " " + std::to_string(p.width) + " " + std::to_string(p.height);
      for (uint8_t i : index) {
        ASSERT_LT(i, 16) << "the PC packs two-plane pictures into indexes of the .CX4 table";
        const TColor c = PaletteCX4()[i];
        char hex[8];
        // The colour's lowest and third bytes are exchanged before printing, e.g. 0x0000FF prints
        // as "FF0000".
        std::snprintf(hex, sizeof hex, "%06X", (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF));
        line += std::string(" ") + hex;
      }
      expected.push_back(line);
    }
    EXPECT_EQ(All(seen, "picture"), expected);
    EXPECT_EQ(All(seen, "extfonts"), std::vector<std::string>{"2"});
  }
}

}  // namespace
