// glyphbench: the font editor.
#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/program_files.h"
#include "glyphbench/app/font_main_form.h"
#include "glyphbench/font_document.h"
#include "graphicmaker/app/ui_hooks.h"
#include "winkit/guarded_application.h"
#include "winkit/modal_watcher.h"
#include "winkit/usage_text.h"

namespace {
constexpr char kUsage[] =
    "Usage: glyphbench [--program-folder FOLDER] [FONT.PTN]\n"
    "The font editor: edits the sign's bitmap fonts.\n"
    "\n"
    "  FONT.PTN                 font file to open\n"
    "  --program-folder FOLDER  folder of its settings (GRAPHICMAKER.INI)\n"
    "                           (default: the folder it is started in)\n"
    "  -h, --help               show this text and end\n";
}  // namespace

int main(int argc, char* argv[]) {
    if (winkit::PrintUsageWhenAsked(argc, argv, kUsage)) return 0;
    // An option it does not know, or a program folder not named, opens no
    // window and writes nothing in the folder it was started in.
    if (winkit::RefuseUnknownOption(argc, argv, "glyphbench", kUsage, {}, {"--program-folder"}))
        return winkit::kRefusedCommandLine;
    // An error that leaves a command or a timer is shown and the program
    // goes on.
    winkit::TGuardedApplication app(argc, argv);
    // Every modal window of the program shows in front of its windows that
    // stay on top.
    winkit::InstallModalWatcher();
    QApplication::setApplicationName(gb::kFontEditorTitle);
    std::unique_ptr<gb::TMainForm> form;
    gm::InstallMessageBoxes(nullptr);
    // An error while the window is made is shown, and the program ends.
    const bool made = winkit::RunShowingException([&] {
        // The program folder given (--program-folder, else the folder the
        // program was started in) holds GRAPHICMAKER.INI; what is left of
        // the command line names the font to open.
        std::vector<std::string> args;
        for (const QString& a : QApplication::arguments().mid(1)) args.push_back(a.toLocal8Bit().toStdString());
        TMainForm::TOptions options;
        options.programFolder = TakeProgramFolderOption(args);
        // The program's own files are written in its program folder only.
        AddOwnFolder(options.programFolder);
        options.workingFolder = options.programFolder;
        QStringList files;
        for (const std::string& a : args) files << QString::fromLocal8Bit(a.c_str());
        form = std::make_unique<gb::TMainForm>(options, files);
        gm::InstallMessageBoxes(form.get());
    });
    if (!made) return 1;
    form->show();
    return app.exec();
}
