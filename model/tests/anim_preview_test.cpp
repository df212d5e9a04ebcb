/*
 * Tests TAnimPreview with a FakeTimer that the test fires by hand, so each tick runs at once and
 * positions, pictures and the finish callback can be checked after every step. Picture files are
 * written as .CX4 files into a temporary folder and steps are built by Step. The tests cover the
 * speed-to-interval mapping, moves and their end, picture cycling, pixel scaling, padding of
 * smaller pictures, the transparent colour, Stop, and animations read from a .zan file.
 */
#include "model/anim_preview.h"
#include "base/report.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "model/image_format.h"
#include "model/logo_file.h"
#include "model/program_data.h"
#include "sign_geometry.h"
#include "temp_folder.h"

namespace {

// Keeps the interval and callback that Start is given; Fire calls the callback only while running,
// so loops can fire until the preview stops the timer itself.
class FakeTimer : public TAnimTimer {
public:
    void Start(uint32_t intervalMs, std::function<void()> onTick) override {
        interval = intervalMs;
        tick = std::move(onTick);
        running = true;
    }
    void Stop() override { running = false; }
    void Fire() {
        if (running) tick();
    }
    uint32_t interval = 0;
    bool running = false;
    std::function<void()> tick;
};

// A .CX4 file with one picture per size, each pixel of plane value v.
std::string WriteCx4(const TTempFolder& dir, const std::string& name, std::vector<std::pair<int, int>> sizes,
                     uint32_t v) {
    // Each picture is filled with the same plane value and named P0, P1, ... in file order.
    std::vector<TImagePicture> list;
    for (auto [w, h] : sizes) {
        TImagePicture p;
        p.name = "P" + std::to_string(list.size());
        p.width = static_cast<uint16_t>(w);
        p.height = static_cast<uint16_t>(h);
        p.values.assign(static_cast<size_t>(w) * h, v);
        list.push_back(p);
    }
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, list);
    return dir.Write(name, s.Bytes());
}

// Builds a step showing pictures first..last while moving from (x0, y0) to (x1, y1) by h per tick;
// transparent 0xFFFF, as the transparency test shows, lets no colour of the picture through to the
// background.
CAN Step(const std::string& path, int first, int last, int x0, int y0, int x1, int y1, int h) {
    CAN s;
    s.path = path;
    s.firstPicture = static_cast<int16_t>(first);
    s.lastPicture = static_cast<int16_t>(last);
    s.startX = static_cast<int16_t>(x0);
    s.startY = static_cast<int16_t>(y0);
    s.endX = static_cast<int16_t>(x1);
    s.endY = static_cast<int16_t>(y1);
    s.hStep = static_cast<int16_t>(h);
    s.transparent = 0xFFFF;
    return s;
}

JBitmap Filled(int w, int h, TColor c) {
    JBitmap b;
    b.SetSize(w, h);
    b.Fill(c);
    return b;
}

}  // namespace

// The expected values fit 220 - 20 x speed, held at 20 for every speed above 10.
TEST(AnimPreview, SpeedGivesTheInterval) {
    EXPECT_EQ(TAnimPreview::Interval(10), 20u);
    EXPECT_EQ(TAnimPreview::Interval(1), 200u);
    EXPECT_EQ(TAnimPreview::Interval(0), 220u);
    // Beyond the editor's range the sign steps at every frame.
    EXPECT_EQ(TAnimPreview::Interval(11), 20u);
    EXPECT_EQ(TAnimPreview::Interval(12), 20u);
    EXPECT_EQ(TAnimPreview::Interval(32767), 20u);
}

