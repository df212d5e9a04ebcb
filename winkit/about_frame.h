#pragma once
// The frame that the programs' About boxes share: the program's picture at
// the top left, a column of texts beside it headed by a title line in a
// larger bold face, and the OK button below at the right. The texts and the
// caption are each program's own.
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace winkit {

// The picture: the desktop's computer icon, 48 pixels square.
QLabel* NewAboutPicture(QWidget* box);
// The title line's face: bold, `scale` times the label's font size.
void SetTitleFace(QLabel* title, double scale);
// The OK button: the box's default button, closing it as accepted.
QPushButton* NewAboutOkButton(QDialog* box);
// The buttons at the right of a row.
QHBoxLayout* RightButtonRow(std::initializer_list<QPushButton*> buttons);
// Lays the box out: the picture and the texts side by side (the texts take
// the width), the buttons below. The box's layout, for the caller to adjust.
QVBoxLayout* LayOutAboutBox(QDialog* box, QLabel* picture, QLayout* texts, QLayout* buttons);

}  // namespace winkit
