/*
 * Builds a small stay-on-top tool window with a degree spin box and a rotate button, and turns the
 * current EditTool's selection by the entered angle. The button handler checks the tool and the
 * selection, snaps the angle to a multiple of 90, rotates through the tool and then emits Rotated.
 * A wrong tool and a missing selection both end in the same error message. All visible texts are
 * set in RetranslateUi and set again on each language change.
 */
#include "graphicmaker/tools/rotate_image_form.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "base/report.h"
#include "graphicmaker/tools/edit_tool.h"
#include "winkit/guarded_connect.h"

using namespace gm;

TRotateImageForm::TRotateImageForm(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName("RotateImageForm");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    degreeLabel_ = new QLabel(this);
    degreeEdit_ = new QSpinBox(this);
    degreeEdit_->setObjectName("DegreeEdit");
    // The box runs from -360 to 360, steps by 90 and starts at 90, so the arrows alone always give
    // multiples of 90.
    degreeEdit_->setRange(-360, 360);
    degreeEdit_->setSingleStep(90);
    degreeEdit_->setValue(90);
    degreeLabel_->setBuddy(degreeEdit_);
    row->addWidget(degreeLabel_);
    row->addWidget(degreeEdit_, 1);
    layout->addLayout(row);
    rotateBtn_ = new QPushButton(this);
    rotateBtn_->setObjectName("BitBtn1");
    rotateBtn_->setAutoDefault(false);
    layout->addWidget(rotateBtn_);
    winkit::Connect(rotateBtn_, &QPushButton::clicked, this, &TRotateImageForm::BitBtn1Click);
    RetranslateUi();
}

void TRotateImageForm::RetranslateUi() {
    setWindowTitle(tr("Rotate"));
    degreeLabel_->setText(tr("Rotate Degree"));
    rotateBtn_->setText(tr("&Rotate"));
}

void TRotateImageForm::changeEvent(QEvent* event) {
    // Texts are reset before the base class handles the event, so the window shows the new
    // language at once.
    if (event->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(event);
}

void TRotateImageForm::TellNoSelection() {
    ReportMessage(tr("Please select a image first...").toStdString(), "ERROR", TReportIcon::Error);
}

void TRotateImageForm::ShowForSelection() {
    // Only the tool type is checked here; whether anything is selected is checked when the button
    // is pressed.
    if (dynamic_cast<EditTool*>(CurrentTool)) {
        show();
        raise();
    } else {
        TellNoSelection();
    }
}

void TRotateImageForm::BitBtn1Click() {
    // With another tool current, or nothing selected, there is nothing to
    // turn: the window says so rather than doing nothing.
    auto* tool = dynamic_cast<EditTool*>(CurrentTool);
    if (!tool || !tool->HasSelection()) {
        TellNoSelection();
        return;
    }
    int value = degreeEdit_->value();
    if (value % 90 != 0) {
        // Integer division truncates toward zero: 135 becomes 90, -200 becomes -180 and 45 becomes
        // 0. The snapped value is written back so the box shows the angle actually used.
        value = value / 90 * 90;
        degreeEdit_->setValue(value);
    }
    tool->RotateSelection(value);
    Q_EMIT Rotated();
}
