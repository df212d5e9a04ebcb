#pragma once
// A close of a window asked for the way the window system asks for it (the
// title bar's close button): it goes through the application's modal
// blocking, which drops it while a modal window blocks that window. A
// QWidget::close(), a QWindow::close() or a QCloseEvent sent by hand skip
// that blocking.
#include <QWidget>
#include <QWindow>

// The entry by which a platform hands window events to QtGui, exported by
// the library though its header is not among the public ones; only the call
// the tests use.
class QWindowSystemInterface {
public:
    struct SynchronousDelivery {};
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
};

// Asks for a close of widget's window as its title bar's close button does;
// handled before the call returns.
inline void CloseFromWindowSystem(QWidget& widget) {
    if (QWindow* handle = widget.window()->windowHandle())
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
}
