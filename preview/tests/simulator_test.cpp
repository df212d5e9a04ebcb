#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "model/animation.h"
#include "model/image_format.h"
#include "model/tests/back_logo_fill.h"
#include "model/tests/temp_folder.h"
#include "preview/simulator_form.h"
#include "preview/tests/simulator_fixture.h"

TEST(StepTables, IntervalsAndClamping) {
    const int32_t expected[] = {8, 16, 25, 33, 41, 50, 58, 66, 76, 83};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(StepInterval(i), expected[i]) << i;
    EXPECT_EQ(StepInterval(12), 83);  // typed by hand: the slowest
    EXPECT_EQ(BackLogoInterval(0), 8);
    EXPECT_EQ(BackLogoInterval(59), 500);
    EXPECT_EQ(BackLogoInterval(60), 1000);
    EXPECT_EQ(BackLogoInterval(69), 10000);
    EXPECT_EQ(BackLogoInterval(200), 10000);
}

TEST(LedGrid, DrawnFromScaleFourRoundedFromEight) {
    struct Case {
        int xs, ys;
        bool drawn;
    } cases[] = {{1, 1, false}, {3, 3, false}, {4, 4, true}, {6, 4, true}, {8, 8, true}};
    for (const Case& c : cases) {
        QImage image(8 * c.xs, 4 * c.ys, QImage::Format_RGB32);
        image.fill(Qt::white);
        DrawLedGrid(image, c.xs, c.ys);
        const bool black = image.pixel(c.xs, c.ys) == qRgb(0, 0, 0);
        EXPECT_EQ(black, c.drawn) << c.xs << "x" << c.ys;
        // Between the marks the picture stays.
        EXPECT_EQ(image.pixel(c.xs + c.xs / 2, c.ys + c.ys / 2), qRgb(255, 255, 255));
    }
    // Rounded marks leave the far corner of a large mark open.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawLedGrid(image, 16, 16);
    EXPECT_EQ(image.pixel(16, 16), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
}

TEST(LedGrid, RoundedMarksHaveCornersAQuarterOfTheScaleAcross) {
    // At scale 16 a mark is 8 x 8 pixels; its corners are quarters of a
    // 4 x 4 ellipse (radius 2), so the mark is a square with its corners
    // cut, not a circle of radius 4 (which covers about 50 pixels).
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    DrawLedGrid(image, 16, 16);
    int black = 0;
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) black += image.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GE(black, 58);
    EXPECT_LE(black, 62);
    // Along an edge the mark is straight one pixel from the corner.
    for (const QPoint p : {QPoint(13, 12), QPoint(12, 13), QPoint(18, 12), QPoint(19, 18)})
        EXPECT_EQ(image.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixel(12, 12), qRgb(255, 255, 255));
}

TEST_F(SimulatorTest, PausesWaitTheirTime) {
    struct Case {
        const char* codes;
        char letter;
        int64_t ms;
    } cases[] = {{"w30", 'w', 30000}, {"S5", 'S', 500}, {"tp2", 'p', 120000}, {"Tw2", 'w', 2000}};
    for (const Case& c : cases) {
        records.clear();
        const uint64_t start = now;
        PlayLine("AB", c.codes);
        const TEffectRecord* r = Find(c.letter);
        ASSERT_NE(r, nullptr) << c.codes;
        const uint64_t from = r == &records.front() ? start : (r - 1)->endTime;
        const int64_t took = static_cast<int64_t>(r->endTime - from);
        EXPECT_GE(took, c.ms) << c.codes;
        EXPECT_LE(took, c.ms + 10) << c.codes;
    }
}

TEST_F(SimulatorTest, StepCountsOfRotationsAndZooms) {
    struct Case {
        char letter;
        int64_t steps;
    } cases[] = {{'R', 84}, {'V', 28}, {'Z', 20}, {'X', 20}, {'Y', 20}, {'C', 20}};
    for (const Case& c : cases) {
        records.clear();
        stepMark = engine.StepCount;
        PlayLine("AB", std::string(1, c.letter) + "0");
        const TEffectRecord* r = Find(c.letter);
        ASSERT_NE(r, nullptr) << c.letter;
        EXPECT_EQ(r->steps, c.steps) << c.letter;
    }
}

