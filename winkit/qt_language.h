#pragma once
// Qt's own texts in the program's language: the buttons of the message
// boxes, the open and save, colour and font dialogs and the context menus
// of edit fields take the French of the system's Qt translations
// ("qtbase_fr", Debian's qt6-translations-l10n); the open and save
// dialogs show their sizes and dates in French too.
#include <QLocale>

namespace winkit {

// French when `french` is set, else Qt's built-in English. False when
// Qt's French could not be loaded (its texts then stay English).
[[nodiscard]] bool SetQtFrench(bool french);
// The locale of the figures and dates of the open and save dialogs: French
// after SetQtFrench(true), else the default locale.
QLocale DialogLocale();

}  // namespace winkit
