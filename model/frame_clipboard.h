#pragma once
// The byte forms in which cells and frames travel on the clipboard, so that
// they can be pasted into another message, also in another running
// composer. Picture references name their logo file by path and picture
// name, because logo slots and picture numbers only mean something in the
// message they come from.
//
// Cell records ("SigncomposerUnits"): 32-byte cells as the grid's line
// stream writes them; after each logo cell (code 5) a uint32 path length,
// the logo file's path and the 9 bytes of the picture's entry (8-character
// name and a zero byte).
//
// Frame records ("SigncomposerFrames"): uint32 count, then per frame
//   - graphic and background frames: the frame record;
//   - animation frames: the frame record, then the animation record of
//     the animation that byte 1 of its sign code names;
//   - text and call frames: the frame record with every logo code of the
//     sign code (code 5, slot, picture, third byte) followed by the uint32
//     path length, the path and the 9-byte picture entry as above, and
//     every call code (code 14, sub-file slot, loop count) followed by the
//     uint32 length and the name of the sub-file it calls;
//   - then, for every frame, the uint32 length and the path of the back
//     logo it shows (0: none).
// The slots and indexes in the records only mean something in the message
// they come from: a paste enters what a frame calls and shows into the
// target's lists by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/stream.h"
#include "model/animation.h"
#include "model/frame.h"

#include "base/exceptions.h"

struct EMessageDocument;
class ELogoManager;

// A paste the target message cannot take: the sub-file list has no room
// for a sub-file the frames call, or a back logo they show cannot be read.
class EPasteRefused : public Exception {
public:
    enum class TWhy { SubFilesFull, BackLogoUnreadable };
    EPasteRefused(TWhy why, const std::string& name);
    TWhy why;
    // The sub-file or the back logo's file.
    std::string name;
};

constexpr int kPictureEntryBytes = 9;
// Longest logo path a clipboard record may carry.
constexpr uint32_t kMaxClipboardPath = 4096;

// The path and picture entry of logo slot / picture of the table, as a
// clipboard record carries them.
void WriteLogoReference(TStream& out, const ELogoManager& logos, int slot, int picture);

// Cells: expands the logo cells of a line stream of cells (from its current
// position to its end) into out.
void ExpandLogoCells(TStream& cells, const ELogoManager& logos, TStream& out);
// Rebuilds a line stream of cells from cell records, entering each logo
// into the table by path and picture name and renumbering the cell. A logo
// the table cannot take is dropped. Raises EReadError for records that end
// early or a path longer than kMaxClipboardPath.
void RebuildLogoCells(TStream& records, ELogoManager& logos, TStream& out);

// One pasted frame; an animation frame brings its animation, which the
// caller enters into the message's list.
struct TPastedFrame {
    std::unique_ptr<EFrame> frame;
    std::unique_ptr<ANIMA> animation;
};

// Writes the count and the records of the frames (their texts compiled).
void WriteFrameClipboard(TStream& out, const std::vector<const EFrame*>& frames, EMessageDocument& doc);
// Reads the count and every record into frames of the given size. Logo
// references are entered into the document's logo table, the sub-files
// the frames call into its sub-file list and their back logos into its
// back-logo list, by name. Raises EReadError for data that ends early, a
// count or path larger than the data, or a frame record that does not
// read; raises EPasteRefused, with nothing of the document changed, when
// the list has no room for a sub-file called or a back logo cannot be
// read.
std::vector<TPastedFrame> ReadFrameClipboard(TStream& in, EMessageDocument& doc, int32_t width, int32_t lines);
// Enters a pasted frame's animation into the list and writes its slot into
// the frame's sign code; false (the frame unchanged) when the list is full.
[[nodiscard]] bool EnterPastedAnimation(TPastedFrame& pasted, EAnimList& list);

// The animation slot that byte 1 of an animation frame's sign code names;
// -1 when the code holds none.
int AnimationSlotOfFrame(const EFrame& frame);