TEST_F(SimulatorTest, FadesStepBySpeed) {
    struct Case {
        const char* codes;
        int64_t steps;
    } cases[] = {{"&D1", 64}, {"&D2", 128}, {"&D0", 64}, {"&D", 64}, {"&D3", 256}, {"&D9", 256}};
    for (const Case& c : cases) {
        records.clear();
        stepMark = engine.StepCount;
        PlayLine("AB", c.codes);
        const TEffectRecord* r = Find('D', true);
        ASSERT_NE(r, nullptr) << c.codes;
        EXPECT_EQ(r->steps, c.steps) << c.codes;
    }
    // Fading out ends with an empty area.
    records.clear();
    PlayLine("AB", "Z0&d1");
    ASSERT_NE(Find('d', true), nullptr);
    EXPECT_TRUE(Empty(Find('d', true)->screen, TRect{0, 0, 32, 16}));
}

TEST_F(SimulatorTest, ExitLettersLeaveTheAreaEmpty) {
    for (char letter : std::string("tiudqzxyfhknse")) {
        records.clear();
        PlayLine("ABC", std::string("Z0") + letter + "0");
        const TEffectRecord* z = Find('Z');
        const TEffectRecord* r = Find(letter);
        ASSERT_NE(z, nullptr);
        ASSERT_NE(r, nullptr) << letter;
        EXPECT_FALSE(Empty(z->screen, TRect{0, 8, 32, 16})) << "nothing shown before " << letter;
        EXPECT_TRUE(Empty(r->screen, TRect{0, 8, 32, 16})) << letter;
        EXPECT_FALSE(engine.StopFlag) << letter << " did not end";
    }
}

TEST_F(SimulatorTest, EntryLettersEndWithThePictureShown) {
    for (char letter : std::string("TIUDQFHZXYCRVEOKPLNWB")) {
        records.clear();
        PlayLine("ABC", std::string(1, letter) + "0");
        const TEffectRecord* r = Find(letter);
        ASSERT_NE(r, nullptr) << letter;
        EXPECT_FALSE(engine.StopFlag) << letter << " did not end";
        if (letter != 'L' && letter != 'B') {
            EXPECT_FALSE(Empty(r->screen, TRect{0, 8, 32, 16})) << letter;
        }
    }
}

TEST_F(SimulatorTest, LongLineTravelsToItsEndAndOutFromThere) {
    // 12 characters of font 1 are wider than the 32-column sign.
    const std::string text = "ABCDEFGHIJKL";
    std::vector<JBitmap> shown;
    engine.Hooks().present = [&](const JBitmap&) {
        JBitmap copy;
        copy.Assign(engine.ScreenLayer);
        shown.push_back(copy);
    };
    PlayLine(text, "Tt");
    // "Tt" is the straight marquee; play T and t apart with a hold between.
    records.clear();
    shown.clear();
    PlayLine(text, "TS1t");
    const TEffectRecord* T = Find('T');
    ASSERT_NE(T, nullptr);
    ASSERT_GT(engine.LinePicture.Width(), 0);
    // Render the line again the way the group did to compare columns.
    ELineImage* image = LineImage(0);
    ASSERT_NE(image, nullptr);
    EWorkBuffer expectedGrid;
    for (size_t i = 0; i < text.size(); ++i) expectedGrid.cells[0][i] = Char(static_cast<uint8_t>(text[i]));
    expectedGrid.count[0] = static_cast<int32_t>(text.size());
    image->SetGrid(&expectedGrid);
    image->SetHeight(8);
    JBitmap a, b;
    image->RenderToJBitmaps(a, b, 0, static_cast<int32_t>(text.size()) - 1);
    image->SetGrid(&grid);
    const int32_t Lw = a.Width();
    ASSERT_GT(Lw, 32);
    auto showsTail = [&](const JBitmap& screen) {
        for (int32_t y = 0; y < 8; ++y)
            for (int32_t x = 0; x < 32; ++x)
                if (screen.GetPixel(x, 8 + y) != a.GetPixel(Lw - 32 + x, y)) return false;
        return true;
    };
    EXPECT_TRUE(showsTail(T->screen));
    // The first picture of 't' is the one the travel and the hold left.
    const TEffectRecord* S = Find('S');
    ASSERT_NE(S, nullptr);
    EXPECT_TRUE(showsTail(S->screen));
    const TEffectRecord* t = Find('t');
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(Empty(t->screen, TRect{0, 8, 32, 16}));
}

