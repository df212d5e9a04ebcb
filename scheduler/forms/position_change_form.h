#pragma once
// The display-position dialog: places the area of the screen where a sign
// on a PC shows its messages. The form fills the screen's work area; a
// rectangle shows the display, dragged with the mouse or set with the four
// fields. "&Set Position" makes the values the scheduler's display size and
// position and writes them to the settings; in LOCAL mode it writes them to
// "Control.cmd" of the folder, otherwise it sends them to the sign as
// "Control.cmd" (a command file of the send's own) and stays open when the
// send failed.
#include <QDialog>
#include <QPoint>

#include "scheduler/forms/form_texts.h"

struct TSchedulerDisplay;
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
    // Sends the display's command to the sign (in a command file of this
    // send's own, which the sign receives as "Control.cmd") through the
    // transfer's windows, while the dialog waits for it: true when sent.
    [[nodiscard]] bool SendCommandFile(const TSchedulerDisplay& display);

    bool dragging_ = false;
    bool updating_ = false;
    QPoint grab_;
};
