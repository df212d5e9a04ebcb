#include "composer/app/message_export.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <map>

#include "base/file_util.h"
#include "base/report.h"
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

void WriteError() {
    ReportMessage(Shown(QT_TRANSLATE_NOOP("TExportFileForm", "File Write Error...")),
                  Shown(QT_TRANSLATE_NOOP("TExportFileForm", "ERROR")), TReportIcon::Error);
}

std::string WithSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() != '/' && folder.back() != '\\' ? folder + "/" : folder;
}

std::string AbsolutePath(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

// Whether two folder names are the same folder on disk.
bool SameFolder(const std::string& a, const std::string& b) {
    const QString ca = QFileInfo(QString::fromStdString(a)).canonicalFilePath();
    const QString cb = QFileInfo(QString::fromStdString(b)).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

}  // namespace

TMessageExport::TMessageExport(std::string currentFileName, TLinkSettings link)
    : currentFileName_(std::move(currentFileName)), link_(std::move(link)) {}

bool TMessageExport::Run(const std::string& destination) {
    lines_.clear();
    if (destination.empty()) {
        ReportMessage(Shown(QT_TRANSLATE_NOOP("TExportFileForm", "Please assign destination directory")),
                      Shown(QT_TRANSLATE_NOOP("TExportFileForm", "ERROR")), TReportIcon::Error);
        return false;
    }
    if (!DirectoryExists(destination)) ForceDirectories(destination);
    ExportFonts(destination);
    return ExportMessageFiles(destination);
}

bool TMessageExport::CopyOne(const std::string& file, const std::string& destination) {
    const int result = CopyFileToFolder(file, destination);
    if (result == -3) {
        lines_.push_back("Can not copy " + file + " to self !!");
        return true;
    }
    if (result != 0) return false;
    lines_.push_back(ExtractNamePart(file));
    return true;
}

void TMessageExport::ExportFonts(const std::string& destination) {
    const auto* fonts = dynamic_cast<const ExtFontManager*>(MessageDocument().extFonts);
    if (!fonts) return;
    const std::string folder = WithSeparator(fonts->Folder());
    for (int32_t i = 1; i < fonts->Count(); ++i) {
        const std::string& name = fonts->Item(i).name;
        if (name.empty()) continue;
        const std::string source = folder + name;
        if (WithSeparator(destination) + name == source) {
            lines_.push_back("Can not copy " + source + " to self !!");
            continue;
        }
        if (!CopyOne(source, destination)) {
            WriteError();
            return;
        }
    }
}

bool TMessageExport::ExportMessageFiles(std::string destination) {
    destination = WithSeparator(destination);
    EMessageDocument& doc = MessageDocument();
    // The exported copy of the message names the files beside it; the open
    // message keeps its own names.
    std::map<ELogoFile*, std::string> logoNames;
    std::map<CAN*, std::pair<std::string, std::string>> stepNames;
    std::map<int, std::string> backLogoNames;
    struct TPutBack {
        EMessageDocument& doc;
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
        }
    } putBack{doc, {}, {}, {}};
    const std::string folderName = destination.substr(0, destination.size() - 1);

    for (int32_t slot = 0; slot < doc.logos.SlotCount(); ++slot) {
        ELogoFile* file = doc.logos.File(slot);
        if (!file) continue;
        const std::string source = ResolvePicturePath(file->path);
        if (source.empty()) continue;
        if (!CopyOne(source, destination)) {
            WriteError();
            return false;
        }
        const std::string path = destination + ExtractNamePart(source);
        if (path.size() <= kStepPathLength) logoNames.emplace(file, path);
    }
    for (int a = 0; a < doc.animations.SlotCount(); ++a) {
        ANIMA* anim = doc.animations.Items(a);
        if (!anim) continue;
        for (const auto& step : anim->steps) {
            if (!step) continue;
            const std::string source = ResolvePicturePath(WithSeparator(step->folder) + step->baseName + ".CX4");
            if (source.empty()) continue;
            if (!CopyOne(source, destination)) {
                WriteError();
                return false;
            }
            // A step's folder holds at most 70 characters and its path 259;
            // longer ones keep their names, and the picture is found beside
            // the message.
            const std::string path = destination + ExtractNamePart(source);
            if (folderName.size() <= kStepFolderLength && path.size() <= kStepPathLength)
                stepNames.emplace(step.get(), std::make_pair(folderName, path));
        }
    }
    for (const auto& frame : doc.frames) {
        if (frame->BackLogoFrameCount() <= 0) continue;
        const std::string file = doc.backLogos.ExportEntryFile(frame->backLogo);
        if (file.empty()) continue;
        // A picture is written into the current folder; a video stays
        // where it is kept. Whatever is not in the destination yet is
        // copied there.
        if (SameFolder(ExtractDirPart(AbsolutePath(file)), destination)) {
            lines_.push_back(ExtractNamePart(file));
        } else if (!CopyOne(file, destination)) {
            WriteError();
            return false;
        }
        backLogoNames.emplace(frame->backLogo, destination + ExtractNamePart(file));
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
    SaveMessageFile(destination + ExtractNamePart(currentFileName_), link_);
    ReportMessage(Shown(QT_TRANSLATE_NOOP("TExportFileForm", "Done!")),
                  Shown(QT_TRANSLATE_NOOP("TExportFileForm", "INFO")), TReportIcon::Information);
    return true;
}

std::string TMessageExport::ResolvePicturePath(const std::string& path) const {
    if (FileExists(path)) return path;
    const std::string beside = ExtractDirPart(currentFileName_) + ExtractBaseName(path) + ".CX4";
    if (FileExists(beside)) return beside;
    ReportMessage(beside + " not exist...", "ERROR", TReportIcon::Error);
    return std::string();
}
