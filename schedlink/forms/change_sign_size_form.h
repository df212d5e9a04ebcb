#pragma once
// "SIZE": the width and height of the scheduler's display rectangle, kept
// in [Setup] DisplayWidth and DisplayHeight of signscheduler.ini.
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <string>

// The scheduler's display rectangle in pixels.
struct TDisplayRect {
    int Left = 0, Top = 0, Width = 160, Height = 100;
};
// Reads [Setup] DisplayLeft, DisplayTop, DisplayWidth and DisplayHeight of
// the settings file (defaults 0, 0, 160, 100).
TDisplayRect ReadDisplayRect(const std::string& iniPath);
// The scheduler's settings file in the program folder.
std::string SchedulerIniPath();

// Two numbers of the display rectangle in spin edits (the first 0..1024,
// the second 0 and up), OK and Cancel; OK writes them to the settings file.
class TDisplayRectDialog : public QDialog {
public:
    TDisplayRectDialog(const char* caption, const char* firstLabel, const char* secondLabel, QWidget* parent);

protected:
    // Shows the two values; after OK they take the spin values and go to
    // [Setup] under the two keys. True after OK.
    [[nodiscard]] bool Run(int& first, int& second, const char* firstKey, const char* secondKey);
    QSpinBox *first_, *second_;
    QPushButton *ok_, *cancel_;
};

class TChangeSignSizeForm : public TDisplayRectDialog {
public:
    explicit TChangeSignSizeForm(QWidget* parent = nullptr);
    // Shows the rectangle's size; OK stores the new size in it and in the
    // settings file. True after OK.
    bool Execute(TDisplayRect& rect);

    QSpinBox *WidthEdit, *HeightEdit;
    QPushButton *bsSkinButton1, *bsSkinButton2;
};
