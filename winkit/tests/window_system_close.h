#pragma once
// A close of a window asked for the way the window system asks for it (the
// title bar's close button): it goes through the application's modal
// blocking, which drops it while a modal window blocks that window. A
// QWidget::close(), a QWindow::close() or a QCloseEvent sent by hand skip
// that blocking.
#include <QEvent>
#include <QString>
#include <QWidget>
#include <QWindow>

// The entry by which a platform hands window events to QtGui, exported by
// the library though its header is not among the public ones; only the call
// the tests use.
class QWindowSystemInterface {
public:
    struct SynchronousDelivery {};
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
    template <typename Delivery>
    static bool handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                               const QString& text, bool autorep, ushort count);
};

// A key pressed on widget's window as the window system hands it over:
// queued, and run by the next pump that takes user input.
inline void QueueKeyFromWindowSystem(QWidget& widget, int key) {
    if (QWindow* handle = widget.window()->windowHandle())
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            handle, QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
}

// Asks for a close of widget's window as its title bar's close button does;
// handled before the call returns.
inline void CloseFromWindowSystem(QWidget& widget) {
    if (QWindow* handle = widget.window()->windowHandle())
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
}
