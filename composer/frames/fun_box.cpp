/*
 * Draws, beside one frame control, the function-code strings of the frame's line groups, and opens
 * the function dialog when the box is clicked. Groups come from splitMarks: a set mark j ends a
 * group at line j, and the top line always ends one. Grid lines count from the bottom while pixels
 * count from the top, so band and GroupBottomAtY convert between the two. Strings come from the
 * editor's grid for the current frame and from the frame's message otherwise.
 */
#include "composer/frames/fun_box.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include "base/text.h"
#include "composer/settings/editor_state.h"
#include "composer/frames/frame_control.h"
#include "composer/frames/frame_editor.h"
#include "composer/frames/function_check.h"
#include "composer/frames/function_form.h"
#include "composer/settings/undo_manager.h"
#include "model/frame.h"
#include "model/program_data.h"

#include <QLineEdit>

EFunBox::EFunBox(EFrameControl& owner) : QWidget(&owner), owner_(owner) {
    setObjectName("EFunBox");
    // Every path of paintEvent fills the whole box first, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetLineCount(ProgramData().SignLines);
}

// Row height times the host's vertical scale, e.g. 8 * 2 = 16. It is at least 1, so the divisions
// by it never divide by zero.
int EFunBox::LinePixels() const { return std::max(1, ProgramData().RowHeight * owner_.Host().PixelScaleY()); }

void EFunBox::SetLineCount(int lines) {
    lineCount_ = std::max(1, lines);
    setFixedSize(kWidth, lineCount_ * LinePixels());
}

std::string EFunBox::LineString(int line) const {
    const EFrame* frame = owner_.Frame();
    if (frame == nullptr) return {};
    // The current frame's edits live in the grid, so its strings are read there.
    if (owner_.IsCurrent()) return EditorState().grid.FunctionString(line);
    return frame->message.GetLineFunction(line);
}

bool EFunBox::IsCounterLine(int line) const {
    return owner_.IsCurrent() && line >= 0 && line < EWorkBuffer::kMaxLines &&
           !EditorState().grid.extra[static_cast<size_t>(line)].empty();
}

QStringList EFunBox::EntryLabels(int line) const {
    QStringList labels;
    // The effect's name in the program's language, as the function window
    // spells it.
    for (const TFunctionEntry& entry : ReadFunctionEntries(LineString(line)))
        labels << QCoreApplication::translate("EffectNames", entry.name.c_str()) + QString::asprintf(" %d", entry.count);
    return labels;
}

void EFunBox::DrawEntries(QPainter& painter, const QRect& band, int line) {
    const QFontMetrics metrics(painter.font());
    int x = 1;
    int y = band.top() + 1;
    for (const QString& label : EntryLabels(line)) {
        const int w = metrics.horizontalAdvance(label) + 2;
        // A label that does not fit goes to a new row unless it already starts one; a label wider
        // than the box is still drawn at x = 1.
        if (x + w > width() && x > 1) {
            x = 1;
            y += metrics.height() + 1;
        }
        // Labels that would pass the band's bottom are dropped, together with all that follow.
        if (y + metrics.height() > band.bottom() + 1) break;
        const QRect r(x, y, w, metrics.height());
        painter.fillRect(r, Qt::darkGreen);
        painter.setPen(Qt::yellow);
        painter.drawText(r, Qt::AlignCenter, label);
        x += w + 3;
    }
}

void EFunBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const EFrame* frame = owner_.Frame();
    if (!owner_.isEnabled() || frame == nullptr) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    QFont font = painter.font();
    // The font is 7 to 10 pixels high: 16-pixel lines give 10, 8-pixel lines give 7.
    font.setPixelSize(std::max(7, std::min(10, LinePixels() - 1)));
    painter.setFont(font);
    const int linePixels = LinePixels();
    // Band of grid lines top..bottom, from the top of the box.
    auto band = [&](int top, int bottom) {
        // With 4 lines of 16 pixels, band(3, 2) starts at y 0 and is 32 high, and band(0, 0)
        // starts at y 48.
        return QRect(0, (lineCount_ - 1 - top) * linePixels, width(), (top - bottom + 1) * linePixels);
    };
    const QColor border = owner_.hasFocus() ? Qt::red : Qt::blue;
    if (frame->mode == kFrameModeGlobal) {
        int bottom = lineCount_ - 1;
        while (bottom > 0 && !splitMarks[static_cast<size_t>(bottom - 1)]) --bottom;
        const QRect r = band(lineCount_ - 1, bottom);
        painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        painter.fillRect(r, QColor(0x00, 0x80, 0x80));
        DrawEntries(painter, r, bottom);
        painter.setPen(border);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        painter.fillRect(rect(), Qt::white);
        int bottom = 0;
        for (int line = 0; line < lineCount_; ++line) {
            const bool groupEnds = line == lineCount_ - 1 || splitMarks[static_cast<size_t>(line)];
            if (!groupEnds) continue;
            const QRect r = band(line, bottom);
            // A counter group shows only the word Counter; other groups show the entries of their
            // bottom line.
            if (IsCounterLine(line)) {
                const QFontMetrics metrics(painter.font());
                const QRect label(1, r.top() + 1, metrics.horizontalAdvance("Counter") + 2, metrics.height());
                painter.fillRect(label, Qt::darkGreen);
                painter.setPen(Qt::yellow);
                painter.drawText(label, Qt::AlignCenter, "Counter");
            } else {
                DrawEntries(painter, r, bottom);
            }
            bottom = line + 1;
        }
        painter.setPen(border);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.setPen(Qt::black);
    // Only marks below the top line are drawn, since a mark at the top line has no line above it.
    for (int j = 0; j < lineCount_ - 1; ++j) {
        if (!splitMarks[static_cast<size_t>(j)]) continue;
        // The top edge of line j.
        const int y = (lineCount_ - 1 - j) * linePixels;
        painter.drawLine(0, y, width() - 1, y);
    }
}

int EFunBox::GroupBottomAtY(int y) const {
    const EFrame* frame = owner_.Frame();
    // In global mode every click maps to the top group.
    if (frame != nullptr && frame->mode == kFrameModeGlobal) y = 0;
    const int linePixels = LinePixels();
    int fromTop = y / linePixels;
    if (y > 0 && y % linePixels == 0) --fromTop;
    fromTop = std::clamp(fromTop, 0, lineCount_ - 1);
    int line = lineCount_ - 1 - fromTop;
    while (line > 0 && !splitMarks[static_cast<size_t>(line - 1)]) --line;
    return line;
}

namespace {

// One hook is shared by every box; each call of SetAfterClick replaces it.
std::function<void()>& AfterClick() {
    static std::function<void()> run;
    return run;
}

}  // namespace

void EFunBox::SetAfterClick(std::function<void()> run) { AfterClick() = std::move(run); }

void EFunBox::mouseReleaseEvent(QMouseEvent* event) {
    EFrame* frame = owner_.Frame();
    if (frame == nullptr) return;
    if (!owner_.hasFocus() || !owner_.IsCurrent()) {
        owner_.setFocus(Qt::MouseFocusReason);
        owner_.Host().SelectFrameControl(&owner_);
    }
    const int y = static_cast<int>(event->position().y());
    EWorkBuffer& grid = EditorState().grid;
    const int linePixels = LinePixels();
    // The line under the pointer, clamped to the box; the editor maps it to its group's bottom for
    // the grid's current line.
    const int under = std::clamp(lineCount_ - 1 - y / linePixels, 0, lineCount_ - 1);
    grid.currentLine = owner_.Host().Editor().GroupBottomAt(under);
    // For fixed frames a click only moves the current line; no dialog opens.
    if (frame->type == kFrameFixed) {
        update();
        return;
    }
    const int line = GroupBottomAtY(y);
    TFunctionForm& form = FunctionForm(this);
    form.Edit1()->setText(QString::fromLatin1(grid.FunctionString(line).c_str()));
    if (form.Execute()) {
        // The new string, the compile and the host's notice all run inside one Change.
        owner_.Host().Change([&] {
            grid.SetFunctionString(line, form.ResultString());
            EditorState().Compile();
            owner_.Host().FrameChanged(&owner_);
        });
    }
    update();
    owner_.update();
    // The caret stands on the clicked line now: the text tools show what
    // the next typed character gets there.
    owner_.CaretMoved();
    // Runs last, after the caret has moved, and only when a hook is set.
    if (AfterClick()) AfterClick()();
}
