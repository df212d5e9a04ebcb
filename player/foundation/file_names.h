// The name and path parts of the player's file names: plain text work on
// Windows and POSIX paths, no file is touched.
#pragma once

#include "player/foundation/ansi_string.h"

// The part after the last '/' or '\'.
AnsiString ExtractFileName(const AnsiString& path);
// The part through the last '/' ('\' does not count); empty when none.
AnsiString ExtractFilePath(const AnsiString& path);
// From the last '.' of the whole text to its end; empty when none.
AnsiString ExtractFileExt(const AnsiString& path);
// Lower-case file-name part.
AnsiString LowerFileName(const AnsiString& path);