TEST_F(SimulatorTest, AutoOutPicksOnlyExitLetters) {
    std::multiset<char> picks;
    for (seed = 0; seed < 260; ++seed) {
        records.clear();
        PlayLine("AB", "Z0a0");
        ASSERT_GE(records.size(), 3u);
        // The inner letter is recorded before the 'a' itself.
        const TEffectRecord& inner = records[records.size() - 2];
        EXPECT_EQ(records.back().letter, 'a');
        picks.insert(inner.letter);
    }
    const std::string allowed = "tiudfnzxyknes";
    for (char c : picks) EXPECT_NE(allowed.find(c), std::string::npos) << c;
    EXPECT_EQ(picks.count('h'), 0u);
    EXPECT_GT(picks.count('n'), picks.count('t'));
}

TEST_F(SimulatorTest, WorkBufferUnchangedAfterPreview) {
    grid.cells[1][0] = Char('Q');
    grid.count[1] = 1;
    grid.SetFunctionString(1, "I3w2");
    grid.currentLine = 1;
    grid.selection.endLine = 1;
    LineImage(0)->SetHeight(8);
    const EWorkBuffer before = grid;
    EFrame& f = AddFrame({{"AB", "&R1&F0"}, {"CD", "Q0q0"}});
    engine.PlayFrame(f);
    EXPECT_EQ(grid.cells, before.cells);
    EXPECT_EQ(grid.functions, before.functions);
    EXPECT_EQ(grid.count, before.count);
    EXPECT_EQ(grid.currentLine, 1);
    EXPECT_EQ(grid.selection.endLine, 1);
    EXPECT_EQ(grid.currentFrame, before.currentFrame);
    EXPECT_EQ(LineImage(0)->Height(), 8);
    EXPECT_EQ(engine.Playing, 0);
}

TEST_F(SimulatorTest, AnimationLoopHoldsUntilTheLastBackLogoPicture) {
    FillBackLogos(MessageDocument().backLogos, {5});
    EFrame& f = AddFrame({{"AB", "&a"}});
    f.backLogo = 0;
    f.firstPicture = 0;
    f.lastPicture = 4;
    f.logoSpeed = 59;  // 500 ms a picture
    std::vector<int32_t> pictures;
    engine.Hooks().present = [&](const JBitmap&) {
        if (pictures.empty() || pictures.back() != engine.BackLogoPicture) pictures.push_back(engine.BackLogoPicture);
    };
    engine.PlayFrame(f);
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.front(), 0);
    EXPECT_EQ(*std::max_element(pictures.begin(), pictures.end()), 4);
    EXPECT_EQ(pictures.back(), 4) << "holds until the fifth picture";
    const TEffectRecord* a = Find('a', true);
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->endTime - 1000, 5u * 500u);
    EXPECT_LE(a->endTime - 1000, 5u * 500u + 20u);
}

TEST_F(SimulatorTest, SmallAreasEndEveryEffect) {
    ProgramData().RowHeight = 7;
    MakeSignFont();
    for (const char* codes : {"N0", "n0", "L0", "s0", "Z0s0", "T99", "&D9", "&d9"}) {
        records.clear();
        pumps = 0;
        pumpLimit = 2000000;
        EFrame& f = AddFrame({{"AB", codes}});
        f.fixedOffset = 26;  // six columns left to play in
        engine.PlayFrame(f);
        EXPECT_FALSE(engine.StopFlag) << codes << " did not end";
    }
}

