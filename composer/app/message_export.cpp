#include "composer/app/message_export.h"

#include <QCoreApplication>
#include <QDir>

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

// A text of the export in the program's language.
std::string Shown(const char* english) { return QCoreApplication::translate("TExportFileForm", english).toStdString(); }

void WriteError() {
    ReportMessage(Shown(QT_TRANSLATE_NOOP("TExportFileForm", "File Write Error...")),
                  Shown(QT_TRANSLATE_NOOP("TExportFileForm", "ERROR")), TReportIcon::Error);
}

std::string WithSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() != '/' && folder.back() != '\\' ? folder + "/" : folder;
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
    std::vector<std::string> pictures;
    for (int32_t slot = 0; slot < doc.logos.SlotCount(); ++slot)
        if (const ELogoFile* file = doc.logos.File(slot)) pictures.push_back(file->path);
    for (int a = 0; a < doc.animations.SlotCount(); ++a)
        if (const ANIMA* anim = doc.animations.Items(a))
            for (const auto& step : anim->steps)
                if (step) pictures.push_back(WithSeparator(step->folder) + step->baseName + ".CX4");
    for (const std::string& picture : pictures) {
        const std::string source = ResolvePicturePath(picture);
        if (source.empty()) continue;
        if (!CopyOne(source, destination)) {
            WriteError();
            return false;
        }
    }
    const std::string current = WithSeparator(QDir::currentPath().toStdString());
    for (const auto& frame : doc.frames) {
        if (frame->BackLogoFrameCount() <= 0) continue;
        const std::string file = doc.backLogos.ExportEntryFile(frame->backLogo);
        if (file.empty()) continue;
        if (current == destination) {
            lines_.push_back(ExtractNamePart(file));
        } else if (!CopyOne(file, destination)) {
            WriteError();
            return false;
        }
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
