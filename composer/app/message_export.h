#pragma once
// Export of the open message with every file it needs into one folder:
// its external fonts, the picture files of its logos and animations, its
// background-logo pictures (written out as picture files) or videos, the
// other files a send of it takes to the sign (ListMessageFiles: animation
// files), and last the message file itself.
#include <string>
#include <vector>

#include "base/user_file.h"
#include "model/link_settings.h"

class TMessageExport {
public:
    // currentFileName names the message (its folder is where moved
    // pictures are looked for, its name part is the exported file's name).
    TMessageExport(std::string currentFileName, TLinkSettings link);

    // Exports into the folder (made when missing, and removed again when
    // the export ends without putting anything there), writing nothing
    // anywhere else and every file through the user-file road: a file
    // already in the folder is replaced only when the operator agrees (a No
    // ends the export), and the open message's own file is never written
    // (Save writes it). Every file written, the message's own last, adds
    // its name to Lines(), a file that is its own target a "to self" line
    // in the program's language. A picture the message
    // carries only in its file container is written out from there, and the
    // exported message carries every picture under its new name. Two
    // different files of one name are refused, both named, before anything
    // is written (the folder can hold only one of them): false. A failing
    // copy ends the export, shown, with no message file: false. A file that
    // is nowhere (a picture, a background video) is left out and named at
    // the end in place of "Done!": false.
    [[nodiscard]] bool Run(const std::string& destination);
    const std::vector<std::string>& Lines() const { return lines_; }
    // Whether the export ended because the operator kept a file already in
    // the folder (a No to the question): cancelled, not failed.
    bool Cancelled() const { return cancelled_; }

    // The path when the file exists, else the same base name with ".CX4"
    // beside the message when that exists, else "".
    std::string ResolvePicturePath(const std::string& path) const;

private:
    // A file of the export as the road takes it.
    TUserFile Target(const std::string& path) const;
    // Where each file the export writes beside the message comes from: a
    // file on disk, else the name of a picture the message carries.
    std::vector<std::string> Sources() const;
    // The file an animation step's picture is copied from ("" when it is
    // only carried, or nowhere).
    std::string StepSource(const std::string& path, const std::string& folder, const std::string& baseName) const;
    [[nodiscard]] bool ExportFonts(const std::string& destination);
    [[nodiscard]] bool ExportMessageFiles(std::string destination);
    // Copies the file into the folder through the road; a file that is its
    // own target is left (Written, with a "to self" line).
    [[nodiscard]] TUserWrite CopyOne(const std::string& file, const std::string& destination);
    [[nodiscard]] TUserWrite Noted(TUserWrite result, const std::string& name);
    // A picture the message carries only in its file container, written
    // into the destination.
    enum class TCarried { Written, NotCarried, WriteFailed };
    TCarried WriteCarriedPicture(const std::string& path, const std::string& destination);

    std::string currentFileName_;
    TLinkSettings link_;
    // The exported message file (asked about before anything is copied).
    TUserFile messageFile_;
    std::vector<std::string> lines_;
    bool cancelled_ = false;
    std::vector<std::string> missing_;
    // The files the message needs on the sign (its fonts, animation files
    // and videos), as a send lists them, and those found nowhere.
    std::vector<std::string> signFiles_;
    std::vector<std::string> signFilesMissing_;
};
