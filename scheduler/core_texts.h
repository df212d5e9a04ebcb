#pragma once
// The reasons the schedule files and streams give for a failed read or
// write, in the program's language (translation context "CoreMessages");
// a reason without a translation as it is.
#include <QString>
#include <string>

QString CoreMessageText(const std::string& text);
