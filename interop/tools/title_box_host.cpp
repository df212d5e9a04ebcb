// Shows a window as the programs show theirs, with a given title, and ends
// when it is closed:
//   title_box_host [--french QM_FILE]... [--dialog | --wide] TITLE TEXT
// Without an option: one of the core's message boxes (the title and the
// text looked up in the "CoreMessages" context of the French files given).
// --dialog: a small dialog whose layout sets its size, with the text and
// an OK button. --wide: a plain window 1000 pixels wide, whose title bar
// shows the title whole.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <list>
#include <string>

#include "base/report.h"
#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"
#include "winkit/message_boxes.h"

int main(int argc, char* argv[]) {
    winkit::TGuardedApplication app(argc, argv);
    // Every modal window of the program shows in front of its windows that
    // stay on top.
    winkit::InstallModalWatcher();
    std::list<QTranslator> french;
    std::string kind;
    int at = 1;
    for (; at < argc; ++at) {
        if (std::strcmp(argv[at], "--french") == 0 && at + 1 < argc) {
            if (!french.emplace_back().load(QString::fromLocal8Bit(argv[++at]))) return 2;
            QCoreApplication::installTranslator(&french.back());
        } else if (std::strcmp(argv[at], "--dialog") == 0 || std::strcmp(argv[at], "--wide") == 0) {
            kind = argv[at];
        } else {
            break;
        }
    }
    if (argc - at != 2) {
        std::fputs("usage: title_box_host [--french QM_FILE]... [--dialog | --wide] TITLE TEXT\n", stderr);
        return 2;
    }
    const std::string title = argv[at], text = argv[at + 1];
    if (kind.empty()) {
        winkit::InstallMessageBoxes(nullptr);
        ReportMessage(text, title, TReportIcon::Information);
        return 0;
    }
    const QString shownTitle = QCoreApplication::translate("CoreMessages", title.c_str());
    if (kind == "--wide") {
        QWidget window;
        window.setWindowTitle(shownTitle);
        window.setFixedSize(1000, 120);
        window.show();
        return QApplication::exec();
    }
    QDialog dialog;
    dialog.setWindowTitle(shownTitle);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromStdString(text), &dialog));
    auto* ok = new QPushButton("OK", &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog.exec();
    return 0;
}
