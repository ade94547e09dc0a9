// The receive thread shared by connections and key-exchange readers: one background thread per served object polls
// its socket every 50 ms, reads into the object's window and hands the bytes over, until the object lets its socket go,
// asks to stop, or the socket closes or fails.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "transport/tcp/receive_record.h"
#include "transport/tcp/socket.h"

namespace HRX {

using SocketPtr = std::shared_ptr<Socket>;

// An object served by a receive thread.
class IIOCP {
 public:
  virtual ~IIOCP() = default;
  // The socket to read; null once the object is closed (the thread then ends).
  virtual SocketPtr Socket() = 0;
  // Sets the record's first receive window.
  virtual void IOCPInitialize(ReceiveRecord& args) = 0;
  // `len` new bytes stand in the window; true to keep reading, false to end the thread.
  virtual bool IOCPReceived(int len, ReceiveRecord& args) = 0;
  // The peer closed or the socket failed.
  virtual void IOCPClose() = 0;
};

class IOCPConn {
 public:
  // How long one poll of the socket waits for data.
  static constexpr int kPollMicros = 50000;

  // Starts a background receive thread for `served`, with a pooled record whose owner it becomes.
  static void Start(std::shared_ptr<IIOCP> served);
  // Runs `work` on a background thread of the transport, counted by ActiveThreads like the receive threads.
  static void Run(std::function<void()> work);
  // Shuts a socket down and closes it; nothing for a null socket.
  static void Close(const SocketPtr& socket);

  // Receive threads running now, for owners that wait for their connections to end.
  static int ActiveThreads();
  // Waits on the system's time, at most `timeoutMs`, until no receive thread runs; true when none does.
  static bool WaitForIdle(int timeoutMs);
};

}  // namespace HRX
