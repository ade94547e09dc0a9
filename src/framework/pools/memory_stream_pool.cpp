/*
 * Lends out byte streams through a first-in, first-out queue, with one lock around the queue and
 * the idle flags. Get marks a queued stream busy and Release marks it idle again, so a second
 * Release before the next Get finds it idle and changes nothing.
 */
#include "framework/pools/memory_stream_pool.h"

#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct StreamPoolState {
  std::mutex s_LockHelper;
  std::deque<PooledMemoryStream*> poolQueue;
  std::vector<std::unique_ptr<PooledMemoryStream>> made;
};

platform::RunLocal<StreamPoolState> g_streams;

}  // namespace

PooledMemoryStream* MemoryStreamPool::Get() {
  StreamPoolState& s = *g_streams;
  {
    std::lock_guard lock(s.s_LockHelper);
    if (!s.poolQueue.empty()) {
      PooledMemoryStream* ms = s.poolQueue.front();
      s.poolQueue.pop_front();
      ms->IsIdle = false;
      return ms;
    }
  }
  // Allocated before the lock is taken, so other threads need not wait for it.
  auto made = std::make_unique<PooledMemoryStream>();
  PooledMemoryStream* ms = made.get();
  ms->madeByPool = true;
  std::lock_guard lock(s.s_LockHelper);
  s.made.push_back(std::move(made));
  return ms;
}

void MemoryStreamPool::Release(PooledMemoryStream* ms) {
  if (!ms) return;
  StreamPoolState& s = *g_streams;
  std::lock_guard lock(s.s_LockHelper);
  // A stream made elsewhere would be handed out by a later Get while its owner may free it.
  if (ms->IsIdle || !ms->madeByPool) return;
  ms->SetPosition(0);
  ms->SetLength(0);
  ms->IsIdle = true;
  s.poolQueue.push_back(ms);
}

}  // namespace HRX
