#pragma once
// Small layout helpers shared by the scheduler's dialogs.
#include <initializer_list>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class TFormTexts;

// A push button that is not the default of its dialog.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text);

// The buttons at the right of a row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);

// Gives the window the size of what it shows now: controls shown for an
// earlier run and hidden since take no room (the layout is measured anew,
// shrinking the window as well as growing it).
void FitToContents(QWidget& window);

// A hidden red line that says what of the entry is damaged, in the texts'
// language.
QLabel* MakeDamagedLabel(TFormTexts& texts, QWidget* parent, const char* name, const char* text);
