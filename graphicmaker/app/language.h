#pragma once
// The graphic creator's interface language. English is built in; the French
// texts are a Qt translation shipped beside the program
// ("translations/graphicmaker_fr.qm").
#include <QString>
#include <string>

// Installs the French translation ("FRENCH") or removes it (any other
// value); false when the French translation could not be loaded.
[[nodiscard]] bool InstallGraphicLanguage(const std::string& name);

// The folder of the shipped files, with a closing '/': the program's own
// folder unless set (tests set the build tree's).
QString GraphicResourceFolder();
void SetGraphicResourceFolder(const QString& folder);

// The window skin named in the composer's settings: a Qt style sheet file,
// the name as read relative to the current folder; false when it does not
// exist or cannot be read (the program keeps its look).
[[nodiscard]] bool LoadGraphicSkin(const std::string& path);
