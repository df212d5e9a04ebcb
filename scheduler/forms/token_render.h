#pragma once
// Drawing of token lists on the scheduler's own screens (the token
// editor): each token is rendered into a small picture of its own, which is
// then drawn stretched into the token's rectangle with black transparent.
//
// Date and time tokens are measured with one text and drawn with another,
// centred, so that the token keeps its size while the value changes; their
// colons show only in the second half of each second. Dates and times are
// written with the separators of the system's locale. Temperatures use the
// one process-wide temperature, CurrentTemperature (°C).
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <cstdint>
#include <string>

#include "schedule/token_list.h"

extern double CurrentTemperature;

// The names of the 16 date and time formats, in FormatId order.
constexpr int kTokenFormatCount = 16;
extern const char* const kTokenFormatNames[kTokenFormatCount];

// The moment a token is rendered for: local date and time (with
// milliseconds) and the millisecond clock that paces picture animations.
struct TTokenMoment {
    QDateTime Now;
    uint32_t Tick = 0;
    static TTokenMoment Current();
};

// The token's font as Qt draws it: the size in points at 96 pixels per inch.
QFont TokenQFont(const TTokenFont& font);
// The token font of a Qt font and a colour 0x00BBGGRR.
TTokenFont TokenFontFrom(const QFont& font, uint32_t color);

// The separators that the date and the time formats write: those of the
// locale's short date and time formats ('/' and ':' when they show none).
struct TTokenSeparators {
    QChar Date = '/';
    QChar Time = ':';
};
TTokenSeparators TokenSeparators(const QLocale& locale);

// The measuring and the drawing text of a date and time format at a moment,
// with the separators and day names of the locale (the system's: the
// operator's regional settings).
struct TDateTimeTexts {
    QString Measure;
    QString Draw;
};
TDateTimeTexts DateTimeTokenTexts(int formatId, const QDateTime& now, const QLocale& locale = QLocale::system());

// Renders the token's present content (a graphics token steps its
// animation). A graphics token without pictures renders nothing: an empty
// picture. The picture's pixels are opaque; black is the background.
QImage RenderToken(TToken& token, const TTokenMoment& moment);
// Renders the token and gives it the rendered size ("&Original Size").
void AutoSizeToken(TToken& token, const TTokenMoment& moment);
// Renders the token and draws it into its rectangle of the target.
void DrawToken(QImage& target, TToken& token, const TTokenMoment& moment);
// Every token of the list in drawing order.
void DrawTokenList(QImage& target, TTokenList& list, const TTokenMoment& moment);

// A picture as a graphics token keeps it (pixels 0xAARRGGBB, drawn over
// opaque black), and back.
TTokenPicture TokenPictureFrom(const QImage& image);
QImage TokenPictureImage(const TTokenPicture& picture);
