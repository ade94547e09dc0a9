// Feeds arbitrary bytes, in arbitrary pieces, through a connection's frame splitting and decoding, for both codecs.
// Byte 0 picks the codec, byte 1 the piece size; the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/core/console.h"
#include "transport/codec/buffer_manager.h"
#include "transport/codec/pack.h"
#include "transport/tcp/iocp.h"
#include "transport/tcp/tcp_connection.h"

namespace {

class DropHandler final : public HRX::IHandlerMessage {
 public:
  void HandleInitialize(std::shared_ptr<HRX::IConnection>) override {}
  void HandleConnected(bool) override {}
  void Handle(platform::Bytes) override {}
  void HandleDisconnected() override {}
  void HandleClose() override {}
};

const platform::Bytes kKey(16, 0x24);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Console::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::shared_ptr<HRX::IPack> pack;
  if (data[0] & 1) {
    pack = std::make_shared<HRX::CPack>();
  } else {
    pack = std::make_shared<HRX::HRXPack>();
  }
  const std::size_t piece = std::size_t{data[1]} * 37 + 1;
  auto connection = HRX::TCPConnection::Create(nullptr, std::make_shared<DropHandler>(), pack, nullptr, kKey, 224);
  connection->Initialize();
  HRX::ReceiveRecord record;
  record.buffer = HRX::BufferManager::Pop();
  record.SetBuffer(0, 4096);
  record.owner = connection.get();
  std::size_t at = 2;
  try {
    while (at < size) {
      const std::size_t n = std::min({piece, size - at, static_cast<std::size_t>(record.count)});
      std::memcpy(record.buffer.data() + record.offset, data + at, n);
      at += n;
      connection->IOCPReceived(static_cast<int>(n), record);
    }
  } catch (const std::exception&) {
    // A decode error closes the connection; that is the expected end of most inputs.
  }
  connection->Close();
  connection.reset();
  HRX::BufferManager::Push(std::move(record.buffer));
  // The receive thread ends at once (there is no socket); waiting for it keeps each input's allocations its own.
  HRX::IOCPConn::WaitForIdle(60000);
  return 0;
}
