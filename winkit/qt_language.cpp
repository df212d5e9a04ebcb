/*
 * Swaps Qt's French translation of its own texts in or out, and remembers the choice so that
 * DialogLocale answers to it.
 */
#include "winkit/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace winkit {

namespace {
std::unique_ptr<QTranslator> g_qtTexts;
bool g_french = false;
}  // namespace

bool SetQtFrench(bool french) {
    // The old translator is uninstalled before it is freed, so no destroyed translator stays
    // installed.
    if (g_qtTexts) QCoreApplication::removeTranslator(g_qtTexts.get());
    g_qtTexts.reset();
    g_french = french;
    if (!french) return true;
    auto texts = std::make_unique<QTranslator>();
    if (!texts->load(QLocale(QLocale::French, QLocale::France), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(texts.get());
    // Held here so the installed translator lives until the next call.
    g_qtTexts = std::move(texts);
    return true;
}

QLocale DialogLocale() { return g_french ? QLocale(QLocale::French, QLocale::France) : QLocale(); }

}  // namespace winkit
