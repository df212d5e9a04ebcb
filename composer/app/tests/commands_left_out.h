#pragma once
// The main window's commands that a walk over every command leaves out:
// each ends the composer, starts another program, reaches the network or a
// device, or plays in a wait of its own. With the reason.
#include <QString>
#include <map>

inline std::map<QString, QString> CommandsLeavingTheComposer() {
    return {
        {"Exit1", "closes the composer"},
        {"PelkGraphicCreator1", "starts a sibling program"},
        {"Pelk1", "starts a sibling program"},
        {"PelkFontEditor1", "starts a sibling program"},
        {"AutoConfiguration1", "searches the serial ports"},
        {"MenuItemManualDial", "dials the modem"},
        {"Update1", "asks the update source on the network (its own tests)"},
        {"Preview1", "plays the frame in a wait of its own (the waits tests)"},
        {"PreviewAll1", "plays the message in a wait of its own (the waits tests)"},
    };
}
