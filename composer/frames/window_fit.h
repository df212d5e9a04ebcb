#pragma once
// Where the editing tools' own windows open: inside the work area of their
// screen, frame and title bar included, and wide enough for their title to
// be read.
class QWidget;

// The room a title bar needs for the window's title, its icon and its
// buttons.
int TitleBarWidth(const QWidget& window);

// Before a window shows: at least as wide as its title needs; at its first
// showing centred on its screen's work area unless it was placed; and kept
// with its frame inside that area.
void OpenInsideScreen(QWidget& window);

// Runs OpenInsideScreen every time the window is about to show.
void FitOnScreenWhenShown(QWidget& window);
