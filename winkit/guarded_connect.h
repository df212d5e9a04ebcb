#pragma once
// Where Qt enters the programs' own code: every command, button, timer and
// queued call of the PC programs is connected to its handler through
// Connect (or its handler wrapped in Guarded), which runs the handler
// inside a catch. An exception that leaves a handler is shown to the
// operator with ShowCurrentException and never unwinds through Qt's own
// frames (the signal, the widget's event, the application's dispatch),
// whose clean-up would not run. The application's notify guard stays as
// the last resort for what is thrown elsewhere.
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

#include "winkit/guarded_application.h"

namespace winkit {

// A handler that shows the exception leaving it. It takes exactly the
// arguments the handler takes, so that Qt hands it as many of a signal's
// arguments as it would hand the handler itself.
template <typename F>
class TGuardedCall {
public:
    explicit TGuardedCall(F handler) : handler_(std::move(handler)) {}

    template <typename... A, typename = std::enable_if_t<std::is_invocable_v<F&, A...>>>
    void operator()(A&&... args) {
        try {
            std::invoke(handler_, std::forward<A>(args)...);
        } catch (...) {
            ShowCurrentException();
        }
    }

private:
    F handler_;
};

// A member function called on its object.
template <typename Object, typename Member>
class TMemberCall {
public:
    TMemberCall(Object* object, Member member) : object_(object), member_(member) {}

    template <typename... A, typename = std::enable_if_t<std::is_invocable_v<Member, Object*, A...>>>
    void operator()(A&&... args) {
        std::invoke(member_, object_, std::forward<A>(args)...);
    }

private:
    Object* object_;
    Member member_;
};

// The handler, guarded: for QTimer::singleShot, QMetaObject::invokeMethod
// and whatever else calls a handler from Qt.
template <typename F>
TGuardedCall<std::decay_t<F>> Guarded(F&& handler) {
    return TGuardedCall<std::decay_t<F>>(std::forward<F>(handler));
}

// QObject::connect with the handler guarded. `slot` is a function object
// run in `context`'s thread and disconnected when `context` is destroyed,
// or a member function (of Qt or of the program) of `context`.
template <typename Sender, typename Signal, typename Context, typename Slot>
QMetaObject::Connection Connect(Sender* sender, Signal signal, Context* context, Slot slot,
                                Qt::ConnectionType type = Qt::AutoConnection) {
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return QObject::connect(sender, signal, context, Guarded(TMemberCall<Context, Slot>(context, slot)), type);
    else
        return QObject::connect(sender, signal, context, Guarded(std::move(slot)), type);
}

// A function object called directly, disconnected with the sender.
template <typename Sender, typename Signal, typename Slot>
QMetaObject::Connection Connect(Sender* sender, Signal signal, Slot slot) {
    return QObject::connect(sender, signal, sender, Guarded(std::move(slot)), Qt::DirectConnection);
}

}  // namespace winkit
