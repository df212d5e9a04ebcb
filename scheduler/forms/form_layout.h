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

// A hidden red line that says what of the entry is damaged, in the texts'
// language.
QLabel* MakeDamagedLabel(TFormTexts& texts, QWidget* parent, const char* name, const char* text);
