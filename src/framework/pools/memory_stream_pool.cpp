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
  auto made = std::make_unique<PooledMemoryStream>();
  PooledMemoryStream* ms = made.get();
  std::lock_guard lock(s.s_LockHelper);
  s.made.push_back(std::move(made));
  return ms;
}

void MemoryStreamPool::Release(PooledMemoryStream* ms) {
  if (!ms) return;
  StreamPoolState& s = *g_streams;
  std::lock_guard lock(s.s_LockHelper);
  if (ms->IsIdle) return;
  ms->SetPosition(0);
  ms->SetLength(0);
  ms->IsIdle = true;
  s.poolQueue.push_back(ms);
}

}  // namespace HRX
