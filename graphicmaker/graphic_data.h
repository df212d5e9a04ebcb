#pragma once
// The graphic creator's program-wide state, shared by the main window, the
// drawing tools, the dialogs and the font editor. One object lives for the
// whole program (GraphicData()); start-up fills the settings, BuildPalettes
// (colour_modes.h) the palettes, the frame list and the undo list.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphicmaker/colour_modes.h"
#include "graphicmaker/undo_list.h"
#include "graphicmaker/zol_image.h"

namespace gm {

struct TGraphicData {
    // Folders, each with a closing separator.
    std::string ProgramFolder = "./";
    std::string WorkingFolder = "./";
    // Start folder of the Open and Save As dialogs.
    std::string MessageFolder = "./";

    // Colour mode and palettes (filled by BuildPalettes).
    int32_t ColorMode = kModeFour;
    int32_t PaletteSize = 4;
    TColourTable Palette;
    // Palette as opaque 32-bit pixels; empty in colour mode 100.
    std::vector<uint32_t> Palette32;
    bool R4B4Mode = false;

    // Size of a new document's frame and the frame strip's cell size.
    int32_t DefaultWidth = 64;
    int32_t DefaultHeight = 64;
    // Every picture pixel becomes a ZoomFactor x ZoomFactor block.
    int32_t ZoomFactor = 3;

    int32_t CurrentFrameIndex = 0;
    bool ImageModified = false;
    std::string DocumentName = "Untitled";

    bool ImportEnabled = false;
    bool InternationalEnabled = false;
    // Text-input language: 0 English, 1 Arabic, 2 Hebrew.
    int8_t TextLanguage = 0;
    std::string TextLocale = "En_US";
    bool TextRightToLeft = false;
    int32_t TextCharset = 1;

    // The document and the undo list (created by BuildPalettes).
    std::unique_ptr<ZolImageList> Images;
    std::unique_ptr<TUndoList> Undo;

    // The frame at CurrentFrameIndex, or nullptr.
    ZolImage* CurrentFrame() const;
};

TGraphicData& GraphicData();

// The undo list's capacity in the graphic creator.
constexpr uint32_t kUndoCapacity = 50;
// Bounds of the default frame size.
constexpr int32_t kMaxDefaultWidth = 600;
constexpr int32_t kMaxDefaultHeight = 400;

}  // namespace gm
