#include "composer/app/message_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "base/file_util.h"
#include "base/report.h"
#include "base/text.h"
#include "base/user_file.h"
#include "composer/app/sending.h"
#include "transfer/send_files.h"
#include "model/animation.h"
#include "model/ext_fonts.h"
#include "model/frame.h"
#include "model/logo_file.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "signlink/file_helpers.h"

namespace {

constexpr size_t kStepFolderLength = 70;
constexpr size_t kStepPathLength = 259;  // also a logo file's path

// A text of the export in the program's language.
std::string Shown(const char* english) { return QCoreApplication::translate("TExportFileForm", english).toStdString(); }

// The list's line for a file that is already where the export puts it.
std::string NotCopiedToItself(const std::string& file) {
    return QCoreApplication::translate("TExportFileForm", "Can not copy %1 to self !!")
        .arg(QString::fromStdString(file))
        .toStdString();
}

std::string WithSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() != '/' && folder.back() != '\\' ? folder + "/" : folder;
}

// The container's item of exactly this path, or -1.
int32_t CarriedItem(const TFileContainer& container, const std::string& path) {
    const std::string name = UpperCase(path);
    for (int32_t i = 0; i < container.Count(); ++i)
        if (container.Items(i).name == name && container.Items(i).Size() > 0) return i;
    return -1;
}

// The folders of the path that do not exist yet, the deepest first.
std::vector<std::string> FoldersNotThere(const std::string& folder) {
    const auto withoutSeparator = [](std::string path) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        return path;
    };
    std::vector<std::string> missing;
    for (std::string path = withoutSeparator(ToNativePath(folder)); !path.empty() && !DirectoryExists(path);
         path = withoutSeparator(ExtractFilePath(path))) {
        if (!missing.empty() && missing.back() == path) break;
        missing.push_back(path);
    }
    return missing;
}

// The folders an export made: those it leaves empty (refused, kept by the
// operator, failed) go again, the deepest first. A folder that holds
// anything, and every folder that was there before, stays.
struct TFoldersMade {
    std::vector<std::string> folders;
    ~TFoldersMade() {
        // Only an empty folder goes: one that holds anything stays, as it should.
        for (const std::string& folder : folders) static_cast<void>(QDir().rmdir(QString::fromStdString(folder)));
    }
};

}  // namespace

TUserFile TMessageExport::Target(const std::string& path) const {
    TUserFile file(path, currentFileName_);
    file.failureText = Shown(QT_TRANSLATE_NOOP("TExportFileForm", "File Write Error..."));
    return file;
}

std::vector<std::string> TMessageExport::Sources() const {
    std::vector<std::string> sources;
    const EMessageDocument& doc = MessageDocument();
    const auto add = [&sources](const std::string& source, const std::string& named) {
        sources.push_back(source.empty() ? named : source);
    };
    for (int32_t slot = 0; slot < doc.logos.SlotCount(); ++slot)
        if (const ELogoFile* file = doc.logos.File(slot)) add(ResolvePicturePath(file->path), file->path);
    for (int a = 0; a < doc.animations.SlotCount(); ++a)
        if (const ANIMA* anim = doc.animations.Items(a))
            for (const auto& step : anim->steps)
                if (step) add(StepSource(step->path, step->folder, step->baseName), step->path);
    for (const auto& frame : doc.frames)
        if (frame->BackLogoFrameCount() > 0)
            add(doc.backLogos.EntrySourceFile(frame->backLogo), doc.backLogos.Name(frame->backLogo));
    sources.insert(sources.end(), signFiles_.begin(), signFiles_.end());
    return sources;
}

std::string TMessageExport::StepSource(const std::string& path, const std::string& folder,
                                       const std::string& baseName) const {
    // The step's own picture file, else its folder and base name with
    // ".CX4", else the same beside the message.
    if (FileExists(path)) return path;
    return ResolvePicturePath(WithSeparator(folder) + baseName + ".CX4");
}

TMessageExport::TMessageExport(std::string currentFileName, TLinkSettings link)
    : currentFileName_(std::move(currentFileName)), link_(std::move(link)) {}

