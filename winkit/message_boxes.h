#pragma once
// Shows the core's messages and questions (base/report.h) in the desktop's
// message boxes: the report's caption as the window title, its icon, and
// the buttons the question asks for; messages and questions alike in the
// program's language.
#include <QPointer>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace winkit {

// Over which window a box shows.
enum class TBoxOwner {
    // The window given.
    Given,
    // The topmost window of the program (see TopmostWindowOr), so that the
    // box shows in front of everything the program shows; the window given
    // when none is shown.
    ActiveWindow,
    // As ActiveWindow, after every window of the program that stays on top
    // stepped aside (TStepAside) for as long as the box shows: for a
    // program whose own windows stay on top (a player, a tool window).
    InFrontOfAll,
};

// A library's message in the program's language (context "CoreMessages"):
// whole where the French file has it, else by the pattern of a message
// with a name in it (NamedMessage), else line by line, for a text that
// gathers several messages.
QString TranslatedCoreText(const std::string& text);
// Installs the boxes as the core's report and question handlers.
void InstallMessageBoxes(QWidget* parent, TBoxOwner owner);
// Only the messages, for a program that asks no questions (these keep
// their answer without an operator).
void InstallReportBoxes(QWidget* parent, TBoxOwner owner);

// The topmost window of the program: the active modal dialog, else a
// shown window that stays on top (a work window's progress, a tool window;
// the active one first), else the active window, else the fallback. A box
// whose parent it is shows in front of all of them.
QWidget* TopmostWindowOr(QWidget* fallback);

// While it lives, every shown window of the program that stays on top
// steps aside: it stays shown, in its place, but no longer on top, so that
// a box or dialog shown now is in front of it and takes input. They stay on
// top again when it ends, and the window that was active before is active
// again. A minimized window is left as it is. Scopes nest: an inner one
// finds nothing left on top.
class TStepAside {
public:
    TStepAside();
    ~TStepAside();
    TStepAside(const TStepAside&) = delete;
    TStepAside& operator=(const TStepAside&) = delete;

private:
    std::vector<QPointer<QWidget>> aside_;
    QPointer<QWidget> active_;
};

}  // namespace winkit
