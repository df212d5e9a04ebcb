#pragma once
// The texts of the transfer windows (connection, status note and progress)
// in the program's language: the windows' own captions and the status
// lines of the transfer engine, looked up in the translation context
// "TransferWindows" of the translation file kTransferTranslationFile,
// which the composer and the scheduler install with their own.
#include <QString>
#include <initializer_list>
#include <string>

constexpr const char* kTransferTranslationFile = "schedlink_forms_fr";

// A caption of the windows.
QString TransferText(const char* english);
// A status line of the engine: translated whole, or by one of the patterns
// with a name or number in it ("Check remote %1 ...", " Dialing %1 ... ",
// "COM %1 Open error..."); any other line as it is.
QString TransferStatusText(const std::string& text);
// A line translated in the given context: whole, or by the first of the
// patterns (each with one %1 for a part kept as it is) that it matches;
// any other line as it is.
QString TranslatedLine(const char* context, const std::string& text, std::initializer_list<const char*> patterns);
