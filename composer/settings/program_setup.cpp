/*
 * Sets up and tears down the composer's program-wide state. InitProgramData finds the sign setup
 * file, or copies the shipped one into the program folder, and reads it. It then pushes the
 * geometry into the model's ProgramData, builds the colour tables, and creates the undo manager
 * and link object; ReleaseProgramData frees them again. The geometry itself lives in ProgramData,
 * and CurrentGeometry and SetCurrentGeometry copy it to and from a TSignGeometry.
 * CheckStartSignSetup reads the same file without changing anything. The other helpers write
 * settings into the ini file and the registry store, or free unused back-logo pictures.
 */
#include "composer/settings/program_setup.h"

#include <QCoreApplication>

#include "base/exceptions.h"
#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/program_files.h"
#include "base/registry.h"
#include "base/report.h"
#include "base/stream.h"
#include "composer/settings/editor_state.h"
#include "composer/settings/undo_manager.h"
#include "model/message_document.h"
#include "model/palettes.h"
#include "model/program_data.h"
#include "signlink/legacy_link.h"

TComposerData::TComposerData() = default;
TComposerData::~TComposerData() = default;

std::string ProgramFolderFor(const std::string& given) {
    // An empty argument means the folder of the program file. The closing delimiter lets callers
    // append file names such as signcomposer.ini directly.
    return IncludeTrailingPathDelimiter(given.empty() ? ProgramFileFolder() : given);
}

void StoreSignAddress(const std::string& settingsFile, const std::string& address) {
    TIniFile ini(settingsFile);
    // Each call opens the ini file afresh, and besides the address it also switches [SIGN]
    // USEINTERNET on.
    ini.WriteString("SIGN", "InternetIP", address);
    ini.WriteBool("SIGN", "USEINTERNET", true);
}

TSignGeometry CurrentGeometry() {
    const TProgramData& data = ProgramData();
    TSignGeometry g;
    g.width = data.SignWidth;
    g.lines = data.SignLines;
    g.rowHeight = data.RowHeight;
    // The colour mode is narrowed to uint8_t here and widened back in SetCurrentGeometry.
    g.colorMode = static_cast<uint8_t>(data.SignColorMode);
    g.sevenRow = data.SevenRowSign;
    g.yellowMono = data.YellowMono;
    return g;
}

void SetCurrentGeometry(const TSignGeometry& g) {
    TProgramData& data = ProgramData();
    data.SignWidth = g.width;
    data.SignLines = g.lines;
    data.RowHeight = g.rowHeight;
    data.SignColorMode = g.colorMode;
    data.SevenRowSign = g.sevenRow;
    data.YellowMono = g.yellowMono;
}

void BuildPalettesAndTypingColours() {
    BuildPalettes();
    TProgramData& data = ProgramData();
    TColor foreground = 0xFFFFFF;
    // White unless the colour mode is cmYellow256 or cmRed256. This reads SignColorMode, so it has
    // to run after the geometry has been set.
    if (data.SignColorMode == cmYellow256) foreground = 0x00FFFF;
    if (data.SignColorMode == cmRed256) foreground = 0x0000FF;
    data.CurrentCharColors = MakeColorPair(foreground, kKeyColor);
    data.CurrentShadowColors = 0;
}

namespace {

// Reads a sign setup file and shows why it cannot be used: its status
// (kSetupReady, kSetupDamaged or kSetupTooManyLines).
int32_t ReadShownSignSetup(const std::string& path, TSignGeometry& geometry, std::vector<TSignSize>& sizes) {
    int32_t status = kSetupDamaged;
    std::string badValue;
    try {
        status = ReadSignSetupFile(path, geometry, sizes, &badValue);
    } catch (const Exception& e) {
        // A file that cannot be opened is told by its own error alone.
        ReportMessage(e.Message(), "ERROR", TReportIcon::Error);
        // Returned as damaged without the corrupted-file text, so only the exception's own message
        // is shown.
        return kSetupDamaged;
    }
    if (status == kSetupDamaged) {
        QString text = QCoreApplication::translate("TComposerData",
                                                   "Cannot open SignComposer due to Corrupted SignComposer.DAT! "
                                                   "Reinstall SignComposer to fix it.");
        // badValue, when the reader fills it, names the sign size it rejected and is added on a
        // line of its own.
        if (!badValue.empty())
            text += "\n" + QCoreApplication::translate("TComposerData", "It holds a sign size the composer cannot "
                                                                        "use: %1.")
                                .arg(QString::fromStdString(badValue));
        ReportMessage(text.toStdString(), "ERROR", TReportIcon::Error);
    }
    // kSetupReady, or any other status, shows nothing.
    if (status == kSetupTooManyLines)
        ReportMessage(QCoreApplication::translate("TComposerData",
                                                  "Cannot open SignComposer due to wrong SignComposer.DAT, the sign "
                                                  "may have at most 24 lines!")
                          .toStdString(),
                      "ERROR", TReportIcon::Error);
    return status;
}

}  // namespace

