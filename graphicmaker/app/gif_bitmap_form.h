#pragma once
// Captures the frames of an animated GIF side by side into one strip
// picture, for the import.
#include <QImage>
#include <QString>

class TGifBitmapForm {
public:
    // The most frames taken from one GIF (a document holds at most 255).
    static constexpr int kMaxFrames = 255;
    // The largest strip built (frames beyond it are left out).
    static constexpr qint64 kMaxStripBytes = qint64(256) << 20;

    // The frames of the GIF that are not in the strip, by reason.
    struct TLeftOut {
        int beyondLimit = 0;   // past the most frames taken
        int beyondMemory = 0;  // past the largest strip
        int unreadable = 0;    // damaged: cut short or not decoded
        // The file ends without its trailer after its whole pictures (cut
        // at a block's end, or bytes that start no block): pictures after
        // them may be lost, how many is not known.
        bool endsEarly = false;
    };

    // Reads the frames of the GIF at path (each composed on the frames
    // before it, as an animation shows it) and draws them side by side into
    // strip (frame width x count by frame height). Returns the count; 0 when
    // the file is no readable GIF. leftOut, when given, receives what of the
    // file is not in the strip.
    [[nodiscard]] static int LoadGifFrames(const QString& path, QImage& strip, TLeftOut* leftOut = nullptr);
};
