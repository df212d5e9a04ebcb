/*
 * Defines the program's message texts as TResourceString pairs of a fixed id and an English
 * source, and turns them into the language in use through QCoreApplication::translate in the
 * context "Reconst". QT_TRANSLATE_NOOP only marks each source for the translation tools and leaves
 * it as the plain English text, so building the table involves no lookups. LoadResString and
 * LoadResStd look a text up on every call, so a language installed later is picked up by the next
 * call. ColorModeText does the same for colour-mode names in the context "ColorModes".
 */
#include "composer/settings/reconst.h"

#include <QCoreApplication>

#include "signlink/file_helpers.h"

// The lookup is keyed by the context and the source text alone. The id is carried but never read
// here, so editing an English text cuts it off from its existing translations until the
// translation file is updated.
const TResourceString sBFrame = {65424, QT_TRANSLATE_NOOP("Reconst", "B FRAME")};
const TResourceString sBFrameHint = {65425, QT_TRANSLATE_NOOP("Reconst", "BFrame Property, Click to input text")};
const TResourceString sPreviewFrame = {65426, QT_TRANSLATE_NOOP("Reconst", "Preview Frame")};
const TResourceString sFrameNumber = {65427, QT_TRANSLATE_NOOP("Reconst", "Frame number")};
const TResourceString sNotMoreThen255 = {65428, QT_TRANSLATE_NOOP("Reconst", "Can not type more than 255 characters...")};
const TResourceString sFrameNotEmpty = {65429, QT_TRANSLATE_NOOP("Reconst", "This frame is not empty!!")};
const TResourceString sQueryTextClear = {65430, QT_TRANSLATE_NOOP("Reconst", "Text will be cleared, click yes to continue.")};
const TResourceString sWrongCode = {65431, QT_TRANSLATE_NOOP("Reconst", "Wrong Code...")};
const TResourceString sTop = {65440, QT_TRANSLATE_NOOP("Reconst", "Top")};
const TResourceString sBottom = {65441, QT_TRANSLATE_NOOP("Reconst", "Bottom")};
const TResourceString sStretch = {65442, QT_TRANSLATE_NOOP("Reconst", "Stretch")};
const TResourceString sNuvixTitle = {65443, QT_TRANSLATE_NOOP("Reconst", " - Nuvix Message Composer ")};
const TResourceString sTel = {65444, QT_TRANSLATE_NOOP("Reconst", "\"TEL:")};
const TResourceString sDirectAdjust = {65445, QT_TRANSLATE_NOOP("Reconst", "Direct Adjust")};
const TResourceString sDirectAdjustBrightness = {65446, QT_TRANSLATE_NOOP("Reconst", "Direct Adjust Brightness")};
const TResourceString sMissingIP = {65447, QT_TRANSLATE_NOOP("Reconst", "Missing Internet IP address! \n\r")};
const TResourceString sInvalidPort = {65448, QT_TRANSLATE_NOOP("Reconst", "Invalid Internet Port!\"\n\r")};
const TResourceString sMessageSendSuccess = {65449, QT_TRANSLATE_NOOP("Reconst", "Message send success!")};
const TResourceString sMore = {65450, QT_TRANSLATE_NOOP("Reconst", "More...")};
const TResourceString sMoreHotkeys = {65451, QT_TRANSLATE_NOOP("Reconst", "More Hotkeys...")};
const TResourceString sSelectBackLogo = {65452, QT_TRANSLATE_NOOP("Reconst", "Select Background Logos")};
const TResourceString sLogoPosition = {65453, QT_TRANSLATE_NOOP("Reconst", "Logo Position")};
const TResourceString sLogoFramesPerSec = {65454, QT_TRANSLATE_NOOP("Reconst", "Logo frames per second")};
const TResourceString sAFrame = {65455, QT_TRANSLATE_NOOP("Reconst", "A Frame")};
const TResourceString sMergeSelf = {65456, QT_TRANSLATE_NOOP("Reconst", "Can not merge self ...")};
// The %d and %s markers are printf-style, not QString::arg markers. The caller fills them after
// the lookup, so each translation must keep the same markers in the same order.
const TResourceString sChangeColor = {65457, QT_TRANSLATE_NOOP("Reconst", "Do you want to change to %dX%d  %s Colors?")};
// Texts starting with a space, like this one, are the tail of a sentence the caller begins with a
// name. The space is part of the text and belongs in every translation too.
const TResourceString sNotExist = {65458, QT_TRANSLATE_NOOP("Reconst", " does not exist...")};
const TResourceString sPortprobeNotExist = {65459, QT_TRANSLATE_NOOP("Reconst", "Portprobe.exe is not exist...")};
const TResourceString sScheduleFileNotExist = {65460, QT_TRANSLATE_NOOP("Reconst", " does not exist, schedule file path was not changed!")};
const TResourceString sUpdateDownloaded = {65461, QT_TRANSLATE_NOOP("Reconst", "Update is downloaded and Qel is going to close to install updates!\r\nClick OK to continue update.")};
const TResourceString sCheckUpdate = {65462, QT_TRANSLATE_NOOP("Reconst", "Check Update Information")};
const TResourceString sCanNotImportFont = {65463, QT_TRANSLATE_NOOP("Reconst", "Cannot Import Font from %s...")};
const TResourceString sNoImportFont = {65464, QT_TRANSLATE_NOOP("Reconst", "No Imported Font available...")};
const TResourceString sDeleteFont = {65465, QT_TRANSLATE_NOOP("Reconst", "Delete Font")};
const TResourceString sDelete = {65466, QT_TRANSLATE_NOOP("Reconst", "Delete")};
const TResourceString sEraseNand = {65467, QT_TRANSLATE_NOOP("Reconst", "This command will erase all message files\\n from the memory of the LED sign board.\r\nAll erased data will be lost permanently.\r\nPlease exercise caution when using this\r\ncommand.\r\n\r\nPress Y to continue or N to abort.")};
const TResourceString sFormatSD = {65468, QT_TRANSLATE_NOOP("Reconst", "Format SD Card & Reboot...")};
const TResourceString sCenter = {65469, QT_TRANSLATE_NOOP("Reconst", "Center")};
const TResourceString sLeftJustify = {65470, QT_TRANSLATE_NOOP("Reconst", "Left Justify")};
const TResourceString sRightJustify = {65471, QT_TRANSLATE_NOOP("Reconst", "Right Justify")};
const TResourceString sSystem = {65472, QT_TRANSLATE_NOOP("Reconst", "SYSTEM")};
const TResourceString sSyncBg = {65473, QT_TRANSLATE_NOOP("Reconst", "Do you want to sync background file name to current folder?")};
// Line breaks are written into the text as \r\n, so the message shows them where they stand. A
// translation must carry its own breaks, and it keeps the two %d and the %s in this order.
const TResourceString sSignSizeNotMatch = {65474, QT_TRANSLATE_NOOP("Reconst", "Size or Color do not match... \r\n\r\nFile Information:  %d X %d   %s Colors\r\n\r\nWould you like to open it and change sign settings?")};
const TResourceString sStopPreviewEsc = {65475, QT_TRANSLATE_NOOP("Reconst", "Please press [ESC] to stop Preview window first!!")};
const TResourceString sNotEmptyForAnimation = {65476, QT_TRANSLATE_NOOP("Reconst", "Not a empty frame for Animation!!")};
const TResourceString sTempFormatError = {65477, QT_TRANSLATE_NOOP("Reconst", " format error, {-}nnn{F|C} or {-}n.5C")};
const TResourceString sLineTooWideForFixFrame = {65478, QT_TRANSLATE_NOOP("Reconst", "Line is too wide to be a fix frame!!")};
const TResourceString sNoDateNameFile = {65479, QT_TRANSLATE_NOOP("Reconst", "No Date Name File is selected.")};
const TResourceString sNoDataInFrame = {65480, QT_TRANSLATE_NOOP("Reconst", "No Data in any frame, please create messages before sending to the sign.")};
const TResourceString sNoDataInFrame2 = {65481, QT_TRANSLATE_NOOP("Reconst", "No Data in any frame, please create messages first.")};
const TResourceString sMissingTel = {65482, QT_TRANSLATE_NOOP("Reconst", "Missing Telephone number! Go to Menu \"Run\" - \"TEL: \" to enter phone number!")};
const TResourceString sEnterIp = {65483, QT_TRANSLATE_NOOP("Reconst", "Go to Menu \"Run\" - \"Internet: \" to enter IP address before running \"go to sign\"!")};
// The caller puts the size limit in place of %d, and the K after it stays as literal text.
const TResourceString sMessageTooLarge = {65484, QT_TRANSLATE_NOOP("Reconst", "Message Size > %dK , stop sending...")};
const TResourceString sStartSendMessage = {65485, QT_TRANSLATE_NOOP("Reconst", " Start send message.")};
const TResourceString sWrongId = {65486, QT_TRANSLATE_NOOP("Reconst", "Invalid ID! Go to Menu \"Run\" - \"ID: \" to enter ID (start from 1)!")};
const TResourceString sWrongId2 = {65487, QT_TRANSLATE_NOOP("Reconst", "Invalid ID!")};
// The ids jump here, as they also do between 65431 and 65440. Nothing in this file depends on the
// ids being consecutive or unique.
const TResourceString sError = {65499, QT_TRANSLATE_NOOP("Reconst", "ERROR")};
const TResourceString sWarning = {65500, QT_TRANSLATE_NOOP("Reconst", "Warning")};
const TResourceString sQuery = {65501, QT_TRANSLATE_NOOP("Reconst", "Query")};
const TResourceString sUpdate = {65502, QT_TRANSLATE_NOOP("Reconst", "Update")};
const TResourceString sInfo = {65503, QT_TRANSLATE_NOOP("Reconst", "Info")};

