// The process-wide pool of 4096-byte receive buffers, so that receive loops do not allocate one per connection.
// Buffers of any other size (grown windows, handshake bodies) are never pooled. Any thread; one lock.
#pragma once

#include <cstddef>

#include "platform/core/binary_io.h"

namespace HRX {

struct ReceiveRecord;

class BufferManager {
 public:
  static constexpr std::size_t kBufferSize = 4096;

  // A pooled buffer, or a new one of kBufferSize bytes.
  static platform::Bytes Pop();
  // Gives a buffer back; one that is not exactly kBufferSize bytes long is dropped instead.
  static void Push(platform::Bytes buffer);
  // Attaches a popped buffer to a receive record, its window covering all of it.
  static void Alloc(ReceiveRecord& args);
  // Pushes the record's buffer and detaches it.
  static void Free(ReceiveRecord& args);

  static std::size_t PooledCount();
};

}  // namespace HRX
