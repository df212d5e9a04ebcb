// glyphbench: the font editor.
#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <memory>

#include "glyphbench/app/font_main_form.h"
#include "glyphbench/font_document.h"
#include "graphicmaker/app/ui_hooks.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(gb::kFontEditorTitle);
    std::unique_ptr<gb::TMainForm> form;
    gm::InstallMessageBoxes(nullptr);
    try {
        form = std::make_unique<gb::TMainForm>(TMainForm::TOptions{}, QApplication::arguments().mid(1));
        gm::InstallMessageBoxes(form.get());
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, gb::kFontEditorTitle, QString::fromLocal8Bit(e.what()));
        return 1;
    }
    form->show();
    return app.exec();
}
