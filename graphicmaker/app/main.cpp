// graphicmaker: the graphic creator.
#include <QApplication>

#include "graphicmaker/app/main_form.h"
#include "graphicmaker/app/ui_hooks.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Nuvix Graphic Creator");
    TMainForm form(TMainForm::TOptions{});
    gm::InstallMessageBoxes(&form);
    form.ApplyStartSettings();
    form.show();
    return app.exec();
}
