#pragma once
// EFunBox: the box beside a frame that shows the function-code strings of
// its line groups, each line of the box facing one text line of the frame.
// A click opens the function dialog for the group under the pointer.
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class EFrameControl;

class EFunBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 120;

    explicit EFunBox(EFrameControl& owner);
    // Runs after a click on a box has been handled (the background frame's
    // property window takes the keys back when it is shown).
    static void SetAfterClick(std::function<void()> run);

    // Stores the line count and sizes the box to face the frame's lines.
    void SetLineCount(int lines);
    int LineCount() const { return lineCount_; }
    // Mark j set: a line split between line j and line j + 1.
    std::array<uint8_t, 24> splitMarks{};

    // The grid line (from the bottom) that a click at y edits: the bottom
    // line of the group under y; the top group in global mode.
    int GroupBottomAtY(int y) const;
    // The labels the box shows for the functions of a grid line ("Scroll up
    // 2"), in the program's language.
    QStringList EntryLabels(int line) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int LinePixels() const;
    std::string LineString(int line) const;
    bool IsCounterLine(int line) const;
    // Draws the entries of a string into the band; labels wrap inside it.
    void DrawEntries(class QPainter& painter, const QRect& band, int line);

    EFrameControl& owner_;
    int lineCount_ = 1;
};
