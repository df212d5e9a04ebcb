#pragma once
// TBinClipboard: puts the bytes of a stream on the desktop's clipboard
// under a format of the program's own and takes them back. Every process
// that uses the same format name sees the same data, so cells and frames
// travel between two running composers.
//
// Block on the clipboard: uint32 length n (little-endian), then n bytes.
#include <QByteArray>
#include <QString>

#include "base/exceptions.h"

class TMemoryStream;

class EBinClipboardError : public Exception {
public:
    using Exception::Exception;
};

// The block holding the whole stream (from position 0).
QByteArray EncodeClipboardBlock(TMemoryStream& stream);
// Sets the stream to the block's content, position 0. Raises
// EBinClipboardError "Invalid data in Clipboard!" for a block shorter than
// 4 bytes or than its length + 4; the stream is then unchanged.
void DecodeClipboardBlock(const QByteArray& block, TMemoryStream& stream);

class TBinClipboard {
public:
    explicit TBinClipboard(const QString& formatName = QString()) : FormatName(formatName) {}

    QString FormatName;

    // The clipboard's type for the format name.
    QString MimeType() const;
    bool HasData() const;
    // Replaces the clipboard's content with the block of the stream, and
    // with a label of what it came from (the sign) when one is given.
    void CopyToClipboard(TMemoryStream& stream, const QByteArray& label = QByteArray());
    // The label the data came with; empty when it came with none.
    QByteArray Label() const;
    // False when the clipboard holds no data of the format; otherwise the
    // stream receives the content (raising as DecodeClipboardBlock).
    [[nodiscard]] bool PasteFromClipboard(TMemoryStream& stream);
};
