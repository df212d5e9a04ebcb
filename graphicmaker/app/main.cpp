// graphicmaker: the graphic creator.
#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/program_files.h"
#include "graphicmaker/app/main_form.h"
#include "graphicmaker/app/ui_hooks.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Nuvix Graphic Creator");
    std::unique_ptr<TMainForm> form;
    // Messages of the start (no colour mode, no stamp file) in boxes too.
    gm::InstallMessageBoxes(nullptr);
    try {
        // The program folder given (--program-folder, else the folder the
        // program was started in, as the composer starts it) holds the
        // settings and is the working folder.
        std::vector<std::string> args;
        for (const QString& a : QApplication::arguments().mid(1)) args.push_back(a.toLocal8Bit().toStdString());
        TMainForm::TOptions options;
        options.programFolder = TakeProgramFolderOption(args);
        options.workingFolder = options.programFolder;
        form = std::make_unique<TMainForm>(options);
        gm::InstallMessageBoxes(form.get());
        form->ApplyStartSettings();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Nuvix Graphic Creator", QString::fromLocal8Bit(e.what()));
        return 1;
    }
    form->show();
    return app.exec();
}
