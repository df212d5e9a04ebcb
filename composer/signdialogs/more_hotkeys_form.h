#pragma once
// "Hotkeys": buttons for all hotkeys offered, ten to a row; each opens the
// hotkey's Send, Settings and Delete commands.
#include <QDialog>
#include <functional>
#include <vector>

#include "composer/settings/hotkeys.h"

class QPushButton;

class TMoreHotkeysForm : public QDialog {
    Q_OBJECT
public:
    explicit TMoreHotkeysForm(QWidget* parent = nullptr);
    // Shows the first maxHotkeys buttons of the list modally.
    void Execute(THotkeys& hotkeys, int maxHotkeys);
    // The caption of a button after its slot changed.
    void UpdateCaption(int slot);

    // The commands of the button menu, run by the main window.
    std::function<void(int slot)> onSend;
    std::function<void(int slot)> onSettings;
    std::function<void(int slot)> onDelete;

    std::vector<QPushButton*> Buttons;

protected:
    void changeEvent(QEvent* event) override;

private:
    THotkeys* hotkeys_ = nullptr;
};
