// The session-key exchange that opens every connection, client or server:
//   client to server  int32 n, then the client's 16-byte key RSA-OAEP encrypted under the server's public key
//   server to client  int32 m, then the server's 16-byte key AES-CTR encrypted with key = counter = client key
// Both ends then key both directions with the server key (key = counter = server key), and frames follow at once.
// The two readers run on a receive thread of their own until the exchange ends.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "transport/tcp/connection.h"
#include "transport/tcp/iocp.h"

namespace HRX {

class IPack;
class IHandlerServer;

class AesKeyIV {
 public:
  static constexpr int kKeySize = 16;
  // Announced lengths above this end the exchange before anything is allocated for them; the RSA block of the
  // deployment's keys is 128 bytes and the AES answer 16.
  static constexpr int kMaxExchangeLength = 512;

  // 16 bytes from the cryptographically secure generator.
  static platform::Bytes GenKeyIV();
  // Nothing when `sock` is null or not connected. An RSA failure closes `sock` and raises "Rsa Encrypt error".
  static void SendAesKeyIVRsa(const SocketPtr& sock, std::string_view rsaPub, std::span<const std::uint8_t> kiv);
  // Nothing when `sock` is null or not connected.
  static void SendAesKeyIVAes(const SocketPtr& sock, std::span<const std::uint8_t> aesKIV,
                              std::span<const std::uint8_t> kiv);
};

// A process-wide default key text with its "none configured" report, told once until the default is set again.
class DefaultKeySetting {
 public:
  explicit DefaultKeySetting(std::string missingMessage) : missingMessage_(std::move(missingMessage)) {}
  void Set(std::string key);
  std::string Get() const;
  // Logs the missing-key message unless it was logged since the last Set.
  void ReportMissing();

 private:
  mutable std::mutex lock_;
  std::string key_;
  std::string missingMessage_;
  bool absenceReported_ = false;
};

enum class ReadState { Head = 0, Body = 1 };

// The length-then-body reading both readers share.
class KeyExchangeReader : public IIOCP, public std::enable_shared_from_this<KeyExchangeReader> {
 public:
  SocketPtr Socket() override;
  void IOCPInitialize(ReceiveRecord& args) override;
  bool IOCPReceived(int len, ReceiveRecord& args) override;
  void IOCPClose() override { Close(); }
  virtual void Close() = 0;
  ReadState State() const { return m_ReadState; }

 protected:
  explicit KeyExchangeReader(SocketPtr socket) : socket_(std::move(socket)) {}
  // The whole body has arrived; the reader stops reading after it either way.
  virtual void OnBody(std::span<const std::uint8_t> body) = 0;
  // Lets go of the socket: null for the receive thread from now on.
  SocketPtr TakeSocket();

 private:
  std::mutex lock_;
  SocketPtr socket_;
  ReadState m_ReadState = ReadState::Head;
  int length_ = 0;
};

// Reads the server's answer on the client.
class AesKeyIVAes final : public KeyExchangeReader {
 public:
  using ConnectedAction = std::function<void(platform::Bytes serverKey)>;
  using CloseAction = std::function<void()>;

  // Starts its receive thread at once.
  static std::shared_ptr<AesKeyIVAes> Start(SocketPtr socket, ConnectedAction conn, CloseAction close,
                                            platform::Bytes kiv);
  AesKeyIVAes(SocketPtr socket, ConnectedAction conn, CloseAction close, platform::Bytes kiv);
  // Drops the socket reference and tells the client, once.
  void Close() override;

 private:
  void OnBody(std::span<const std::uint8_t> body) override;

  std::mutex closeLock_;
  ConnectedAction m_HandleConnected;
  CloseAction m_HandleClose;
  platform::Bytes m_KeyIV;
};

// Reads the client key on the server and answers it.
class AesKeyIVRsa final : public KeyExchangeReader {
 public:
  static std::shared_ptr<AesKeyIVRsa> Start(SocketPtr sock, std::shared_ptr<IHandlerServer> handler,
                                            std::shared_ptr<IPack> pack, std::string rsa, std::uint8_t cccflag);
  AesKeyIVRsa(SocketPtr sock, std::shared_ptr<IHandlerServer> handler, std::shared_ptr<IPack> pack, std::string rsa,
              std::uint8_t cccflag);
  // Shuts the accepted socket down and closes it.
  void Close() override;

 private:
  void OnBody(std::span<const std::uint8_t> body) override;

  std::shared_ptr<IHandlerServer> m_Handler;
  std::shared_ptr<IPack> pack_;
  std::string m_RsaKey;
  std::uint8_t m_CCCFlag;
};

}  // namespace HRX
