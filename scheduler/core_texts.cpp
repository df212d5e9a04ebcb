/*
 * Puts the failure reasons of schedule file reads and writes into the program's language, matching
 * reasons that carry a file name or system message against a fixed list of patterns with a %1
 * placeholder.
 */
#include "scheduler/core_texts.h"

#include <QCoreApplication>

#include "schedlink/windows/transfer_texts.h"

// QT_TRANSLATE_NOOP only marks each pattern for Qt's translation tools and yields it unchanged, so
// TranslatedLine gets the English patterns and the "CoreMessages" catalogue supplies their
// translations; a new reason with a variable part must have its pattern added here to be
// translated.
QString CoreMessageText(const std::string& text) {
    // Reasons with a name or a system message in them (%1), kept as they are.
    return TranslatedLine("CoreMessages", text,
                          {QT_TRANSLATE_NOOP("CoreMessages", "Stream read error: %1"),
                           QT_TRANSLATE_NOOP("CoreMessages", "Cannot open file %1"),
                           QT_TRANSLATE_NOOP("CoreMessages", "Cannot create file %1"),
                           QT_TRANSLATE_NOOP("CoreMessages", "Cannot write %1"),
                           QT_TRANSLATE_NOOP("CoreMessages", "Cannot create a temporary file for %1"),
                           QT_TRANSLATE_NOOP("CoreMessages", "The schedule archive holds a file without a valid name: %1"),
                           QT_TRANSLATE_NOOP("CoreMessages", "The file %1 is too large for a schedule archive"),
                           QT_TRANSLATE_NOOP("CoreMessages",
                                             "The schedule archive was not saved, a file it carries cannot be found: %1"),
                           QT_TRANSLATE_NOOP("CoreMessages",
                                             "The schedule archive was not saved, two of its files have one name: %1"),
                           QT_TRANSLATE_NOOP("CoreMessages",
                                             "The schedule archive was not saved, a message it carries is not valid: %1"),
                           QT_TRANSLATE_NOOP("CoreMessages",
                                             "The schedule archive holds two different files of one name: %1")});
}