TEST_F(SimulatorTest, FixedOffsetKeepsTheColumnsLeftOfIt) {
    EFrame& first = AddFrame({{"ABCDE", "Z0"}});
    engine.PlayFrame(first);
    JBitmap before;
    before.Assign(engine.ScreenLayer);
    EFrame& second = AddFrame({{"X", "e0"}});
    second.fixedOffset = 10;
    records.clear();
    engine.PlayFrame(second);
    // 'e' clears the whole sign, the fixed part included.
    EXPECT_TRUE(Empty(Find('e')->screen, TRect{0, 0, 32, 16}));
    EFrame& third = AddFrame({{"X", "Z0"}});
    third.fixedOffset = 10;
    engine.PlayFrame(first);
    before.Assign(engine.ScreenLayer);
    records.clear();
    engine.PlayFrame(third);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 10; ++x) ASSERT_EQ(records.back().screen.GetPixel(x, y), before.GetPixel(x, y));
}

TEST_F(SimulatorTest, DispatcherReadsCodes) {
    struct Case {
        const char* codes;
        const char* letters;  // recorded in order ('<' is the marquee)
    } cases[] = {
        {"T0t0", "<"},          // travel in and straight on out
        {"T", "T"},             // travel in, no hold
        {"3w", ""},             // begins with a digit: nothing
        {"T0&", "T"},           // a lone '&' ends the string
        {"!w1", "!w"},          // a letter without a routine still counts
        {"", "w"},              // a line with cells holds one second
    };
    for (const Case& c : cases) {
        records.clear();
        PlayLine("AB", c.codes);
        std::string got;
        for (const TEffectRecord& r : records) got += r.letter;
        EXPECT_EQ(got, c.letters) << '"' << c.codes << '"';
    }
    // A pause after an exit letter is a plain wait; after '!' it holds.
    records.clear();
    int64_t presents = 0;
    engine.Hooks().present = [&](const JBitmap&) { ++presents; };
    PlayLine("AB", "!w1");
    EXPECT_GT(presents, 100);
    presents = 0;
    PlayLine("AB", "t0w1");
    const int64_t afterExit = presents;
    presents = 0;
    PlayLine("AB", "t0");
    EXPECT_EQ(afterExit, presents) << "the wait after 't' presents nothing";
}

TEST_F(SimulatorTest, GlobalModeAndSkippedFrames) {
    EFrame& call = AddFrame({{"AB", "w1"}});
    call.type = kFrameCall;
    engine.PlayFrame(call);
    EXPECT_TRUE(records.empty());
    // An animation frame whose animation cannot be had ends at once.
    EFrame& animation = AddFrame({{"A", "w1"}});
    animation.type = kFrameAnimation;
    const uint64_t before = now;
    engine.PlayFrame(animation);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(now, before);
    // An empty text frame with a back logo holds it: one second, then a cycle.
    FillBackLogos(MessageDocument().backLogos, {1});
    EFrame& empty = AddFrame({});
    empty.backLogo = 0;
    engine.PlayFrame(empty);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].letter, 'w');
    EXPECT_EQ(records[1].letter, 'a');
    EXPECT_TRUE(records[1].special);
    records.clear();
    EFrame& global = AddFrame({{"AB", ""}, {"CDEF", "Z0"}}, true, kFrameModeGlobal);
    engine.PlayFrame(global);
    ASSERT_NE(Find('Z'), nullptr);
    // Both lines are shown over the whole sign.
    EXPECT_FALSE(Empty(Find('Z')->screen, TRect{0, 0, 32, 8}));
    EXPECT_FALSE(Empty(Find('Z')->screen, TRect{0, 8, 32, 16}));
}

