// The language and the skin of the library's windows. They follow the
// settings of the calling program's folder, not what the host installed:
// signscheduler.ini [SETUP] LANGUAGE picks the texts, signcomposer.ini
// [SETUP] SkinFile the look.
#include <dlfcn.h>

#include <QApplication>
#include <QEvent>
#include <QTranslator>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/stream.h"
#include "schedlink/library_ui_private.h"
#include "schedlink/windows/transfer_texts.h"

namespace {

// The library's texts in the chosen language: the French ones, or, in
// English, the English source of every text the library translates, so that
// a translation the host installed for the same texts does not show.
class TLibraryTranslator : public QTranslator {
public:
    bool French = false;
    QTranslator Texts;
    bool Loaded = false;

    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        if (!Loaded) return QString();
        const QString french = Texts.translate(context, source, disambiguation, n);
        if (french.isEmpty()) return QString();
        return French ? french : QString::fromUtf8(source);
    }
    bool isEmpty() const override { return !Loaded; }
};

struct TLibraryLook {
    bool French = false;
    // The skin's style sheet once a skin file was loaded.
    QString Skin;
    bool SkinLoaded = false;
    TLibraryTranslator* Translator = nullptr;
    bool InstalledFrench = false;
    QString AppliedSkin;
};

TLibraryLook& Look() {
    static TLibraryLook look;
    return look;
}

// The folder of the library's own file, with a closing '/'.
std::string LibraryFileFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFileFolder), &info) == 0 || !info.dli_fname) return std::string();
    return ExtractFilePath(info.dli_fname);
}

// The French texts: beside the library, beside the calling program, or in
// the program folder ("translations/").
bool LoadFrenchTexts(QTranslator& texts, const std::string& programFolder) {
    for (const std::string& folder : {LibraryFileFolder(), IncludeTrailingPathDelimiter(ProgramFileFolder()),
                                      IncludeTrailingPathDelimiter(programFolder)}) {
        if (folder.empty() || folder == "/") continue;
        if (texts.load(kTransferTranslationFile, QString::fromStdString(folder + "translations"))) return true;
    }
    return false;
}

std::string g_programFolder;

// While the library puts its translator in place, the application's
// LanguageChange is held back: the host's windows keep their language and
// are neither retranslated nor rebuilt under a running call. The library's
// own windows are made (and put in their language) when each call shows
// them.
class TQuietLanguageChange : public QObject {
public:
    TQuietLanguageChange() { QCoreApplication::instance()->installEventFilter(this); }
    ~TQuietLanguageChange() override { QCoreApplication::instance()->removeEventFilter(this); }
    TQuietLanguageChange(const TQuietLanguageChange&) = delete;
    TQuietLanguageChange& operator=(const TQuietLanguageChange&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange;
    }
};

}  // namespace

void ApplyLibraryLanguage(const std::string& programFolder) {
    g_programFolder = programFolder;
    TIniFile ini(programFolder + "signscheduler.ini");
    // Exactly "FRENCH" selects French; any other value English.
    Look().French = ini.ReadString("SETUP", "LANGUAGE", "ENGLISH") == "FRENCH";
    InstallLibraryLook();
}

void LoadLibrarySkin(const std::string& programFolder) {
    TIniFile ini(programFolder + "signcomposer.ini");
    std::string name = ini.ReadString("SETUP", "SkinFile", "iTunes.skn");
    if (name.empty()) return;
    std::string path;
    if (!ExtractFilePath(name).empty()) {
        path = FindFileNoCase(name);
    } else {
        // A name alone: a skin of the program folder, else one shipped in
        // "skins/" beside the library or the calling program.
        for (const std::string& folder : {IncludeTrailingPathDelimiter(programFolder), LibraryFileFolder() + "skins/",
                                          IncludeTrailingPathDelimiter(ProgramFileFolder()) + "skins/"}) {
            path = FindFileNoCase(folder + name);
            if (!path.empty()) break;
        }
    }
    if (path.empty()) return;  // the current skin stays
    try {
        const std::vector<uint8_t> bytes = ReadWholeFile(path);
        Look().Skin = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
        Look().SkinLoaded = true;
    } catch (const std::exception&) {
        return;  // an unreadable file leaves the current skin
    }
    InstallLibraryLook();
}

void InstallLibraryLook() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    TLibraryLook& look = Look();
    if (look.Translator && !look.Translator->Loaded)
        look.Translator->Loaded = LoadFrenchTexts(look.Translator->Texts, g_programFolder);
    if (!look.Translator) {
        // Made once and kept for the life of the process.
        look.Translator = new TLibraryTranslator;
        look.Translator->Loaded = LoadFrenchTexts(look.Translator->Texts, g_programFolder);
        look.Translator->French = look.French;
        TQuietLanguageChange quiet;
        QCoreApplication::installTranslator(look.Translator);
        look.InstalledFrench = look.French;
    } else if (look.InstalledFrench != look.French) {
        // Installed again: first in line.
        TQuietLanguageChange quiet;
        QCoreApplication::removeTranslator(look.Translator);
        look.Translator->French = look.French;
        QCoreApplication::installTranslator(look.Translator);
        look.InstalledFrench = look.French;
    }
    if (look.SkinLoaded && look.AppliedSkin != look.Skin) {
        app->setStyleSheet(look.Skin);
        look.AppliedSkin = look.Skin;
    }
}
