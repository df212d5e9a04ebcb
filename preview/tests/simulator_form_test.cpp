#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QTest>

#include "preview/simulator_form.h"
#include "preview/tests/simulator_fixture.h"

namespace {

class SimulatorFormTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ProgramData().PixelScaleX = ProgramData().PixelScaleY = 8;
        form = std::make_unique<TSimulatorForm>();
        form->SetWorkBuffer(&grid);
        TSimulatorHooks& h = form->Engine().Hooks();
        h.clock = [this] { return now; };
        h.pump = [this] {
            now += 2;
            QApplication::processEvents();
            if (onPump) onPump();
        };
        form->show();
    }
    void TearDown() override {
        form.reset();
        SimulatorTest::TearDown();
    }
    std::unique_ptr<TSimulatorForm> form;
    std::function<void()> onPump;
};

TEST_F(SimulatorFormTest, WindowFitsTheSignAndCaption) {
    EXPECT_EQ(form->windowTitle(), "Preview - Press \"ESC\" to quit");
    EXPECT_EQ(form->width(), 32 * 8);
    EXPECT_EQ(form->height(), 16 * 8);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(SimulatorFormTest, EscStopsThePlay) {
    EFrame& f = AddFrame({{"AB", "w30"}});
    int pumps = 0;
    onPump = [&] {
        if (++pumps == 50) QTest::keyClick(form.get(), Qt::Key_Escape);
    };
    form->PlayFrame(f);
    EXPECT_TRUE(form->StopRequested());
    EXPECT_FALSE(form->Playing());
    EXPECT_LT(now, 1000u + 1000u);
}

TEST_F(SimulatorFormTest, CloseStopsButKeepsTheWindow) {
    AddFrame({{"AB", "w30"}});
    AddFrame({{"CD", "w30"}});
    int pumps = 0;
    bool closed = true;
    onPump = [&] {
        if (++pumps == 50) closed = form->close();
    };
    form->PlayAllFrames();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->StopRequested());
    EXPECT_LT(now, 1000u + 1000u) << "the second frame is not played";
}

TEST_F(SimulatorFormTest, ShowsThePictureEnlargedWithTheGrid) {
    EFrame& f = AddFrame({{"AB", "w1"}});
    form->PlayFrame(f);
    const QImage& p = form->Picture();
    ASSERT_EQ(p.width(), 32 * 8);
    // The lit text: some pixel of the bottom line is white; grid marks are black.
    bool lit = false;
    for (int y = 64; y < 128 && !lit; ++y)
        for (int x = 0; x < 256 && !lit; ++x) lit = p.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(lit);
    EXPECT_EQ(p.pixel(8, 8), qRgb(0, 0, 0));
}

TEST_F(SimulatorFormTest, Screenshot) {
    EFrame& f = AddFrame({{"AB", "R0"}, {"CDE", "Z0"}});
    QDir().mkpath(SIGN_SCREENSHOT_DIR);
    bool saved = false;
    form->Engine().Hooks().effectDone = [&](char letter, bool, const JBitmap&) {
        if (letter == 'R') {
            form->repaint();
            saved = form->grab().save(QString(SIGN_SCREENSHOT_DIR) + "/simulator.png");
        }
    };
    form->PlayFrame(f);
    EXPECT_TRUE(saved);
}

}  // namespace
