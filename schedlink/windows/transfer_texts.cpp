/*
 * Translates the transfer windows' captions and the engine's status lines in one translation
 * context. TransferStatusText hands TranslatedLine a fixed list of patterns; TranslatedLine looks
 * the whole line up first and tries the patterns only when that lookup gives the line back
 * unchanged.
 */
#include "schedlink/windows/transfer_texts.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// Each QT_TRANSLATE_NOOP below spells this context out so the patterns are marked for extraction;
// the two must stay equal for their translations to be found.
constexpr const char* kContext = "TransferWindows";
}  // namespace

QString TransferText(const char* english) { return QCoreApplication::translate(kContext, english); }

QString TransferStatusText(const std::string& text) {
    // Status lines with a part that is kept as it is (%1).
    return TranslatedLine(kContext, text,
                          {QT_TRANSLATE_NOOP("TransferWindows", "Check remote %1 ..."),
                           QT_TRANSLATE_NOOP("TransferWindows", " Dialing %1 ... "),
                           QT_TRANSLATE_NOOP("TransferWindows", "COM %1 Open error..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 Receive Error..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "The sign refused %1..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 is not exist..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 is not a regular file..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 Not a valid QEL file..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 is damaged: nothing was sent..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 send failure!"),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 is empty: it was not sent..."),
                           QT_TRANSLATE_NOOP("TransferWindows", "%1 could not be read whole: it was not sent..."),
                           QT_TRANSLATE_NOOP("TransferWindows",
                                             "%1 is too large, or its name too long, for the sign: it was not sent..."),
                           QT_TRANSLATE_NOOP("TransferWindows",
                                             "%1 not sent: a file of this kind is not sent on its own...")});
}

QString TranslatedLine(const char* context, const std::string& text, std::initializer_list<const char*> patterns) {
    const QString line = QString::fromLocal8Bit(text.c_str());
    const QByteArray source = line.toUtf8();
    const QString whole = QCoreApplication::translate(context, source.constData());
    // An untranslated lookup returns its source text, so only a differing result means the whole
    // line had a translation.
    if (whole != line) return whole;
    for (const char* pattern : patterns) {
        // Each pattern must hold a %1, or parts[1] does not exist.
        const QStringList parts = QString::fromUtf8(pattern).split("%1");
        // For example, "Check remote %1 ..." gives ^Check remote (.*) \.\.\.$, whose capture on
        // "Check remote HELLO.S8B ..." is HELLO.S8B.
        const QRegularExpression re("^" + QRegularExpression::escape(parts[0]) + "(.*)" +
                                    QRegularExpression::escape(parts[1]) + "$");
        const QRegularExpressionMatch m = re.match(line);
        // The first pattern that matches wins, so list order decides between patterns that could
        // both match.
        if (m.hasMatch()) return QCoreApplication::translate(context, pattern).arg(m.captured(1));
    }
    return line;
}
