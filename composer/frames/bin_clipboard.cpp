/*
 * Moves a memory stream's bytes to and from the desktop clipboard as one length-prefixed block,
 * under a MIME type built from the format name. An optional label rides beside the block under the
 * same type plus "-label". Copy encodes the whole stream and replaces the clipboard's content.
 * Paste checks for the format, then decodes the block into the stream and rewinds it, so callers
 * read from position 0.
 */
#include "composer/frames/bin_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "base/stream.h"

namespace {
const char* const kInvalidData = "Invalid data in Clipboard!";
const char* const kNoMemory = "Error! No memory?";
}  // namespace

QByteArray EncodeClipboardBlock(TMemoryStream& stream) {
    const std::vector<uint8_t>& bytes = stream.Bytes();
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    QByteArray block;
    block.resize(static_cast<qsizetype>(n) + 4);
    // The length goes low byte first: n = 300 (0x12C) is written as 2C 01 00 00. An empty stream
    // gives just four zero bytes.
    for (int i = 0; i < 4; ++i) block[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    if (n) std::memcpy(block.data() + 4, bytes.data(), n);
    return block;
}

void DecodeClipboardBlock(const QByteArray& block, TMemoryStream& stream) {
    if (block.size() < 4) throw EBinClipboardError(kInvalidData);
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<uint8_t>(block[i])) << (8 * i);
    // Both checks run before the stream is touched. A 10-byte block allows n up to 6, and bytes
    // after n are ignored.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(block.size() - 4)) throw EBinClipboardError(kInvalidData);
    // The size is set first so that longer earlier content cannot remain past n. The second rewind
    // leaves the stream ready to be read.
    stream.SetSize(n);
    stream.SetPosition(0);
    if (n) stream.WriteBuffer(block.constData() + 4, n);
    stream.SetPosition(0);
}

QString TBinClipboard::MimeType() const { return "application/x-" + FormatName; }

bool TBinClipboard::HasData() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat(MimeType());
}

QByteArray TBinClipboard::Label() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr ? data->data(MimeType() + "-label") : QByteArray();
}

void TBinClipboard::CopyToClipboard(TMemoryStream& stream, const QByteArray& label) {
    auto* data = new QMimeData;
    QByteArray block = EncodeClipboardBlock(stream);
    if (block.isNull()) {
        delete data;
        throw EBinClipboardError(kNoMemory);
    }
    data->setData(MimeType(), block);
    if (!label.isEmpty()) data->setData(MimeType() + "-label", label);
    // Qt's clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool TBinClipboard::PasteFromClipboard(TMemoryStream& stream) {
    if (!HasData()) return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) throw EBinClipboardError(kNoMemory);
    DecodeClipboardBlock(data->data(MimeType()), stream);
    return true;
}
