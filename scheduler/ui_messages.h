#pragma once
// The scheduler's message box for the core's messages and questions
// (base/report.h).
class QWidget;

// Shows the messages over parent: a box with an OK button, modal when the
// caption is "ERROR", else shown without waiting; questions wait for Yes,
// No or Cancel.
void InstallSchedulerMessageBoxes(QWidget* parent);
