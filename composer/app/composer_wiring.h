#pragma once
// Connects the main window's parts that are made apart from one another:
// the tool panel's token button and the token picker, the Logo menu's
// Browse and the picture chooser, the background-logo chooser and the
// media converter. The main window calls it once its parts exist.
#include <string>

class EFrame;
class TMainForm1;
class TVideoEncodeForm;

void WireComposerParts(TMainForm1& main);

// The background-logo chooser's conversion of a file for the sign: a
// picture (".BMP", ".JPG", ".JPEG") becomes a ".CXT" sequence without a
// window, a video goes through the converter's window. The converted
// file's path, "" when nothing was converted.
[[nodiscard]] std::string ConvertForBackLogo(TVideoEncodeForm& encoder, const std::string& file, int width, int height);

// A file dropped from the media browser onto a frame becomes its back logo:
// a picture is converted to ".CXT" (at the sign's size when it is larger),
// a ".CX*" or ".CRGB" sequence is used as it is, any other file must open
// as a video and goes through the converter unless it is H.264 already fit
// for the sign. The frame then plays all of the file's pictures. False,
// with the frame unchanged, when the file cannot be read or the conversion
// fails or is cancelled.
[[nodiscard]] bool DropBackLogo(TVideoEncodeForm& encoder, EFrame& frame, const std::string& file);
