#pragma once
// The scheduler's doors to the desktop that tests replace: the file
// choosers of the main window, the folder of the files shipped with the program, the language and
// the skin.
#include <QString>
#include <functional>
#include <string>

class QWidget;

enum class TSchedulerFileDialog { Open, Save };
// Returns the chosen path, "" for Cancel.
using TSchedulerFileNameHook =
    std::function<QString(TSchedulerFileDialog kind, const QString& folder, const QString& fileName)>;
void SetSchedulerFileNameHook(TSchedulerFileNameHook hook);
// The open or save dialog (title, filter with ";;" between the choices,
// filter index from 1, default suffix); the hook when one is installed. The
// save dialog asks nothing about an existing file: the command asks, once
// the extension is on the name.
QString ChooseScheduleFile(QWidget* parent, TSchedulerFileDialog kind, const QString& title, const QString& filter,
                           int filterIndex, const QString& defaultSuffix, const QString& folder,
                           const QString& fileName);

// The folder of the translations shipped with the program, with a closing
// '/': the program's own folder unless set.
QString SchedulerResourceFolder();
void SetSchedulerResourceFolder(const QString& folder);
// Installs the French texts of the window and of the dialogs for "FRENCH"
// (exactly), removes them for any other language; false when no French
// texts could be loaded.
[[nodiscard]] bool InstallSchedulerLanguage(const std::string& language);
// The language of the settings file's [SETUP] LANGUAGE installed when it
// is French: true when the French texts are installed now.
[[nodiscard]] bool InstallSchedulerLanguageOf(const std::string& settingsFile);

// The skin file a name stands for: a name without a folder is looked up in
// the start folder, then in the skins shipped beside the program; "" when
// no file exists.
std::string ResolveSchedulerSkin(const std::string& name, const std::string& startFolder);
