#pragma once
// The commands of a main window that write a file the operator names,
// found by the texts of its menus' actions, so that a command added to a
// menu later is walked by the same test.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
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

}  // namespace winkit_test