// When no installed translation has an entry, QCoreApplication::translate returns the English
// source unchanged, so English needs no translation file.
QString LoadResString(const TResourceString& s) { return QCoreApplication::translate("Reconst", s.source); }

// Goes through toStdString, which yields UTF-8, so accented letters in a translation arrive as
// multi-byte sequences in the byte string.
std::string LoadResStd(const TResourceString& s) { return LoadResString(s).toStdString(); }

namespace {
// The names ColorModeName gives, for the translation files.
[[maybe_unused]] const char* const kColorModeNames[] = {
    QT_TRANSLATE_NOOP("ColorModes", "Monochrone"),   QT_TRANSLATE_NOOP("ColorModes", "4"),
    QT_TRANSLATE_NOOP("ColorModes", "9"),            QT_TRANSLATE_NOOP("ColorModes", "Yellow 256"),
    QT_TRANSLATE_NOOP("ColorModes", "Yellow 16"),    QT_TRANSLATE_NOOP("ColorModes", "Red 16"),
    QT_TRANSLATE_NOOP("ColorModes", "Red 256"),      QT_TRANSLATE_NOOP("ColorModes", "RGB true"),
    QT_TRANSLATE_NOOP("ColorModes", "R4B4 256"),     QT_TRANSLATE_NOOP("ColorModes", "R4G4 256"),
    QT_TRANSLATE_NOOP("ColorModes", "standard 256"), QT_TRANSLATE_NOOP("ColorModes", "Unknown")};
}  // namespace

// Looks up ColorModeName's English name by its exact text. A translation applies only when that
// text matches an entry of kColorModeNames character for character, and the result comes back as
// UTF-8.
std::string ColorModeText(int mode, bool useR4B4) {
    return QCoreApplication::translate("ColorModes", ColorModeName(mode, useR4B4).c_str()).toStdString();
}
