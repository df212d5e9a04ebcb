/*
 * Writes and reads the "RESR" link block of a message file through TStream, in one fixed field
 * order. WriteLinkBlock emits the tag itself, while ReadLinkBlock starts after a tag the caller
 * has already consumed.
 */
#include "model/link_settings.h"

#include "base/exceptions.h"
#include "base/stream.h"

namespace {

void WriteText(TStream& stream, const std::string& text) {
    stream.WriteU32(static_cast<uint32_t>(text.size()));
    stream.WriteBytes(text);
}

std::string ReadText(TStream& stream) {
    uint32_t n = stream.ReadU32();
    // The length is checked against what the stream still holds before reading, so a corrupt
    // length such as 0xFFFFFFFF raises EReadError instead of reading past the end.
    if (n > static_cast<uint64_t>(stream.Remaining())) throw EReadError("Link settings text runs past the end");
    return stream.ReadBytes(n);
}

}  // namespace

void WriteLinkBlock(TStream& stream, int32_t messageRepeat, const std::string& signIdList,
                    const TLinkSettings& link) {
    // The tag is written without a length prefix, unlike the texts that follow.
    stream.WriteBytes(std::string("RESR"));
    stream.WriteI32(messageRepeat);
    WriteText(stream, signIdList);
    WriteText(stream, link.internetIP);
    stream.WriteI32(link.internetPort);
    stream.WriteI32(link.baudRate);
    stream.WriteI32(link.comPort);
    WriteText(stream, link.telephone);
    stream.WriteI32(link.useInternet ? 1 : 0);
    stream.WriteI32(link.useModem ? 1 : 0);
}

void ReadLinkBlock(TStream& stream, int32_t& messageRepeat, TLinkSettings& link) {
    messageRepeat = stream.ReadI32();
    ReadText(stream);  // the sign-ID list stays the composer's own
    link.internetIP = ReadText(stream);
    int32_t port = stream.ReadI32();
    // Example: a stored port of -1 reads back as 65535.
    link.internetPort = port < 0 ? 0xFFFF : port;
    link.baudRate = stream.ReadI32();
    link.comPort = static_cast<int32_t>(stream.ReadU32() & 0xFFFF);
    link.telephone = ReadText(stream);
    link.useInternet = stream.ReadI32() != 0;
    link.useModem = stream.ReadI32() != 0;
}
