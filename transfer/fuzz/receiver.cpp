// Fuzz program: the PC engine's receiver fed what a sign (or anyone on the
// line) might send. The first byte picks the form of the rest: raw bytes in
// chunks, or records {uint8 kind, uint16 length, bytes} that are framed as
// well-formed packets (control messages, data packets, end packets), so the
// control messages and the received answer stream are reached as well.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "transfer/data_transfer.h"
#include "transfer/sign_requests.h"
#include "transfer/transfer_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TDataTransfer t;
  // Receive files go to the working folder (the test script runs each fuzz
  // program in a folder of its own).
  t.ProgramFolder.clear();
  t.SetRawOutput([](const uint8_t*, size_t) {});
  TSignRequests requests(t);
  requests.RenameList = nullptr;  // received files keep their temporary names

  const uint8_t mode = data[0];
  ++data;
  --size;
  if (mode & 1) {
    // Raw bytes in chunks of 1 to 64.
    for (size_t at = 0; at < size;) {
      size_t n = 1 + (data[at] & 63);
      if (n > size - at) n = size - at;
      t.ReceiveBytes(data + at, n);
      at += n;
    }
    return 0;
  }
  int32_t next = 0;
  for (size_t at = 0; at + 3 <= size;) {
    uint8_t kind = data[at];
    size_t n = static_cast<size_t>(data[at + 1] | data[at + 2] << 8);
    at += 3;
    if (n > size - at) n = size - at;
    int32_t number = kind % 4 == 0 ? kPacketControl : kind % 4 == 1 ? kPacketEnd : kind % 4 == 2 ? next++ : 0;
    if (number == 0 && kind % 4 == 3) next = 1;
    std::vector<uint8_t> frame = EncodeTransferPacket(number, data + at, static_cast<uint16_t>(number == kPacketEnd ? 0 : n));
    t.ReceiveBytes(frame.data(), frame.size());
    at += n;
  }
  return 0;
}
