#include "graphicmaker/app/language.h"

#include <QApplication>
#include <QFile>
#include <QTranslator>
#include <vector>

#include "base/regular_file.h"
#include "winkit/qt_language.h"

namespace {
QString g_resourceFolder;
std::vector<QTranslator*> g_translators;
// The program's own texts first, then those of the windows it shares.
const char* const kTranslations[] = {"graphicmaker_fr.qm", "graphicmaker_textanim_fr.qm", "graphicmaker_tools_fr.qm"};
}  // namespace

QString GraphicResourceFolder() {
    if (!g_resourceFolder.isEmpty()) return g_resourceFolder;
    return QCoreApplication::applicationDirPath() + "/";
}

void SetGraphicResourceFolder(const QString& folder) { g_resourceFolder = folder; }

bool InstallGraphicLanguage(const std::string& name) {
    for (QTranslator* translator : g_translators) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    g_translators.clear();
    // Qt's English is built in: going back to it cannot fail.
    static_cast<void>(winkit::SetQtFrench(false));
    if (name != "FRENCH") return true;
    for (const char* file : kTranslations) {
        auto* translator = new QTranslator;
        if (!translator->load(GraphicResourceFolder() + "translations/" + file)) {
            delete translator;
            // Without the program's own texts there is no French.
            if (g_translators.empty()) return false;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        g_translators.push_back(translator);
    }
    // Qt's own windows (open and save, font and colour dialogs, the
    // buttons of the questions) in the same language.
    // Without Qt's French on this machine only Qt's own buttons stay English.
    static_cast<void>(winkit::SetQtFrench(true));
    return true;
}

bool LoadGraphicSkin(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (path.empty() || NotRegularFile(path) || !file.open(QIODevice::ReadOnly)) return false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app) app->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
