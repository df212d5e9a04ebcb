#pragma once
// The interface language and the window skins. English is built in; the
// French texts are a Qt translation shipped with the program
// ("translations/signcomposer_fr.qm"). Skins are Qt style sheets in files
// of their own ("*.skn" in "skins/" beside the program, or any path).
#include <QString>
#include <QStringList>
#include <string>

// The language to start in for the [SYSTEM] LANGUAGE value: "DEFAULT"
// follows the system (French when its language is French), "FRENCH" is
// French, anything else (lower-case "french" included) English.
std::string StartupLanguage(const std::string& setting, bool systemIsFrench);

// The folder of the files shipped with the program (translations, skins,
// manual), with a closing '/'. The program's own folder unless set.
QString ResourceFolder();
void SetResourceFolder(const QString& folder);

// Installs the translation of the language ("FRENCH") or removes it
// ("ENGLISH"); false when the French translation could not be loaded.
[[nodiscard]] bool InstallLanguage(const std::string& name);
// Installs the language a composer on the program folder starts in
// ([SYSTEM] LANGUAGE of its signcomposer.ini, see StartupLanguage):
// "FRENCH" or "ENGLISH", whichever is in use afterwards.
std::string InstallFolderLanguage(const std::string& programFolder);

// The skin file a name stands for: a name without a folder is looked up in
// the program folder, then in the shipped skins; "" when no file exists.
std::string ResolveSkinPath(const std::string& name, const std::string& programFolder);
// What signcomposer.ini keeps for a skin file: its name alone when the
// name finds that file (in the program folder or among the shipped skins,
// wherever the programs are installed), else its path.
std::string SkinSetting(const std::string& path, const std::string& programFolder);
// Whether the file is a skin: a readable text of style sheet rules
// ("selector { property: value; ... }"), at least one.
bool IsSkinFile(const std::string& path);
// The shipped skin files, "Default" and "iTunes" first.
QStringList ShippedSkins();
// Loads a skin's style sheet into the application; false when unreadable.
[[nodiscard]] bool LoadSkin(const std::string& path);

constexpr const char* kDefaultSkinName = "VistaXP-VISTAXPB2.skn";
constexpr const char* kITunesSkinName = "iTunes.skn";
