#pragma once
// The commands of a window that write a file the operator names, found by
// the texts of its menus' actions or of its buttons, so that a command
// added later is walked by the same test.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <functional>
#include <vector>

namespace winkit_test {

// Every visible action of the menu bar's menus and submenus whose text,
// without its '&', begins with Save, Export, Convert or Archive, or names a
// converter ("... to ... Video").
inline std::vector<QAction*> WritingCommands(QMenuBar* bar) {
    static const QRegularExpression writing("^(save|export|convert|archive)|\\bto\\b.*video",
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<QAction*> found;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            if (a->menu())
                walk(a->menu());
            else if (a->text().remove('&').contains(writing))
                found.push_back(a);
        }
    };
    for (QAction* a : bar->actions())
        if (a->menu() && a->isVisible()) walk(a->menu());
    return found;
}

// Every push button shown in a window whose text, without its '&', begins
// with Save, Export, Convert or Archive, or is an arrow that fetches into
// the PC's side ("<==").
inline std::vector<QPushButton*> WritingButtons(QWidget* window) {
    static const QRegularExpression writing("^(save|export|convert|archive)|^<=+$",
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<QPushButton*> found;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window) && b->text().remove('&').contains(writing)) found.push_back(b);
    return found;
}

}  // namespace winkit_test
