#pragma once
// What the main window's send, sign and connection commands keep beside
// the window: their menus and actions, the status label of the last send,
// the hotkey lists and the starter of the sibling programs.
#include <QObject>
#include <QStringList>
#include <functional>
#include <string>

#include "composer/settings/hotkeys.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TInformationForm;

// Starts a program by its argument list in a folder, without waiting:
// false when it could not be started. Tests replace it.
using TProgramStarter = std::function<bool(const QString& program, const QStringList& arguments,
                                           const QString& folder)>;
TProgramStarter& ProgramStarter();

class TSendingParts : public QObject {
    Q_OBJECT
public:
    explicit TSendingParts(QObject* parent) : QObject(parent) {}

    QMenu* commandMenu = nullptr;
    QMenu* advancedMenu = nullptr;
    QMenu* setupMenu = nullptr;
    QMenu* optionMenu = nullptr;
    QAction* send = nullptr;
    QAction* sendDefault = nullptr;
    QAction* idItem = nullptr;
    QAction* baudItem = nullptr;
    QAction* comItem = nullptr;
    QAction* internetItem = nullptr;
    QAction* telItem = nullptr;
    QAction* directLink = nullptr;
    QAction* useInternet = nullptr;
    QAction* useModem = nullptr;
    QAction* setSignSize = nullptr;
    QAction* setSignMac = nullptr;
    QAction* hotkeyTool = nullptr;
    TInformationForm* informationForm = nullptr;
    // The status line: the start of the last send with its time (left), and
    // its result (right).
    QLabel* sendStart = nullptr;
    QLabel* sendStatus = nullptr;

    // The hotkey panel.
    QWidget* hotkeyPanel = nullptr;
    std::vector<QPushButton*> hotkeyButtons;
    THotkeys hotkeys;
    THotkeys expressKeys;
    // What of each key file could not be read at start ("" when it was
    // whole or missing): such a file is not written back until a key of
    // its list is changed.
    std::string hotkeysDamage;
    std::string expressKeysDamage;
    // The lists as read at the start: a list that is still the same at the
    // close leaves its file as it is.
    THotkeys hotkeysAsRead;
    THotkeys expressKeysAsRead;
};
