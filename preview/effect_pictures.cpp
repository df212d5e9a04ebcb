/*
 * Loads a message file into the shared document and plays every frame through a simulator whose
 * clock moves only when it pumps. Each finished effect's picture is copied into pictures; line
 * images are released before returning true.
 */
#include "preview/effect_pictures.h"

#include "model/line_image.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "preview/simulator.h"

bool CollectEffectPictures(const std::string& path, std::vector<TEffectPicture>& pictures, uint32_t stepMs) {
    TProgramData& pd = ProgramData();
    pd.MessageFileErrors.clear();
    TLinkSettings link;
    LoadMessageFile(path, link);
    // Errors are cleared first so only this load's count; a file with no frames also fails, before
    // any line images are built.
    if (!pd.MessageFileErrors.empty() || MessageDocument().frames.empty()) return false;
    EWorkBuffer grid;
    MakeSignFont();
    CreateLineImages(grid);
    uint64_t now = 0;
    TSimulatorHooks hooks;
    hooks.clock = [&now] { return now; };
    // Time moves per pass, not wall time: with stepMs 5, 200 passes make one simulated second.
    hooks.pump = [&now, stepMs] { now += stepMs; };
    hooks.effectDone = [&pictures](char letter, bool special, const JBitmap& picture) {
        TEffectPicture p;
        p.letter = letter;
        p.special = special;
        p.width = picture.Width();
        p.height = picture.Height();
        p.pixels.reserve(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        // The top byte of each pixel is cleared, so 0xFF123456 is stored as 0x123456.
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) p.pixels.push_back(picture.ScanLine(y)[x] & 0xFFFFFF);
        pictures.push_back(std::move(p));
    };
    TSimulatorEngine engine(hooks);
    engine.SetWorkBuffer(&grid);
    engine.PlayAllFrames();
    ReleaseLineImages();
    return true;
}