TEST(AnimPreview, StepMovesByItsStepAndStopsAtTheEnd) {
    TSignGeometry sign(32, 1);
    TTempFolder dir;
    const std::string file = WriteCx4(dir, "DOT.CX4", {{1, 1}}, 2);
    ANIMA a;
    a.speed = 10;
    a.AddStep(Step(file, 1, 1, 0, 0, 20, 0, 3));
    FakeTimer timer;
    TAnimPreview preview(timer);
    ASSERT_EQ(preview.SetAnimation(&a), 0);
    ASSERT_EQ(preview.Players().size(), 1u);
    EXPECT_EQ(preview.Players()[0].y, 7);  // bottom row, counted from the top

    JBitmap target = Filled(32, 8, 0);
    int done = -1;
    preview.Play(target, Filled(32, 8, 0), [&](bool finished) { done = finished; });
    EXPECT_EQ(timer.interval, 20u);
    // The x before the first tick is kept, then one after each fire; the 50 bounds the loop should
    // the timer never stop.
    std::vector<int> xs = {preview.Players()[0].x};
    while (timer.running && xs.size() < 50) {
        timer.Fire();
        xs.push_back(preview.Players()[0].x);
    }
    // Steps of 3 from 0 reach 18; the next would reach 21, past the end, so x becomes 20 and that
    // move stops the timer.
    EXPECT_EQ(xs, (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 20}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(preview.Playing());
    // The move to the end finishes the play and is not shown, as on the
    // sign: the red dot stays where it was last shown.
    EXPECT_EQ(target.GetPixel(18, 7), 0x3800FFu);
    EXPECT_EQ(target.GetPixel(20, 7), 0u);
}

TEST(AnimPreview, EachPictureIsShownOnceAndAStepOfNoLengthGoesToItsEnd) {
    TSignGeometry sign(32, 1);
    TTempFolder dir;
    std::vector<TImagePicture> list;
    for (uint32_t v = 1; v <= 3; ++v) {
        TImagePicture p;
        p.name = "P" + std::to_string(v);
        p.width = 1;
        p.height = 1;
        p.values = {v};
        list.push_back(p);
    }
    TMemoryStream s;
    WriteImageFile(s, kImagePlanes2Scrambled, list);
    const std::string file = dir.Write("RUN.CX4", s.Bytes());
    // Standing still: the three pictures one interval apart, then the end.
    ANIMA still;
    still.AddStep(Step(file, 1, 3, 0, 0, 0, 0, 0));
    FakeTimer timer;
    TAnimPreview preview(timer);
    ASSERT_EQ(preview.SetAnimation(&still), 0);
    JBitmap target = Filled(32, 8, 0);
    preview.Play(target, Filled(32, 8, 0), {});
    std::vector<TColor> shown = {target.GetPixel(0, 7)};
    int fires = 0;
    // Play shows picture 1, fires 1 and 2 show pictures 2 and 3, and fire 3 finds no picture left,
    // stops the timer and adds nothing: 3 fires and 3 colours.
    while (timer.running && fires < 10) {
        timer.Fire();
        ++fires;
        if (timer.running) shown.push_back(target.GetPixel(0, 7));
    }
    EXPECT_EQ(fires, 3);
    ASSERT_EQ(shown.size(), 3u);
    // The three pictures have plane values 1, 2 and 3, so each shown colour differs from the
    // others.
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[0], shown[2]);
    // A step of 0 with its end elsewhere jumps there at the first move
    // rather than never ending.
    ANIMA jump;
    jump.AddStep(Step(file, 1, 1, 0, 0, 20, 0, 0));
    // The same preview and timer are reused; SetAnimation and Play start again from the new
    // animation.
    ASSERT_EQ(preview.SetAnimation(&jump), 0);
    preview.Play(target, Filled(32, 8, 0), {});
    timer.Fire();
    EXPECT_EQ(preview.Players()[0].x, 20);
    EXPECT_FALSE(timer.running);
}

TEST(AnimPreview, ShowsThePictureAtTheWindowsPixelScale) {
    // The window hands over a background and a target of its own size: the
    // sign times the pixel scales (4 by default).
    TSignGeometry sign(32, 1);
    ProgramData().PixelScaleX = 4;
    ProgramData().PixelScaleY = 4;
    TTempFolder dir;
    ANIMA a;
    a.viewX2 = 31;
    a.viewY2 = 7;
    a.AddStep(Step(WriteCx4(dir, "DOT.CX4", {{1, 1}}, 2), 1, 1, 0, 0, 20, 0, 10));
    FakeTimer timer;
    TAnimPreview preview(timer);
    ASSERT_EQ(preview.SetAnimation(&a), 0);
    JBitmap target = Filled(128, 32, 0);
    preview.Play(target, Filled(128, 32, 0), {});
    // The dot starts on the bottom row at the left: a 4 x 4 block.
    EXPECT_EQ(target.GetPixel(1, 29), 0x3800FFu);
    EXPECT_EQ(target.GetPixel(3, 31), 0x3800FFu);
    EXPECT_EQ(target.GetPixel(5, 29), 0u);
    EXPECT_EQ(target.GetPixel(1, 25), 0u);
    while (timer.running) timer.Fire();
    // The dot was last shown at x = 10 (the move to 20 ends the play).
    EXPECT_EQ(target.GetPixel(10 * 4 + 2, 7 * 4 + 2), 0x3800FFu);
    // The block where the dot started is no longer lit once the dot has moved on.
    EXPECT_EQ(target.GetPixel(1, 29), 0u);
}

