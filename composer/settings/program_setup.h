#pragma once
// The composer's program-wide data beside the model's: its folder, the
// sign sizes it offers, its settings, the undo manager and the link
// object, created once at start-up (InitProgramData) and released at the
// end (ReleaseProgramData).
#include <memory>
#include <string>
#include <vector>

#include "composer/settings/composer_settings.h"
#include "composer/settings/sign_setup.h"

class TSend;
class TUndoManager;

struct TComposerData {
    // Folder of the settings and data files, with a closing '/'.
    std::string programFolder;
    std::string extFontFolder;
    std::vector<TSignSize> signSizes;
    TComposerSettings settings;
    TPreferenceSettings prefs;
    std::unique_ptr<TUndoManager> undo;
    std::unique_ptr<TSend> sendLink;
    std::string newFileName;
    std::string currentFileName;
    std::string versionText = "4.94";
    std::string buildDate = "2014.05.19";
    std::string languageName;

    TComposerData();
    ~TComposerData();

    std::string SettingsFile() const { return programFolder + "signcomposer.ini"; }
    std::string SignSetupFile() const { return programFolder + "SIGNCOMPOSER.DAT"; }
};

// The program folder a start works on: the one given ("" for the folder of
// the program file), with a closing '/'.
std::string ProgramFolderFor(const std::string& given);

// "--sign": the sign at this IP address is the target of the settings.
void StoreSignAddress(const std::string& settingsFile, const std::string& address);

// The geometry the model works with now, and setting it.
TSignGeometry CurrentGeometry();
void SetCurrentGeometry(const TSignGeometry& geometry);

// Builds the colour tables and resets the typing colours: a transparent
// background and a yellow (mode 249), red (252) or white foreground; no
// shadow colour.
void BuildPalettesAndTypingColours();

// The sign setup a start on the program folder (with a closing '/') would
// read, checked before anything is made there: the folder's own
// SIGNCOMPOSER.DAT, else the one shipped beside the program. Its status as
// InitProgramData gives it; why it cannot be used is shown.
[[nodiscard]] int32_t CheckStartSignSetup(const std::string& programFolder);

// Creates the program data: reads SIGNCOMPOSER.DAT (showing its own error
// messages), builds the colour tables, empties the message, creates the
// undo manager and the link object. 1 ready, 0 damaged or missing file, -2
// more than 24 lines.
[[nodiscard]] int32_t InitProgramData(TComposerData& data, int32_t customRowHeight);
// Empties the message and frees what InitProgramData created.
void ReleaseProgramData(TComposerData& data);
// Frees the pictures of back-logo entries that no frame uses; entries stay
// so that the indexes frames hold stay valid.
void PurgeUnusedBackLogos();
// Writes the message-file association into the settings store: the
// "SIGNCOMPOSER" class with its icon and open command, and the extension
// of the current line count.
void RegisterFileAssociation(const std::string& programPath, const std::string& extension);