bool TMessageExport::Run(const std::string& destination) {
    lines_.clear();
    cancelled_ = false;
    if (destination.empty()) {
        ReportMessage(Shown(QT_TRANSLATE_NOOP("TExportFileForm", "Please assign destination directory")),
                      Shown(QT_TRANSLATE_NOOP("TExportFileForm", "ERROR")), TReportIcon::Error);
        return false;
    }
    const TFoldersMade made{FoldersNotThere(destination)};
    // A folder that could not be made fails the write below, which says so.
    if (!made.folders.empty()) static_cast<void>(ForceDirectories(destination));
    // The message's own file is asked about first, and the open message's
    // file is never written here: Save writes it.
    messageFile_ = Target(WithSeparator(destination) + ExtractNamePart(currentFileName_));
    if (!MayWriteUserFile(messageFile_)) {
        // Asked about a file of the folder, the operator kept it (the open
        // message's own file and a folder are refused without a question).
        cancelled_ = FileExists(messageFile_.path) && !SameFile(messageFile_.path, currentFileName_);
        return false;
    }
    messageFile_.confirmed = true;
    // The files a send of the message takes to the sign, listed from a copy
    // of the message as it stands, of this run's own.
    signFiles_.clear();
    signFilesMissing_.clear();
    bool copyWhole = true;
    {
        // What the copy's writing would say, the message's own writing
        // says at the end.
        const TQuietReports quiet;
        QTemporaryDir scratch;
        if (scratch.isValid()) {
            const std::string copy = scratch.path().toStdString() + "/" + ExtractNamePart(messageFile_.path);
            const std::vector<uint8_t> bytes = MessageFileBytes(copy, link_);
            WriteFileAtomic(copy, bytes.data(), bytes.size());
            const TScheduleFiles listed =
                ListComposerMessageFiles(kMessageExport, copy, ProgramData().ProgramFolder, ExtractDirPart(currentFileName_));
            for (const std::string& file : listed.Files)
                if (file != copy) signFiles_.push_back(file);
            signFilesMissing_ = listed.Missing;
            copyWhole = listed.Bad.empty();
        }
    }
    // The copy reads back whole, or the message is not exported.
    if (!copyWhole) {
        ReportMessage(NotValidMessageText(messageFile_.path), Shown(QT_TRANSLATE_NOOP("TExportFileForm", "ERROR")),
                      TReportIcon::Error);
        return false;
    }
    // The message names its files by their bare names in the folder: two
    // files of one name cannot both be there, nor one take the other's
    // place.
    const std::vector<std::string> sources = Sources();
    for (size_t i = 0; i < sources.size(); ++i)
        for (size_t j = i + 1; j < sources.size(); ++j)
            if (SameText(ExtractNamePart(sources[i]), ExtractNamePart(sources[j])) && !SameFile(sources[i], sources[j]) &&
                !SameText(sources[i], sources[j])) {
                ReportMessage(QCoreApplication::translate("TExportFileForm",
                                                          "%1 and %2 have the same name, and the export folder can "
                                                          "hold only one of them. Nothing was exported: rename one "
                                                          "of the files.")
                                  .arg(QString::fromStdString(sources[i]), QString::fromStdString(sources[j]))
                                  .toStdString(),
                              Shown(QT_TRANSLATE_NOOP("TExportFileForm", "ERROR")), TReportIcon::Error);
                return false;
            }
    // The write road lists the message's files where a send would find them.
    const TComposerFileLookup lookup(ProgramData().ProgramFolder, ExtractDirPart(currentFileName_));
    if (!ExportFonts(destination)) return false;
    return ExportMessageFiles(destination);
}

TUserWrite TMessageExport::CopyOne(const std::string& file, const std::string& destination) {
    const std::string target = WithSeparator(destination) + ExtractNamePart(file);
    if (SameFile(file, target)) {
        lines_.push_back(NotCopiedToItself(file));
        return TUserWrite::Written;
    }
    return Noted(CopyUserFile(file, Target(target)), ExtractNamePart(file));
}

TUserWrite TMessageExport::Noted(TUserWrite result, const std::string& name) {
    // A file written is listed; one the operator kept makes the export a
    // cancelled one.
    if (result == TUserWrite::Written) lines_.push_back(name);
    if (result == TUserWrite::Kept) cancelled_ = true;
    return result;
}

