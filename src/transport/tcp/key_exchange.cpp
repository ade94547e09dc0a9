/*
 * Runs the key handshake that must finish before a socket carries frames. Each side sends a length
 * and an encrypted key, and a reader on its own receive thread gathers the four length bytes, then
 * the body, and passes the body to its subclass once. The client subclass hands the decrypted
 * server key to a callback; the server subclass answers with a fresh key and has a connection
 * built on the socket. The reader's socket reference marks ownership: once it is taken out under
 * the lock, the reader is finished with the socket. A small lock-guarded holder for a default key
 * text lives here too.
 */
#include "transport/tcp/key_exchange.h"

#include <openssl/rand.h>

#include <cstring>

#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "transport/codec/buffer_manager.h"
#include "transport/crypto/counter_mode.h"
#include "transport/crypto/rsa.h"
#include "transport/tcp/net_helper.h"
#include "transport/tcp/server_handler.h"
#include "transport/tcp/tcp_connection.h"

namespace HRX {
namespace {

// Length and body share one buffer, so a single SendAll puts them on the wire together. A 16-byte
// body becomes 20 bytes that start with 10 00 00 00.
void SendLengthAndBody(const SocketPtr& sock, std::span<const std::uint8_t> body) {
  platform::Bytes out(4 + body.size());
  const auto length = NetHelper::ToBytes(static_cast<std::int32_t>(body.size()));
  std::memcpy(out.data(), length.data(), 4);
  std::memcpy(out.data() + 4, body.data(), body.size());
  sock->SendAll(out);
}

}  // namespace

platform::Bytes AesKeyIV::GenKeyIV() {
  platform::Bytes key(kKeySize);
  // RAND_bytes returns 1 only on success. Any other result must throw, or the zero-filled buffer
  // would go out as a key.
  if (RAND_bytes(key.data(), kKeySize) != 1) throw platform::Error("secure random generator failed");
  return key;
}

void AesKeyIV::SendAesKeyIVRsa(const SocketPtr& sock, std::string_view rsaPub, std::span<const std::uint8_t> kiv) {
  if (!sock || !sock->Connected()) return;
  std::optional<platform::Bytes> cipher;
  if (!Rsa::Encrypt(rsaPub, kiv, cipher)) {
    // Closed before the throw, because without the client key the exchange cannot continue on this
    // socket.
    IOCPConn::Close(sock);
    throw platform::Error("Rsa Encrypt error");
  }
  SendLengthAndBody(sock, *cipher);
}

void AesKeyIV::SendAesKeyIVAes(const SocketPtr& sock, std::span<const std::uint8_t> aesKIV,
                               std::span<const std::uint8_t> kiv) {
  if (!sock || !sock->Connected()) return;
  // The same 16 bytes serve as key and as initial counter; the receiving side builds its decryptor
  // the same way, and both must change together.
  AesEncryptor encryptor(aesKIV, aesKIV);
  SendLengthAndBody(sock, encryptor.Encrypt(kiv));
}

SocketPtr KeyExchangeReader::Socket() {
  std::lock_guard guard(lock_);
  return socket_;
}

SocketPtr KeyExchangeReader::TakeSocket() {
  std::lock_guard guard(lock_);
  // Moving out of a shared_ptr leaves it null, so only the first caller gets the socket and later
  // calls get null.
  return std::move(socket_);
}

void KeyExchangeReader::IOCPInitialize(ReceiveRecord& args) { args.SetBuffer(0, 4); }

// Called for each chunk that arrives. The window shrinks by what came: if 3 of the 4 head bytes
// arrive, offset becomes 3 and count 1, and reading goes on until count is 0. Returning false ends
// the receive thread without a call to IOCPClose, so each path that gives up has to call Close
// itself.
bool KeyExchangeReader::IOCPReceived(int len, ReceiveRecord& args) {
  if (args.owner != this) return false;
  args.SetBuffer(args.offset + len, args.count - len);
  if (args.count > 0) return true;
  if (m_ReadState == ReadState::Head) {
    length_ = NetHelper::ToInt32(args.buffer, 0);
    // The length comes from the other end, so zero, negative and over-limit values are refused
    // here, before it sizes a buffer or a window.
    if (length_ <= 0 || length_ > AesKeyIV::kMaxExchangeLength) {
      // Like a close by the peer; nothing is allocated for the announced length.
      Close();
      return false;
    }
    // The body needs a buffer of exactly the announced length. The record's present one goes back
    // to the buffer manager first, unless its size already fits.
    if (static_cast<std::size_t>(length_) != args.buffer.size()) {
      BufferManager::Push(std::move(args.buffer));
      args.buffer = platform::Bytes(static_cast<std::size_t>(length_));
    }
    args.SetBuffer(0, length_);
    m_ReadState = ReadState::Body;
    return true;
  }
  OnBody(std::span<const std::uint8_t>(args.buffer.data(), static_cast<std::size_t>(length_)));
  return false;
}

std::shared_ptr<AesKeyIVAes> AesKeyIVAes::Start(SocketPtr socket, ConnectedAction conn, CloseAction close,
                                                platform::Bytes kiv) {
  auto reader = std::make_shared<AesKeyIVAes>(std::move(socket), std::move(conn), std::move(close), std::move(kiv));
  // The receive thread holds its own reference, so the reader lives until that thread ends even if
  // the caller drops the returned pointer.
  IOCPConn::Start(reader);
  return reader;
}

AesKeyIVAes::AesKeyIVAes(SocketPtr socket, ConnectedAction conn, CloseAction close, platform::Bytes kiv)
    : KeyExchangeReader(std::move(socket)),
      m_HandleConnected(std::move(conn)),
      m_HandleClose(std::move(close)),
      m_KeyIV(std::move(kiv)) {}

// May race with OnBody or a second Close. Whichever takes closeLock_ first empties both callbacks,
// so at most one of them ever runs, and only once.
void AesKeyIVAes::Close() {
  TakeSocket();
  CloseAction close;
  {
    std::lock_guard guard(closeLock_);
    close = std::move(m_HandleClose);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly for the
    // next caller's test.
    m_HandleClose = nullptr;
    m_HandleConnected = nullptr;
  }
  // Called outside the lock, so the callback may call Close again without deadlock.
  if (close) close();
}

void AesKeyIVAes::OnBody(std::span<const std::uint8_t> body) {
  AesDecryptor decryptor(m_KeyIV, m_KeyIV);
  platform::Bytes serverKey = decryptor.Decrypt(body);
  // Counter mode keeps the length, so a valid answer decrypts to exactly 16 bytes.
  if (serverKey.size() != static_cast<std::size_t>(AesKeyIV::kKeySize)) {
    platform::Console::Error(platform::Format("Aes Key IV len error {0}", serverKey.size()));
    Close();
    return;
  }
  TakeSocket();  // the connection owns it from here
  ConnectedAction connected;
  {
    std::lock_guard guard(closeLock_);
    connected = std::move(m_HandleConnected);
    m_HandleConnected = nullptr;
    // Dropping the close callback means a later Close no longer reports a failed exchange.
    m_HandleClose = nullptr;
  }
  if (connected) connected(std::move(serverKey));
}

std::shared_ptr<AesKeyIVRsa> AesKeyIVRsa::Start(SocketPtr sock, std::shared_ptr<IHandlerServer> handler,
                                                std::shared_ptr<IPack> pack, std::string rsa, std::uint8_t cccflag) {
  auto reader = std::make_shared<AesKeyIVRsa>(std::move(sock), std::move(handler), std::move(pack), std::move(rsa),
                                              cccflag);
  IOCPConn::Start(reader);
  return reader;
}

AesKeyIVRsa::AesKeyIVRsa(SocketPtr sock, std::shared_ptr<IHandlerServer> handler, std::shared_ptr<IPack> pack,
                         std::string rsa, std::uint8_t cccflag)
    : KeyExchangeReader(std::move(sock)),
      m_Handler(std::move(handler)),
      pack_(std::move(pack)),
      m_RsaKey(std::move(rsa)),
      m_CCCFlag(cccflag) {}

void AesKeyIVRsa::Close() { IOCPConn::Close(TakeSocket()); }

void AesKeyIVRsa::OnBody(std::span<const std::uint8_t> body) {
  std::optional<platform::Bytes> clientKey;
  if (!Rsa::Decrypt(m_RsaKey, body, clientKey)) {
    platform::Console::Error("Rsa Decrypt Error");
    Close();
    return;
  }
  if (clientKey->size() != static_cast<std::size_t>(AesKeyIV::kKeySize)) {
    platform::Console::Error(platform::Format("Aes Key IV len error {0}", clientKey->size()));
    Close();
    return;
  }
  // Copied, not taken: until a connection exists the reader still owns the socket, so Close can
  // shut it down if a later step fails or throws. Null means another thread has already closed the
  // reader.
  SocketPtr socket = Socket();
  if (!socket) return;
  const platform::Bytes serverKey = AesKeyIV::GenKeyIV();
  // Sent before the connection is created, since the client expects this answer ahead of any
  // frame.
  AesKeyIV::SendAesKeyIVAes(socket, *clientKey, serverKey);
  auto pack = pack_;
  const std::uint8_t cccflag = m_CCCFlag;
  auto made = m_Handler->HandleAcceptConnected(
      [socket, pack, serverKey, cccflag](std::shared_ptr<IHandlerMessage> handler, ConnectionCloseAction close) {
        return std::static_pointer_cast<IConnection>(
            TCPConnection::Create(socket, std::move(handler), pack, std::move(close), serverKey, cccflag));
      });
  if (made) {
    TakeSocket();  // the connection owns it now
  } else {
    Close();  // the registry is closed: the client is turned away at once
  }
}

void DefaultKeySetting::Set(std::string key) {
  std::lock_guard guard(lock_);
  key_ = std::move(key);
  // A new default re-arms the report, so the next missing key is logged again.
  absenceReported_ = false;
}

std::string DefaultKeySetting::Get() const {
  std::lock_guard guard(lock_);
  return key_;
}

void DefaultKeySetting::ReportMissing() {
  {
    // Test and set happen under one lock, so of several threads reporting at once only one logs;
    // the logging itself runs after the lock is released.
    std::lock_guard guard(lock_);
    if (absenceReported_) return;
    absenceReported_ = true;
  }
  platform::Console::Error(missingMessage_);
}

}  // namespace HRX
