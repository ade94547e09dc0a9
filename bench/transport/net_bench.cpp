// The server connection's speed promises, each as a ratio of two measurements taken in the same run:
//   cipher: encoding and decoding 64 KiB game frames against the library's AES-128-CTR alone on the same bytes
//           (throughput at least 0.8 of it);
//   lz4:    compressing and decoding 64 KiB flagged frames against the LZ4 block functions alone (at least 0.9);
//   echo:   100,000 small game messages to the game-server peer and back over loopback, against a plain blocking
//           TCP echo of the same bytes (messages a second, and the ratio).
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <openssl/evp.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_peer.h"
#include "platform/core/console.h"
#include "support/ratios.h"
#include "transport/codec/pack.h"
#include "transport/codec/zlib.h"
#include "transport/crypto/counter_mode.h"
#include "transport/tcp/iocp.h"
#include "transport/tcp/net_helper.h"
#include "transport/tcp/tcp_client.h"

namespace {

using platform::Bytes;

constexpr std::size_t kFrameBytes = 64 * 1024;
// Messages in one pass of either echo case. With the three iterations both register, each case
// sends 300,000 in all.
constexpr int kMessages = 100000;
constexpr std::size_t kPayloadBytes = 16;
// Sixteen bytes, the length AES-128 takes both for its key and for its initial counter block, so
// the EVP case can pass it as either.
const Bytes kKey = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xa9, 0xba, 0xcb, 0xdc, 0xed, 0xfe, 0x0f};

// The seed is fixed, so the game codec and the EVP case work on identical bytes, and so does every
// run of the program.
Bytes RandomBytes(std::size_t n) {
  Bytes b(n);
  std::uint32_t x = 2463534242u;
  for (auto& v : b) {
    // A xorshift step. A state of zero would stay zero for good, so the seed must not be zero.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    v = static_cast<std::uint8_t>(x);
  }
  return b;
}

// Text-like bytes that LZ4 shrinks to about a third.
Bytes CompressibleBytes(std::size_t n) {
  // The picker below takes a remainder by 8, so that number must change together with the length
  // of this list.
  static const char* words[] = {"march ", "city ", "level ", "gold ", "troops ", "{\"id\":", "12345, ", "river "};
  Bytes b;
  std::uint32_t x = 88172645u;
  while (b.size() < n) {
    x = x * 1103515245u + 12345u;
    // Takes the index from the upper half of the state, because the low bits of a generator of
    // this kind repeat after a very short cycle.
    const char* w = words[(x >> 16) % 8];
    b.insert(b.end(), w, w + std::strlen(w));
  }
  // The last word may run past n, so the tail is cut to give exactly the size asked for.
  b.resize(n);
  return b;
}

