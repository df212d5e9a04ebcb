/*
 * Shows up to kHotkeySlots hotkey buttons in rows of ten. Clicking a button opens a menu, and its
 * Send, Settings and Delete entries call the matching callback with the slot index, if that
 * callback is set. Execute binds the hotkey list, shows the first maxHotkeys buttons with captions
 * taken from their items, and sizes the window to the rows in use.
 */
#include "composer/signdialogs/more_hotkeys_form.h"

#include <QEvent>
#include <QMenu>
#include <QPushButton>

#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/settings/ui_hooks.h"
#include "signlink/file_helpers.h"
#include "winkit/guarded_connect.h"

TMoreHotkeysForm::TMoreHotkeysForm(QWidget* parent) : QDialog(parent) {
    setObjectName("MoreHotkeysForm");
    setWindowTitle(tr("Hotkeys"));
    for (int i = 0; i < kHotkeySlots; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString("HotkeyButton%1").arg(i));
        const int height = button->sizeHint().height();
        const int row = i / 10, column = i % 10;
        // Buttons are placed by absolute position, 80 pixels wide and 5 apart; for example, slot
        // 13 is row 1, column 3, at x = 85 * 3 + 5 = 260.
        button->setGeometry((80 + 5) * column + 5, (height + 3) * row + 5, 80, height);
        winkit::Connect(button, &QPushButton::clicked, this, [this, button, i] {
            QMenu menu(this);
            QAction* send = menu.addAction(tr("&Send"));
            QAction* settings = menu.addAction(tr("S&ettings"));
            QAction* del = menu.addAction(tr("&Delete"));
            QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
            if (chosen == send && onSend) onSend(i);
            if (chosen == settings && onSettings) onSettings(i);
            if (chosen == del && onDelete) onDelete(i);
        });
        Buttons.push_back(button);
    }
}

void TMoreHotkeysForm::changeEvent(QEvent* event) {
    // The title is set again on a language change so that it follows the newly loaded translation.
    if (event->type() == QEvent::LanguageChange) setWindowTitle(tr("Hotkeys"));
    QDialog::changeEvent(event);
}

void TMoreHotkeysForm::UpdateCaption(int slot) {
    // Slots outside the list, or any slot before Execute has bound a list, keep their current
    // caption.
    if (!hotkeys_ || slot < 0 || slot >= hotkeys_->Count()) return;
    const THotkeyItem& item = hotkeys_->Get(slot);
    const QString caption = QString::fromStdString(HotkeyFileCaption(item, slot));
    Buttons[static_cast<size_t>(slot)]->setText(caption);
    Buttons[static_cast<size_t>(slot)]->setToolTip(caption);
}

void TMoreHotkeysForm::Execute(THotkeys& hotkeys, int maxHotkeys) {
    hotkeys_ = &hotkeys;
    const int shown = std::clamp(maxHotkeys, 0, kHotkeySlots);
    for (int i = 0; i < kHotkeySlots; ++i) {
        Buttons[static_cast<size_t>(i)]->setVisible(i < shown);
        UpdateCaption(i);
    }
    const int height = Buttons[0]->height();
    // Rows are rounded up: 15 shown buttons give (15 + 9) / 10 = 2 rows, and 0 buttons give a
    // window 10 pixels high.
    setFixedSize(80 * 10 + 60, (height + 3) * ((shown + 9) / 10) + 10);
    PlaceDialog(*this);
    ExecModal(*this);
}