TEST_F(SimulatorTest, AnAnimationFrameShowsSignPicturesDarkAroundItsPictureForItsTime) {
    // Two 16 x 16 red pictures standing at the left of the 32 x 16 sign,
    // speed 10 (20 ms), then one second of hold.
    TTempFolder dir;
    std::vector<TImagePicture> pictures(2);
    for (TImagePicture& p : pictures) {
        p.name = "RED";
        p.width = 16;
        p.height = 16;
        p.values.assign(256, 0x0000FF);
    }
    TMemoryStream s;
    WriteImageFile(s, kImageTrueColour, pictures);
    auto animation = std::make_unique<ANIMA>();
    CAN step;
    step.path = dir.Write("RED.CXT", s.Bytes());
    step.firstPicture = 1;
    step.lastPicture = 2;
    step.transparent = 0xFFFF;
    animation->AddStep(step);
    animation->speed = 10;
    animation->wait = 1;
    const int slot = MessageDocument().animations.Add(std::move(animation));
    EFrame& frame = AddFrame({{"A", ""}});
    frame.type = kFrameAnimation;
    frame.message.SetTexts({231, static_cast<uint8_t>(slot), 1, 10, 10, 13}, {13});
    std::vector<JBitmap> shown;
    engine.Hooks().present = [&shown](const JBitmap& p) { shown.push_back(p); };
    const uint64_t start = now;
    engine.PlayFrame(frame);
    ASSERT_FALSE(shown.empty());
    for (const JBitmap& p : shown) {
        ASSERT_EQ(p.Width(), 32);
        ASSERT_EQ(p.Height(), 16);
        EXPECT_EQ(p.GetPixel(3, 3), 0x0000FFu);
        EXPECT_EQ(p.GetPixel(20, 3), 0u) << "right of the picture the sign is dark";
    }
    // Two pictures one move apart, the move back to the first ends the
    // play, then the hold.
    EXPECT_GE(now - start, 40u + 1000u);
    EXPECT_LE(now - start, 40u + 1000u + 5u);
    // A repeat count of 0 plays nothing and only holds.
    MessageDocument().animations.Items(slot)->repeat = 0;
    shown.clear();
    const uint64_t again = now;
    engine.PlayFrame(frame);
    EXPECT_TRUE(shown.empty());
    EXPECT_GE(now - again, 1000u);
    EXPECT_LE(now - again, 1002u);
}

TEST_F(SimulatorTest, StopEndsTheWholeList) {
    AddFrame({{"AB", "w30"}});
    AddFrame({{"CD", "w30"}});
    pumpLimit = 1000;
    engine.PlayAllFrames();
    EXPECT_TRUE(engine.StopFlag);
    EXPECT_LT(now, 1000u + 2000u);
    EXPECT_EQ(engine.Playing, 0);
}

TEST_F(SimulatorTest, RainbowRecoloursForItsTimeAndColoursReturn) {
    EFrame& f = AddFrame({{"AB", "Z0&R5w1"}});
    // The text is red; the rainbow shows it white-based in moving colours.
    EWorkBuffer text;
    text.cells[0][0] = Char('A', 0x0000FF);
    text.cells[0][1] = Char('B', 0x0000FF);
    text.count[0] = 2;
    text.SetFunctionString(0, "Z0&R5w1");
    f.message.FromWorkBuffer(text);
    std::set<uint32_t> coloursDuringRainbow;
    bool inRainbow = false;
    engine.Hooks().present = [&](const JBitmap& p) {
        if (!inRainbow) return;
        for (int32_t y = 8; y < 16; ++y)
            for (int32_t x = 0; x < 32; ++x) coloursDuringRainbow.insert(p.GetPixel(x, y));
    };
    auto done = engine.Hooks().effectDone;
    engine.Hooks().effectDone = [&](char letter, bool special, const JBitmap& p) {
        done(letter, special, p);
        inRainbow = letter == 'Z' && !special;
    };
    engine.PlayFrame(f);
    const TEffectRecord* z = Find('Z');
    const TEffectRecord* r = Find('R', true);
    ASSERT_NE(z, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->endTime - z->endTime, 5000u);
    EXPECT_LE(r->endTime - z->endTime, 5100u);
    EXPECT_GT(coloursDuringRainbow.size(), 3u) << "moving colours";
    EXPECT_EQ(coloursDuringRainbow.count(0x0000FF), 0u) << "red text is not shown as red";
    // The hold after it shows the text's own colours again.
    bool red = false;
    const TEffectRecord* w = Find('w');
    ASSERT_NE(w, nullptr);
    for (int32_t x = 0; x < 32; ++x)
        for (int32_t y = 8; y < 16; ++y) red = red || w->screen.GetPixel(x, y) == 0x0000FF;
    EXPECT_TRUE(red);
    // The grid comes back with the text's own colours.
    EXPECT_EQ(grid.count[0], 0);
}