void BM_GameFrameCodec64K(benchmark::State& state) {
  const Bytes body = RandomBytes(kFrameBytes);
  HRX::HRXPack pack;
  // Both are made before the loop, so their construction is not timed, and the decryptor meets the
  // frames in the order the encryptor produced them.
  HRX::AesEncryptor encryptor(kKey, kKey);
  HRX::AesDecryptor decryptor(kKey, kKey);
  for (auto _ : state) {
    const Bytes frame = pack.Encode(body, encryptor, 0, 224);
    const Bytes decoded = pack.Decode(frame, 4, static_cast<int>(body.size()), decryptor, 0);
    benchmark::DoNotOptimize(decoded.data());
  }
  // Counts the body once per pass although it is both encoded and decoded. The EVP case counts the
  // same way, so the two bytes-per-second columns compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_GameFrameCodec64K);

void BM_EvpAesCtr64K(benchmark::State& state) {
  const Bytes body = RandomBytes(kFrameBytes);
  Bytes cipher(kFrameBytes);
  Bytes plain(kFrameBytes);
  EVP_CIPHER_CTX* enc = EVP_CIPHER_CTX_new();
  EVP_CIPHER_CTX* dec = EVP_CIPHER_CTX_new();
  // In counter mode the keystream carries on from one update to the next. Each pass puts the same
  // 64 KiB through both contexts, so they stay in step without being initialised again.
  EVP_EncryptInit_ex(enc, EVP_aes_128_ctr(), nullptr, kKey.data(), kKey.data());
  EVP_DecryptInit_ex(dec, EVP_aes_128_ctr(), nullptr, kKey.data(), kKey.data());
  for (auto _ : state) {
    int n = 0;
    EVP_EncryptUpdate(enc, cipher.data(), &n, body.data(), static_cast<int>(body.size()));
    // Counter mode adds no padding, so n is still 65,536 here and the decryption covers the whole
    // body.
    EVP_DecryptUpdate(dec, plain.data(), &n, cipher.data(), n);
    benchmark::DoNotOptimize(plain.data());
  }
  EVP_CIPHER_CTX_free(enc);
  EVP_CIPHER_CTX_free(dec);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_EvpAesCtr64K);

// A flagged frame of an LZ4-wrapped body, as a peer sends it: length, flag 0x80, CRC 0, the wrapped body.
Bytes ZippedFrame(const Bytes& wrapped) {
  Bytes frame(9);
  // The length counts the flag byte and the four CRC bytes but not itself: a wrapped body of 1,000
  // bytes gives 1,005 in a frame of 1,009.
  const auto length = HRX::NetHelper::ToBytes(static_cast<std::int32_t>(wrapped.size() + 5));
  std::memcpy(frame.data(), length.data(), 4);
  frame[4] = HRX::CPack::kZipFlag;
  frame.insert(frame.end(), wrapped.begin(), wrapped.end());
  return frame;
}

void BM_ZippedFrameCodec64K(benchmark::State& state) {
  const Bytes body = CompressibleBytes(kFrameBytes);
  HRX::CPack pack;
  HRX::AesDecryptor decryptor(kKey, kKey);
  for (auto _ : state) {
    const Bytes frame = ZippedFrame(HRX::ZLib::Zip(body));
    // Starts after the length field, so the size passed equals the value stored in that field: the
    // wrapped body plus 5.
    const Bytes decoded = pack.Decode(frame, 4, static_cast<int>(frame.size() - 4), decryptor, 0);
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_ZippedFrameCodec64K);

void BM_Lz4Block64K(benchmark::State& state) {
  const Bytes body = CompressibleBytes(kFrameBytes);
  // The worst case for input that does not shrink, 65,809 bytes for 64 KiB, so the compression
  // cannot fail for want of room.
  const int bound = LZ4_compressBound(static_cast<int>(body.size()));
  // Both output buffers are allocated once, which keeps the baseline down to the two block
  // functions.
  std::vector<char> block(static_cast<std::size_t>(bound));
  Bytes raw(kFrameBytes);
  for (auto _ : state) {
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(body.data()), block.data(),
                                       static_cast<int>(body.size()), bound);
    const int m =
        LZ4_decompress_safe(block.data(), reinterpret_cast<char*>(raw.data()), n, static_cast<int>(raw.size()));
    benchmark::DoNotOptimize(m);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}
BENCHMARK(BM_Lz4Block64K);

// HRX_NET_KEY_DIR must be defined by the build as a string. A file that cannot be opened yields an
// empty string, not an error.
std::string ReadKey(const char* file) {
  std::ifstream in(std::string(HRX_NET_KEY_DIR) + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts the echoes on the receive thread.
class EchoCounter final : public HRX::IHandlerMessage {
 public:
  void HandleInitialize(std::shared_ptr<HRX::IConnection> c) override {
    std::lock_guard guard(lock);
    connection = std::move(c);
  }
  void HandleConnected(bool ok) override { connected = ok; }
  // Only the number of messages matters, not their content or any other data, so relaxed ordering
  // is enough.
  void Handle(platform::Bytes message) override { received.fetch_add(1, std::memory_order_relaxed); }
  void HandleDisconnected() override {}
  void HandleClose() override {
    std::lock_guard guard(lock);
    connection.reset();
  }
  // Guards the connection pointer alone; the flag and the counter are atomics and are polled
  // without it.
  std::mutex lock;
  std::shared_ptr<HRX::IConnection> connection;
  std::atomic<bool> connected{false};
  std::atomic<int> received{0};
};

void BM_GameMessagesToPeerAndBack(benchmark::State& state) {
  hrx::tools::GamePeerScript script;
  script.echoUnknown = true;
  hrx::tools::GamePeer peer(script, ReadKey("game_server_private.xml"));
  peer.Start();
  auto handler = std::make_shared<EchoCounter>();
  auto client = HRX::TCPClient::Create(handler);
  client->SetPack(std::make_shared<HRX::HRXPack>());
  client->Connect("127.0.0.1", peer.Port(), ReadKey("game_server_public.xml"), 10);
  // Waits at most 500 times 10 ms, about five seconds.
  for (int i = 0; i < 500 && !handler->connected; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::shared_ptr<HRX::IConnection> connection;
  {
    // The handler's callbacks set and reset this pointer, so it is copied under their lock. The
    // copy keeps the connection object alive through the loop even if the handler drops its own.
    std::lock_guard guard(handler->lock);
    connection = handler->connection;
  }
  if (!connection) {
    state.SkipWithError("no connection to the peer");
    return;
  }
  // Twenty bytes: 42 as a little-endian 32-bit value, then sixteen bytes of filler.
  Bytes body(4 + kPayloadBytes, 0x5A);
  body[0] = 42;
  body[1] = body[2] = body[3] = 0;
  for (auto _ : state) {
    // Safe to reset here because the pass before ended only once all its echoes had been counted,
    // so none can arrive late and be lost.
    handler->received = 0;
    // Sends the whole batch without waiting for replies, so the case measures sustained flow, not
    // the delay of a single round trip.
    for (int i = 0; i < kMessages; ++i) connection->Send(body);
    while (handler->received.load(std::memory_order_relaxed) < kMessages) std::this_thread::yield();
  }
  // A rate counter is divided by the elapsed time, which is real time here because of UseRealTime:
  // 300,000 messages in 1.5 seconds show as 200,000.
  state.counters["msgs_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMessages, benchmark::Counter::kIsRate);
  client->Close();
  peer.Stop();
  HRX::IOCPConn::WaitForIdle(5000);
}
// Most of the work happens on other threads, so this thread's processor time would understate it;
// real time is used instead.
BENCHMARK(BM_GameMessagesToPeerAndBack)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The least an echo needs: blocking sockets, a thread that sends everything and one that reads it back, the same
// 24-byte frames on the wire.
void BM_PlainBlockingEcho(benchmark::State& state) {
  constexpr std::size_t kFrame = 4 + 4 + kPayloadBytes;
  auto listener = HRX::Socket::Create(HRX::AddressFamily::kInterNetwork);
  // Port 0 lets the system pick a free port, which is read back below for the client to connect
  // to.
  listener->Bind({HRX::IPAddress::Loopback(), 0});
  listener->Listen(4);
  const HRX::IPEndPoint ep = *listener->LocalEndPoint();
  // 24 bytes times 100,000 messages times 3 iterations is 7,200,000 bytes. The echo thread stops
  // after returning that many, so the iteration count has to be fixed at registration.
  const std::size_t total = kFrame * kMessages * static_cast<std::size_t>(state.max_iterations);
  std::thread echo([&] {
    std::shared_ptr<HRX::Socket> s;
    while (!s) s = listener->Accept(100);
    Bytes buffer(64 * 1024);
    std::size_t done = 0;
    while (done < total) {
      if (!s->PollRead(100000)) continue;
      int error = 0;
      const int n = s->Receive(buffer, error);
      // A receive that would block is tried again; a closed connection or another error ends the
      // thread.
      if (n <= 0) {
        if (error == HRX::kSocketWouldBlock) continue;
        break;
      }
      s->SendAll(std::span(buffer.data(), static_cast<std::size_t>(n)));
      done += static_cast<std::size_t>(n);
    }
    s->Close();
  });
  auto client = HRX::Socket::Create(HRX::AddressFamily::kInterNetwork);
  client->Connect(ep);
  // Turns off Nagle's algorithm, so small frames are not held back to be merged while earlier data
  // is unacknowledged.
  client->SetNoDelay(true);
  const Bytes frame(kFrame, 0x5A);
  Bytes buffer(64 * 1024);
  for (auto _ : state) {
    // Sending needs its own thread: a pass is 2,400,000 bytes, and if nobody read the echoes
    // meanwhile, the socket buffers could fill in both directions and leave both ends blocked in
    // their sends.
    std::thread sender([&] {
      for (int i = 0; i < kMessages; ++i) client->SendAll(frame);
    });
    std::size_t back = 0;
    // Counts bytes, not frames, because TCP may split or join frames on the way.
    while (back < kFrame * kMessages) {
      if (!client->PollRead(100000)) continue;
      int error = 0;
      const int n = client->Receive(buffer, error);
      if (n > 0) back += static_cast<std::size_t>(n);
    }
    sender.join();
  }
  state.counters["msgs_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kMessages, benchmark::Counter::kIsRate);
  client->Close();
  // The client is closed first, so an echo thread still waiting for bytes sees the end of the
  // stream and can be joined.
  echo.join();
  listener->Close();
}
BENCHMARK(BM_PlainBlockingEcho)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

[[maybe_unused]] const bool g_ratios = [] {
  hrx::bench::BeforeRuns([] {
    platform::Console::SetEcho(false);
    return true;
  });
  // The baseline's time is divided by the codec's: 40 us against 50 us gives 0.8, which just meets
  // the target.
  hrx::bench::ThroughputRatio("cipher", "BM_GameFrameCodec64K", "BM_EvpAesCtr64K", hrx::bench::AtLeast(0.8));
  hrx::bench::ThroughputRatio("lz4", "BM_ZippedFrameCodec64K", "BM_Lz4Block64K", hrx::bench::AtLeast(0.9));
  // The echo has no promise: its messages a second through each are shown, and the ratio of the two.
  hrx::bench::CounterRatio("echo: messages a second through the game connection", "BM_GameMessagesToPeerAndBack",
                           hrx::bench::kShownOnly, "msgs_per_s");
  hrx::bench::CounterRatio("echo: messages a second through a plain blocking echo", "BM_PlainBlockingEcho",
                           hrx::bench::kShownOnly, "msgs_per_s");
  // Both cases move the same number of messages per iteration, so the ratio of times is also the
  // ratio of message rates. The registered names carry suffixes for the iterations and real time,
  // so these names match as prefixes.
  hrx::bench::ThroughputRatio("echo", "BM_GameMessagesToPeerAndBack", "BM_PlainBlockingEcho", hrx::bench::kShownOnly);
  return true;
}();

}  // namespace
