/*
 * Hands out shared wait objects from a map keyed by hundredths of a second, with a list of the
 * same keys ordering them by use. Each request, hit or miss, moves its key to the front, so the
 * back is the one to evict.
 */
#include "framework/scene_utils/wait_for_seconds_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/core/run_local.h"

namespace HRX {
namespace {

struct WaitCacheState {
  std::list<int> cacheQueue;
  std::unordered_map<int, std::shared_ptr<const platform::WaitForSeconds>> cache;

  WaitCacheState() { cache.reserve(WaitForSecondsCache::cacheSize); }
};
platform::RunLocal<WaitCacheState> g_waits;

// Hundredths of a second, truncated toward zero; what no int can hold gives the smallest int.
int KeyOf(float seconds) {
  const float scaled = seconds * float(WaitForSecondsCache::fractionalPartMultiplicand);
  // The bounds are plus and minus 2^31, which a float holds exactly; converting a value outside
  // them to int is undefined behaviour.
  if (!std::isfinite(scaled) || scaled >= 2147483648.0f || scaled < -2147483648.0f) {
    return std::numeric_limits<int>::min();
  }
  return int(scaled);
}

}  // namespace

std::shared_ptr<const platform::WaitForSeconds> WaitForSecondsCache::Wait(float waitingTime) {
  WaitCacheState& s = *g_waits;
  const int key = KeyOf(waitingTime);
  auto it = s.cache.find(key);
  if (it == s.cache.end()) {
    // Making room before the insert keeps the map at cacheSize entries or fewer. A routine still
    // holding an evicted wait keeps it alive through its shared_ptr.
    if (s.cache.size() >= std::size_t(cacheSize) && !s.cacheQueue.empty()) {
      s.cache.erase(s.cacheQueue.back());
      s.cacheQueue.pop_back();
    }
    it = s.cache.emplace(key, std::make_shared<const platform::WaitForSeconds>(waitingTime)).first;
  }
  MoveToTop(key, s.cacheQueue);
  return it->second;
}

void WaitForSecondsCache::MoveToTop(int key, std::list<int>& queue) {
  const auto at = std::find(queue.begin(), queue.end(), key);
  if (at == queue.end()) {
    queue.push_front(key);
  } else {
    // Relinks the existing node, so no key is listed twice.
    queue.splice(queue.begin(), queue, at);
  }
}

const std::list<int>& WaitForSecondsCache::Keys() { return g_waits->cacheQueue; }

}  // namespace HRX