int32_t CheckStartSignSetup(const std::string& programFolder) {
    const std::string own = programFolder + "SIGNCOMPOSER.DAT";
    std::string path = FindFileNoCase(own);
    if (path.empty()) path = FindShippedFile("SIGNCOMPOSER.DAT", std::string());
    // Neither: told as the program folder's file that cannot be opened.
    if (path.empty()) path = own;
    TSignGeometry geometry;
    std::vector<TSignSize> sizes;
    // Geometry and sizes are thrown away: only the status and the shown messages matter here, and
    // nothing is written into the folder.
    return ReadShownSignSetup(path, geometry, sizes);
}

int32_t InitProgramData(TComposerData& data, int32_t customRowHeight) {
    data.extFontFolder = data.programFolder + "ExtFont/";
    // A folder that could not be made fails each font write into it, which says so.
    static_cast<void>(ForceDirectories(data.extFontFolder));
    // At the first start in a program folder the sign geometry shipped
    // beside the program is copied in; the composer changes its own copy.
    // Only a whole one is copied: a damaged one is read where it lies, which
    // says so, and the program folder stays without one.
    std::string setupFile = data.SignSetupFile();
    // The lookup ignores case, so an existing file named in another case is used as it is and not
    // copied over.
    if (FindFileNoCase(setupFile).empty()) {
        const std::string shipped = FindShippedFile("SIGNCOMPOSER.DAT", std::string());
        if (!shipped.empty()) {
            try {
                TSignGeometry shippedGeometry;
                std::vector<TSignSize> shippedSizes;
                // A ready shipped file is copied whole and atomically. Otherwise setupFile points
                // at the shipped file, so the read below reports the fault against that file.
                if (ReadSignSetupFile(shipped, shippedGeometry, shippedSizes) == kSetupReady)
                    WriteFileAtomic(setupFile, ReadWholeFile(shipped));
                else
                    setupFile = shipped;
            } catch (const Exception&) {
                // Reported below as the file that cannot be opened.
            }
        }
    }
    TSignGeometry geometry;
    const int32_t status = ReadShownSignSetup(setupFile, geometry, data.signSizes);
    // The file's row height is replaced by StartRowHeight, chosen from the seven-row flag and
    // customRowHeight.
    geometry.rowHeight = StartRowHeight(geometry.sevenRow, customRowHeight);
    SetCurrentGeometry(geometry);
    ProgramData().ProgramFolder = data.programFolder;
    // Runs after SetCurrentGeometry, since the typing colours depend on the colour mode just set.
    BuildPalettesAndTypingColours();
    ProgramData().CurrentFrame = 0;
    EditorState().firstShownFrame = 0;
    // Cleared before the message is emptied, in the same order ReleaseProgramData uses, so no
    // pointer is left to a frame of the old message.
    EditorState().grid.currentFrame = nullptr;
    MessageDocument().Clear();
    // Any link object or undo manager from an earlier call is replaced and freed here.
    data.sendLink = std::make_unique<TSend>();
    data.undo = std::make_unique<TUndoManager>(data.programFolder);
    data.newFileName = "NEW" + geometry.MessageFileExt();
    // Everything above runs whatever the status, so the caller decides whether a damaged or
    // too-long setup stops the start.
    return status;
}

void ReleaseProgramData(TComposerData& data) {
    EditorState().grid.currentFrame = nullptr;
    MessageDocument().Clear();
    data.sendLink.reset();
    data.undo.reset();
}

// Every frame is scanned for each entry. For example, with three entries and frames using 0 and 2,
// only entry 1 is cleared; with no frames at all, every entry is cleared.
void PurgeUnusedBackLogos() {
    EMessageDocument& doc = MessageDocument();
    for (int index = 0; index < doc.backLogos.Count(); ++index) {
        bool used = false;
        for (const auto& frame : doc.frames)
            if (frame->backLogo == index) used = true;
        if (!used) doc.backLogos.ClearEntry(index);
    }
}

void RegisterFileAssociation(const std::string& programPath, const std::string& extension) {
    TRegistryStore store;
    const std::string root = "HKEY_CLASSES_ROOT\\";
    store.WriteString(root + "SIGNCOMPOSER", "", "SignComposer File");
    store.WriteString(root + "SIGNCOMPOSER\\DefaultIcon", "", programPath + ",0");
    // %1 is the shell's placeholder for the file being opened. The extension key below points at
    // the SIGNCOMPOSER class written above.
    store.WriteString(root + "SIGNCOMPOSER\\shell\\open\\command", "", programPath + " %1");
    store.WriteString(root + extension, "", "SIGNCOMPOSER");
}
