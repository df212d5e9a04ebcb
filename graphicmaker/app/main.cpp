// graphicmaker: the graphic creator.
#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "graphicmaker/app/main_form.h"
#include "graphicmaker/app/ui_hooks.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Nuvix Graphic Creator");
    std::unique_ptr<TMainForm> form;
    // Messages of the start (no colour mode, no stamp file) in boxes too.
    gm::InstallMessageBoxes(nullptr);
    try {
        form = std::make_unique<TMainForm>(TMainForm::TOptions{});
        gm::InstallMessageBoxes(form.get());
        form->ApplyStartSettings();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, "Nuvix Graphic Creator", QString::fromLocal8Bit(e.what()));
        return 1;
    }
    form->show();
    return app.exec();
}
