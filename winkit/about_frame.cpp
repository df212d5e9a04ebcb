/*
 * Helpers make the parts of an About box and lay them out. Widgets are made as children of the
 * box, so they go with it. The layouts are handed back to the caller until LayOutAboutBox nests
 * them under the box's own layout.
 */
#include "winkit/about_frame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "winkit/guarded_connect.h"

namespace winkit {

QLabel* NewAboutPicture(QWidget* box) {
    auto* picture = new QLabel(box);
    picture->setPixmap(box->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    return picture;
}

void SetTitleFace(QLabel* title, double scale) {
    QFont big = title->font();
    big.setBold(true);
    // A 9-point font with scale 1.5 becomes 13.5 points.
    big.setPointSizeF(big.pointSizeF() * scale);
    title->setFont(big);
}

QPushButton* NewAboutOkButton(QDialog* box) {
    auto* ok = new QPushButton(box);
    ok->setDefault(true);
    winkit::Connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    return ok;
}

QHBoxLayout* RightButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch comes first and takes up the spare width, which pushes the buttons to the right.
    row->addStretch();
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

QVBoxLayout* LayOutAboutBox(QDialog* box, QLabel* picture, QLayout* texts, QLayout* buttons) {
    auto* panel = new QHBoxLayout;
    panel->addWidget(picture, 0, Qt::AlignTop);
    panel->addLayout(texts, 1);
    // Passing the box installs this as the box's layout, and it takes the panel and the button
    // layouts as they are added.
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(panel);
    layout->addLayout(buttons);
    return layout;
}

}  // namespace winkit
