// One established connection: frames are encoded and sent under the send lock, one receive thread cuts the byte
// stream into frames, decodes them and hands each body to the handler, and the close steps run exactly once, from
// whichever thread closes first. A connection keeps its handler alive until it closes.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "transport/codec/pack.h"
#include "transport/crypto/counter_mode.h"
#include "transport/tcp/connection.h"
#include "transport/tcp/iocp.h"

namespace HRX {

class TCPConnection final : public IConnection, public IIOCP, public std::enable_shared_from_this<TCPConnection> {
 public:
  // Frames announcing more than this are refused and close the connection.
  static constexpr int kMaxFrameSize = 16 * 1024 * 1024;
  static constexpr int kSequenceCount = 31;

  // Both cipher streams start with key = counter = `kiv` (the server key of the exchange).
  static std::shared_ptr<TCPConnection> Create(SocketPtr sock, std::shared_ptr<IHandlerMessage> handler,
                                               std::shared_ptr<IPack> pack, ConnectionCloseAction close,
                                               std::span<const std::uint8_t> kiv, std::uint8_t cccflag);

  void Close() override;
  // The first call tells the handler (HandleInitialize, HandleConnected true) and starts the receive thread.
  void Initialize() override;
  // Encodes one frame under the send lock and hands it to the socket without waiting: what the socket's send buffer
  // cannot take now is queued, in order, and written by a sender thread as the peer reads. Failures are logged as
  // exceptions and close the connection.
  void Send(std::span<const std::uint8_t> buffer) override;
  std::shared_ptr<IHandlerMessage> Handler() const override;
  IPEndPoint EndPoint() const override { return endPoint_; }

  SocketPtr Socket() override;
  void IOCPInitialize(ReceiveRecord& args) override;
  bool IOCPReceived(int len, ReceiveRecord& args) override;
  void IOCPClose() override { Close(); }

  IPack& Pack() const { return *pack_; }
  bool Running() const { return running_.load(); }
  int SendIdx() const;
  int RecvIdx() const { return recvIdx_; }

  // Cuts the valid bytes of the record's buffer into frames and pushes each complete one; keeps the rest at the
  // buffer's start, growing the buffer for a frame that does not fit. Raises FormatError for a length field that no
  // frame can have.
  void SplitPack(int len, ReceiveRecord& args);

  TCPConnection(SocketPtr sock, std::shared_ptr<IHandlerMessage> handler, std::shared_ptr<IPack> pack,
                ConnectionCloseAction close, std::span<const std::uint8_t> kiv, std::uint8_t cccflag);

 private:
  void PushPack(std::span<const std::uint8_t> buffer, int offset, int size);
  // Writes queued frames until none is left, the connection closes or a write fails.
  void FlushPending();

  mutable std::mutex stateLock_;  // socket_, handler_, close_ and the lifecycle flags; Close runs on any thread
  ConnectionCloseAction close_;
  std::shared_ptr<IHandlerMessage> handler_;
  SocketPtr socket_;
  std::shared_ptr<IPack> pack_;
  bool initialized_ = false;  // under stateLock_
  bool closed_ = false;       // under stateLock_
  std::atomic<bool> running_{false};
  AesDecryptor decryptor_;
  mutable std::mutex sendLock_;
  AesEncryptor encryptor_;
  int sendIdx_ = 0;
  std::deque<platform::Bytes> pending_;  // frames the socket has not taken yet, under the send lock
  std::size_t pendingWritten_ = 0;       // bytes of the first pending frame already written
  bool flushing_ = false;                // a sender thread owns the queue
  int recvIdx_ = 0;  // receive thread only
  std::uint8_t cccFlag_;
  IPEndPoint endPoint_;
};

}  // namespace HRX
