// The LOCAL mode mailbox and the status and brightness-table requests.
#include "transfer/data_transfer.h"

#include <algorithm>

#include "transfer/registry_values.h"

// ---- LOCAL mode mailbox ----------------------------------------------------

void TDataTransfer::WriteRegistryValue(const std::string& name, const std::vector<uint8_t>& value) {
    ::WriteRegistryValue(name, value, RegistryFile);
}

std::vector<uint8_t> TDataTransfer::ReadRegistryValue(const std::string& name) {
    return ::ReadRegistryValue(name, RegistryFile);
}

// An empty value means no command is waiting. After a command is handled the value is written back
// empty, so the next poll does not run it again.
void TDataTransfer::PollMailbox(const std::string& name) {
    std::vector<uint8_t> value = ReadRegistryValue(name);
    if (value.empty()) return;
    HandleMailboxCommand(value);
    WriteRegistryValue(name, {});
}

void TDataTransfer::HandleMailboxCommand(const std::vector<uint8_t>& value) {
    if (value.empty()) return;
    // The first byte is the command code. Length-prefixed blocks follow from index 1.
    size_t pos = 1;
    auto block = [&](uint8_t length, uint8_t* target) {
        // A length byte and its block, taken only when the length matches;
        // a block of another length is stepped over, and a length byte 0
        // (or a block past the end) ends the value.
        if (pos >= value.size()) return false;
        uint8_t got = value[pos];
        // Example: for {15, 30, followed by 30 bytes}, got is 30 and pos+1+30 = 32 fits a size of
        // 32, so the table is copied and pos becomes 32.
        if (got == 0 || pos + 1 + got > value.size()) {
            pos = value.size();
            return false;
        }
        if (got == length)
            std::copy(value.begin() + static_cast<std::ptrdiff_t>(pos + 1),
                      value.begin() + static_cast<std::ptrdiff_t>(pos + 1 + got), target);
        pos += 1 + got;
        return got == length;
    };
    switch (value[0]) {
        // Command 14 carries the status, identity and brightness blocks in that order. A block of
        // the wrong length is skipped and the next block is still tried.
        case 14:
            block(20, SignStatus.data());
            block(26, SignIdentity.data());
            // The table counts as valid only when a 30-byte block was actually copied.
            if (block(30, BrightnessTable.data())) BrightnessTableValid = true;
            break;
        case 15:
            if (block(30, BrightnessTable.data())) BrightnessTableValid = true;
            break;
        case 13: {
            // The reply to command 13 uses the same layout that case 14 reads back: code 14, then
            // each block after its length byte.
            std::vector<uint8_t> answer{14, 20};
            answer.insert(answer.end(), SignStatus.begin(), SignStatus.end());
            answer.push_back(26);
            answer.insert(answer.end(), SignIdentity.begin(), SignIdentity.end());
            answer.push_back(30);
            answer.insert(answer.end(), BrightnessTable.begin(), BrightnessTable.end());
            WriteRegistryValue("SignResponce", answer);
            break;
        }
        default:
            break;
    }
}

void TDataTransfer::RequestSignStatus() {
    // In Local mode the request goes through the "UserCmd" value and returns at once. The answer
    // comes back later through the mailbox.
    if (Local) {
        WriteRegistryValue("UserCmd", {13});
        return;
    }
    done_ = false;
    currentPacket_ = 0;
    const uint8_t request = 13;
    // Otherwise the request is one packet numbered 0 holding only the command byte 13, followed by
    // the end packet.
    BeginPacket(1);
    AppendPacketData(&request, 1);
    FinishPacket();
    SendPacket(kPacketEnd);
    WaitForCompletion();
}

void TDataTransfer::SendBrightnessTable() {
    // This is the layout that command 15 is parsed with: code, length 30, table.
    std::vector<uint8_t> request{15, 30};
    request.insert(request.end(), BrightnessTable.begin(), BrightnessTable.end());
    if (Local) {
        WriteRegistryValue("UserCmd", request);
        return;
    }
    done_ = false;
    currentPacket_ = 0;
    BeginPacket(static_cast<uint16_t>(request.size()));
    AppendPacketData(request.data(), request.size());
    FinishPacket();
    SendPacket(kPacketEnd);
    WaitForCompletion();
}
