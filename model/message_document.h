#pragma once
// The open message as the model sees it: its frames in order and the tables
// the frames refer to (sub-files, animations, back logos, the logo table),
// with the file container that carries the message's files and the
// external-font list. The shell owns one document (MessageDocument()); the
// message file reads and writes it.
#include <memory>
#include <vector>

#include "model/animation.h"
#include "model/back_logo_list.h"
#include "model/file_container.h"
#include "model/frame.h"
#include "model/logo_manager.h"
#include "model/sub_files.h"

// The external-font list as the message file stores it: one stream kept in
// the file container under "C:\EXTFONT.CFG".
class TExtFontStore {
public:
    virtual ~TExtFontStore() = default;
    virtual void SaveToStream(TStream& stream) = 0;
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void Clear() = 0;
};

constexpr const char* kExtFontItemName = "C:\\EXTFONT.CFG";

struct EMessageDocument {
    std::vector<std::unique_ptr<EFrame>> frames;
    ESubFileList subFiles;
    EAnimList animations;
    TBackLogoList backLogos;
    ELogoManager logos;
    TFileContainer container;
    // Not owned; null when the program keeps no external fonts.
    TExtFontStore* extFonts = nullptr;

    // Empties every table and the container and drops the frames.
    void Clear();
    // Drops the pictures of the logo table and the sub-files that no
    // frame's sign code uses (the frames' codes as compiled last).
    void PurgeUnused();
};

// The program's one document.
EMessageDocument& MessageDocument();
