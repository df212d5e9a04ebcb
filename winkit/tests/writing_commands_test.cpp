// The writing walks find the commands and the dialog buttons that write a
// file the operator names by the mark the program sets where it makes them,
// whatever the language of their texts: a marked command or button whose
// text is French is found, and one whose English text only reads like a
// writing one is not.
#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include "winkit/button_role.h"
#include "winkit/tests/kit_application.h"
#include "winkit/tests/writing_commands.h"

namespace {

struct TRow {
    const char* text;
    bool marked;
    bool shown;
};

// The texts of the rows the walk must find: marked and shown.
QStringList Expected(const std::vector<TRow>& rows) {
    QStringList texts;
    for (const TRow& row : rows)
        if (row.marked && row.shown) texts << row.text;
    texts.sort();
    return texts;
}

const std::vector<TRow> kCommands = {
    {"&Enregistrer", true, true},
    {"Enregistrer &sous...", true, true},
    {"Exporter les fichiers", true, false},
    {"Save the colours", false, true},
    {"Export Files", false, true},
};

const std::vector<TRow> kButtons = {
    {"Convertir", true, true},
    {"<==", true, true},
    {"Enregistrer", true, false},
    {"Save", false, true},
    {"&Export", false, true},
};

}  // namespace

TEST(WritingCommands, AreFoundByTheirMarkWhateverTheirText) {
    EnsureKitApplication();
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu("&Fichier");
    // Half of them in a submenu, which the walk goes into too.
    QMenu* sub = file->addMenu("Convertir");
    int n = 0;
    for (const TRow& row : kCommands) {
        QAction* action = (n++ % 2 ? sub : file)->addAction(row.text);
        if (row.marked) winkit::MarkButtonRole(*action, winkit::TButtonRole::WritesUserFile);
        action->setVisible(row.shown);
    }
    QStringList found;
    for (QAction* action : winkit_test::WritingCommands(window.menuBar())) found << action->text();
    found.sort();
    EXPECT_EQ(found, Expected(kCommands));

    QDialog dialog;
    for (const TRow& row : kButtons) {
        auto* button = new QPushButton(row.text, &dialog);
        if (row.marked) winkit::MarkButtonRole(*button, winkit::TButtonRole::WritesUserFile);
        button->setVisible(row.shown);
    }
    found.clear();
    for (QPushButton* button : winkit_test::WritingButtons(&dialog)) found << button->text();
    found.sort();
    EXPECT_EQ(found, Expected(kButtons));
}
