#include "scheduler/scheduler_hooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QTranslator>
#include <memory>

#include "base/file_util.h"

namespace {
TSchedulerFileNameHook g_fileNameHook;
QString g_resourceFolder;
std::unique_ptr<QTranslator> g_translator;
}  // namespace

void SetSchedulerFileNameHook(TSchedulerFileNameHook hook) { g_fileNameHook = std::move(hook); }

QString ChooseScheduleFile(QWidget* parent, TSchedulerFileDialog kind, const QString& title, const QString& filter,
                           int filterIndex, const QString& defaultSuffix, const QString& folder,
                           const QString& fileName) {
    if (g_fileNameHook) return g_fileNameHook(kind, folder, fileName);
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setDefaultSuffix(defaultSuffix);
    const QStringList filters = filter.split(";;");
    if (filterIndex >= 1 && filterIndex <= filters.size()) dialog.selectNameFilter(filters[filterIndex - 1]);
    if (!fileName.isEmpty()) dialog.selectFile(fileName);
    if (kind == TSchedulerFileDialog::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}

QString SchedulerResourceFolder() {
    if (!g_resourceFolder.isEmpty()) return g_resourceFolder;
    return QCoreApplication::applicationDirPath() + "/";
}

void SetSchedulerResourceFolder(const QString& folder) {
    g_resourceFolder = folder.isEmpty() || folder.endsWith('/') ? folder : folder + "/";
}

bool InstallSchedulerLanguage(const std::string& language) {
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator.get());
        g_translator.reset();
    }
    if (language != "FRENCH") return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load("signscheduler_fr", SchedulerResourceFolder() + "translations")) return false;
    QCoreApplication::installTranslator(translator.get());
    g_translator = std::move(translator);
    return true;
}

std::string ResolveSchedulerSkin(const std::string& name, const std::string& startFolder) {
    if (name.empty()) return std::string();
    if (!ExtractFilePath(name).empty()) return FindFileNoCase(name);
    const std::string local = FindFileNoCase(IncludeTrailingPathDelimiter(startFolder) + name);
    if (!local.empty()) return local;
    return FindFileNoCase((SchedulerResourceFolder() + "skins/").toStdString() + name);
}
