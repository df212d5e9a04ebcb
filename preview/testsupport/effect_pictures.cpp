/*
 * Plays a message file through TSimulatorEngine with hooks instead of a window. A count of pump
 * passes drives the clock, and present records the picture last shown; with withSteps it also
 * keeps each new distinct picture. frameDone can record a frame's end picture and time. effectDone
 * stores each code's finished picture together with the steps gathered since the last frame or
 * code end. Steps are cleared at every frame end, so a code only keeps pictures from its own
 * frame.
 */
#include "preview/testsupport/effect_pictures.h"

#include "model/line_image.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/program_data.h"
#include "model/sign_font.h"
#include "preview/simulator.h"

namespace {

std::vector<uint32_t> Pixels(const JBitmap& picture) {
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height()));
    for (int32_t y = 0; y < picture.Height(); ++y)
        for (int32_t x = 0; x < picture.Width(); ++x) pixels.push_back(picture.ScanLine(y)[x] & 0xFFFFFF);
    return pixels;
}

}  // namespace

bool CollectEffectPictures(const std::string& path, std::vector<TEffectPicture>& pictures, uint32_t stepMs,
                           bool withSteps, std::vector<TEffectPicture>* frameEnds) {
    TProgramData& pd = ProgramData();
    pd.MessageFileErrors.clear();
    TLinkSettings link;
    // The file is also refused when loading reports errors or the document has no frames.
    if (!LoadMessageFile(path, link) || !pd.MessageFileErrors.empty() || MessageDocument().frames.empty()) return false;
    EWorkBuffer grid;
    MakeSignFont();
    CreateLineImages(grid);
    uint64_t passes = 0;
    // The time is worked out from the total passes, not summed a pass at a time. With stepMs 0,
    // three passes give 3000 / 60 = 50 ms, not 3 x 16.
    const auto now = [&passes, stepMs] { return stepMs ? passes * stepMs : passes * 1000 / 60; };
    std::vector<std::vector<uint32_t>> steps;
    TSimulatorHooks hooks;
    hooks.clock = now;
    hooks.pump = [&passes] { ++passes; };
    TEffectPicture shown;
    // present is only hooked when steps or frame ends are wanted, so shown stays empty otherwise.
    if (withSteps || frameEnds)
        hooks.present = [&steps, &shown, withSteps](const JBitmap& picture) {
            shown.width = picture.Width();
            shown.height = picture.Height();
            shown.pixels = Pixels(picture);
            // A picture that repeats the one before it is kept only once.
            if (withSteps && (steps.empty() || steps.back() != shown.pixels)) steps.push_back(shown.pixels);
        };
    // The pictures on the way belong to the codes of one frame.
    hooks.frameDone = [frameEnds, &shown, &steps, now](uint8_t type) {
        steps.clear();
        if (!frameEnds) return;
        TEffectPicture p = shown;
        p.endMs = now();
        p.frameType = type;
        frameEnds->push_back(std::move(p));
    };
    hooks.effectDone = [&pictures, &steps, now](char letter, bool special, const JBitmap& picture) {
        TEffectPicture p;
        p.endMs = now();
        p.letter = letter;
        p.special = special;
        p.width = picture.Width();
        p.height = picture.Height();
        p.pixels = Pixels(picture);
        // Moving out of steps and then clearing it leaves steps empty and usable for the next
        // code.
        p.steps = std::move(steps);
        steps.clear();
        pictures.push_back(std::move(p));
    };
    TSimulatorEngine engine(hooks);
    engine.SetWorkBuffer(&grid);
    engine.PlayAllFrames();
    // Releases the line images that CreateLineImages built before the play.
    ReleaseLineImages();
    return true;
}
