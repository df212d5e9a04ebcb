/*
 * Base for the brightness dialogs: an edit, a 0 to 100 spin box and a gauge show one level and are
 * kept in step by two signal handlers. Derived dialogs add their controls through Body() and must
 * connect OkButton themselves, since only Cancel is connected here. Level() reads the spin box, so
 * it gives the value after clamping, not the raw edit text.
 */
#include "composer/signdialogs/level_edit_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "signlink/connection_checks.h"
#include "winkit/guarded_connect.h"

TLevelEditForm::TLevelEditForm(const QString& title, const QString& heading, const QString& objectName,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(title);
    Edit1 = new QLineEdit("99", this);
    Edit1->setObjectName("Edit1");
    Edit1->setMaxLength(3);
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setRange(0, 100);
    UpDown1->setValue(99);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName("Gauge1");
    Gauge1->setRange(0, 100);
    Gauge1->setValue(99);
    // The edit drives the other two: its text passes through ClampLevelText, which gives back the
    // text to show and the level for the gauge and spin box. syncing_ stops re-entry, since
    // setText here and UpDown1->setValue would otherwise fire this handler and the spin box
    // handler again.
    winkit::Connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (syncing_) return;
        int gauge = 0;
        const QString clamped = QString::fromStdString(ClampLevelText(text.toStdString(), gauge));
        syncing_ = true;
        if (clamped != text) Edit1->setText(clamped);
        Gauge1->setValue(gauge);
        UpDown1->setValue(gauge);
        syncing_ = false;
    });
    // A spin box step becomes edit text, which runs the handler above; while that handler itself
    // sets the spin box, syncing_ keeps the change from looping back into the edit.
    winkit::Connect(UpDown1, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
        if (!syncing_) Edit1->setText(QString::number(v));
    });
    OkButton = new QPushButton(tr("&OK"), this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton(tr("&Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    winkit::Connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* level = new QHBoxLayout;
    level->addWidget(new QLabel(tr("Reduced Level:"), this));
    level->addWidget(Edit1);
    level->addWidget(UpDown1);
    level->addWidget(Gauge1, 1);
    body_ = new QVBoxLayout;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(heading, this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    layout->addLayout(level);
    layout->addLayout(body_);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(360, sizeHint().height());
}

// Setting the text rather than the spin box sends every level through the same clamping as typed
// input.
void TLevelEditForm::SetLevel(int n) { Edit1->setText(QString::number(n)); }
int TLevelEditForm::Level() const { return UpDown1->value(); }
