/*
 * On each developer GUI pass, locks the weakly held ground data and draws its level numbers, with
 * the draw hook in place between OnEnable and OnDisable.
 */
#include "map/layers/ground/blend_terrain_debug.h"

#include "map/core/runtime/map.h"
#include "platform/core/text_format.h"
#include "platform/ui/debug_gui.h"

namespace HRX::Map {

HRX_REGISTER(RenderTextureBlendTerrainLayerDataDebug);

void RenderTextureBlendTerrainLayerDataDebug::Describe(platform::Type<RenderTextureBlendTerrainLayerDataDebug>& type) {
  type.Field("showGizmo", &RenderTextureBlendTerrainLayerDataDebug::showGizmo);
}

void RenderTextureBlendTerrainLayerDataDebug::set_layerData(RenderTextureBlendTerrainLayerData* data) {
  // The weak pointer is empty unless a shared pointer already owns the data, so the data must be
  // shared before it is set here.
  mLayerData = data ? data->weak_from_this() : std::weak_ptr<BaseObject>();
}

void RenderTextureBlendTerrainLayerDataDebug::OnEnable() {
  platform::DebugGui::OnDraw().Add(platform::Bind(this, &RenderTextureBlendTerrainLayerDataDebug::OnGUI));
}

void RenderTextureBlendTerrainLayerDataDebug::OnDisable() {
  platform::DebugGui::OnDraw().Remove(platform::Bind(this, &RenderTextureBlendTerrainLayerDataDebug::OnGUI));
}

void RenderTextureBlendTerrainLayerDataDebug::OnGUI() {
  // Cleared first, so a pass that returns early leaves no stale text.
  mLastLabel.clear();
  const std::shared_ptr<BaseObject> data = mLayerData.lock();
  // Another owner may keep destroyed data alive, hence the flag test after the lock.
  if (!Map::currentMap() || !data || data->HasObjectFlag(kObjectDestroyed)) return;
  const auto& ground = static_cast<const RenderTextureBlendTerrainLayerData&>(*data);
  mLastLabel = platform::Format("current lod: {0}, last lod: {1}", ground.currentLOD(), ground.lastLOD());
  platform::DebugGui::Label(mLastLabel, platform::GuiStyle{});
}

}  // namespace HRX::Map
