#pragma once
// The watcher of a program's modal windows, installed once at the
// program's start (and by the transfer library in the Qt application of
// its host). Whenever any modal window shows (a message box, a question
// dialog of the program, a file, colour or font chooser, a progress window
// or any other dialog run modally), and whenever a box shows without
// waiting (a message box, a window marked as a box):
//  - every shown window of the program that stays on top steps aside (it
//    stays shown, in its place, but no longer on top) until the last modal
//    window has closed, when they stay on top again and the window that was
//    active before is active again;
//  - the modal window is given to the topmost window of the program (the
//    modal window shown before it, else a window that stays on top, the
//    active one first, else a window that shows running work, else the
//    active window) as its parent on the desktop, is raised above it and
//    takes the keyboard;
//  - it takes input even when the window it belongs to waits (a wait's
//    question or error belongs to the wait).
// No call site has to place its box: the watcher sees every one.
class QWidget;

namespace winkit {

// Installs the watcher on the application (once; later calls do nothing).
void InstallModalWatcher();
// Marks a window of the program's own as a box: shown without waiting, it
// still tells or asks something, and shows in front as a modal window does.
void MarkAsBox(QWidget& window);
// The window a modal window shown now would be given to (the program's
// topmost window but `except`), or null.
QWidget* TopmostWindowBut(const QWidget* except);

}  // namespace winkit
