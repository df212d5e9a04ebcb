#include "scheduler/scheduler_hooks.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>
#include <QTranslator>
#include <memory>
#include <vector>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "schedlink/windows/transfer_texts.h"
#include "winkit/file_dialog.h"
#include "winkit/qt_language.h"

namespace {
TSchedulerFileNameHook g_fileNameHook;
QString g_resourceFolder;
std::vector<std::unique_ptr<QTranslator>> g_translators;
}  // namespace

void SetSchedulerFileNameHook(TSchedulerFileNameHook hook) { g_fileNameHook = std::move(hook); }

QString ChooseScheduleFile(QWidget* parent, TSchedulerFileDialog kind, const QString& title, const QString& filter,
                           int filterIndex, const QString& defaultSuffix, const QString& folder,
                           const QString& fileName) {
    if (g_fileNameHook) return g_fileNameHook(kind, folder, fileName);
    winkit::TFileRequest request(title, folder, filter, defaultSuffix);
    request.save = kind == TSchedulerFileDialog::Save;
    request.filterIndex = filterIndex;
    request.fileName = fileName;
    // The command asks about an existing file itself, once the extension
    // is on the name.
    request.confirmOverwrite = false;
    return winkit::RunFileDialog(parent, request);
}

QString SchedulerResourceFolder() {
    if (!g_resourceFolder.isEmpty()) return g_resourceFolder;
    return QCoreApplication::applicationDirPath() + "/";
}

void SetSchedulerResourceFolder(const QString& folder) {
    g_resourceFolder = folder.isEmpty() || folder.endsWith('/') ? folder : folder + "/";
}

namespace {

// The language of Qt's widgets (the calendars' month and day names) in
// every window, those shown now and those made later.
void ApplyLocale(const QLocale& locale) {
    QLocale::setDefault(locale);
    for (QWidget* w : QApplication::allWidgets())
        if (w->isWindow()) w->setLocale(locale);
}

}  // namespace

bool InstallSchedulerLanguage(const std::string& language) {
    // The locale the program started with, for a return to English.
    static const QLocale startLocale;
    for (std::unique_ptr<QTranslator>& t : g_translators) QCoreApplication::removeTranslator(t.get());
    g_translators.clear();
    if (language != "FRENCH") {
        // Qt's English is built in: going back to it cannot fail.
        static_cast<void>(winkit::SetQtFrench(false));
        ApplyLocale(startLocale);
        return true;
    }
    // The window's texts and those of the scheduler's dialogs and of the
    // transfer windows.
    for (const char* name : {"signscheduler_fr", "scheduler_forms_fr", kTransferTranslationFile}) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(name, SchedulerResourceFolder() + "translations")) continue;
        QCoreApplication::installTranslator(translator.get());
        g_translators.push_back(std::move(translator));
    }
    if (g_translators.empty()) return false;
    // Qt's own texts (the open and save dialogs, the calendar's buttons,
    // the context menus) from the Qt translations of the system; without
    // them those stay English.
    static_cast<void>(winkit::SetQtFrench(true));
    ApplyLocale(QLocale(QLocale::French, QLocale::France));
    return true;
}

bool InstallSchedulerLanguageOf(const std::string& settingsFile) {
    const std::string language = TIniFile(settingsFile).ReadString("SETUP", "LANGUAGE", "ENGLISH");
    return language == "FRENCH" && InstallSchedulerLanguage(language);
}

std::string ResolveSchedulerSkin(const std::string& name, const std::string& startFolder) {
    if (name.empty()) return std::string();
    if (!ExtractFilePath(name).empty()) return FindFileNoCase(name);
    const std::string local = FindFileNoCase(IncludeTrailingPathDelimiter(startFolder) + name);
    if (!local.empty()) return local;
    return FindFileNoCase((SchedulerResourceFolder() + "skins/").toStdString() + name);
}
