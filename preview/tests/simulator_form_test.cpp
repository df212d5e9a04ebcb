#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QTest>
#include <QTranslator>

#include "preview/simulator_form.h"
#include "winkit/window_placement.h"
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
    // The longest title whose title bar the sign's width holds.
    EXPECT_TRUE(TSimulatorForm::Titles().contains(form->windowTitle())) << form->windowTitle().toStdString();
    EXPECT_LE(winkit::TitleBarWidth(*form), form->width());
    EXPECT_EQ(form->width(), 32 * 8);
    EXPECT_EQ(form->height(), 16 * 8);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Signs of several widths, in English and in French: the title is the
// longest one the window's title bar shows whole, the window is as wide as
// the sign unless even the shortest title needs more, and then the sign's
// picture lies in its middle.
TEST_F(SimulatorFormTest, TheTitleShowsWholeAtEverySignWidth) {
    const struct {
        int width, height, scale;
    } signs[] = {{320, 64, 1}, {32, 16, 8}, {128, 32, 2}, {96, 16, 1}, {64, 8, 1}, {192, 64, 4}};
    QTranslator french;
    ASSERT_TRUE(french.load(PREVIEW_TRANSLATION));
    for (bool inFrench : {false, true}) {
        if (inFrench) QCoreApplication::installTranslator(&french);
        const QStringList titles = TSimulatorForm::Titles();
        for (const auto& sign : signs) {
            SCOPED_TRACE(std::to_string(sign.width) + "x" + std::to_string(sign.height) + " x" +
                         std::to_string(sign.scale) + (inFrench ? " fr" : " en"));
            ProgramData().SignWidth = sign.width;
            ProgramData().SignLines = sign.height / 8;
            ProgramData().RowHeight = 8;
            ProgramData().PixelScaleX = ProgramData().PixelScaleY = sign.scale;
            form->FitToSign();
            QApplication::processEvents();
            const int picture = sign.width * sign.scale;
            EXPECT_EQ(form->Picture().width(), picture);
            EXPECT_EQ(form->height(), form->Picture().height());
            const qsizetype shown = titles.indexOf(form->windowTitle());
            ASSERT_GE(shown, 0) << form->windowTitle().toStdString();
            // The window keeps the sign's size; its title shows whole unless
            // the sign is narrower than the shortest title.
            EXPECT_EQ(form->width(), picture);
            if (shown < titles.size() - 1) {
                EXPECT_LE(winkit::TitleBarWidth(*form), form->width()) << form->windowTitle().toStdString();
            }
            // No longer title would have fitted the sign's width.
            for (qsizetype longer = 0; longer < shown; ++longer)
                EXPECT_GT(winkit::TitleBarWidth(titles[longer]), picture) << titles[longer].toStdString();
        }
        if (inFrench) QCoreApplication::removeTranslator(&french);
    }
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
