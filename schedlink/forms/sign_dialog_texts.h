#pragma once
// The sign dialogs in the program's language. Their texts are looked up in
// the translation context "SignDialogs" of the translation file that also
// holds the transfer windows' texts (kTransferTranslationFile), which the
// composer and the scheduler install with their own.
#include <QString>
#include <string>

class QAbstractButton;
class QTableWidgetItem;
class QWidget;

// One text of the dialogs; comment tells apart one English text that reads
// two ways (the "S" of Sunday and of Saturday).
QString SignDialogText(const char* english, const char* comment = nullptr);
// A message of the dialogs: translated whole, or by one of the patterns
// with a name in it ("%1 delete Error..."); any other line as it is.
std::string SignDialogMessage(const std::string& english);

// Puts the form's window title, labels, buttons, group boxes, tabs, tree
// headers and tool tips in the program's language now, each time the form
// is shown and whenever the language changes. A text the form sets later is
// taken as its new English text at the next pass.
void FollowLanguage(QWidget* form);
// Sets a button's English text while the form is open, in the program's
// language and so that a change of language follows it.
void SetSignDialogText(QAbstractButton* button, const char* english);
// Captions a table cell in the program's language, keeping its English
// caption (and the comment that tells it apart, where one is needed) in the
// cell, so that the cell follows the language with its form.
void SetCaptionCell(QTableWidgetItem* cell, const char* english, const char* comment = nullptr);
// Puts a date (a day number) in a table cell as the program's language
// writes it: month first in English ("12.31.9999"), day first in French;
// the cell keeps the date and follows the language with its form.
void SetDateCell(QTableWidgetItem* cell, double date);
