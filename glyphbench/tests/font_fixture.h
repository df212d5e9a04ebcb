#pragma once
// The font editor's program state (colour mode 2, the document's frame
// list) for one test, and a temporary folder for its files.
#include <gtest/gtest.h>

#include <string>

#include "glyphbench/font_document.h"
#include "glyphbench/font_file.h"
#include "glyphbench/glyph_undo.h"
#include "graphicmaker/colour_modes.h"
#include "graphicmaker/graphic_data.h"
#include "graphicmaker/tools/draw_tool.h"
#include "model/tests/temp_folder.h"

class FontDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        gm::GraphicData().ColorMode = gm::kModeMono;
        gm::BuildPalettes();
        gm::GraphicData().Undo.reset();
        gm::GraphicData().CurrentFrameIndex = 0;
        gm::GraphicData().ImageModified = false;
    }
    void TearDown() override {
        gm::SetSaveUndoHook(nullptr);
        gm::ReleasePalettes();
        gm::GraphicData().ColorMode = gm::kModeFour;
        gm::GraphicData().DefaultWidth = 64;
        gm::GraphicData().DefaultHeight = 64;
        gm::GraphicData().CurrentFrameIndex = 0;
        gm::GraphicData().ImageModified = false;
        gm::GraphicData().DocumentName = "Untitled";
    }

    // The font editor's start state after the settings are read: colour
    // mode 2, per-glyph undo, one blank glyph of DefaultWidth x
    // DefaultHeight, "Untitled" and not modified.
    static void StartFontDocument() {
        gm::TGraphicData& data = gm::GraphicData();
        data.ColorMode = gm::kModeMono;
        data.R4B4Mode = false;
        gm::BuildPalettes();
        data.Undo.reset();
        gb::GlyphHistories().Clear();
        gb::InstallGlyphUndo();
        data.Images->AddNew(data.DefaultWidth, data.DefaultHeight);
        data.CurrentFrameIndex = 0;
        data.DocumentName = gb::kUntitled;
        data.ImageModified = false;
    }

    gm::ZolImageList& Frames() { return *gm::GraphicData().Images; }
    // Appends a blank frame and returns it.
    gm::ZolImage& AddFrame(int32_t width, int32_t height) {
        return *Frames().Item(Frames().AddNew(width, height));
    }
    static void Ink(gm::ZolImage& frame, int32_t x, int32_t y) { frame.Bitmap().SetPixel(x, y, gb::GlyphInkPixel()); }
    static bool IsInk(const gm::ZolImage& frame, int32_t x, int32_t y) {
        return frame.Bitmap().Pixel(x, y) == gb::GlyphInkPixel();
    }

    TTempFolder folder_;
};
