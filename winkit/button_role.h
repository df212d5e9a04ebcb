#pragma once
// The part a button or a command plays that Qt's button roles do not name
// (it writes a file the operator names), kept on it whatever the language
// of its text: set once where the button or command is made, read by the
// walks that look for such buttons and commands.
class QObject;

namespace winkit {

enum class TButtonRole { None, WritesUserFile };

void MarkButtonRole(QObject& button, TButtonRole role);
TButtonRole ButtonRole(const QObject& button);

}  // namespace winkit
