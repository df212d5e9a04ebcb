#pragma once
// Where a program's main window opens.
#include <QSize>

class QWidget;

namespace winkit {

// The room left around a window for its frame and title bar.
constexpr int kFrameAllowance = 24;

// The room a title bar needs for the window's title (in the bold title
// font), its icon and its buttons.
int TitleBarWidth(const QWidget& window);

// Gives the window `size`, made smaller where needed so that it and its
// frame lie within its screen's work area, and centres it on that area, so
// that the title bar can be reached. Without a screen only the size is set.
void PlaceOnScreen(QWidget& window, QSize size);

}  // namespace winkit
