#include "scheduler/forms/form_layout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include "winkit/about_frame.h"

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) { return winkit::RightButtonRow(buttons); }

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
