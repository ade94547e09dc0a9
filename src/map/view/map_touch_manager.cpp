/*
 * Forwards touch queries to the one source held in run-local state, which is borrowed, so whoever
 * installs it must keep it alive or set null first.
 */
#include "map/view/map_touch_manager.h"

#include "platform/core/run_local.h"

namespace HRX::Map {

namespace {
struct TouchState {
  IMapTouchManager* mTouchManagerImpl = nullptr;
};
platform::RunLocal<TouchState> gTouch;
}  // namespace

void MapTouchManager::SetTouchManagerImpl(IMapTouchManager* impl) { gTouch->mTouchManagerImpl = impl; }

// A state that does not exist yet reads as no source.
IMapTouchManager* MapTouchManager::touchManagerImpl() { return gTouch.Exists() ? gTouch->mTouchManagerImpl : nullptr; }

std::int32_t MapTouchManager::touchCount() {
  return gTouch->mTouchManagerImpl ? gTouch->mTouchManagerImpl->touchCount() : 0;
}

IMapTouch* MapTouchManager::GetTouch(std::int32_t index) {
  return gTouch->mTouchManagerImpl ? gTouch->mTouchManagerImpl->GetTouch(index) : nullptr;
}

}  // namespace HRX::Map
