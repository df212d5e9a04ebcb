// Fuzz program: the player's frame receiver and its control messages, fed
// a client session (session_input.h). Data packets go to a stream that only
// reports states, so the receiver's own rules are what is exercised: the
// framing, acknowledgements and resends, wake-ups and passwords, and the
// reply waits of an answer file, which read the rest of the session.
#include <cstddef>
#include <cstdint>

#include "player/content/password_hash.h"
#include "player/system/fuzz/fuzz_port.h"
#include "player/system/fuzz/session_input.h"
#include "player/system/transfer_receiver.h"

namespace {

class StateStream : public EDataStream {
 public:
  explicit StateStream(EStreamPeer& peer) : peer_(peer) {}
  void BeginTransfer() override {}
  State HandleDataPacket(const uint8_t* d, size_t n) override {
    // The first byte picks what the packet does: 7 answers with a file,
    // 255 ends an answer, others set the state.
    if (n == 0) return kCommand;
    if (d[0] == 7) peer_.SendAnswerFile(std::vector<uint8_t>(d, d + n));
    if (d[0] == 255) peer_.SetEndOfAnswer();
    return static_cast<State>(d[0] % 5);
  }
  State HandleReplyPacket(const uint8_t* d, size_t n) override {
    if (n > 0 && d[0] == 255) peer_.SetEndOfAnswer();
    return kCommand;
  }
  int LiveViewState() const override { return 0; }
  uint32_t LiveViewStartMs() const override { return 0; }
  void StopLiveView() override {}
  void SendLiveViewFrame() override {}

 private:
  EStreamPeer& peer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte: bit 0 TCP or serial, bit 1 a password is set.
  const uint8_t setup = data[0];
  FuzzPort port(setup & 1);
  uint32_t elapsed = 1000;
  int32_t frame = 0;
  TransferReceiverConfig config = FuzzReceiverConfig("./", elapsed, frame);
  config.FillSignInfo = [](SignInfoBlock& r) { r.fill(1); };
  if (setup & 2) config.FullPasswordHash = MakePasswordHash("secret", {1, 2, 3, 4}, 1);
  EDataTransfer receiver(config, port);
  StateStream stream(receiver);
  receiver.AttachStream(stream);

  port.pending = session_input::Chunks(data + 1, size - 1);
  port.Play(receiver);
  return 0;
}
