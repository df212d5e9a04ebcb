/*
 * A small tool window with a centred text line and a percent bar. Start resets the bar and shows
 * the window centred on the primary screen. SetPosition clamps and repaints at once, so each
 * change shows without waiting for the event loop.
 */
#include "preview/progress_form.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TProgressForm::TProgressForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint) {
    setObjectName("ProgressForm");
    setWindowTitle(tr("Progress"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setRange(0, 100);
    layout->addWidget(Label1);
    layout->addWidget(ProgressBar);
    resize(320, 90);
}

void TProgressForm::Start(const std::string& text) {
    Label1->setText(QString::fromStdString(text));
    ProgressBar->setValue(0);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    show();
    raise();
    repaint();
}

void TProgressForm::SetPosition(int value) {
    // Out-of-range values are clamped, so 150 shows as 100 and -5 as 0.
    ProgressBar->setValue(std::max(0, std::min(100, value)));
    repaint();
}
