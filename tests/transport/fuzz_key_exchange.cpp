// Feeds arbitrary bytes, in arbitrary pieces, to the two key-exchange readers. Byte 0 picks the reader (client side:
// AES answer; server side: RSA block, decrypted with the local test key), byte 1 the piece size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/console.h"
#include "transport/codec/buffer_manager.h"
#include "transport/tcp/key_exchange.h"
#include "transport/tcp/server_handler.h"

namespace {

std::string PrivateKey() {
  std::ifstream in(std::string(HRX_NET_KEY_DIR) + "/game_server_private.xml", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Console::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes are settings, so anything shorter cannot even choose a reader.
  if (size < 2) return 0;
  // Static, so the key file is read on the first run only and not for each of the many inputs.
  static const std::string key = PrivateKey();
  std::shared_ptr<HRX::KeyExchangeReader> reader;
  if (data[0] & 1) {
    reader = std::make_shared<HRX::AesKeyIVAes>(nullptr, [](platform::Bytes) {}, [] {}, platform::Bytes(16, 3));
  } else {
    auto registry = std::make_shared<HRX::TCPServerHandler>([] { return nullptr; });
    // A closed registry turns connections away, so an input that passes the exchange leaves none
    // registered.
    registry->Close();
    reader = std::make_shared<HRX::AesKeyIVRsa>(nullptr, registry, nullptr, key, 224);
  }
  // Gives 1 to 64: byte 0 makes 1, 63 makes 64 and 64 makes 1 again. It is never zero, so the loop
  // below moves forward.
  const std::size_t piece = std::size_t{data[1]} % 64 + 1;
  HRX::ReceiveRecord record;
  record.buffer = HRX::BufferManager::Pop();
  record.owner = reader.get();
  reader->IOCPInitialize(record);
  std::size_t at = 2;
  while (at < size && record.count > 0) {
    const std::size_t n = std::min({piece, size - at, static_cast<std::size_t>(record.count)});
    // The reader moves offset and count itself. Trapping before the copy turns a record that
    // points past its buffer into a crash the fuzzer reports.
    if (static_cast<std::size_t>(record.offset) + n > record.buffer.size()) __builtin_trap();
    std::memcpy(record.buffer.data() + record.offset, data + at, n);
    at += n;
    if (!reader->IOCPReceived(static_cast<int>(n), record)) break;
  }
  HRX::BufferManager::Push(std::move(record.buffer));
  return 0;
}