bool TMessageExport::ExportFonts(const std::string& destination) {
    // The fonts go as a send takes them: those of the one list, found in the
    // font folder by their bare names. A name that leads anywhere else is
    // found nowhere, and is named at the end with the other missing files.
    const auto* fonts = dynamic_cast<const ExtFontManager*>(MessageDocument().extFonts);
    if (!fonts) return true;
    const TFilePlace folder = ResolveFilePlace(WithSeparator(fonts->Folder()));
    for (const std::string& file : signFiles_)
        if (SamePlace(ResolveFilePlace(ExtractFilePath(file)), folder) &&
            CopyOne(file, destination) != TUserWrite::Written)
            return false;
    return true;
}

TMessageExport::TCarried TMessageExport::WriteCarriedPicture(const std::string& path, const std::string& destination) {
    const int32_t index = CarriedItem(MessageDocument().container, path);
    if (index < 0) return TCarried::NotCarried;
    const std::string name = ExtractNamePart(path);
    if (Noted(WriteUserFile(Target(destination + name), MessageDocument().container.Items(index).data), name) !=
        TUserWrite::Written)
        return TCarried::WriteFailed;
    return TCarried::Written;
}

bool TMessageExport::ExportMessageFiles(std::string destination) {
    destination = WithSeparator(destination);
    EMessageDocument& doc = MessageDocument();
    missing_.clear();
    // The exported copy of the message names the files beside it, and its
    // container carries each picture under that new name; the open message
    // keeps its own names and its own container.
    std::map<ELogoFile*, std::string> logoNames;
    std::map<CAN*, std::pair<std::string, std::string>> stepNames;
    std::map<int, std::string> backLogoNames;
    std::map<std::string, std::string> carriedNames;
    struct TPutBack {
        EMessageDocument& doc;
        TFileContainer container;
        std::map<ELogoFile*, std::string> logos;
        std::map<CAN*, std::pair<std::string, std::string>> steps;
        std::map<int, std::string> backLogos;
        ~TPutBack() {
            for (auto& [file, path] : logos) file->path = path;
            for (auto& [step, names] : steps) {
                step->folder = names.first;
                step->path = names.second;
            }
            for (auto& [index, name] : backLogos) doc.backLogos.SetName(index, name);
            doc.container = container;
        }
    } putBack{doc, doc.container, {}, {}, {}};
    const std::string folderName = destination.substr(0, destination.size() - 1);

    // A picture on disk is copied; one the message carries only in its
    // container is written out from there. The new path, or "" when the
    // picture is nowhere. A copy that failed, or a file there that the
    // operator keeps, ends the export (the failure was shown).
    auto exportPicture = [&](const std::string& source, const std::string& named, bool& failed) -> std::string {
        if (!source.empty()) {
            if (CopyOne(source, destination) != TUserWrite::Written) {
                failed = true;
                return std::string();
            }
            carriedNames.emplace(named, destination + ExtractNamePart(source));
            return destination + ExtractNamePart(source);
        }
        const TCarried carried = WriteCarriedPicture(named, destination);
        if (carried == TCarried::WriteFailed) {
            failed = true;
            return std::string();
        }
        if (carried == TCarried::NotCarried) {
            ReportMessage(ExtractDirPart(currentFileName_) + ExtractBaseName(named) + ".CX4 not exist...", "ERROR",
                          TReportIcon::Error);
            missing_.push_back(named);
            return std::string();
        }
        carriedNames.emplace(named, destination + ExtractNamePart(named));
        return destination + ExtractNamePart(named);
    };

    for (int32_t slot = 0; slot < doc.logos.SlotCount(); ++slot) {
        ELogoFile* file = doc.logos.File(slot);
        if (!file) continue;
        bool failed = false;
        const std::string path = exportPicture(ResolvePicturePath(file->path), file->path, failed);
        if (failed) return false;
        if (!path.empty() && path.size() <= kStepPathLength) logoNames.emplace(file, path);
    }
    for (int a = 0; a < doc.animations.SlotCount(); ++a) {
        ANIMA* anim = doc.animations.Items(a);
        if (!anim) continue;
        for (const auto& step : anim->steps) {
            if (!step) continue;
            const std::string source = StepSource(step->path, step->folder, step->baseName);
            bool failed = false;
            const std::string path = exportPicture(source, step->path, failed);
            if (failed) return false;
            // A step's folder holds at most 70 characters and its path 259;
            // longer ones keep their names, and the picture is found beside
            // the message.
            if (!path.empty() && folderName.size() <= kStepFolderLength && path.size() <= kStepPathLength)
                stepNames.emplace(step.get(), std::make_pair(folderName, path));
        }
    }
    for (const auto& frame : doc.frames) {
        if (frame->BackLogoFrameCount() <= 0 || backLogoNames.count(frame->backLogo)) continue;
        // The entry's file is copied as it is; a picture whose file is
        // nowhere is rebuilt from the message into the destination. Nothing
        // is written anywhere else.
        const std::string source = doc.backLogos.EntrySourceFile(frame->backLogo);
        const std::string name = ExtractNamePart(doc.backLogos.Name(frame->backLogo));
        TUserWrite written = TUserWrite::Failed;
        if (!source.empty()) {
            written = CopyOne(source, destination);
        } else {
            const std::vector<uint8_t> rebuilt = doc.backLogos.RebuildEntryFile(frame->backLogo);
            if (rebuilt.empty()) {
                const std::string missing = doc.backLogos.Name(frame->backLogo);
                if (std::find(missing_.begin(), missing_.end(), missing) == missing_.end()) missing_.push_back(missing);
                continue;
            }
            written = Noted(WriteUserFile(Target(destination + name), rebuilt), name);
        }
        if (written != TUserWrite::Written) return false;
        backLogoNames.emplace(frame->backLogo, destination + ExtractNamePart(source.empty() ? name : source));
    }

    for (auto& [file, path] : logoNames) {
        putBack.logos.emplace(file, file->path);
        file->path = path;
    }
    for (auto& [step, names] : stepNames) {
        putBack.steps.emplace(step, std::make_pair(step->folder, step->path));
        step->folder = names.first;
        step->path = names.second;
    }
    for (auto& [index, name] : backLogoNames) {
        putBack.backLogos.emplace(index, doc.backLogos.Name(index));
        doc.backLogos.SetName(index, name);
    }
    // The container's pictures under the names the exported message uses.
    for (const auto& [named, path] : carriedNames) {
        const int32_t index = CarriedItem(doc.container, named);
        if (index >= 0)
            doc.container.Item(index)->name = UpperCase(path);
        else if (doc.container.AddFile(path) < 0 &&
                 std::find(missing_.begin(), missing_.end(), named) == missing_.end())
            missing_.push_back(named);
    }
    // What else a send takes to the sign, where the export has not put it.
    for (const std::string& file : signFiles_) {
        const std::string name = ExtractNamePart(file);
        if (std::find(lines_.begin(), lines_.end(), name) != lines_.end() || SameFile(file, destination + name)) continue;
        if (CopyOne(file, destination) != TUserWrite::Written) return false;
    }
    for (const std::string& name : signFilesMissing_)
        if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) missing_.push_back(name);
    if (WriteUserFile(messageFile_, MessageFileBytes(messageFile_.path, link_)) != TUserWrite::Written) return false;
    lines_.push_back(ExtractNamePart(messageFile_.path));
    if (!missing_.empty()) {
        std::string list;
        for (const std::string& name : missing_) list += "\n" + name;
        ReportMessage(Shown(QT_TRANSLATE_NOOP("TExportFileForm", "The message was exported without these files:")) +
                          list,
                      Shown(QT_TRANSLATE_NOOP("TExportFileForm", "ERROR")), TReportIcon::Error);
        return false;
    }
    ReportMessage(Shown(QT_TRANSLATE_NOOP("TExportFileForm", "Done!")),
                  Shown(QT_TRANSLATE_NOOP("TExportFileForm", "INFO")), TReportIcon::Information);
    return true;
}

std::string TMessageExport::ResolvePicturePath(const std::string& path) const {
    if (FileExists(path)) return path;
    const std::string beside = ExtractDirPart(currentFileName_) + ExtractBaseName(path) + ".CX4";
    return FileExists(beside) ? beside : std::string();
}
