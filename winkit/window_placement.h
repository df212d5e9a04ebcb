#pragma once
// Where a program's main window opens.
#include <QSize>

class QString;
class QWidget;

namespace winkit {

// The room left around a window for its frame and title bar.
constexpr int kFrameAllowance = 24;

// The room a title bar needs for the window's title (in the bold
// application font, wider than the title fonts of the usual window
// managers), its icon, its buttons and the frame's borders.
int TitleBarWidth(const QWidget& window);
// The same for a title the window does not bear yet.
int TitleBarWidth(const QString& title);

// Whether the window manager gives the window a title bar.
bool HasTitleBar(const QWidget& window);

// Makes a window with a title bar at least as wide as its title needs
// (TitleBarWidth) and its screen allows, unless it has a largest width
// (other than its one fixed width) that is smaller. A window whose
// layout sets its size (a fixed-size dialog, a message box) gets a strut in
// that layout; `onlySizedByLayout` leaves every other window as it is. The
// programs' application does this for every window when it shows and when
// its title changes, and for a window its layout sizes already while it is
// made ready to show, before that size is settled.
void FitTitleBar(QWidget& window, bool onlySizedByLayout = false);

// Gives the window `size`, made smaller where needed so that it and its
// frame lie within its screen's work area, and centres it on that area, so
// that the title bar can be reached. Without a screen only the size is set.
void PlaceOnScreen(QWidget& window, QSize size);

}  // namespace winkit
