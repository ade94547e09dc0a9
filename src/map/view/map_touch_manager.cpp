#include "map/view/map_touch_manager.h"

#include "platform/core/run_local.h"

namespace HRX::Map {

namespace {
struct TouchState {
  IMapTouchManager* impl = nullptr;
};
platform::RunLocal<TouchState> gTouch;
}  // namespace

void MapTouchManager::SetTouchManagerImpl(IMapTouchManager* impl) { gTouch->impl = impl; }

IMapTouchManager* MapTouchManager::touchManagerImpl() { return gTouch.Exists() ? gTouch->impl : nullptr; }

std::int32_t MapTouchManager::touchCount() { return gTouch->impl ? gTouch->impl->touchCount() : 0; }

IMapTouch* MapTouchManager::GetTouch(std::int32_t index) {
  return gTouch->impl ? gTouch->impl->GetTouch(index) : nullptr;
}

}  // namespace HRX::Map
