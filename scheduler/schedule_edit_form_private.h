#pragma once
// Helpers shared by the files of the scheduler's main window
// (schedule_edit_*.cpp).
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <utility>

#include "base/date_time.h"
#include "schedule/schedule_data.h"

namespace schedule_edit {

inline QString Qs(const std::string& s) { return QString::fromStdString(s); }

inline bool IsFileKind(ScheduleKind kind) { return kind == ScheduleKind::File || kind == ScheduleKind::Archive; }

inline QDate ToQDate(TDateTime d) {
    const DateParts p = DecodeDate(d);
    return QDate(p.year, p.month, p.day);
}

// While the preview program runs the scheduler waits for it, as it would
// in a modal wait: input meant for its own windows is dropped, not queued.
// Otherwise the Esc that closes the preview can reach the dialog behind it
// and cancel the entry being typed, or a click can start a second command
// in the middle of the first. Input that arrived while the preview ran is
// dropped too before the windows take keys again (the preview's wait
// handles it once more before it ends).
class TPreviewInputBlock : public QObject {
public:
    // running: true while the preview program runs (messages before it
    // starts, such as a missing file, take input as usual). waiting: the
    // window that waits on the wait road, which keeps a close asked of it
    // meanwhile (the window system's and a signal's alike) for afterwards.
    TPreviewInputBlock(std::function<bool()> running, QWidget* waiting)
        : running_(std::move(running)), waiting_(waiting) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~TPreviewInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!running_()) return false;
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            case QEvent::Close:
                // The window system's close box of the other windows; the
                // program closes nothing itself while it waits.
                return event->spontaneous() && !IsWaiting(watched);
            default:
                return false;
        }
    }

private:
    // The waiting window, or the window system's window that holds it.
    bool IsWaiting(QObject* watched) const {
        return waiting_ && (watched == waiting_ || watched == waiting_->windowHandle());
    }
    std::function<bool()> running_;
    QWidget* waiting_;
};

}  // namespace schedule_edit
