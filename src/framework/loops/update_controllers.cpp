#include "framework/loops/update_controllers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/lifetime.h"
#include "platform/scene/frame_loop.h"

namespace HRX {
namespace {

float GameClockNow() { return static_cast<float>(platform::Time::SinceStart()); }

}  // namespace

MapLodHandlerRef::MapLodHandlerRef(IMapLodChangeHandler* handler) : handler_(handler) {
  if (const auto* life = dynamic_cast<const platform::Lifetime*>(handler)) {
    life_ = life->LifeToken();
    tracked_ = true;
  }
}

void MapLodHandlerRef::Call(int lod, float height) const {
  if (!handler_ || (tracked_ && life_.expired())) return;
  handler_->OnLodChange(lod, height);
}

void LoopNodeInterval::SetValue(const void* newListener, platform::Delegate<void(float)> newAction, bool isUsing) {
  Action = std::move(newAction);
  IsUsing = isUsing;
  Listener = newListener;
  LastUpdateTime = GameClockNow();
}

void IntervalUpdateController::InvokeAction(LoopNodeInterval& node) {
  // The callback may grow the array, so the record is found again by its slot afterwards.
  const auto slot = static_cast<std::size_t>(&node - m_Queue.data());
  const float now = GameClockNow();
  node.Action(now - node.LastUpdateTime);
  m_Queue[slot].LastUpdateTime = now;
}

void IntervalUpdateController::PerformSlot() {
  DoPerform(*this, m_SplitPerformIndex);
  ++m_SplitPerformIndex;
}

void IntervalUpdateController::Perform() {
  if (IntervalTime <= 0 || m_UpperBound == 0) return;
  const int n = m_UpperBound;
  if (m_SplitPerformIndex >= n) m_SplitPerformIndex = 0;
  const float acc = std::min(IntervalTime, m_PerformDeltaTime + DeltaTime);
  m_PerformDeltaTime = acc;
  const int k = static_cast<int>(std::floor(std::max(acc / IntervalTime, 0.0f) * static_cast<float>(n)));
  if (k < 1) return;
  m_PerformDeltaTime = acc - IntervalTime * static_cast<float>(k) / static_cast<float>(n);
  const int end = m_SplitPerformIndex + k;
  if (end < n) {
    PassScope pass(*this);
    while (m_SplitPerformIndex < end) PerformSlot();
    return;
  }
  // The lap completes; listeners registered during it are reached in it.
  {
    PassScope pass(*this);
    while (m_SplitPerformIndex < m_UpperBound) PerformSlot();
  }
  int rest = end % m_UpperBound;
  m_SplitPerformIndex = 0;
  // Between the two halves no callback is running, so the list may be compacted here.
  if (m_NeedResync) {
    Resync();
    rest = m_UpperBound > 0 ? rest % m_UpperBound : 0;
  }
  PassScope pass(*this);
  while (m_SplitPerformIndex < rest) PerformSlot();
}

}  // namespace HRX
