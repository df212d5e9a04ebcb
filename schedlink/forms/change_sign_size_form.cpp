/*
 * Reads the display rectangle from the scheduler's settings file and builds the two-value dialog
 * behind the size and position windows. The base dialog lays out two spin edits with OK and
 * Cancel. Run loads the caller's values and runs the window modally. Only after OK does it copy
 * the spin values back and write both keys under [Setup]. The size form points its public names at
 * the base widgets and runs the dialog on width and height.
 */
#include "schedlink/forms/change_sign_size_form.h"

#include <QGridLayout>
#include <QLabel>
#include <climits>

#include "base/ini_file.h"
#include "schedlink/forms/sign_dialog_connection.h"
#include "schedlink/forms/sign_dialog_texts.h"
#include "winkit/guarded_connect.h"
#include "winkit/modal_run.h"

TDisplayRect ReadDisplayRect(const std::string& iniPath) {
    TIniFile ini(iniPath);
    TDisplayRect r;
    r.Left = ini.ReadInteger("Setup", "DisplayLeft", 0);
    r.Top = ini.ReadInteger("Setup", "DisplayTop", 0);
    r.Width = ini.ReadInteger("Setup", "DisplayWidth", 160);
    r.Height = ini.ReadInteger("Setup", "DisplayHeight", 100);
    return r;
}

std::string SchedulerIniPath() { return DialogProgramFolder() + "signscheduler.ini"; }

TDisplayRectDialog::TDisplayRectDialog(const char* caption, const char* firstLabel, const char* secondLabel,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    first_ = new QSpinBox(this);
    // The first edit stops at 1024 while the second may reach INT_MAX, so a width or left above
    // 1024 is clamped to 1024 when Run loads it.
    first_->setRange(0, 1024);
    second_ = new QSpinBox(this);
    second_->setRange(0, INT_MAX);
    ok_ = new QPushButton("OK", this);
    cancel_ = new QPushButton("Cancel", this);
    ok_->setDefault(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(firstLabel, this), 0, 0);
    grid->addWidget(first_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(secondLabel, this), 1, 0);
    grid->addWidget(second_, 1, 1, 1, 2);
    grid->addWidget(ok_, 2, 1);
    grid->addWidget(cancel_, 2, 2);
    grid->setColumnStretch(1, 1);
    winkit::Connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    winkit::Connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    FollowLanguage(this);
}

bool TDisplayRectDialog::Run(int& first, int& second, const char* firstKey, const char* secondKey) {
    first_->setValue(first);
    second_->setValue(second);
    CentreOnScreen(*this);
    // On Cancel or any other close, the caller's values and the settings file stay untouched.
    if (winkit::ExecModal(*this) != QDialog::Accepted) return false;
    first = first_->value();
    second = second_->value();
    TIniFile ini(SchedulerIniPath());
    ini.WriteInteger("Setup", firstKey, first);
    ini.WriteInteger("Setup", secondKey, second);
    return true;
}

TChangeSignSizeForm::TChangeSignSizeForm(QWidget* parent) : TDisplayRectDialog("SIZE", "WIDTH", "HEIGHT", parent) {
    WidthEdit = first_;
    HeightEdit = second_;
    bsSkinButton1 = ok_;
    bsSkinButton2 = cancel_;
}

bool TChangeSignSizeForm::Execute(TDisplayRect& rect) {
    return Run(rect.Width, rect.Height, "DisplayWidth", "DisplayHeight");
}
