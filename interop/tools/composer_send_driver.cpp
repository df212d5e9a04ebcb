// Drives the composer's main window as an operator does, from the folder
// it was copied into (its program folder, where the transfer library
// reads the hand-over file): types a line into a text frame, saves the
// message, reads the saved file back with the PC model, and sends the
// message with the Send command to the sign at 127.0.0.1:<port>.
//
//   composer_send_driver [--logo <picture file>] <resource folder> <port> <sign id> <text> [<program folder>]
//
// With --logo the operator then inserts the file's first picture after the
// text with Logo > Browse, Browse File and Insert.
//
// With a program folder the window keeps its settings and the files it
// sends there, as "signcomposer --program-folder" does, instead of in the
// folder of the program.
// Prints the typed cells of the first line (32 bytes each, in
// hexadecimal), the status line of the send and
// every message box, then "result 1" when the send succeeded.
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <string>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "base/report.h"
#include "base/text.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_control.h"
#include "composer/settings/language.h"
#include "composer/app/main_form.h"
#include "composer/app/main_form_send.h"
#include "interop/tools/composer_folder.h"
#include "composer/settings/sign_setup.h"
#include "composer/settings/ui_hooks.h"
#include "model/frame.h"
#include "model/message_document.h"
#include "model/message_file.h"
#include "model/text_grid.h"
#include "schedlink/schedlink.h"
#include "schedlink/send_qel_hook.h"

namespace {

int32_t PrintLibraryMessage(void*, const char* text, const char* caption) {
    std::printf("library %s|%s\n", caption, text);
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::string logo;
    if (argc > 2 && std::string(argv[1]) == "--logo") {
        logo = argv[2];
        argv += 2;
        argc -= 2;
    }
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "usage: composer_send_driver [--logo <picture file>] <resource folder> <port> <sign id> <text> "
                     "[<program folder>]\n");
        return 2;
    }
    const std::string folder = IncludeTrailingPathDelimiter(argc == 6 ? std::string(argv[5]) : ProgramFileFolder());
    // An 80 x 2 sign of 8-row lines, reached over TCP.
    LayOutComposerFolder(folder, argv[1], std::atoi(argv[2]), argv[3]);

    SetReportHandler([](const std::string& text, const std::string& caption, TReportIcon) {
        std::printf("message %s|%s\n", caption.c_str(), text.c_str());
    });
    SetQuestionHandler([](const std::string&, const std::string&, TReportButtons) { return TReportAnswer::Yes; });
    const std::string saved = folder + "Hello.S8B";
    SetFileNameHook([&saved, &logo](TFileDialogKind kind, const QString&, const QString&) {
        const bool picture = kind == TFileDialogKind::Open || kind == TFileDialogKind::Media;
        return QString::fromStdString(picture ? logo : saved);
    });
    SetSchedlinkMessageHandler(&PrintLibraryMessage, nullptr);
    LinkSendQelFileToLibrary();

    TMainForm1::TOptions options;
    options.programFolder = folder;
    TMainForm1 form(options);
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();

    // The new message's frame becomes a text frame; the operator types.
    EFrameControl* control = form.FrameControl(0);
    control->AButton()->click();
    control->setFocus();
    QTest::keyClicks(control, QString::fromLocal8Bit(argv[4]));
    const std::vector<ETextCell> typed(EditorState().grid.cells[0].begin(),
                                       EditorState().grid.cells[0].begin() + EditorState().grid.count[0]);
    if (!logo.empty()) {
        form.findChild<QAction*>("MenuItemLogoBrowse")->trigger();
        QApplication::processEvents();
        QWidget* chooser = form.findChild<QWidget*>("LogoSelectForm");
        chooser->findChild<QPushButton*>("BitBtn3")->click();
        chooser->findChild<QPushButton*>("BitBtn1")->click();
        QApplication::processEvents();
        std::printf("cells %d\n", EditorState().grid.count[0]);
    }
    form.findChild<QAction*>("Save1")->trigger();
    QApplication::processEvents();

    // The typed cells, for the comparison with what the PC model reads
    // from the saved file.
    std::string hex;
    for (const ETextCell& cell : typed) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&cell);
        for (int i = 0; i < ETextCell::kSize; ++i) hex += Format("%02X", bytes[i]);
        hex += ' ';
    }
    std::printf("typed %s\n", hex.c_str());

    form.findChild<QAction*>("MenuItemGotoSign")->trigger();
    QApplication::processEvents();
    const std::string status = form.Sending().sendStatus->text().toStdString();
    std::printf("status %s\n", status.c_str());
    std::printf("result %d\n", status.find("successfully sent") != std::string::npos ? 1 : 0);
    ProgramData().MessageModified = 0;
    form.close();
    return 0;
}
