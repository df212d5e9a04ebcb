#pragma once
// The link settings that a message file carries in its "RESR" block: how
// the composer reached the sign the message was made for. The block is the
// 4 bytes "RESR", then (little-endian) the message repeat, the sign-ID
// text, the internet address, the TCP port, the baud rate, the COM port
// number, the telephone number and the two link switches; texts are a
// uint32 length and the bytes.
#include <cstdint>
#include <string>

class TStream;

struct TLinkSettings {
    std::string internetIP;
    int32_t internetPort = 4000;
    int32_t baudRate = 9600;
    int32_t comPort = 1;
    std::string telephone;
    bool useInternet = false;
    bool useModem = false;
};

// Writes "RESR" and the block.
void WriteLinkBlock(TStream& stream, int32_t messageRepeat, const std::string& signIdList,
                    const TLinkSettings& link);
// Reads the block after its "RESR" tag: the repeat value goes to
// messageRepeat, the sign-ID text is skipped, a negative TCP port becomes
// 0xFFFF and the COM port keeps its low 16 bits. Texts longer than the
// stream holds raise EReadError.
void ReadLinkBlock(TStream& stream, int32_t& messageRepeat, TLinkSettings& link);
