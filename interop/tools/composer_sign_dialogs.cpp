// The composer's sign dialogs run by a program as the operator runs them,
// over the real transfer library, from the folder the program is in (its
// settings, "Control.cmd" and signscheduler.ini live there):
//   composer_sign_dialogs onoff      the on/off schedule is entered and sent
//   composer_sign_dialogs variables  the global variables are entered and
//                                    sent
//   composer_sign_dialogs read       "Retrive From Sign" of the on/off dialog
//   composer_sign_dialogs update <package>
//                                    "Update Sign" of the firmware dialog
//                                    with the package, answered Yes
// Each send is a command file of its own; the sign runs one command file at
// a time, so the caller lets it run the first before it sends the next.
// Prints the read-back rows as "row <n> <enabled> <on> <off>", the library's
// and the composer's message boxes as "message <caption>|<text>", and
// "sent <dialog> <setting copy>" after each send.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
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

int Update(const char* package) {
    YesNoQuestion() = [](const std::string&, const std::string&) { return true; };
    bool sent = false;
    SingleSignSend() = [&sent](int32_t kind, const std::string& path) {
        sent = SendQelFile(kind, path) != 0;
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
        std::fprintf(stderr, "usage: %s onoff | variables | read | update <package>\n", argv[0]);
        return 2;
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
