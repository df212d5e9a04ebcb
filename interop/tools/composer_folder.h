#pragma once
// The program folder the composer's end-to-end tools run the main window
// from: the registry store and the built resources, an 80 x 2 sign of
// 8-row lines (the player's) and signcomposer.ini pointing at the sign at
// 127.0.0.1:<port> with the sign ID, in English whatever the system's
// language.
#include <stdlib.h>

#include <QString>
#include <string>

#include "base/file_util.h"
#include "base/ini_file.h"
#include "composer/settings/language.h"
#include "composer/settings/sign_setup.h"

inline void LayOutComposerFolder(const std::string& folder, const std::string& resources, int port,
                                 const std::string& signId) {
    setenv("SIGN_REGISTRY_FILE", (folder + "registry.ini").c_str(), 1);
    SetResourceFolder(QString::fromLocal8Bit(resources.c_str()));
    TSignGeometry geometry;
    geometry.width = 80;
    geometry.lines = 2;
    geometry.colorMode = 253;
    WriteFileAtomic(folder + "SIGNCOMPOSER.DAT", BuildSignSetupFile(geometry, {}));
    TIniFile ini(folder + "signcomposer.ini");
    ini.WriteString("SIGN", "ID", signId);
    ini.WriteBool("SIGN", "USEINTERNET", true);
    ini.WriteString("SIGN", "InternetIP", "127.0.0.1");
    ini.WriteInteger("SIGN", "InternetPort", port);
    // The texts read back are the English ones, whatever the system's
    // language (which a composer without this setting would speak).
    ini.WriteString("SYSTEM", "LANGUAGE", "ENGLISH");
}
