#pragma once
// The program's own messages: named texts with fixed ids. English is built
// in; other languages come through the Qt translation of the context
// "Reconst".
#include <QString>
#include <string>

struct TResourceString {
    int id;
    const char* source;
};

extern const TResourceString sBFrame;
extern const TResourceString sBFrameHint;
extern const TResourceString sPreviewFrame;
extern const TResourceString sFrameNumber;
extern const TResourceString sNotMoreThen255;
extern const TResourceString sFrameNotEmpty;
extern const TResourceString sQueryTextClear;
extern const TResourceString sWrongCode;
extern const TResourceString sTop;
extern const TResourceString sBottom;
extern const TResourceString sStretch;
extern const TResourceString sNuvixTitle;
extern const TResourceString sTel;
extern const TResourceString sDirectAdjust;
extern const TResourceString sDirectAdjustBrightness;
extern const TResourceString sMissingIP;
extern const TResourceString sInvalidPort;
extern const TResourceString sMessageSendSuccess;
extern const TResourceString sMore;
extern const TResourceString sMoreHotkeys;
extern const TResourceString sSelectBackLogo;
extern const TResourceString sLogoPosition;
extern const TResourceString sLogoFramesPerSec;
extern const TResourceString sAFrame;
extern const TResourceString sMergeSelf;
extern const TResourceString sChangeColor;
extern const TResourceString sNotExist;
extern const TResourceString sPortprobeNotExist;
extern const TResourceString sScheduleFileNotExist;
extern const TResourceString sUpdateDownloaded;
extern const TResourceString sCheckUpdate;
extern const TResourceString sCanNotImportFont;
extern const TResourceString sNoImportFont;
extern const TResourceString sDeleteFont;
extern const TResourceString sDelete;
extern const TResourceString sEraseNand;
extern const TResourceString sFormatSD;
extern const TResourceString sCenter;
extern const TResourceString sLeftJustify;
extern const TResourceString sRightJustify;
extern const TResourceString sSystem;
extern const TResourceString sSyncBg;
extern const TResourceString sSignSizeNotMatch;
extern const TResourceString sStopPreviewEsc;
extern const TResourceString sNotEmptyForAnimation;
extern const TResourceString sTempFormatError;
extern const TResourceString sLineTooWideForFixFrame;
extern const TResourceString sNoDateNameFile;
extern const TResourceString sNoDataInFrame;
extern const TResourceString sNoDataInFrame2;
extern const TResourceString sMissingTel;
extern const TResourceString sEnterIp;
extern const TResourceString sMessageTooLarge;
extern const TResourceString sStartSendMessage;
extern const TResourceString sWrongId;
extern const TResourceString sWrongId2;
extern const TResourceString sError;
extern const TResourceString sWarning;
extern const TResourceString sQuery;
extern const TResourceString sUpdate;
extern const TResourceString sInfo;

// The text in the language in use.
QString LoadResString(const TResourceString& s);
// The same as a byte string for the core's message boxes.
std::string LoadResStd(const TResourceString& s);
// The name of a sign's colour mode (signlink's ColorModeName) in the
// language in use, for the texts that name it ("RGB true" colours).
std::string ColorModeText(int mode, bool useR4B4);
