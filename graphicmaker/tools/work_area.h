#pragma once
// Keeping the tools' dialogs where a user can reach them.

class QWidget;

namespace gm {

// Moves the window, frame and title bar included, into the work area of
// its screen where it reaches out of it (after it grew); a window larger
// than the area keeps its top left corner in the area.
void KeepWithinWorkArea(QWidget& window);

}  // namespace gm
