#pragma once
// The commands of a window: every one of them whatever its name (the walk
// that no command writes or removes a file without a question), and those
// that write a file the operator names, found by the mark the program sets
// where it makes them (winkit::MarkButtonRole), whatever their language
// (the walks of their questions and their language).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QToolBar>
#include <QWidgetAction>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/stream.h"
#include "base/user_file.h"
#include "winkit/button_role.h"

namespace winkit_test {

// Whether the button or command writes a file the operator names, by its
// mark.
inline bool WritesUserFile(const QObject& buttonOrCommand) {
    return winkit::ButtonRole(buttonOrCommand) == winkit::TButtonRole::WritesUserFile;
}

// Every visible action of the menu bar's menus and submenus that writes a
// file the operator names (Save, Export, a converter ...).
inline std::vector<QAction*> WritingCommands(QMenuBar* bar) {
    std::vector<QAction*> found;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            if (a->menu())
                walk(a->menu());
            else if (WritesUserFile(*a))
                found.push_back(a);
        }
    };
    for (QAction* a : bar->actions())
        if (a->menu() && a->isVisible()) walk(a->menu());
    return found;
}

// Every command of a window, whatever its name: the actions of its menu
// bar's menus and submenus, of its tool bars, and its own (shortcuts with
// no menu item). An action whose object name, or text without its '&', is
// a key of `left` is left out: the caller gives each its reason there
// (closes the program, blocks, starts another program).
inline std::vector<QAction*> EveryCommand(QWidget* window, const std::map<QString, QString>& left = {}) {
    std::vector<QAction*> found;
    auto add = [&](QAction* a) {
        if (a->isSeparator() || a->menu() || qobject_cast<QWidgetAction*>(a)) return;
        if (left.count(a->objectName()) || left.count(a->text().remove('&'))) return;
        if (std::find(found.begin(), found.end(), a) == found.end()) found.push_back(a);
    };
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                walk(a->menu());
            else
                add(a);
        }
    };
    if (auto* bar = window->findChild<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->menu()) walk(a->menu());
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        if (bar->window() == window)
            for (QAction* a : bar->actions()) add(a);
    for (QAction* a : window->actions()) add(a);
    return found;
}

// Runs every enabled command of the window but those left out (see
// EveryCommand): `run` triggers one and gives the files of the operator's
// names it changed, which must be none, as every question is answered No.
inline void ExpectNoCommandWritesWithoutAQuestion(QWidget* window, const std::map<QString, QString>& left,
                                                  size_t atLeast,
                                                  const std::function<std::vector<std::string>(QAction*)>& run) {
    const std::vector<QAction*> every = EveryCommand(window, left);
    EXPECT_GT(every.size(), atLeast);
    for (QAction* action : every) {
        if (!action->isEnabled()) continue;
        SCOPED_TRACE(action->objectName().toStdString() + " " + action->text().toStdString());
        const std::vector<std::string> changed = run(action);
        EXPECT_TRUE(changed.empty()) << "written without a question: " << ::testing::PrintToString(changed);
    }
}

// The commands of the graphic creator and the font editor that their walks
// leave out, with the reason.
inline const std::map<QString, QString>& EditorCommandsLeftOut() {
    static const std::map<QString, QString> left = {
        {"Exit1", "closes the program"},
        {"Language1", "switches the program's language"},
        {"InternationalText1", "starts the text program and waits for it (its own tests)"},
    };
    return left;
}

// Every push button shown in a window that writes a file the operator
// names (Save As, Export, Convert, an arrow that fetches into the PC's
// side).
inline std::vector<QPushButton*> WritingButtons(QWidget* window) {
    std::vector<QPushButton*> found;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window) && WritesUserFile(*b)) found.push_back(b);
    return found;
}

// A file that takes others with it (a message, by the write road's
// carried-files reader) was written whole: each file its list names is
// found, and lies beside it (by its bare name) with the same bytes. Returns
// whether it takes others (a file gone or another kind of file takes none).
inline bool ExpectCarriedFileWhole(const std::string& path) {
    if (!FileExists(path)) return false;
    std::vector<std::string> found, missing;
    const std::string damage = ListCarriedFiles(path, found, missing);
    EXPECT_EQ(damage, "") << path;
    if (found.empty() && missing.empty()) return false;
    SCOPED_TRACE(path);
    EXPECT_TRUE(missing.empty()) << "found nowhere: " << ::testing::PrintToString(missing);
    const std::string in = ExtractFilePath(path);
    for (const std::string& file : found) {
        const std::string beside = in + ExtractFileName(file);
        EXPECT_TRUE(FileExists(beside) && ReadWholeFile(FoundOr(beside)) == ReadWholeFile(file))
            << file << " is not beside it";
    }
    return true;
}

// The same for every file of the folder (a folder under it is looked at by
// itself: ExpectCarriedFilesUnder). Returns how many such files the folder
// holds.
inline int ExpectCarriedFilesBeside(const std::string& folder) {
    const std::string in = IncludeTrailingPathDelimiter(folder);
    int carrying = 0;
    for (const std::string& name : ListFolder(in)) carrying += ExpectCarriedFileWhole(in + name) ? 1 : 0;
    return carrying;
}

// The same for the folder and every folder under it: a command may write
// a message into a folder it makes (an export's own folder). Returns how
// many such files they hold.
inline int ExpectCarriedFilesUnder(const std::string& root) {
    int carrying = ExpectCarriedFilesBeside(root);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory()) carrying += ExpectCarriedFilesBeside(it->path().string());
    return carrying;
}

// Whether a box ("title|text") shows the write road's English: its
// question before replacing a file, its caption, its refusals.
inline bool ShowsTheWriteRoadsEnglish(const QString& box) {
    static const QRegularExpression english(
        "^Warning\\||already exists|Do you want to replace|open document's own file|not a file|Cannot (write|open|read)");
    return box.contains(english);
}

// While one lives, every message box the program shows (the desktop's
// boxes that the programs install for the core's messages and questions)
// is noted as "title|text" and answered No where it has No, else with its
// escape button: what the operator reads, in the program's language.
class TShownBoxes : public QObject {
public:
    TShownBoxes() { qApp->installEventFilter(this); }
    ~TShownBoxes() override { qApp->removeEventFilter(this); }
    QStringList boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box || event->type() != QEvent::Show || box->property("winkitTestSeen").toBool()) return false;
        box->setProperty("winkitTestSeen", true);
        boxes << box->windowTitle() + "|" + box->text();
        // Answered once its own loop runs.
        QPointer<QMessageBox> shown(box);
        QMetaObject::invokeMethod(
            box,
            [shown] {
                if (!shown) return;
                QAbstractButton* no = shown->button(QMessageBox::No);
                if (no)
                    no->click();
                else if (shown->escapeButton())
                    shown->escapeButton()->click();
                else
                    shown->done(0);
            },
            Qt::QueuedConnection);
        return false;
    }
};

}  // namespace winkit_test