TEST(AnimPreview, SmallerPicturesSitOnWhite) {
    TSignGeometry sign(32, 1);
    TTempFolder dir;
    // Two pictures of 1 x 2 and 3 x 2 pixels.
    const std::string file = WriteCx4(dir, "TWO.CX4", {{1, 2}, {3, 2}}, 2);
    ANIMA a;
    a.AddStep(Step(file, 1, 2, 0, 0, 0, 0, 0));
    FakeTimer timer;
    TAnimPreview preview(timer);
    ASSERT_EQ(preview.SetAnimation(&a), 0);
    // Every frame takes the widest picture's width, 3, so the 1-wide picture fills only column 0
    // and the rest of its frame is white.
    const auto& frames = preview.Players()[0].frames;
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].Width(), 3);
    EXPECT_EQ(frames[0].GetPixel(0, 0), 0x3800FFu);
    EXPECT_EQ(frames[0].GetPixel(2, 1), 0xFFFFFFu);
    EXPECT_EQ(frames[1].GetPixel(2, 1), 0x3800FFu);
}

TEST(AnimPreview, TransparentColourLetsTheBackgroundThrough) {
    TSignGeometry sign(8, 1);
    TTempFolder dir;
    const std::string file = WriteCx4(dir, "BLACK.CX4", {{2, 2}}, 0);  // black
    // 0xFFFF is Step's own default, so the loop compares the usual opaque case with the
    // transparent one.
    for (uint16_t transparent : {uint16_t(8), uint16_t(0xFFFF)}) {
        ANIMA a;
        CAN s = Step(file, 1, 1, 0, 0, 0, 0, 0);
        s.transparent = transparent;  // entry 8 of the .CX4 table is black
        a.AddStep(s);
        FakeTimer timer;
        TAnimPreview preview(timer);
        ASSERT_EQ(preview.SetAnimation(&a), 0);
        JBitmap target = Filled(8, 8, 0);
        preview.Play(target, Filled(8, 8, 0x00B800), {});
        // Work() holds the composed image; the picture's black pixel shows the green background
        // only when its colour is the transparent one.
        EXPECT_EQ(preview.Work().GetPixel(0, 7), transparent == 8 ? 0x00B800u : 0u) << transparent;
    }
}

TEST(AnimPreview, StopEndsAtOnce) {
    TSignGeometry sign(32, 1);
    TTempFolder dir;
    ANIMA a;
    a.AddStep(Step(WriteCx4(dir, "DOT.CX4", {{1, 1}}, 2), 1, 1, 0, 0, 30, 0, 1));
    FakeTimer timer;
    TAnimPreview preview(timer);
    ASSERT_EQ(preview.SetAnimation(&a), 0);
    JBitmap target = Filled(32, 8, 0);
    int done = -1;
    preview.Play(target, Filled(32, 8, 0), [&](bool finished) { done = finished; });
    // One tick moves the dot by its step of 1 from 0 to 1; Stop then reports finished as false,
    // stops the timer and leaves x at 1.
    timer.Fire();
    preview.Stop();
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(preview.Players()[0].x, 1);
}

TEST(AnimPreview, ExternalAnimationsComeFromTheirZaniFile) {
    TSignGeometry sign(32, 1);
    TTempFolder dir;
    const std::string pic = WriteCx4(dir, "PIC.CX4", {{4, 3}}, 3);
    ANIMA own;
    own.AddStep(Step(pic, 1, 1, 0, 0, 0, 0, 0));
    const std::string zan = dir.File("a.zan");
    WriteAnimationFile(zan, own);
    std::remove(pic.c_str());  // only the file's container holds it now

    ANIMA external;
    external.tag = kAnimaExternalTag;
    external.fileName = zan;
    FakeTimer timer;
    TAnimPreview preview(timer);
    // With the picture file removed, the frames can only come from the container inside the .zan
    // file.
    ASSERT_EQ(preview.SetAnimation(&external), 0);
    ASSERT_EQ(preview.Players().size(), 1u);
    EXPECT_EQ(preview.Players()[0].frames[0].Width(), 4);
    EXPECT_EQ(preview.Players()[0].frames[0].GetPixel(0, 0), 0x009FDBu);

    std::vector<std::string> shown;
    // Collects each report as caption:text so the missing-file message can be checked; the handler
    // is cleared again afterwards.
    SetReportHandler([&](const std::string& text, const std::string& caption, TReportIcon) { shown.push_back(caption + ":" + text); });
    external.fileName = dir.File("gone.zan");
    EXPECT_EQ(preview.SetAnimation(&external), -1);
    SetReportHandler(nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "ERROR:" + dir.File("gone.zan") + " is not exist...");
    EXPECT_EQ(preview.SetAnimation(nullptr), -1);
}
