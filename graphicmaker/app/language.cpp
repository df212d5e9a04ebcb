#include "graphicmaker/app/language.h"

#include <QApplication>
#include <QTranslator>

namespace {
QString g_resourceFolder;
QTranslator* g_translator = nullptr;
}  // namespace

QString GraphicResourceFolder() {
    if (!g_resourceFolder.isEmpty()) return g_resourceFolder;
    return QCoreApplication::applicationDirPath() + "/";
}

void SetGraphicResourceFolder(const QString& folder) { g_resourceFolder = folder; }

bool InstallGraphicLanguage(const std::string& name) {
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
        g_translator = nullptr;
    }
    if (name != "FRENCH") return true;
    auto* translator = new QTranslator;
    if (!translator->load(GraphicResourceFolder() + "translations/graphicmaker_fr.qm")) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    g_translator = translator;
    return true;
}
