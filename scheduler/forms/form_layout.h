#pragma once
// Small layout helpers shared by the scheduler's dialogs.
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

// A push button that is not the default of its dialog.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text);

// The buttons at the right of a row.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons);
