/*
 * Carries framed, encrypted traffic for one socket from start to close. An outgoing buffer is
 * encoded in Send and written at once or queued for FlushPending, which a sender thread runs until
 * the queue is empty. Incoming bytes pass from IOCPReceived through SplitPack to PushPack, which
 * decodes a frame's body and gives it to the handler. stateLock_ guards the lifecycle and the
 * socket and handler pointers, sendLock_ the encryptor, the send counter and the queue. Send takes
 * stateLock_ while it holds sendLock_, so code that holds stateLock_ must not take sendLock_.
 */
#include "transport/tcp/tcp_connection.h"

#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/console.h"
#include "transport/tcp/net_helper.h"

namespace HRX {

std::shared_ptr<TCPConnection> TCPConnection::Create(SocketPtr sock, std::shared_ptr<IHandlerMessage> handler,
                                                     std::shared_ptr<IPack> pack, ConnectionCloseAction close,
                                                     std::span<const std::uint8_t> kiv, std::uint8_t cccflag) {
  return std::make_shared<TCPConnection>(std::move(sock), std::move(handler), std::move(pack), std::move(close), kiv,
                                         cccflag);
}

TCPConnection::TCPConnection(SocketPtr sock, std::shared_ptr<IHandlerMessage> handler, std::shared_ptr<IPack> pack,
                             ConnectionCloseAction close, std::span<const std::uint8_t> kiv, std::uint8_t cccflag)
    : close_(std::move(close)),
      handler_(std::move(handler)),
      socket_(std::move(sock)),
      pack_(std::move(pack)),
      decryptor_(kiv, kiv),
      encryptor_(kiv, kiv),
      cccFlag_(cccflag) {
  // Copied once here, so EndPoint() needs no lock and still answers after Close has given the
  // socket away.
  if (socket_) {
    if (auto remote = socket_->RemoteEndPoint()) endPoint_ = *remote;
  }
}

std::shared_ptr<IHandlerMessage> TCPConnection::Handler() const {
  std::lock_guard guard(stateLock_);
  return handler_;
}

SocketPtr TCPConnection::Socket() {
  std::lock_guard guard(stateLock_);
  return socket_;
}

int TCPConnection::SendIdx() const {
  std::lock_guard guard(sendLock_);
  return sendIdx_;
}

void TCPConnection::Initialize() {
  platform::Console::Info("TCPConnection::Initialize");
  std::shared_ptr<IHandlerMessage> handler;
  {
    // Decided together with Close, so a connection closed before it ran never starts afterwards.
    std::lock_guard guard(stateLock_);
    if (initialized_ || closed_) return;
    initialized_ = true;
    running_ = true;
    handler = handler_;
  }
  // Called without stateLock_: the handler may call Handler(), Socket() or Close(), which lock
  // that mutex again. The receive thread starts last, so HandleConnected comes before the first
  // Handle.
  if (handler) {
    handler->HandleInitialize(shared_from_this());
    handler->HandleConnected(true);
  }
  IOCPConn::Start(shared_from_this());
}

void TCPConnection::Send(std::span<const std::uint8_t> buffer) {
  std::optional<std::string> failure;
  {
    std::lock_guard guard(sendLock_);
    try {
      SocketPtr socket = Socket();
      if (!socket || !running_.load()) throw SocketException(kSocketNotConnected, "send on a closed connection");
      // Encoding and queueing share one hold of the lock, because encryptor and counter move on
      // with each frame and the peer has to decode in the same order. The counter runs 0 to 30,
      // then 30 + 1 gives 0.
      platform::Bytes frame = pack_->Encode(buffer, encryptor_, sendIdx_, cccFlag_);
      sendIdx_ = (sendIdx_ + 1) % kSequenceCount;
      // Frames leave in the order they were encoded: behind the queue when there is one.
      const std::size_t written = pending_.empty() ? socket->TrySend(frame) : 0;
      if (written < frame.size()) {
        // The offset belongs to the front frame. With 600 of 1000 bytes taken, the whole frame is
        // queued and pendingWritten_ is 600; a frame queued behind others leaves it alone.
        if (pending_.empty()) pendingWritten_ = written;
        pending_.push_back(std::move(frame));
        if (!flushing_) {
          flushing_ = true;
          IOCPConn::Run([self = shared_from_this()] { self->FlushPending(); });
        }
      }
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  // Logged and closed outside the send lock: a console listener (the log port) and the handler's close callbacks
  // may send on this very connection.
  if (!failure) return;
  platform::Console::Exception(*failure);
  Close();
}

void TCPConnection::FlushPending() {
  for (;;) {
    SocketPtr socket = Socket();
    std::optional<std::string> failure;
    {
      std::lock_guard guard(sendLock_);
      try {
        if (!socket || !running_.load()) throw SocketClosed();
        while (!pending_.empty()) {
          const platform::Bytes& front = pending_.front();
          pendingWritten_ += socket->TrySend(std::span(front).subspan(pendingWritten_));
          if (pendingWritten_ < front.size()) break;
          pending_.pop_front();
          pendingWritten_ = 0;
        }
        // Tested and cleared under one hold of the lock: a frame queued later finds flushing_
        // false and starts a new sender thread, so none is left waiting without one.
        if (pending_.empty()) {
          flushing_ = false;
          return;
        }
      } catch (const SocketClosed&) {
        // The connection closed meanwhile; what it had not sent is dropped with it.
        pending_.clear();
        pendingWritten_ = 0;
        flushing_ = false;
        return;
      } catch (const std::exception& e) {
        failure = e.what();
        pending_.clear();
        pendingWritten_ = 0;
        flushing_ = false;
      }
    }
    if (failure) {
      platform::Console::Exception(*failure);
      Close();
      return;
    }
    try {
      // Waits without the send lock, so Send can go on queueing while the peer is slow to read.
      socket->PollWrite(IOCPConn::kPollMicros / 1000);
    } catch (const SocketClosed&) {
      // Seen under the send lock on the next round.
    }
  }
}

void TCPConnection::Close() {
  platform::Console::Info("TCPConnection::Close");
  SocketPtr socket;
  ConnectionCloseAction close;
  {
    // One step with the test of Initialize: a connection closed before it ran closes here, with its close notice
    // and its handler's callbacks, and a later Initialize leaves it closed.
    std::lock_guard guard(stateLock_);
    // A second caller returns at once, possibly while the first is still in the callbacks below.
    if (closed_) return;
    closed_ = true;
    running_ = false;
    socket = std::move(socket_);
    close = std::move(close_);
    socket_.reset();
    close_ = nullptr;
  }
  if (socket) {
    socket->Shutdown();
    try {
      socket->Close();
    } catch (const std::exception& e) {
      platform::Console::Exception(e.what());
    }
  }
  if (close) close(shared_from_this());
  // The handler stays installed through the close action and HandleDisconnected, and is dropped
  // before HandleClose. Dropping it also breaks the cycle that arises if the handler keeps the
  // connection it got in HandleInitialize.
  std::shared_ptr<IHandlerMessage> handler = Handler();
  if (handler) handler->HandleDisconnected();
  {
    std::lock_guard guard(stateLock_);
    handler = std::move(handler_);
    handler_.reset();
  }
  if (handler) handler->HandleClose();
}

void TCPConnection::IOCPInitialize(ReceiveRecord& args) {
  // Keeps the pooled window as it is: the whole buffer.
}

bool TCPConnection::IOCPReceived(int len, ReceiveRecord& args) {
  if (args.owner != this) return false;
  SplitPack(len, args);
  return true;
}

void TCPConnection::SplitPack(int len, ReceiveRecord& args) {
  const int total = args.offset + len;
  const int minimum = pack_->MinFrameLength();
  int position = 0;
  while (total - position > 4) {
    const std::int32_t a = NetHelper::ToInt32(args.buffer, position);
    // Checked before the length is used as a size: a negative value would turn into a huge
    // std::size_t below, and the upper limit bounds how far the buffer grows.
    if (a < minimum || a > kMaxFrameSize) {
      throw platform::FormatError("Recv error frame length " + std::to_string(a));
    }
    if (total - position - 4 < a) {
      const auto needed = static_cast<std::size_t>(a) + 4;
      if (needed > args.buffer.size()) {
        // The smallest power of two above the frame: a total of exactly 8192 bytes gives 16384.
        platform::Bytes grown(std::bit_floor(needed) * 2);
        std::memcpy(grown.data(), args.buffer.data() + position, static_cast<std::size_t>(total - position));
        args.buffer = std::move(grown);
        // With 3000 bytes held of a 10000-byte frame, needed is 10004, the buffer becomes 16384
        // and the next receive writes at offset 3000 with room for 13384.
        args.SetBuffer(total - position, static_cast<int>(args.buffer.size()) - (total - position));
        return;
      }
      break;
    }
    PushPack(args.buffer, position + 4, a);
    position += a + 4;
  }
  const int remaining = total - position;
  if (remaining > 0 && position > 0) std::memmove(args.buffer.data(), args.buffer.data() + position, remaining);
  args.SetBuffer(remaining, static_cast<int>(args.buffer.size()) - remaining);
}

void TCPConnection::PushPack(std::span<const std::uint8_t> buffer, int offset, int size) {
  // Frames still in the buffer after Close are dropped undecoded.
  if (!running_.load()) return;
  platform::Bytes body = pack_->Decode(buffer, offset, size, decryptor_, recvIdx_);
  recvIdx_ = (recvIdx_ + 1) % kSequenceCount;
  if (auto handler = Handler()) handler->Handle(std::move(body));
}

}  // namespace HRX
