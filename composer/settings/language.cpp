#include "composer/settings/language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "composer/settings/composer_settings.h"
#include "schedlink/windows/transfer_texts.h"
#include "winkit/qt_language.h"

namespace {
QString g_resourceFolder;
std::vector<std::unique_ptr<QTranslator>> g_translators;
}  // namespace

std::string StartupLanguage(const std::string& setting, bool systemIsFrench) {
    std::string value = setting;
    if (value == "DEFAULT" && systemIsFrench) value = "FRENCH";
    return value == "FRENCH" ? "FRENCH" : "ENGLISH";
}

QString ResourceFolder() {
    if (!g_resourceFolder.isEmpty()) return g_resourceFolder;
    return QCoreApplication::applicationDirPath() + "/";
}

void SetResourceFolder(const QString& folder) {
    g_resourceFolder = folder.isEmpty() || folder.endsWith('/') ? folder : folder + "/";
}

bool InstallLanguage(const std::string& name) {
    for (std::unique_ptr<QTranslator>& t : g_translators) QCoreApplication::removeTranslator(t.get());
    g_translators.clear();
    winkit::SetQtFrench(false);
    if (name != "FRENCH") return true;
    // The composer's texts, then those of the transfer windows that the
    // transfer library shows in the composer and of the preview window.
    for (const char* file : {"signcomposer_fr", kTransferTranslationFile, "preview_fr"}) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file, ResourceFolder() + "translations")) {
            if (g_translators.empty()) return false;  // the composer's own texts are missing
            continue;
        }
        QCoreApplication::installTranslator(translator.get());
        g_translators.push_back(std::move(translator));
    }
    // Qt's own buttons and dialogs (questions, colour, font and file
    // dialogs) in the same language.
    winkit::SetQtFrench(true);
    return true;
}

std::string InstallFolderLanguage(const std::string& programFolder) {
    const TIniFile ini(IncludeTrailingPathDelimiter(programFolder) + "signcomposer.ini");
    const bool systemFrench = QLocale::system().language() == QLocale::French;
    const std::string name = StartupLanguage(ReadLanguageSetting(ini), systemFrench);
    return InstallLanguage(name) ? name : "ENGLISH";
}

std::string ResolveSkinPath(const std::string& name, const std::string& programFolder) {
    if (name.empty()) return std::string();
    if (ExtractFilePath(name).empty()) {
        const std::string local = FindFileNoCase(programFolder + name);
        if (!local.empty()) return local;
        const std::string shipped = FindFileNoCase((ResourceFolder() + "skins/").toStdString() + name);
        return shipped;
    }
    return FindFileNoCase(name);
}

QStringList ShippedSkins() {
    QDir folder(ResourceFolder() + "skins");
    QStringList names = folder.entryList({"*.skn"}, QDir::Files, QDir::Name);
    QStringList ordered;
    for (const char* first : {kDefaultSkinName, kITunesSkinName})
        if (names.removeAll(first) > 0) ordered << first;
    return ordered + names;
}

bool LoadSkin(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app) app->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