TEST_F(SimulatorTest, FillInColoursFromTheLeft) {
    EWorkBuffer text;
    text.cells[0][0] = Char('A', 0x0000FF);
    text.cells[0][1] = Char('B', 0x0000FF);
    text.count[0] = 2;
    text.SetFunctionString(0, "&F0");
    EFrame& f = AddFrame({{"", ""}});
    f.message.FromWorkBuffer(text);
    std::vector<int32_t> redColumns;
    engine.Hooks().present = [&](const JBitmap& p) {
        int32_t right = -1;
        for (int32_t x = 0; x < 32; ++x)
            for (int32_t y = 8; y < 16; ++y)
                if (p.GetPixel(x, y) == 0x0000FF) right = std::max(right, x);
        redColumns.push_back(right);
    };
    engine.PlayFrame(f);
    ASSERT_GT(redColumns.size(), 2u);
    EXPECT_EQ(redColumns.front(), -1) << "all white at first";
    EXPECT_TRUE(std::is_sorted(redColumns.begin(), redColumns.end()));
    EXPECT_GT(redColumns.back(), 0);
}

TEST_F(SimulatorTest, AnimationLoopOnlyInTheBottomGroup) {
    EFrame& f = AddFrame({{"AB", "w0"}, {"CD", "&a3"}});
    engine.PlayFrame(f);
    const TEffectRecord* a = Find('a', true);
    ASSERT_NE(a, nullptr);
    const TEffectRecord* w = Find('w');
    ASSERT_NE(w, nullptr);
    EXPECT_LT(a->endTime, w->endTime);
    EXPECT_LE(a->endTime - 1000, 5u) << "nothing is held in an upper group";
}

TEST_F(SimulatorTest, GlobalTravelInMovesEachGroupAndThenHoldsAll) {
    EFrame& global = AddFrame({{"AB", ""}, {"CDEF", "T0w1"}}, true, kFrameModeGlobal);
    engine.PlayFrame(global);
    std::string letters;
    for (const TEffectRecord& r : records) letters += r.letter;
    // Each group travels in by itself, then the hold shows the whole sign.
    EXPECT_EQ(letters, "TTw");
    const TEffectRecord* w = Find('w');
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Empty(w->screen, TRect{0, 0, 32, 8}));
    EXPECT_FALSE(Empty(w->screen, TRect{0, 8, 32, 16}));
    // The play area is the whole sign again.
    EXPECT_EQ(engine.AreaHeight, 16);
}

TEST_F(SimulatorTest, PitchBringsTheCentredLineCharacterByCharacter) {
    EFrame& f = AddFrame({{"AB", "P0"}});
    std::vector<std::vector<bool>> shown;  // lit pixels of the bottom group, per picture
    int32_t firstWidth = 0;
    engine.Hooks().present = [&](const JBitmap& p) {
        if (shown.empty()) firstWidth = LineImage(0)->CellWidth(0);
        std::vector<bool> lit;
        for (int32_t y = 8; y < 16; ++y)
            for (int32_t x = 0; x < 32; ++x) lit.push_back(p.GetPixel(x, y) != 0);
        shown.push_back(lit);
    };
    engine.PlayFrame(f);
    ASSERT_FALSE(shown.empty());
    // The first piece is the first character, landing where the centred
    // line has it: a picture shows that character alone in its place.
    std::vector<bool> firstAlone = shown.back();
    int32_t left = 32;
    for (int32_t x = 0; x < 32; ++x)
        for (int32_t y = 0; y < 8; ++y)
            if (firstAlone[static_cast<size_t>(y * 32 + x)]) left = std::min(left, x);
    ASSERT_LT(left, 32);
    ASSERT_GT(firstWidth, 0);
    const int32_t end = left + firstWidth;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = end; x < 32; ++x) firstAlone[static_cast<size_t>(y * 32 + x)] = false;
    EXPECT_NE(std::find(shown.begin(), shown.end(), firstAlone), shown.end());
}
