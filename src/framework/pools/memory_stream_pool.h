// A thread-safe pool of in-memory byte streams for the game logic. A stream from the pool starts empty at position
// 0 and keeps the capacity it grew to; closing or disposing it leaves it open, so code that closes its streams out
// of habit does not break the reuse. The pool owns every stream it made, for the run. Any thread.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/memory_stream.h"

namespace HRX {

class MemoryStreamPool;

class PooledMemoryStream final : public platform::MemoryStream {
 public:
  // Does nothing: the stream belongs to the pool.
  void Close() override {}

 private:
  friend class MemoryStreamPool;
  bool IsIdle = false;      // waiting in the pool; guarded by the pool's lock
  bool madeByPool = false;  // only the pool's own streams are taken back
};

class MemoryStreamPool {
 public:
  // The oldest idle stream, or a new one.
  static PooledMemoryStream* Get();
  // Empties the stream and queues it; a stream already idle, one the pool did not make, or null, is ignored.
  static void Release(PooledMemoryStream* ms);
};

}  // namespace HRX
