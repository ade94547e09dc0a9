/*
 * Keeps returned receive buffers on one mutex-guarded stack and hands out the latest first,
 * allocating only when the stack is empty. Alloc and Free wrap Pop and Push, so a record owns its
 * buffer between the two calls.
 */
#include "transport/codec/buffer_manager.h"

#include <mutex>
#include <vector>

#include "platform/core/no_destroy.h"
#include "transport/tcp/receive_record.h"

namespace HRX {
namespace {

struct Pool {
  std::mutex lock;
  std::vector<platform::Bytes> stack;
};

Pool& ThePool() {
  // Process-wide and never destroyed: a receive thread may still hand back its buffer while the process exits.
  static platform::NoDestroy<Pool> pool;
  return pool.Get();
}

}  // namespace

platform::Bytes BufferManager::Pop() {
  Pool& pool = ThePool();
  {
    std::lock_guard guard(pool.lock);
    if (!pool.stack.empty()) {
      // The buffer still holds the bytes of its last use.
      platform::Bytes buffer = std::move(pool.stack.back());
      pool.stack.pop_back();
      return buffer;
    }
  }
  // Runs after the lock is released, so other threads do not wait for the allocation.
  return platform::Bytes(kBufferSize);
}

void BufferManager::Push(platform::Bytes buffer) {
  if (buffer.size() != kBufferSize) return;
  Pool& pool = ThePool();
  std::lock_guard guard(pool.lock);
  pool.stack.push_back(std::move(buffer));
}

void BufferManager::Alloc(ReceiveRecord& args) {
  args.buffer = Pop();
  args.offset = 0;
  args.count = static_cast<int>(args.buffer.size());
}

void BufferManager::Free(ReceiveRecord& args) {
  Push(std::move(args.buffer));
  args.buffer = {};
  args.offset = 0;
  args.count = 0;
}

std::size_t BufferManager::PooledCount() {
  Pool& pool = ThePool();
  std::lock_guard guard(pool.lock);
  return pool.stack.size();
}

}  // namespace HRX
