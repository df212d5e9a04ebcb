#pragma once
// Shows the core's messages and questions (base/report.h) in the desktop's
// message boxes: the report's caption as the window title, its icon, and
// the buttons the question asks for; messages and questions alike in the
// program's language.
#include <QString>
#include <string>

class QWidget;

namespace winkit {

// A library's message in the program's language (context "CoreMessages"):
// whole where the French file has it, else by the pattern of a message
// with a name in it (NamedMessage), else line by line, for a text that
// gathers several messages.
QString TranslatedCoreText(const std::string& text);
// Installs the boxes as the core's report and question handlers. A box
// belongs to the topmost window of the program when it shows
// (TopmostWindowOr), else to the window given; the program's modal watcher
// (winkit/modal_watcher.h) puts it in front of every window.
void InstallMessageBoxes(QWidget* parent);
// Only the messages, for a program that asks no questions (these keep
// their answer without an operator).
void InstallReportBoxes(QWidget* parent);

// The topmost window of the program (winkit::TopmostWindowBut), else the
// fallback.
QWidget* TopmostWindowOr(QWidget* fallback);

}  // namespace winkit
