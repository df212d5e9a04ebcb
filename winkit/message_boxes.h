#pragma once
// Shows the core's messages and questions (base/report.h) in the desktop's
// message boxes: the report's caption as the window title, its icon, and
// the buttons the question asks for.
#include <QString>
#include <string>

class QWidget;

namespace winkit {

// Over which window a box shows.
enum class TBoxOwner {
    // The window given.
    Given,
    // The window the operator works in (the active modal dialog, else the
    // active window), so that the box shows in front of it, also of a tool
    // window that stays on top; the window given when none is active.
    ActiveWindow,
};

// A library's message in the program's language (context "CoreMessages"):
// whole where the French file has it, else line by line, for a text that
// gathers several messages.
QString TranslatedCoreText(const std::string& text);
// Installs the boxes as the core's report and question handlers.
void InstallMessageBoxes(QWidget* parent, TBoxOwner owner);
// Only the messages, for a program that asks no questions (these keep
// their answer without an operator).
void InstallReportBoxes(QWidget* parent, TBoxOwner owner);

// The active modal dialog, else the active window, else the fallback.
QWidget* ActiveWindowOr(QWidget* fallback);

}  // namespace winkit
