// The composer's sign dialogs run by a program as the operator runs them,
// over the real transfer library, from the folder the program is in (its
// settings, "Control.cmd" and signscheduler.ini live there):
//   composer_sign_dialogs onoff      the on/off schedule is entered and sent
//   composer_sign_dialogs variables  the global variables are entered and
//                                    sent
//   composer_sign_dialogs read       "Retrive From Sign" of the on/off dialog
//   composer_sign_dialogs first <resource folder> <port> <menu item> <button>
//                                    the composer's main window (program
//                                    folder: the program's) opens the sign
//                                    dialog of the Sign menu's item and
//                                    clicks its button, as the session's
//                                    first call of the transfer library;
//                                    prints what became of the dialog, the
//                                    settings copies, "language changes <n>"
//                                    (those the main window got) and "done"
//   composer_sign_dialogs update <package>
//                                    "Update Sign" of the firmware dialog
//                                    with the package, answered Yes
// Each send is a command file of its own; the sign runs one command file at
// a time, so the caller lets it run the first before it sends the next.
// Prints the read-back rows as "row <n> <enabled> <on> <off>", the library's
// and the composer's message boxes as "message <caption>|<text>", and
// "sent <dialog> <setting copy>" after each send.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "composer/app/main_form.h"
#include "interop/tools/composer_folder.h"
#include "composer/signdialogs/brightness_limiter_form.h"
#include "composer/signdialogs/gvar_edit_form.h"
#include "composer/signdialogs/schedule_on_off_form.h"
#include "composer/signdialogs/sign_dialog_support.h"
#include "composer/signdialogs/sign_library.h"
#include "composer/signdialogs/update_sign_form.h"
#include "composer/settings/ui_hooks.h"
#include "model/program_data.h"
#include "schedlink/schedlink.h"
#include "signlink/schedlink_api.h"
#include "signlink/global_variables.h"
#include "signlink/sign_network.h"

namespace {

int32_t PrintLibraryMessage(void*, const char* text, const char* caption) {
    std::printf("message %s|%s\n", caption, text);
    std::fflush(stdout);
    return 1;
}

// The on/off rows the test expects back: two enabled times, two disabled.
std::array<TTimeRowsForm::TRow, 4> OnOffRows() {
    std::array<TTimeRowsForm::TRow, 4> rows;
    rows[0] = {true, {{6, 30, 0}, {22, 15, 10}}};
    rows[1] = {false, {{0, 0, 0}, {0, 0, 0}}};
    rows[2] = {true, {{12, 0, 0}, {13, 45, 30}}};
    rows[3] = {false, {{0, 0, 0}, {0, 0, 0}}};
    return rows;
}

void PrintRows(const std::array<TTimeRowsForm::TRow, 4>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        std::printf("row %zu %d", i, rows[i].enabled ? 1 : 0);
        for (const auto& t : rows[i].times) std::printf(" %02d:%02d:%02d", t[0], t[1], t[2]);
        std::printf("\n");
    }
}

int Send(bool onOffDialog) {
    SetModalHook([](QDialog& dialog) {
        if (auto* onOff = qobject_cast<TScheduleOnOffForm*>(&dialog)) {
            onOff->SetRows(OnOffRows());
            onOff->Button1->click();
        } else if (auto* table = qobject_cast<TGVAREditForm*>(&dialog)) {
            // Rows 0 to 19 hold variables 1 to 20; columns 1 to 3 the
            // value, FORE and BACK.
            table->VarEditGrid->item(0, 1)->setText("Hello");
            table->VarEditGrid->item(1, 1)->setText("12.5 C");
            table->VarEditGrid->item(1, 2)->setText("255");    // red on
            table->VarEditGrid->item(1, 3)->setText("65280");  // green
            table->VarEditGrid->item(19, 1)->setText("last");
            table->SendBtn->click();
        } else {
            dialog.reject();
        }
        return dialog.result();
    });
    if (onOffDialog) {
        TScheduleOnOffForm onOff;
        onOff.Execute();
        std::printf("sent onoff %s\n", TIniFile(ComposerIniPath()).ReadString("SIGN", "ScheduleOnOff", "").c_str());
        return 0;
    }
    TGlobalVariableTable table;
    TGVAREditForm variables;
    variables.Execute(table);
    std::printf("sent variables %s\n", table[0].value.c_str());
    return 0;
}

int Read() {
    bool shown = false;
    SetModalHook([&shown](QDialog& dialog) {
        auto* onOff = qobject_cast<TScheduleOnOffForm*>(&dialog);
        if (!onOff) return 0;
        onOff->BtnRetrive->click();
        if (TTimeRowsForm* back = onOff->ReadBackWindow(); back && back->isVisible()) {
            shown = true;
            PrintRows(back->Rows());
        }
        onOff->Button2->click();
        return dialog.result();
    });
    TScheduleOnOffForm onOff;
    onOff.Execute();
    if (!shown) std::printf("no read-back window\n");
    return shown ? 0 : 1;
}

// Counts the language changes a window receives.
class TLanguageChanges : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) ++count;
        return false;
    }
};

