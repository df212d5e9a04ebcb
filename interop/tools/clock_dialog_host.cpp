// A Qt host of libschedlink.so that runs "Set Sign Time and Date"
// (SendQelFileEx kind 3) as an operator would: it picks the zone and the
// date, sets the three check boxes and presses Send.
//   clock_dialog_host <library> <zone name> <year> <month> <day> <set time> <set date> <set zone>
// Prints the library's message boxes as "message <caption>|<text>",
// "chosen <zone>" once the dialog was answered (or "no zone <name>") and
// "result <r>".
#include <dlfcn.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "schedlink/schedlink.h"

namespace {

int32_t PrintMessage(void*, const char* text, const char* caption) {
    std::printf("message %s|%s\n", caption, text);
    std::fflush(stdout);
    return 1;
}

// Answers the clock dialog once it is shown; true when it was found.
bool Answer(const QString& zone, const QDate& date, const bool (&ticks)[3]) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        auto* calendar = dialog->findChild<QCalendarWidget*>();
        auto* zones = dialog->findChild<QListWidget*>();
        if (!calendar || !zones) continue;
        const QList<QListWidgetItem*> found = zones->findItems(zone, Qt::MatchExactly);
        if (found.isEmpty()) {
            std::printf("no zone %s\n", zone.toUtf8().constData());
            dialog->reject();
            return true;
        }
        zones->setCurrentItem(found.first());
        calendar->setSelectedDate(date);
        // "Set Time", "Set Date" and "Set Time Zone", in that order.
        const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
        for (int i = 0; i < 3 && i < boxes.size(); ++i) boxes[i]->setChecked(ticks[i]);
        std::printf("chosen %s\n", zone.toUtf8().constData());
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->isDefault()) {
                b->click();
                return true;
            }
        dialog->reject();
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 9) return 2;
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) return 2;
    auto setHandler = reinterpret_cast<void (*)(SchedlinkMessageHandler, void*)>(dlsym(lib, "SetSchedlinkMessageHandler"));
    auto send = reinterpret_cast<uint8_t (*)(int32_t, const char*)>(dlsym(lib, "SendQelFileEx"));
    if (!setHandler || !send) return 2;
    setHandler(&PrintMessage, nullptr);
    const QString zone = QString::fromUtf8(argv[2]);
    const QDate date(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    const bool ticks[3] = {std::atoi(argv[6]) != 0, std::atoi(argv[7]) != 0, std::atoi(argv[8]) != 0};
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (Answer(zone, date, ticks)) look.stop();
    });
    look.start();
    std::printf("result %d\n", send(3, nullptr));
    std::fflush(stdout);
    return 0;
}
