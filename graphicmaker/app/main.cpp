// graphicmaker: the graphic creator.
#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Nuvix Graphic Creator");
    return 0;
}
