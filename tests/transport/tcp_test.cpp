/*
 * Drives the TCP transport at several depths: frame splitting on a connection that has no socket,
 * clients and servers talking over loopback, and the connection registry on its own. The fixture
 * starts a server on a free port and connects a client to it; tests then wait for events that
 * recording handlers collect while the transport's threads run. Peers written by hand take one
 * side where it has to stall or break the protocol. Console lines are checked too, because many
 * failures show up there and not as exceptions. Teardown waits until the socket work is idle, so
 * one test cannot leak callbacks into the next.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "game_peer.h"
#include "net_test_support.h"
#include "platform/core/console.h"
#include "support/client_test.h"
#include "support/step_until.h"
#include "transport/codec/pack.h"
#include "transport/crypto/counter_mode.h"
#include "transport/crypto/rsa.h"
#include "transport/tcp/iocp.h"
#include "transport/tcp/key_exchange.h"
#include "transport/tcp/net_helper.h"
#include "transport/tcp/tcp_client.h"
#include "transport/tcp/tcp_connection.h"
#include "transport/tcp/tcp_server.h"

namespace {

using hrx::test::ConsoleCapture;
using hrx::test::RecordingHandler;
using platform::Bytes;

// Serves as both key and IV, for the hand-fed connection and for the encoders that make its input.
// The two must match or the frames do not decrypt.
const Bytes kConnectionKey(16, 0x42);

Bytes MessageBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

class TcpTest : public hrx::test::ClientTest {
 protected:
  // The registry's factory captures this fixture, so the socket work has to be idle before the
  // base class tears down and the members go. Both pointers may be null, since not every test
  // starts a server or a client.
  void TearDown() override {
    if (server) server->Stop();
    if (client) client->Close();
    EXPECT_TRUE(HRX::IOCPConn::WaitForIdle(60000));
    ClientTest::TearDown();
  }

  // A server on a free loopback port whose connections each get a RecordingHandler, kept in `accepted`.
  void StartServer(std::string key = hrx::test::ServerPrivateKey()) {
    // Runs once the key exchange of a connection has succeeded, so a client that fails the
    // exchange leaves no entry in `accepted`. The lock is needed because the test thread reads the
    // list meanwhile.
    auto registry = std::make_shared<HRX::TCPServerHandler>([this] {
      auto handler = std::make_shared<RecordingHandler>();
      std::lock_guard guard(acceptedLock);
      accepted.push_back(handler);
      return handler;
    });
    registryRef = registry;
    // Port 0 lets the system pick a free port, so parallel runs do not collide. Tests read the
    // real one back from EndPoint().port after Start.
    server = std::make_shared<HRX::TCPServer>(registry, HRX::IPAddress::Loopback(), 0, key);
    server->Start();
  }

  // Null until connection number i has been accepted. A client can report "connected" before that,
  // which is why waits test the pointer first, as in `Accepted(0) && ...`.
  std::shared_ptr<RecordingHandler> Accepted(std::size_t i) {
    std::lock_guard guard(acceptedLock);
    return i < accepted.size() ? accepted[i] : nullptr;
  }

  // Needs a started server, for its port. The handler and client are new on each call, so events
  // start from an empty list. The timeout is in seconds of the test's clock, not of real time.
  void ConnectClient(std::string pub = hrx::test::ServerPublicKey(), int timeout = 10) {
    clientHandler = std::make_shared<RecordingHandler>();
    client = HRX::TCPClient::Create(clientHandler);
    client->Connect("127.0.0.1", server->EndPoint().port, pub, timeout);
  }

  std::shared_ptr<HRX::TCPServer> server;
  std::shared_ptr<HRX::TCPServerHandler> registryRef;
  std::mutex acceptedLock;
  std::vector<std::shared_ptr<RecordingHandler>> accepted;
  std::shared_ptr<HRX::TCPClient> client;
  std::shared_ptr<RecordingHandler> clientHandler;
};

// A connection without a socket, fed by hand through its receive contract.
struct FedConnection {
  // Sets up the record as a receive loop would before its first read: an empty 4096-byte buffer,
  // with offset 0 and all 4096 bytes free. The owner is a raw pointer, valid because the
  // connection member outlives the record.
  explicit FedConnection(std::shared_ptr<HRX::IPack> pack) {
    handler = std::make_shared<RecordingHandler>();
    connection = HRX::TCPConnection::Create(nullptr, handler, std::move(pack), nullptr, kConnectionKey, 224);
    connection->Initialize();
    record.buffer = Bytes(4096);
    record.SetBuffer(0, 4096);
    record.owner = connection.get();
  }
  ~FedConnection() { connection->Close(); }

  // Writes where the connection asks for the next bytes. It moves offset and count after each
  // read, so a second piece lands right behind the part it kept. The assertions end only this
  // function, not the calling test.
  void Feed(const Bytes& bytes) {
    ASSERT_LE(bytes.size(), static_cast<std::size_t>(record.count));
    std::memcpy(record.buffer.data() + record.offset, bytes.data(), bytes.size());
    ASSERT_TRUE(connection->IOCPReceived(static_cast<int>(bytes.size()), record));
  }

  std::shared_ptr<RecordingHandler> handler;
  std::shared_ptr<HRX::TCPConnection> connection;
  HRX::ReceiveRecord record;
};

// Encodes the bodies into one stream with a single encryptor, whose key stream runs on from frame
// to frame, so the receiver must take the frames in the same order. The sequence argument stays 0
// for each body, as these game frames are accepted without counting.
Bytes GameFrames(const std::vector<Bytes>& bodies) {
  HRX::HRXPack pack;
  HRX::AesEncryptor encryptor(kConnectionKey, kConnectionKey);
  Bytes out;
  for (const auto& body : bodies) {
    const Bytes frame = pack.Encode(body, encryptor, 0, 224);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// Half-open range: Slice(b, 3, 9) is the six bytes 3 to 8. The caller keeps `to` within the size,
// as nothing is checked here.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) { return Bytes(b.begin() + from, b.begin() + to); }

TEST(SplitPack, DeliversAFrameSplitOverThreeReadsOnce) {
  FedConnection fed(std::make_shared<HRX::HRXPack>());
  const Bytes frame = GameFrames({MessageBytes("hello world")});
  // Three bytes do not even complete the four-byte length. After the next piece the length is
  // known but the eleven-byte body is still short, so both reasons to wait are covered.
  fed.Feed(Slice(frame, 0, 3));
  fed.Feed(Slice(frame, 3, 9));
  EXPECT_TRUE(fed.handler->Messages().empty());
  fed.Feed(Slice(frame, 9, frame.size()));
  ASSERT_EQ(fed.handler->Messages().size(), 1u);
  EXPECT_EQ(fed.handler->Messages()[0], MessageBytes("hello world"));
  // With nothing left over, the next read starts at the front of the buffer and has all of it.
  EXPECT_EQ(fed.record.offset, 0);
  EXPECT_EQ(fed.record.count, 4096);
}

TEST(SplitPack, DeliversFramesOfOneReadInOrder) {
  FedConnection fed(std::make_shared<HRX::CPack>());
  HRX::CPack pack;
  HRX::AesEncryptor encryptor(kConnectionKey, kConnectionKey);
  Bytes stream;
  for (int i = 0; i < 3; ++i) {
    // CPack frames carry a sequence number that the receiver compares with its own count, so the
    // frames are numbered 0, 1, 2 and the connection then expects 3.
    const Bytes frame = pack.Encode(MessageBytes("m" + std::to_string(i)), encryptor, i, 224);
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  fed.Feed(stream);
  const auto messages = fed.handler->Messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], MessageBytes("m0"));
  EXPECT_EQ(messages[2], MessageBytes("m2"));
  EXPECT_EQ(fed.connection->RecvIdx(), 3);
}

TEST(SplitPack, GrowsTheBufferForALargeFrameAndKeepsWhatFollows) {
  FedConnection fed(std::make_shared<HRX::HRXPack>());
  const Bytes big(5000, 0x33);
  const Bytes stream = GameFrames({big, MessageBytes("after")});
  // Fills the buffer to its last byte while the 5000-byte body is still incomplete. Without growth
  // count would be 0 and no further read possible. The buffer doubles to 8192 and the next read
  // goes to 4096, behind the bytes already received.
  fed.Feed(Slice(stream, 0, 4096));
  EXPECT_EQ(fed.record.buffer.size(), 8192u);
  EXPECT_EQ(fed.record.offset, 4096);
  fed.Feed(Slice(stream, 4096, stream.size()));
  const auto messages = fed.handler->Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], big);
  EXPECT_EQ(messages[1], MessageBytes("after"));
  // The buffer keeps its larger size after the big frame is delivered.
  EXPECT_EQ(fed.record.buffer.size(), 8192u);
}

TEST(SplitPack, AShortRemainderWaitsForMoreData) {
  FedConnection fed(std::make_shared<HRX::HRXPack>());
  fed.Feed({0, 0, 0, 0});  // a complete empty game frame, but only four bytes
  EXPECT_TRUE(fed.handler->Messages().empty());
  // The splitter wants more than four bytes before it looks at a frame. The four stay in the
  // buffer, and the next read is appended after them.
  EXPECT_EQ(fed.record.offset, 4);
}

TEST(SplitPack, RefusesLengthsNoFrameCanHave) {
  struct Case {
    const char* what;
    std::shared_ptr<HRX::IPack> pack;
    Bytes bytes;
  };
  // Lengths are little-endian and signed: FF FF FF FF is -1, and 00 00 00 7F is 2130706432. A
  // CPack length counts one flag byte and four CRC bytes, so 4 is one less than the smallest
  // possible frame.
  const Case cases[] = {
      {"negative", std::make_shared<HRX::HRXPack>(), {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
      {"below the flag and CRC", std::make_shared<HRX::CPack>(), {0x04, 0, 0, 0, 1, 2, 3, 4}},
      {"beyond the limit", std::make_shared<HRX::HRXPack>(), {0x00, 0x00, 0x00, 0x7F, 1, 2}},
  };
  for (const auto& c : cases) {
    FedConnection fed(c.pack);
    // Copied by hand because Feed asserts that the read succeeds, while here it has to throw.
    std::memcpy(fed.record.buffer.data(), c.bytes.data(), c.bytes.size());
    EXPECT_THROW(fed.connection->IOCPReceived(static_cast<int>(c.bytes.size()), fed.record), platform::FormatError)
        << c.what;
    // An unchanged size shows that the length was refused before the buffer was grown for it.
    EXPECT_EQ(fed.record.buffer.size(), 4096u) << c.what;
  }
}

// A server that stops between registering a connection and starting it closes it then and there: the handler hears
// the close at once and the late start does not bring the connection back.
TEST(TcpConnectionLifecycle, ClosedBeforeItRanItClosesOnceAndNeverStarts) {
  auto handler = std::make_shared<RecordingHandler>();
  // Counts calls of the close callback given to Create, through which an owner learns that the
  // connection ended.
  int notices = 0;
  auto connection = HRX::TCPConnection::Create(
      nullptr, handler, std::make_shared<HRX::CPack>(), [&notices](const auto&) { ++notices; }, kConnectionKey, 224);
  connection->Close();
  // There is no "initialize" in the list, because the connection was closed before Initialize ran.
  // The same list is expected again after the late start and a second Close.
  EXPECT_EQ(handler->Events(), (std::vector<std::string>{"disconnected", "close"}));
  EXPECT_EQ(notices, 1);
  connection->Initialize();
  connection->Close();
  EXPECT_FALSE(connection->Running());
  EXPECT_EQ(handler->Events(), (std::vector<std::string>{"disconnected", "close"}));
  EXPECT_EQ(notices, 1);
}

TEST_F(TcpTest, ClientAndServerExchangeKeysAndFramesBothWays) {
  StartServer();
  ConnectClient();
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  EXPECT_EQ(clientHandler->Events(), (std::vector<std::string>{"initialize", "connected"}));
  // The two sides finish the exchange independently, so the client's "connected" says nothing yet
  // about the server's handler.
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(0) && Accepted(0)->Count("connected") == 1; }));
  auto serverSide = Accepted(0);

  // 40 frames each way: the sequence numbers wrap from 30 to 0 and the key streams stay in step.
  for (int i = 0; i < 40; ++i) clientHandler->Connection()->Send(MessageBytes("up " + std::to_string(i)));
  ASSERT_TRUE(serverSide->WaitForMessages(40));
  for (int i = 0; i < 40; ++i) serverSide->Connection()->Send(MessageBytes("down " + std::to_string(i)));
  ASSERT_TRUE(clientHandler->WaitForMessages(40));
  EXPECT_EQ(serverSide->Messages()[39], MessageBytes("up 39"));
  // Message 31 is the first one after the wrap: it travels with sequence number 0 again.
  EXPECT_EQ(clientHandler->Messages()[31], MessageBytes("down 31"));
  // The index is the number the next frame will carry. After 40 frames, numbered 0 to 30 and then
  // 0 to 8, that is 9.
  EXPECT_EQ(client->Connection()->SendIdx(), 40 % 31);
  EXPECT_EQ(registryRef->Count(), 1u);
}

TEST_F(TcpTest, PeerCloseIsHeardOnceAndLeavesTheRegistry) {
  StartServer();
  ConnectClient();
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return registryRef->Count() == 1; }));
  client->Close();
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(0)->Count("close") == 1; }));
  EXPECT_TRUE(hrx::test::WaitUntil([&] { return registryRef->Count() == 0; }));
  // Gives a second notification time to arrive, so that the comparison of the whole event list
  // would show it.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(Accepted(0)->Events(), (std::vector<std::string>{"initialize", "connected", "disconnected", "close"}));
  EXPECT_EQ(clientHandler->Count("disconnected"), 1);
  EXPECT_EQ(clientHandler->Count("close"), 1);
}

// With the process out of descriptors, accepting fails while the pending connection stays ready: the server says
// so once, waits between attempts instead of spinning, and takes the connection once descriptors are free again.
TEST_F(TcpTest, AcceptOutOfDescriptorsPausesAndRecovers) {
  StartServer();
  // Created while descriptors are still free. Connecting it later needs no new one in this
  // process, but accepting it does, so only the server's side fails.
  const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(peer, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(server->EndPoint().port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ConsoleCapture console;
  // One whole connection first, closed again, so the server's threads all run before descriptors run out (the
  // sanitizers check a new thread's type through a pipe, which then fails).
  ConnectClient();
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(0) && Accepted(0)->Count("connected") == 1; }));
  client->Close();
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(0)->Count("close") == 1; }));
  // Waits for the first connection's work to end, so that no socket closing late hands a
  // descriptor back to the server during the measured wait.
  ASSERT_TRUE(HRX::IOCPConn::WaitForIdle(60000));
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
  // Every descriptor number below the lowered limit taken, so the server's accept has none left.
  rlimit low = old;
  // A low soft limit keeps the number of filler files small. The hard limit is untouched, so the
  // old value can be set again without special rights.
  low.rlim_cur = 512;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> fillers;
  // Each open takes the lowest free number, and the loop ends at the first failure, when the
  // process is full.
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
  // Succeeds although the server cannot accept: the system completes the handshake and queues the
  // connection on the listener.
  ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

  rusage before{};
  ::getrusage(RUSAGE_SELF, &before);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  rusage after{};
  ::getrusage(RUSAGE_SELF, &after);
  // User plus system time of the whole process in milliseconds: 1 s and 250000 us give 1250. All
  // threads count, so a spinning accept loop shows up here.
  const auto cpuMs = [](const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
  };
  const double busyMs = cpuMs(after) - cpuMs(before);

  // Descriptors and limit are restored before the checks, so that the server can recover and a
  // failing check does not leave the process starved.
  for (int fd : fillers) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(console.CountOf("NetServer accept failed"), 1);
  // A loop that polled and failed without a pause would keep a core busy for the whole wait.
  EXPECT_LT(busyMs, 300.0);
  // The first line came from the connection made at the start, the second is the queued peer being
  // taken at last.
  EXPECT_TRUE(hrx::test::WaitUntil([&] { return console.CountOf("NetServer ProcessAccept") == 2; }));
  ::close(peer);
}

TEST_F(TcpTest, SendAfterCloseSendsNothingAndLogs) {
  StartServer();
  ConnectClient();
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  auto connection = client->Connection();
  connection->Close();
  ConsoleCapture console;
  // The count covers the whole process, so the test compares it before and after instead of
  // expecting a fixed number.
  const auto exceptions = platform::Console::Count(platform::LogType::kException);
  // Send does not throw on a closed connection. The failure becomes one exception line on the
  // console, and the handler does not hear a second close.
  connection->Send(MessageBytes("late"));
  EXPECT_EQ(platform::Console::Count(platform::LogType::kException), exceptions + 1);
  EXPECT_TRUE(console.Contains("TCPConnection::Close"));
  EXPECT_EQ(clientHandler->Count("close"), 1);
}

TEST_F(TcpTest, AFailedSendIsLoggedOutsideTheSendLock) {
  StartServer();
  ConnectClient();
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  auto connection = client->Connection();
  connection->Close();
  // As the log port does: a console listener that sends every exception line on the connection.
  std::atomic<int> relayed{0};
  // The listener runs inside the failing Send's log call and sends on the same connection. If the
  // line were written with the send lock held, this inner Send would wait for a lock its own
  // thread owns.
  const auto listener = platform::Console::Subscribe([&](const platform::ConsoleEntry& entry) {
    if (entry.type != platform::LogType::kException) return;
    ++relayed;
    connection->Send(MessageBytes("relayed"));
  });
  std::atomic<bool> returned{false};
  // Runs on its own thread, so that a Send that blocks itself ends in a failed wait and not in a
  // hung test run.
  std::thread sender([&] {
    connection->Send(MessageBytes("late"));
    returned = true;
  });
  const bool done = hrx::test::WaitUntil([&] { return returned.load(); });
  // Removed before the checks, because the listener refers to local variables of this test.
  platform::Console::Unsubscribe(listener);
  if (!done) {
    sender.detach();  // stuck on its own send lock
    FAIL() << "the failed send waited for itself";
  }
  sender.join();
  EXPECT_EQ(relayed.load(), 1);  // the relayed send failed too, and its line was not fed back again
}

// Reads exactly `size` bytes from a raw socket; fewer when the peer closes or a minute passes.
Bytes ReadExactly(HRX::Socket& socket, std::size_t size) {
  // Starts at full size and is cut down to what arrived, so callers detect a short read by
  // comparing sizes.
  Bytes out(size);
  std::size_t got = 0;
  int error = 0;
  for (const auto until = std::chrono::steady_clock::now() + hrx::test::kRealTimeLimit;
       got < size && std::chrono::steady_clock::now() < until;) {
    // Polling in short slices lets the loop look at its deadline even when the peer stays silent.
    if (!socket.PollRead(50000)) continue;
    const int n = socket.Receive(std::span(out).subspan(got), error);
    // A read that only found no data yet is tried again; the end of the stream or another error
    // ends the loop.
    if (n <= 0 && error != HRX::kSocketWouldBlock) break;
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

TEST_F(TcpTest, SendsDoNotWaitForAPeerThatIsNotReading) {
  StartServer();
  // A client that makes the key exchange by hand and then reads nothing for a while.
  auto raw = HRX::Socket::Create(HRX::AddressFamily::kInterNetwork);
  raw->Connect(server->EndPoint());
  const Bytes clientKey = HRX::AesKeyIV::GenKeyIV();
  HRX::AesKeyIV::SendAesKeyIVRsa(raw, hrx::test::ServerPublicKey(), clientKey);
  // The answer is a four-byte length followed by the 16 bytes of the server's key, encrypted with
  // the client's key. The decryption below therefore starts at offset 4.
  const Bytes answer = ReadExactly(*raw, 4 + 16);
  ASSERT_EQ(answer.size(), 20u);
  const Bytes serverKey = HRX::AesDecryptor(clientKey, clientKey).Decrypt(answer, 4, 16);
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(0) && Accepted(0)->Count("connected") == 1; }));
  auto connection = Accepted(0)->Connection();

  // Far more than the socket buffers of both ends hold.
  constexpr int kFrames = 64;
  // 64 bodies of 256 KiB make 16 MiB. Each is filled with its own number, so a lost, mixed or
  // swapped frame is noticed when the stream is read back.
  auto body = [](int i) { return Bytes(256 * 1024, static_cast<std::uint8_t>(i)); };
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    for (int i = 0; i < kFrames; ++i) connection->Send(body(i));
    sent = true;
  });
  const bool returned = hrx::test::WaitUntil([&] { return sent.load(); });
  // Not fatal on purpose: if the sender is blocked, the reads below still drain the socket, which
  // lets it finish and be joined.
  EXPECT_TRUE(returned) << "Send waited for the peer to read";

  // As the peer reads, every frame arrives whole and in order.
  HRX::CPack pack;
  // One decryptor serves all the frames, because the key stream continues across them. Skipping or
  // repeating a frame would garble the ones after it.
  HRX::AesDecryptor decryptor(serverKey, serverKey);
  for (int i = 0; i < kFrames; ++i) {
    const Bytes head = ReadExactly(*raw, 4);
    ASSERT_EQ(head.size(), 4u) << "frame " << i;
    // The length does not include its own four bytes, so exactly this many bytes remain to be read
    // for the frame.
    const int length = HRX::NetHelper::ToInt32(head, 0);
    const Bytes frame = ReadExactly(*raw, static_cast<std::size_t>(length));
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(length)) << "frame " << i;
    // The expected sequence number runs from 0 to 30, so frame 31 is decoded as number 0 and frame
    // 63 as number 1.
    EXPECT_EQ(pack.Decode(frame, 0, length, decryptor, i % 31), body(i)) << "frame " << i;
  }
  sender.join();
  EXPECT_EQ(Accepted(0)->Count("close"), 0);
  raw->Close();
}

TEST_F(TcpTest, BadFramesCloseTheConnectionWithALoggedError) {
  StartServer();
  struct Case {
    const char* what;
    Bytes bytes;  // written straight onto the client's socket, past its encoder
    const char* logged;
  };
  // The length comes first, then the flag byte, the CRC and the body. CRC bytes 1, 2, 3, 4 read as
  // 0x04030201, which is 67305985 in the log; F6 FF FF FF is -10 and 00 00 00 40 is 1073741824.
  // Flag 0x07 claims number 7 on a new connection that expects 0. The last case announces 64 bytes
  // but sends six.
  const Case cases[] = {
      {"a CRC that does not match", {0x08, 0, 0, 0, 0x20, 1, 2, 3, 4, 'a', 'b', 'c'}, "Recv error crc32 67305985"},
      {"a negative length", {0xF6, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0}, "Recv error frame length -10"},
      {"a length beyond the limit", {0x00, 0x00, 0x00, 0x40, 0}, "Recv error frame length 1073741824"},
      {"a sequence number out of step", {0x05, 0, 0, 0, 0x07, 0, 0, 0, 0}, "Recv error idx 7   lidx0"},
      {"a body cut short by the peer", {0x40, 0, 0, 0, 0x00, 0, 0, 0, 0, 'x'}, nullptr},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    ConsoleCapture console;
    ConnectClient();
    ASSERT_TRUE(clientHandler->WaitFor("connected")) << c.what;
    // Each pass makes exactly one connection, so the server-side handler of case i is entry i.
    ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(i) && Accepted(i)->Count("connected") == 1; }));
    auto socket = client->Connection()->Socket();
    socket->SendAll(c.bytes);
    // The cut-short frame is no error by itself, as the server would go on waiting for the rest.
    // Closing the socket is what ends it, so no log text is expected.
    if (!c.logged) socket->Close();
    ASSERT_TRUE(Accepted(i)->WaitFor("close")) << c.what;
    EXPECT_EQ(Accepted(i)->Count("disconnected"), 1) << c.what;
    EXPECT_TRUE(Accepted(i)->Messages().empty()) << c.what;
    if (c.logged) EXPECT_TRUE(console.Contains(c.logged)) << c.what;
    // The client must have ended too, before the next pass replaces it and its handler.
    ASSERT_TRUE(clientHandler->WaitFor("close")) << c.what;
  }
  EXPECT_TRUE(hrx::test::WaitUntil([&] { return registryRef->Count() == 0; }));
}

TEST_F(TcpTest, ConnectWhileConnectedEndsTheOldConnectionFirst) {
  StartServer();
  ConnectClient();
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  client->Connect("127.0.0.1", server->EndPoint().port, hrx::test::ServerPublicKey(), 10);
  // The same client and handler are used again, so the wait asks for a second "connected" in the
  // same list. The full list then proves that the old connection's "close" comes before the new
  // "initialize".
  ASSERT_TRUE(clientHandler->WaitFor("connected", 2));
  EXPECT_EQ(clientHandler->Events(),
            (std::vector<std::string>{"initialize", "connected", "disconnected", "close", "initialize", "connected"}));
}

TEST_F(TcpTest, AnAttemptThatFailsWhileANewOneStartsLeavesTheNewOneAlone) {
  StartServer();
  // Bound but not listening: a connect to it is refused. The socket holds the port until the test ends.
  auto refusing = HRX::Socket::Create(HRX::AddressFamily::kInterNetwork);
  refusing->Bind({HRX::IPAddress::Loopback(), 0});
  // The failing attempt is held where it logs its failure, after it found itself current, until the new attempt
  // has replaced it. Information lines are filtered out so that the new attempt never waits for the console's lock.
  const platform::LogType filter = platform::Console::Filter();
  platform::Console::SetFilter(platform::LogType::kError);
  std::atomic<bool> failing{false};
  std::atomic<bool> resume{false};
  const std::uint64_t held = platform::Console::Subscribe([&](const platform::ConsoleEntry& entry) {
    // The exchange lets only the first failure line through to the wait; later ones return at
    // once. Without that, another failure would be held here as well.
    if (entry.message.find("connect failed") == std::string::npos || failing.exchange(true)) return;
    while (!resume) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  clientHandler = std::make_shared<RecordingHandler>();
  client = HRX::TCPClient::Create(clientHandler);
  client->Connect("127.0.0.1", refusing->LocalEndPoint()->port, hrx::test::ServerPublicKey(), 10);
  // The result is kept and asserted only later. Leaving the test here would skip setting `resume`,
  // and the held thread would wait forever on variables that are gone.
  const bool caught = hrx::test::WaitUntil([&] { return failing.load(); });
  client->Connect("127.0.0.1", server->EndPoint().port, hrx::test::ServerPublicKey(), 10);
  resume = true;
  EXPECT_TRUE(clientHandler->WaitFor("connected"));
  platform::Console::Unsubscribe(held);
  platform::Console::SetFilter(filter);
  ASSERT_TRUE(caught);
  // The old attempt adds nothing, neither "connect-failed" nor "close", although it went on after
  // it was replaced.
  EXPECT_EQ(clientHandler->Events(), (std::vector<std::string>{"initialize", "connected"}));
  EXPECT_TRUE(client->Running());
  ASSERT_TRUE(client->Connection());
  // A message that reaches the server shows that the old attempt did not close the new connection
  // behind the client's back.
  client->Connection()->Send(MessageBytes("still here"));
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(0) && !Accepted(0)->Messages().empty(); }));
  refusing->Close();
}

TEST_F(TcpTest, AServerWithoutAnyKeySaysSoOnceUntilTheSettingChanges) {
  hrx::test::ConsoleCapture console;
  // Setting the default key re-arms the one-time message, as the second call below shows, so the
  // count does not depend on servers made earlier in the process.
  HRX::TCPServer::SetDefaultRsaKey("");
  auto none = std::make_shared<HRX::TCPServerHandler>([] { return std::make_shared<RecordingHandler>(); });
  HRX::TCPServer first(none, HRX::IPAddress::Loopback(), 0, "");
  HRX::TCPServer second(none, HRX::IPAddress::Loopback(), 0, "");
  HRX::TCPServer keyed(none, HRX::IPAddress::Loopback(), 0, hrx::test::ServerPrivateKey());
  EXPECT_EQ(console.CountOf("TCPServer has no private key"), 1);
  HRX::TCPServer::SetDefaultRsaKey("");
  HRX::TCPServer third(none, HRX::IPAddress::Loopback(), 0, "");
  EXPECT_EQ(console.CountOf("TCPServer has no private key"), 2);
}

TEST_F(TcpTest, ServerWithAnEmptyKeyUsesTheConfiguredOne) {
  HRX::TCPServer::SetDefaultRsaKey(hrx::test::ServerPrivateKey());
  StartServer("");
  // The default is shared by the whole process and must not reach other tests. Resetting it before
  // a client connects also shows that the server took its copy when it was made or started.
  HRX::TCPServer::SetDefaultRsaKey("");
  HRX::TCPClient::SetDefaultRsaPub(hrx::test::ServerPublicKey());
  ConnectClient("");
  // Connect has already read the default when it returns, so the reset does not disturb the
  // exchange that is under way.
  HRX::TCPClient::SetDefaultRsaPub("");
  EXPECT_TRUE(clientHandler->WaitFor("connected"));
}

TEST_F(TcpTest, FailedExchangesReportAFailedConnect) {
  StartServer();
  struct Case {
    const char* what;
    std::string pub;
    const char* logged;
  };
  // Another key pair's public half: the server cannot decrypt the client key.
  std::string otherPub = hrx::test::ServerPublicKey();
  // "<Modulus>" has 9 characters, so adding 12 lands on the fourth character of the base64 text.
  // Swapping it keeps the XML readable and the length the same, but gives a different modulus.
  const auto at = otherPub.find("<Modulus>") + 12;
  otherPub[at] = otherPub[at] == 'A' ? 'B' : 'A';
  const Case cases[] = {
      {"key text that does not parse", "<RSAKeyValue/>", "Rsa Encrypt error"},
      {"a key the server does not hold", otherPub, "TCPClient::KIVHandleClose"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    ConnectClient(c.pub);
    ASSERT_TRUE(clientHandler->WaitFor("close")) << c.what;
    // "initialize" is missing because no connection object is handed out before the exchange
    // succeeds. The handler hears of the failure and then of the end.
    EXPECT_EQ(clientHandler->Events(), (std::vector<std::string>{"connect-failed", "close"})) << c.what;
    EXPECT_TRUE(console.Contains(c.logged)) << c.what;
    EXPECT_FALSE(client->Running()) << c.what;
  }
  EXPECT_EQ(registryRef->Count(), 0u);
}

// A server written out by hand: accepts one client, reads its RSA block and answers with `answer`.
class HandServer {
 public:
  // Binds and listens before the thread starts, so Port() is valid and a client can connect as
  // soon as the constructor returns.
  explicit HandServer(Bytes answer) : listener_(HRX::Socket::Create(HRX::AddressFamily::kInterNetwork)) {
    listener_->Bind({HRX::IPAddress::Loopback(), 0});
    listener_->Listen(4);
    port_ = listener_->LocalEndPoint()->port;
    thread_ = std::thread([this, answer] {
      const auto until = std::chrono::steady_clock::now() + hrx::test::kRealTimeLimit;
      std::shared_ptr<HRX::Socket> accepted;
      while (!accepted && std::chrono::steady_clock::now() < until) accepted = listener_->Accept(50);
      if (!accepted) return;
      // The client's hello is a four-byte length and a 128-byte RSA block, the block size of a
      // 1024-bit key: 132 bytes in all.
      Bytes head(4 + 128);
      std::size_t got = 0;
      int error = 0;
      while (got < head.size() && std::chrono::steady_clock::now() < until) {
        if (!accepted->PollRead(20000)) continue;
        const int n = accepted->Receive(std::span(head).subspan(got), error);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      // Stored before the answer goes out. A client can only fail on the answer afterwards, so a
      // test that waited for the client's close reads the final count.
      received = got;
      accepted->SendAll(answer);
      // Holding the socket open makes sure that the client fails on the answer and not on an early
      // end of the stream.
      accepted->PollRead(60'000'000);  // until the client gives up
      accepted->Close();
    });
  }
  // The thread uses the listener, so it is joined before the listener is closed. The join can last
  // until the client hangs up or the time limits run out.
  ~HandServer() {
    thread_.join();
    listener_->Close();
  }
  int Port() const { return port_; }
  std::atomic<std::size_t> received{0};

 private:
  std::shared_ptr<HRX::Socket> listener_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(TcpTest, ClientRefusesAnswersOfTheWrongLength) {
  // The announced 32 bytes really follow, so the client reads a complete answer and refuses it for
  // its size. The other two answers consist of a length only, 1073741824 and -16, and must be
  // refused without waiting for a body.
  Bytes wrongLength = {32, 0, 0, 0};
  wrongLength.resize(4 + 32, 0x11);
  struct Case {
    const char* what;
    Bytes answer;
    const char* logged;
  };
  const Case cases[] = {
      {"32 key bytes", wrongLength, "Aes Key IV len error 32"},
      {"a length beyond any answer", {0x00, 0x00, 0x00, 0x40}, "TCPClient::KIVHandleClose"},
      {"a negative length", {0xF0, 0xFF, 0xFF, 0xFF}, "TCPClient::KIVHandleClose"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    HandServer hand(c.answer);
    clientHandler = std::make_shared<RecordingHandler>();
    client = HRX::TCPClient::Create(clientHandler);
    client->Connect("127.0.0.1", hand.Port(), hrx::test::ServerPublicKey(), 10);
    ASSERT_TRUE(clientHandler->WaitFor("close")) << c.what;
    EXPECT_EQ(clientHandler->Events(), (std::vector<std::string>{"connect-failed", "close"})) << c.what;
    EXPECT_TRUE(console.Contains(c.logged)) << c.what;
    // The full hello of 132 bytes arrived, so the exchange failed on the answer and not earlier.
    EXPECT_EQ(hand.received.load(), 132u) << c.what;
  }
}

TEST_F(TcpTest, ServerDropsClientsWithBadExchanges) {
  StartServer();
  struct Case {
    const char* what;
    Bytes hello;
  };
  // The announced length of 128 fits the RSA block, so the server reads all of it and fails only
  // at the decryption.
  Bytes garbage = {128, 0, 0, 0};
  garbage.resize(4 + 128, 0x5A);
  const Case cases[] = {
      {"an announced length of 2 GiB", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
      {"a zero length", {0, 0, 0, 0}},
      {"a block that does not decrypt", garbage},
  };
  for (const auto& c : cases) {
    auto raw = HRX::Socket::Create(HRX::AddressFamily::kInterNetwork);
    raw->Connect(server->EndPoint());
    raw->SendAll(c.hello);
    // The server closes the socket: the client reads the end of the stream.
    bool closed = false;
    for (const auto until = std::chrono::steady_clock::now() + hrx::test::kRealTimeLimit;
         !closed && std::chrono::steady_clock::now() < until;) {
      if (!raw->PollRead(50000)) continue;
      Bytes buffer(16);
      int error = 0;
      // Both an orderly end (0) and an error count as closed, because a server that closes with
      // unread bytes may reset the connection.
      closed = raw->Receive(buffer, error) <= 0;
    }
    EXPECT_TRUE(closed) << c.what;
    raw->Close();
  }
  EXPECT_EQ(registryRef->Count(), 0u);
  // The handler factory was not called: a connection object is made only after a good exchange.
  EXPECT_EQ(Accepted(0), nullptr);
}

TEST_F(TcpTest, ConnectTimesOutOnTheRunsClock) {
  // A listener that never accepts: once its accept queue is full, the system drops further connects, which stay
  // unanswered. Connects are added until one of them is left waiting, so the client's is left waiting too.
  auto listener = HRX::Socket::Create(HRX::AddressFamily::kInterNetwork);
  listener->Bind({HRX::IPAddress::Loopback(), 0});
  listener->Listen(0);
  const HRX::IPEndPoint ep = *listener->LocalEndPoint();
  std::vector<std::shared_ptr<HRX::Socket>> fillers;
  bool unanswered = false;
  // How many connects the queue takes is up to the system, so the loop probes for it. A filler
  // still in progress after its poll was not answered, and the client's connect will meet the same
  // full queue.
  for (int i = 0; i < 32 && !unanswered; ++i) {
    auto filler = HRX::Socket::Create(HRX::AddressFamily::kInterNetwork);
    filler->BeginConnect(ep);
    fillers.push_back(filler);
    unanswered = filler->PollConnect(100) == HRX::kSocketInProgress;
  }
  ASSERT_TRUE(unanswered) << "every connect to a listener that never accepts was answered";
  clientHandler = std::make_shared<RecordingHandler>();
  client = HRX::TCPClient::Create(clientHandler);
  client->Connect("127.0.0.1", ep.port, hrx::test::ServerPublicKey(), 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A null connection proves that the client is still in the TCP connect, so the failure below
  // comes from the timeout and not from the key exchange.
  EXPECT_EQ(client->Connection(), nullptr) << "the connect was answered";
  // Nine of the ten seconds pass on the test's clock and must not end the attempt; with 1.5 more,
  // 10.5 do. The short real sleep gives the client's thread time to look at the clock.
  Clock().AdvanceSeconds(9);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(clientHandler->Count("connect-failed"), 0);
  Clock().AdvanceSeconds(1.5);
  ASSERT_TRUE(clientHandler->WaitFor("close"));
  EXPECT_EQ(clientHandler->Events(), (std::vector<std::string>{"connect-failed", "close"}));
  for (auto& f : fillers) f->Close();
  listener->Close();
}

TEST_F(TcpTest, LiteralAddressesNeedNoProbeAndUnknownHostsRaise) {
  StartServer();
  ConsoleCapture console;
  ConnectClient();
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  EXPECT_FALSE(console.Contains("Reachable :"));
  try {
    // The .invalid domain is reserved and never resolves, so the name lookup fails on any network.
    // The error is thrown to the caller and not reported through the handler.
    client->Connect("no-such-host.invalid", 1, "", 10);
    ADD_FAILURE() << "connected to an unknown host";
  } catch (const platform::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown addr = no-such-host.invalid");
  }
  // The failed resolution left the current connection alone.
  EXPECT_EQ(clientHandler->Count("disconnected"), 0);
}

TEST_F(TcpTest, SeveralAddressesAreProbedInOrder) {
  StartServer();
  ConsoleCapture console;
  const int port = server->EndPoint().port;
  const auto silent = *HRX::IPAddress::Parse("127.0.0.2");
  const auto found = HRX::NetHelper::FirstReachable({silent, HRX::IPAddress::Loopback()}, port);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, HRX::IPAddress::Loopback());
  EXPECT_TRUE(console.Contains("Reachable : 127.0.0.2:" + std::to_string(port) + " False in"));
  EXPECT_TRUE(console.Contains("timeout 500ms"));
  EXPECT_FALSE(HRX::NetHelper::FirstReachable({}, port));
  // A single candidate is returned although nothing answers there, while the empty list above
  // gives no address at all.
  EXPECT_EQ(HRX::NetHelper::FirstReachable({silent}, port), silent);
}

TEST_F(TcpTest, StopClosesEveryConnectionAndStartsOnlyOnce) {
  ConsoleCapture console;
  StartServer();
  // A second Start on a running server does nothing, as the single start line in the console
  // shows.
  server->Start();
  EXPECT_EQ(console.CountOf("NetServer Start 127.0.0.1:"), 1);
  auto first = std::make_shared<RecordingHandler>();
  auto second = std::make_shared<RecordingHandler>();
  auto a = HRX::TCPClient::Create(first);
  auto b = HRX::TCPClient::Create(second);
  a->Connect("127.0.0.1", server->EndPoint().port, hrx::test::ServerPublicKey(), 10);
  b->Connect("127.0.0.1", server->EndPoint().port, hrx::test::ServerPublicKey(), 10);
  ASSERT_TRUE(first->WaitFor("connected"));
  ASSERT_TRUE(second->WaitFor("connected"));
  // Both connections must be registered before Stop, since otherwise the counts below would miss
  // one that was still in its exchange.
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return registryRef->Count() == 2; }));
  server->Stop();
  // Checked without a wait: Stop returns only after the connections are closed and out of the
  // registry. The clients hear of it later, through their sockets, so they are waited for.
  EXPECT_EQ(registryRef->Count(), 0u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Accepted(i)->Count("disconnected"), 1);
    EXPECT_EQ(Accepted(i)->Count("close"), 1);
  }
  EXPECT_TRUE(first->WaitFor("close"));
  EXPECT_TRUE(second->WaitFor("close"));
  // Stopping is final. A stopped server throws here, unlike the running one above that ignores the
  // call.
  EXPECT_THROW(server->Start(), platform::Error);
}

TEST_F(TcpTest, AServerThatCannotBindIsNotRunning) {
  StartServer();
  auto registry = std::make_shared<HRX::TCPServerHandler>([] { return std::make_shared<RecordingHandler>(); });
  // Takes the port that the fixture's server already holds, so the bind has to fail. Start passes
  // the error on to its caller and leaves the server not running.
  auto second = std::make_shared<HRX::TCPServer>(registry, HRX::IPAddress::Loopback(), server->EndPoint().port,
                                                 hrx::test::ServerPrivateKey());
  EXPECT_THROW(second->Start(), HRX::SocketException);
  EXPECT_FALSE(second->Running());
}

TEST_F(TcpTest, AWaitingConnectRunsOnTheCallersThread) {
  StartServer();
  clientHandler = std::make_shared<RecordingHandler>();
  client = HRX::TCPClient::Create(clientHandler);
  // This overload returns a semaphore and has finished the TCP connect when it returns, so
  // try_acquire can check it without waiting. The key exchange goes on afterwards, hence the wait
  // for "connected".
  auto semaphore = client->Connect("127.0.0.1", server->EndPoint().port, hrx::test::ServerPublicKey(), false, 224, 0);
  // Released once the TCP connect completed, before the exchange.
  EXPECT_TRUE(semaphore->try_acquire());
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  client->Close();
  // And once more when the established connection closes.
  EXPECT_TRUE(semaphore->try_acquire());
}

TEST_F(TcpTest, CodecsAreSetBeforeUse) {
  ConsoleCapture console;
  StartServer();
  // Refused with a console line once the server runs, and the codec in use stays. The client does
  // the same after Connect.
  server->SetPack(std::make_shared<HRX::HRXPack>());
  EXPECT_TRUE(console.Contains("Please set before start."));
  ConnectClient();
  client->SetPack(std::make_shared<HRX::HRXPack>());
  EXPECT_TRUE(console.Contains("Please set before connect."));
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  // Arrives only if both ends still use the same codec, so a change made on one side would show
  // here.
  clientHandler->Connection()->Send(MessageBytes("still CPack"));
  ASSERT_TRUE(hrx::test::WaitUntil([&] { return Accepted(0) && Accepted(0)->Messages().size() == 1; }));
}

// A connection registered twice, or after the registry closed.
class CountingConnection final : public HRX::IConnection {
 public:
  void Close() override { ++closes; }
  void Initialize() override {}
  void Send(std::span<const std::uint8_t>) override {}
  std::shared_ptr<HRX::IHandlerMessage> Handler() const override { return nullptr; }
  HRX::IPEndPoint EndPoint() const override { return {}; }
  int closes = 0;
};

TEST(TCPServerHandler, RegistersOnceAndTurnsLateConnectionsAway) {
  auto registry = std::make_shared<HRX::TCPServerHandler>([] { return std::make_shared<RecordingHandler>(); });
  auto connection = std::make_shared<CountingConnection>();
  registry->Add(connection);
  // Adding the same connection again changes nothing: one entry, and a single close when the
  // registry closes.
  registry->Add(connection);
  EXPECT_EQ(registry->Count(), 1u);
  registry->Close();
  EXPECT_EQ(connection->closes, 1);
  EXPECT_EQ(registry->Count(), 0u);
  auto late = std::make_shared<CountingConnection>();
  // Close is permanent for the registry. A connection added later is closed at once instead of
  // being kept, so it cannot outlive the server unnoticed.
  registry->Add(late);
  EXPECT_EQ(late->closes, 1);
  bool made = false;
  // On a closed registry the maker function is not even called, so no connection is built just to
  // be thrown away.
  EXPECT_EQ(registry->HandleAcceptConnected([&](auto, auto) {
    made = true;
    return late;
  }),
            nullptr);
  EXPECT_FALSE(made);
}

TEST(TCPServerHandler, NoConnectionIsNothingToRegister) {
  auto registry = std::make_shared<HRX::TCPServerHandler>([] { return std::make_shared<RecordingHandler>(); });
  registry->Add(nullptr);
  EXPECT_EQ(registry->Count(), 0u);
  // A maker may give up and return null. The caller then gets null back and the registry stays
  // empty.
  EXPECT_EQ(registry->HandleAcceptConnected([](auto, auto) { return std::shared_ptr<HRX::IConnection>(); }), nullptr);
  EXPECT_EQ(registry->Count(), 0u);
}

TEST_F(TcpTest, GamePeerEchoesRepliesAndDrops) {
  hrx::tools::GamePeerScript script;
  script.echo = {7};
  script.replies[100] = {{101, MessageBytes("first")}, {102, MessageBytes("second")}};
  script.dropAfter = 3;
  hrx::tools::GamePeer peer(script, hrx::test::ServerPrivateKey());
  peer.Start();
  clientHandler = std::make_shared<RecordingHandler>();
  client = HRX::TCPClient::Create(clientHandler);
  // The peer speaks game frames, so the client needs the matching codec, and it has to be set
  // before Connect.
  client->SetPack(std::make_shared<HRX::HRXPack>());
  client->Connect("127.0.0.1", peer.Port(), hrx::test::ServerPublicKey(), 10);
  ASSERT_TRUE(clientHandler->WaitFor("connected"));
  auto connection = clientHandler->Connection();
  // The first four bytes of a message are its id, little-endian, and the rest is the payload. Id 7
  // is on the echo list, so the message comes back unchanged.
  const Bytes echoMe = {7, 0, 0, 0, 'x'};
  connection->Send(echoMe);
  connection->Send(Bytes{100, 0, 0, 0});
  connection->Send(Bytes{55, 0, 0, 0, 'i', 'g'});  // no rule: ignored, and the third message drops the connection
  ASSERT_TRUE(clientHandler->WaitFor("close"));
  const auto messages = clientHandler->Messages();
  // One echo and two replies, in the order of the script. The drop comes after the third message
  // received, so the earlier answers are all delivered before the close.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], echoMe);
  EXPECT_EQ(messages[1], (Bytes{101, 0, 0, 0, 'f', 'i', 'r', 's', 't'}));
  EXPECT_EQ(messages[2], (Bytes{102, 0, 0, 0, 's', 'e', 'c', 'o', 'n', 'd'}));
  EXPECT_EQ(peer.MessagesReceived(), 3u);
  peer.Stop();
}

TEST(GamePeerScript, ReadsItsJsonForm) {
  const auto script = hrx::tools::GamePeerScript::FromJson(
      R"({"echo": [1, 2], "replies": {"100": [{"id": 101, "text": "hi"}, {"id": 102, "hex": "0a0b"}]},
          "dropAfter": 3, "echoUnknown": true})");
  EXPECT_EQ(script.echo, (std::set<std::uint32_t>{1, 2}));
  ASSERT_EQ(script.replies.at(100).size(), 2u);
  // A reply's payload is given either as text or as hex digits: "0a0b" becomes the two bytes 0x0a
  // and 0x0b.
  EXPECT_EQ(script.replies.at(100)[1].payload, (Bytes{0x0a, 0x0b}));
  EXPECT_EQ(script.dropAfter, 3);
  EXPECT_TRUE(script.echoUnknown);
  // An unknown name is an error, so a misspelled rule cannot be ignored silently. The next check
  // does the same for a script whose outermost value is not an object.
  EXPECT_THROW(hrx::tools::GamePeerScript::FromJson(R"({"echoo": [1]})"), platform::FormatError);
  EXPECT_THROW(hrx::tools::GamePeerScript::FromJson("[1]"), platform::FormatError);
}

}  // namespace
