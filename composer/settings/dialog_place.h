#pragma once
// Where the composer's dialogs that belong to the main window open: centred
// on the window they belong to, and kept inside its screen's work area.
class QWidget;

// Centres the dialog (sized to its contents first) on its parent's window
// when that window is shown, else on the screen's work area; the dialog
// and its frame stay inside the work area.
void PlaceOverMainWindow(QWidget& dialog);
