#pragma once
// A document of one small frame in a colour mode, a larger view and the
// tool state reset around each test.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/draw_tool.h"
#include "graphicmaker/zol_image.h"

using PixelSet = std::set<std::pair<int, int>>;

class ToolTest : public ::testing::Test {
protected:
    static constexpr uint32_t kBlack = 0xFF000000u;

    void UseDocument(int32_t mode, int32_t w, int32_t h) {
        gm::GraphicData().ColorMode = mode;
        gm::BuildPalettes();
        gm::GraphicData().Images->AddNew(w, h);
        gm::GraphicData().CurrentFrameIndex = 0;
        gm::GraphicData().ImageModified = false;
        view.SetSize(w + 6, h + 4);
        view.Clear(0xFF123456u);  // the view's spare area beyond the frame
    }
    void SetUp() override {
        UseDocument(gm::kModeFour, 20, 16);
        gm::ForeColor = 0x0000FF;  // red
        gm::PenWidth = 1;
        gm::MouseIsDown = false;
    }
    void TearDown() override {
        gm::CurrentTool = nullptr;
        gm::ReleasePalettes();
        gm::GraphicData().CurrentFrameIndex = 0;
        gm::ForeColor = 0;
        gm::PenWidth = 1;
    }

    gm::ZolImage& Frame(int i = 0) { return *gm::GraphicData().Images->Item(i); }
    int UndoCount() const { return gm::GraphicData().Undo->Count(); }
    bool Modified() const { return gm::GraphicData().ImageModified; }
    // Attaches the tool to the first frame as the main window does (the
    // window draws the frame into the view before).
    void Attach(gm::DrawTool& tool, int frame = 0) {
        gm::CurrentTool = &tool;
        tool.Attach(&view, &Frame(frame));
        tool.ShowImage();
    }
    // The pixels of a picture (within w x h) that are not opaque black.
    static PixelSet Lit(const TBitmap32& b, int w = -1, int h = -1) {
        PixelSet s;
        for (int y = 0; y < (h < 0 ? b.Height() : h); ++y)
            for (int x = 0; x < (w < 0 ? b.Width() : w); ++x)
                if (b.Pixel(x, y) != kBlack) s.insert({x, y});
        return s;
    }
    PixelSet FrameLit(int i = 0) { return Lit(Frame(i).Bitmap()); }
    PixelSet ViewLit() { return Lit(view, Frame().Width(), Frame().Height()); }
    static PixelSet Points(const std::vector<TCanvasPoint>& points) {
        PixelSet s;
        for (const auto& p : points) s.insert({p.X, p.Y});
        return s;
    }

    TBitmap32 view;
};
