#include "map/game/chronicle_event_area_mgr.h"

#include "framework/utils/hierarchy.h"
#include "map/game/map_mgr.h"
#include "map/game/territory/map_layer_territory.h"
#include "platform/core/numbers.h"
#include "platform/core/run_local.h"

namespace {

constexpr const char* kRootName = "LayerEventArea";
constexpr const char* kPlaneName = "Area";
constexpr float kThousandthsPerScale = 10000;  // a plane of scale s is s x 10 units, s x 10000 thousandths

struct EventAreaState {
  platform::Handle<platform::Transform> mEventAreaRoot;
  platform::Handle<platform::Transform> EventAreaRootPlane;
};
platform::RunLocal<EventAreaState> g_eventArea;

}  // namespace

platform::Transform* ChronicleEventAreaMgr::EventAreaRoot() {
  EventAreaState& s = *g_eventArea;
  if (!s.mEventAreaRoot) s.mEventAreaRoot = &platform::SceneObject::Create(kRootName).Transform();
  if (!s.EventAreaRootPlane) {
    platform::SceneObject* plane = HRX::Hierarchy::FindObjInChild(&s.mEventAreaRoot->Owner(), kPlaneName);
    if (plane) {
      plane->Transform().SetParent(s.mEventAreaRoot.Get(), true);
      s.EventAreaRootPlane = &plane->Transform();
    }
  }
  platform::Transform* plane = s.EventAreaRootPlane.Get();
  if (plane) plane->Owner().SetActive(false);
  return plane;
}

void ChronicleEventAreaMgr::SetEventAreaRoot(platform::Transform* root) { g_eventArea->mEventAreaRoot = root; }

platform::Transform* ChronicleEventAreaMgr::EventAreaRootPlane() { return g_eventArea->EventAreaRootPlane.Get(); }

void ChronicleEventAreaMgr::SetEventArea(const platform::Vector3& pos1, const platform::Vector3& pos2, bool visible) {
  const platform::Vector3 c = pos1 + (pos2 - pos1) * 0.5f;
  const float sx = (pos2.x - pos1.x) / kPlaneSize;
  const float sz = (pos2.z - pos1.z) / kPlaneSize;
  // The game logic's positions arrive unchecked: out of range or not a number, they saturate instead of overflowing.
  const auto cx = platform::SaturatingCast<std::int32_t>(c.x);
  const auto cz = platform::SaturatingCast<std::int32_t>(c.z);
  auto* territory = HRX::Map::MapMgr::GetMapLayer<HRX::Map::MapLayerTerritory>("LayerTerritory");
  platform::Transform* plane = EventAreaRoot();
  if (!visible) {
    // The event group's own rectangle: the owner of the centre cell may be another group, or nobody yet.
    if (territory) territory->RemoveRect(kEventGroupId, cx, cz, false);
    return;  // reading the root has hidden the plane
  }
  if (plane) {
    plane->SetLocalPosition({c.x, 0, c.z});
    plane->SetLocalScale({sx, 1, sz});
    plane->Owner().SetActive(true);
  }
  if (!territory) return;
  const std::int64_t owner = territory->GetTerritoryId(c);
  if (owner >= 1 && owner != kEventGroupId) return;
  territory->SubmitGroup(kEventGroupId, kEventColor, false);
  territory->SubmitRect(kEventGroupId, cx, cz,
                        platform::SaturatingCast<std::int32_t>(static_cast<double>(sx) * kThousandthsPerScale),
                        platform::SaturatingCast<std::int32_t>(static_cast<double>(sz) * kThousandthsPerScale),
                        kEventCreateTime, true, false, kEventRectType);
}
