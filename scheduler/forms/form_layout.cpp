#include "scheduler/forms/form_layout.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "scheduler/forms/form_texts.h"
#include "winkit/about_frame.h"

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) { return winkit::RightButtonRow(buttons); }

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void FitToContents(QWidget& window) {
    // A control shown or hidden while the window was hidden keeps its old
    // place in the layouts' measures: every control is measured again now.
    for (QWidget* control : window.findChildren<QWidget*>()) control->updateGeometry();
    if (QLayout* layout = window.layout()) layout->activate();
    window.adjustSize();
}

QLabel* MakeDamagedLabel(TFormTexts& texts, QWidget* parent, const char* name, const char* text) {
    QLabel* label = texts.Label(parent, text);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet("color: red;");
    label->hide();
    return label;
}
