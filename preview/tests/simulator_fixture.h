#pragma once
// A small sign (32 x 16, two lines of 8 rows) with the built-in fonts, the
// program's line images bound to a test grid, and a simulator on a clock
// that moves a set number of milliseconds on every pump, so effects run
// through without waiting. Every function code that runs is recorded with
// its steps, the clock at its end and the text layer it left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/frame.h"
#include "model/line_image.h"
#include "model/message_document.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "model/text_grid.h"
#include "preview/simulator.h"

struct TEffectRecord {
    char letter = 0;
    bool special = false;
    int64_t steps = 0;
    uint64_t endTime = 0;
    JBitmap screen;  // the text layer after the code
};

class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TProgramData& pd = ProgramData();
        saved = pd;
        pd.ProgramFolder = std::string(SIGN_FONT_DIR) + "/";
        pd.SignWidth = 32;
        pd.SignLines = 2;
        pd.RowHeight = 8;
        pd.SevenRowSign = false;
        pd.SignColorMode = 255;
        pd.PixelScaleX = pd.PixelScaleY = 4;
        MakeSignFont();
        CreateLineImages(grid);
        MessageDocument().Clear();
        TSimulatorHooks& h = engine.Hooks();
        h.clock = [this] { return now; };
        h.pump = [this] {
            now += tick;
            if (++pumps > pumpLimit) engine.Stop();
        };
        h.seconds = [this] { return seed; };
        h.effectDone = [this](char letter, bool special, const JBitmap&) {
            TEffectRecord r;
            r.letter = letter;
            r.special = special;
            r.steps = engine.StepCount - stepMark;
            r.endTime = now;
            r.screen.Assign(engine.ScreenLayer);
            records.push_back(r);
            stepMark = engine.StepCount;
        };
        engine.SetWorkBuffer(&grid);
    }
    void TearDown() override {
        MessageDocument().Clear();
        ReleaseLineImages();
        ProgramData() = saved;
    }

    // A cell of font 1 in white (or the given colour) on the LED-off colour.
    static ETextCell Char(uint8_t code, uint32_t colour = 0xFFFFFF) {
        ETextCell c;
        c.code = code;
        c.color = 200;
        c.font = 1;
        c.charColors = MakeColorPair(colour, kKeyColor);
        return c;
    }

    // A text frame whose grid lines (from the bottom, line 0) hold the texts
    // and function codes given; lines are split apart when split is set.
    EFrame& AddFrame(const std::vector<std::pair<std::string, std::string>>& lines, bool split = true,
                     uint8_t mode = kFrameModeLines) {
        auto frame = std::make_unique<EFrame>(ProgramData().SignWidth, ProgramData().SignLines);
        EWorkBuffer text;
        for (size_t l = 0; l < lines.size(); ++l) {
            const std::string& s = lines[l].first;
            for (size_t i = 0; i < s.size(); ++i) text.cells[l][i] = Char(static_cast<uint8_t>(s[i]));
            text.count[l] = static_cast<int32_t>(s.size());
            text.SetFunctionString(static_cast<int>(l), lines[l].second);
        }
        frame->message.FromWorkBuffer(text);
        frame->mode = mode;
        for (int b = 0; b < frame->BoundaryCount(); ++b) frame->SetSplit(b, split);
        MessageDocument().frames.push_back(std::move(frame));
        return *MessageDocument().frames.back();
    }

    // Plays one frame whose bottom line holds text with the codes.
    void PlayLine(const std::string& text, const std::string& codes) {
        EFrame& f = AddFrame({{text, codes}});
        engine.PlayFrame(f);
    }

    const TEffectRecord* Find(char letter, bool special = false) const {
        for (const TEffectRecord& r : records)
            if (r.letter == letter && r.special == special) return &r;
        return nullptr;
    }

    // True when every pixel of the rectangle is the LED-off colour.
    static bool Empty(const JBitmap& b, TRect r) {
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                if (b.GetPixel(x, y) != kLedOff) return false;
        return true;
    }

    TProgramData saved;
    EWorkBuffer grid;
    TSimulatorEngine engine;
    uint64_t now = 1000;
    uint64_t tick = 1;
    uint64_t pumps = 0;
    uint64_t pumpLimit = 5000000;
    uint32_t seed = 1;
    int64_t stepMark = 0;
    std::vector<TEffectRecord> records;
};
