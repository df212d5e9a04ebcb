/*
 * Chooses the interface language, finds and checks skin style sheets, and places the folder both
 * come from. The installed translators are owned by g_translators, so InstallLanguage can remove
 * the previous set before adding another. Resources come from a folder that can be set, and
 * otherwise from the executable's folder. A skin named without a folder is looked for in the
 * program folder, then among the shipped skins. It is checked with a small style-sheet syntax test
 * and applied as the application's style sheet.
 */
#include "composer/settings/language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTranslator>
#include <memory>
#include <vector>

#include "base/regular_file.h"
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
    // Any other value gives ENGLISH: "GERMAN", for instance, or "DEFAULT" on a system that is not
    // French.
    return value == "FRENCH" ? "FRENCH" : "ENGLISH";
}

QString ResourceFolder() {
    if (!g_resourceFolder.isEmpty()) return g_resourceFolder;
    return QCoreApplication::applicationDirPath() + "/";
}

void SetResourceFolder(const QString& folder) {
    // The trailing slash lets callers append "translations" or "skins" directly. An empty folder
    // stays empty, which sends ResourceFolder back to the application folder.
    g_resourceFolder = folder.isEmpty() || folder.endsWith('/') ? folder : folder + "/";
}

bool InstallLanguage(const std::string& name) {
    // Translators already installed are removed, and freed by the clear, before any new ones are
    // added, so languages never stack.
    for (std::unique_ptr<QTranslator>& t : g_translators) QCoreApplication::removeTranslator(t.get());
    g_translators.clear();
    // Qt's English is built in: going back to it cannot fail.
    static_cast<void>(winkit::SetQtFrench(false));
    if (name != "FRENCH") return true;
    // The composer's texts, then those of the transfer windows that the
    // transfer library shows in the composer and of the preview window.
    for (const char* file : {"signcomposer_fr", kTransferTranslationFile, "preview_fr"}) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(file, ResourceFolder() + "translations")) {
            // The install is refused only when the first file, the composer's own, is missing;
            // nothing is installed then and Qt stays English. A later missing file is skipped.
            if (g_translators.empty()) return false;  // the composer's own texts are missing
            continue;
        }
        QCoreApplication::installTranslator(translator.get());
        // A translator has to outlive its installation, so it is kept alive in g_translators.
        g_translators.push_back(std::move(translator));
    }
    // Qt's own buttons and dialogs (questions, colour, font and file
    // dialogs) in the same language.
    // Without Qt's French on this machine only Qt's own buttons stay English.
    static_cast<void>(winkit::SetQtFrench(true));
    return true;
}

std::string InstallFolderLanguage(const std::string& programFolder) {
    const TIniFile ini(IncludeTrailingPathDelimiter(programFolder) + "signcomposer.ini");
    const bool systemFrench = QLocale::system().language() == QLocale::French;
    const std::string name = StartupLanguage(ReadLanguageSetting(ini), systemFrench);
    // When the install fails, ENGLISH is reported, which matches what is in effect.
    return InstallLanguage(name) ? name : "ENGLISH";
}

std::string ResolveSkinPath(const std::string& name, const std::string& programFolder) {
    if (name.empty()) return std::string();
    // A bare name is looked for in the program folder first, then in skins/ under the resource
    // folder, and gives "" when found in neither. A name with a folder is looked up as given.
    if (ExtractFilePath(name).empty()) {
        const std::string local = FindFileNoCase(programFolder + name);
        if (!local.empty()) return local;
        const std::string shipped = FindFileNoCase((ResourceFolder() + "skins/").toStdString() + name);
        return shipped;
    }
    return FindFileNoCase(name);
}

std::string SkinSetting(const std::string& path, const std::string& programFolder) {
    const std::string name = ExtractFileName(path);
    // A path that its bare name would resolve back to is stored as the name alone, such as
    // "VistaXP-VISTAXPB2.skn". Any other path is stored in full.
    return ResolveSkinPath(name, programFolder) == path ? name : path;
}

namespace {

// The text with its comments blanked; false for a comment left open.
bool BlankComments(QString& text) {
    for (qsizetype at = text.indexOf("/*"); at >= 0; at = text.indexOf("/*", at)) {
        const qsizetype end = text.indexOf("*/", at + 2);
        if (end < 0) return false;
        // Each comment is replaced by as many spaces, so positions and length are unchanged. The
        // next search starts at at, which now holds spaces.
        text.replace(at, end + 2 - at, QString(end + 2 - at, ' '));
    }
    return true;
}

// One rule's declarations: "property: value" parts between semicolons.
bool Declarations(const QString& block) {
    // A part must be an optional "-", a name of letters, digits and hyphens, a colon and some
    // value. "color: red" passes; "color red" and ": red" fail.
    static const QRegularExpression declaration(R"(^\s*-?[A-Za-z][A-Za-z0-9-]*\s*:\s*\S)");
    QString part;
    QChar quote;
    int depth = 0;
    auto take = [&part] {
        const bool ok = part.trimmed().isEmpty() || declaration.match(part).hasMatch();
        part.clear();
        return ok;
    };
    for (const QChar c : block) {
        // Semicolons inside quotes or parentheses do not split a part, so url("a;b") stays one
        // part. A ")" with no "(" before it fails.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) return false;
        } else if (c == ';' && depth == 0) {
            if (!take()) return false;
            continue;
        }
        part += c;
    }
    // The part after the last semicolon is checked as well. A quote or parenthesis left open
    // fails.
    return quote.isNull() && depth == 0 && take();
}

}  // namespace

bool IsSkinFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (NotRegularFile(path) || !file.open(QIODevice::ReadOnly)) return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(file.readAll());
    // The text must be valid UTF-8 with no control characters other than tab, newline, carriage
    // return and form feed, so a binary file fails here.
    if (decoder.hasError()) return false;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
    if (!BlankComments(text)) return false;
    // Rules: a selector, then its declarations in braces.
    int rules = 0;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = text.indexOf('{', at);
        const QString selector = text.mid(at, open < 0 ? -1 : open - at).trimmed();
        // Once no "{" is left, only white space may follow, and at least one rule is needed. An
        // empty file or one of comments only is not a skin.
        if (open < 0) return selector.isEmpty() && rules > 0;
        if (selector.isEmpty() || selector.contains(';') || selector.contains('}')) return false;
        const qsizetype close = text.indexOf('}', open + 1);
        if (close < 0) return false;
        const QString block = text.mid(open + 1, close - open - 1);
        // A "{" inside a block means nesting, which is not accepted.
        if (block.contains('{') || !Declarations(block)) return false;
        ++rules;
        at = close + 1;
    }
}

QStringList ShippedSkins() {
    QDir folder(ResourceFolder() + "skins");
    QStringList names = folder.entryList({"*.skn"}, QDir::Files, QDir::Name);
    QStringList ordered;
    // The default and iTunes skins, when present, lead the list in that order; the others stay
    // sorted by name.
    for (const char* first : {kDefaultSkinName, kITunesSkinName})
        if (names.removeAll(first) > 0) ordered << first;
    return ordered + names;
}

bool LoadSkin(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (NotRegularFile(path) || !file.open(QIODevice::ReadOnly)) return false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication, nothing is applied, yet true is still returned.
    if (app) app->setStyleSheet(QString::fromUtf8(file.readAll()));
    return true;
}
