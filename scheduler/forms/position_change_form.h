#pragma once
// The display-position dialog: places the area of the screen where a sign
// on a PC shows its messages. The form fills the screen's work area; a
// rectangle shows the display, dragged with the mouse or set with the four
// fields. "&Set Position" makes the values the scheduler's display size and
// position, writes them to the settings and "Control.cmd", and (unless in
// LOCAL mode) sends the command file to the sign.
#include <QDialog>
#include <QPoint>

#include "scheduler/forms/form_texts.h"

class QFrame;
class QPushButton;
class QSpinBox;

class TPositionChangeForm : public QDialog {
    Q_OBJECT
public:
    explicit TPositionChangeForm(QWidget* parent = nullptr);
    // Shows the display of the scheduler's settings, modally.
    void Execute();

    QFrame* Shape;
    QFrame* Panel;
    QSpinBox *WidthEdit, *HeightEdit, *LeftEdit, *TopEdit;
    QPushButton *DefaultButton, *SetButton, *CancelButton;

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TFormTexts texts_{"TPositionChangeForm"};
    void FieldsToShape();
    void ShapeToFields();
    void PlacePanel();
    void SetPosition();
    void SendCommandFile();

    bool dragging_ = false;
    bool updating_ = false;
    QPoint grab_;
};