// What the dialog shows after its button: the read-back window, the
// sign's versions.
void PrintDialogState(QDialog& dialog) {
    QWidget* readBack = nullptr;
    if (auto* rows = qobject_cast<TTimeRowsForm*>(&dialog)) readBack = rows->ReadBackWindow();
    if (auto* limiter = qobject_cast<TBrightnessLimiterForm*>(&dialog)) readBack = limiter->ReadBackWindow();
    if (readBack && readBack->isVisible()) std::printf("read-back shown\n");
    if (auto* update = qobject_cast<TUpdateSignForm*>(&dialog))
        std::printf("sign line %s\n", update->SignLine1->text().toUtf8().constData());
}

int First(const std::string& resources, int port, const char* item, const char* button) {
    const std::string folder = IncludeTrailingPathDelimiter(ProgramFileFolder());
    // The player, reached over TCP.
    LayOutComposerFolder(folder, resources, port, "257");
    // A firmware package for "Update Sign".
    const std::vector<uint8_t> payload{'t', 'a', 'r'};
    WriteFileAtomic(folder + "firmware.bin", BuildFirmwarePackage(payload, "R4G4", "4.19", "1.930"));
    SetQuestionHandler([](const std::string&, const std::string&, TReportButtons) { return TReportAnswer::Yes; });
    YesNoQuestion() = [](const std::string&, const std::string&) { return true; };

    TMainForm1::TOptions options;
    options.programFolder = folder;
    TMainForm1 form(options);
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    TLanguageChanges changes;
    form.installEventFilter(&changes);
    QAction* action = form.findChild<QAction*>(item);
    if (!action) {
        std::printf("no menu item %s\n", item);
        return 2;
    }

    // Once the dialog runs: its button, then what it shows, then Close.
    bool clicked = false;
    QTimer operatorHand;
    operatorHand.setInterval(20);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (clicked || !dialog) return;
        clicked = true;
        QPointer<QDialog> running(dialog);
        if (auto* update = qobject_cast<TUpdateSignForm*>(dialog))
            update->FileEdit->setText(QString::fromStdString(folder + "firmware.bin"));
        auto* b = dialog->findChild<QPushButton*>(button);
        if (!b) {
            std::printf("no button %s\n", button);
        } else {
            b->click();
        }
        if (!running) {
            std::printf("dialog gone\n");
            return;
        }
        PrintDialogState(*running);
        if (running->isVisible()) running->reject();
    });
    operatorHand.start();
    action->trigger();
    operatorHand.stop();
    QApplication::processEvents();
    std::printf("clicked %d\n", clicked ? 1 : 0);
    std::printf("language changes %d\n", changes.count);
    TIniFile ini(folder + "signcomposer.ini");
    for (const char* key : {"ScheduleOnOff", "ScheduleReboot", "BrightnessLimiter", "NetIP", "LastUsedMAC"})
        std::printf("ini %s %s\n", key, ini.ReadString("SIGN", key, "<none>").c_str());
    std::printf("done\n");
    return 0;
}

int Update(const char* package) {
    YesNoQuestion() = [](const std::string&, const std::string&) { return true; };
    bool sent = false;
    SingleSignSendWithCommand() = [&sent](const std::string& path, const std::string& commandFile) {
        sent = SendQelFileWithCommand(path, commandFile) != 0;
        return sent;
    };
    SetModalHook([package](QDialog& dialog) {
        if (auto* update = qobject_cast<TUpdateSignForm*>(&dialog)) {
            update->FileEdit->setText(QString::fromLocal8Bit(package));
            update->BtnUpdateSign->click();
        }
        dialog.reject();
        return dialog.result();
    });
    TUpdateSignForm update;
    update.Execute();
    std::printf("sent update %d\n", sent ? 1 : 0);
    return sent ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s onoff | variables | read | update <package> | first <resources> <port> <item> "
                     "<button>\n",
                     argv[0]);
        return 2;
    }
    if (std::strcmp(argv[1], "first") == 0) {
        if (argc != 6) return 2;
        SetSchedlinkMessageHandler(&PrintLibraryMessage, nullptr);
        SetReportHandler([](const std::string& text, const std::string& caption, TReportIcon) {
            std::printf("message %s|%s\n", caption.c_str(), text.c_str());
        });
        LinkSignDialogsToLibrary();
        const int result = First(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
        std::fflush(stdout);
        return result;
    }
    ProgramData().ProgramFolder = IncludeTrailingPathDelimiter(ProgramFileFolder());
    // The player's soft ID.
    ProgramData().SignIdList = "257";
    LinkSignDialogsToLibrary();
    SetSchedlinkMessageHandler(&PrintLibraryMessage, nullptr);
    SetReportHandler([](const std::string& text, const std::string& caption, TReportIcon) {
        std::printf("message %s|%s\n", caption.c_str(), text.c_str());
    });
    int result = 2;
    if (std::strcmp(argv[1], "onoff") == 0) result = Send(true);
    else if (std::strcmp(argv[1], "variables") == 0) result = Send(false);
    else if (std::strcmp(argv[1], "read") == 0) result = Read();
    else if (std::strcmp(argv[1], "update") == 0 && argc > 2) result = Update(argv[2]);
    std::fflush(stdout);
    return result;
}
