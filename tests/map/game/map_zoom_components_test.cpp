// The components that follow the camera on the sample world: ground tiling by camera height on zoom changes, and a
// material swapped at a level of detail, each hearing only the map that existed when it subscribed.
#include "map/game/map_zoom_components.h"

#include <gtest/gtest.h>

#include "map_mgr_fixture.h"
#include "platform/assets/asset_codec.h"
#include "platform/core/binary_io.h"
#include "platform/render/shader.h"

namespace HRX::Map {

// Stands for the engine layer's viewport update, which reports the level changes.
struct MapLayerLODAccess {
  static void Change(MapLayerLOD& layer, int lod, float height) { layer.OnLODChanged(lod, height); }
};

namespace {

class MapZoomComponentsTest : public MapMgrTest {
 protected:
  platform::MeshRenderer& MakeRenderer(const char* name) {
    platform::SceneObject& object = platform::SceneObject::Create(name);
    platform::SceneObject& child = platform::SceneObject::Create("Body", &object.Transform());
    auto* renderer = &child.AddComponent<platform::MeshRenderer>();
    renderer->material = &platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), name);
    return *renderer;
  }
  static TextureTilingConfig& Tiling() {
    auto& tiling = platform::AssetStore::Make<TextureTilingConfig>("tiling.asset");
    tiling.curveKeys = {{1000, 2}, {0, 10}};  // written out of order, as content may
    return tiling;
  }
  static void ChangeLOD(int lod) { MapLayerLODAccess::Change(*MapMgr::GetMapLayer<MapLayerLOD>("LayerLOD"), lod, 100); }
};

TEST_F(MapZoomComponentsTest, GroundTilingFollowsTheCameraHeightOfEachZoom) {
  Map& map = StartSampleWorld();
  platform::MeshRenderer& renderer = MakeRenderer("Ground");
  auto* ground = &renderer.Owner().Transform().Parent()->Owner().AddComponent<MapGroundLOD>();
  ground->textureTiling = &Tiling();
  EXPECT_EQ(ground->mRenderer.Get(), &renderer) << "found below the object";

  const float zoom = map.CalculateCameraZoom(250);
  MapMgr::SetZoom(zoom);
  const float height = map.CalculateCameraHeightFromZoom(zoom);
  EXPECT_NEAR(renderer.material->GetFloat("_Tiling"), 10 - 8 * height / 1000, 1e-4f);

  ground->SetEnabled(false);
  MapMgr::SetZoom(map.CalculateCameraZoom(600));
  EXPECT_NEAR(renderer.material->GetFloat("_Tiling"), 10 - 8 * height / 1000, 1e-4f) << "no longer subscribed";
}

TEST_F(MapZoomComponentsTest, GroundTilingEnabledBeforeTheMapHearsItOnlyAfterAnotherEnable) {
  platform::MeshRenderer& renderer = MakeRenderer("Ground");
  auto* ground = &renderer.Owner().AddComponent<MapGroundLOD>();
  ground->textureTiling = &Tiling();
  Map& map = StartSampleWorld();
  MapMgr::SetZoom(map.CalculateCameraZoom(500));
  EXPECT_FALSE(renderer.material->HasProperty("_Tiling"));
  ground->SetEnabled(false);
  ground->SetEnabled(true);
  MapMgr::SetZoom(map.CalculateCameraZoom(400));
  EXPECT_TRUE(renderer.material->HasProperty("_Tiling"));
}

TEST_F(MapZoomComponentsTest, TheMaterialSwapsAtTheTargetLevelAndBack) {
  StartSampleWorld();
  platform::MeshRenderer& renderer = MakeRenderer("Keep");
  platform::Material* old = renderer.material.Get();
  platform::Material& night = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "far");
  auto* swap = &renderer.Owner().AddComponent<ChangeMaterialInLOD>();
  swap->targetLOD = 2;
  swap->targetRenderer = &renderer;
  swap->newMaterial = &night;
  StepFrame();  // its first frame subscribes
  EXPECT_EQ(swap->oldMaterial(), old);
  const std::pair<int, platform::Material*> steps[] = {{1, old}, {2, &night}, {3, &night}, {1, old}};
  for (const auto& [lod, expected] : steps) {
    ChangeLOD(lod);
    EXPECT_EQ(renderer.material.Get(), expected) << "level " << lod;
  }
  platform::SceneObject::Destroy(&renderer.Owner());
  StepFrame();
  ChangeLOD(2);  // the destroyed component no longer listens
}

TEST_F(MapZoomComponentsTest, AMaterialSwapWhoseFirstFrameCameBeforeTheMapNeverHearsAChange) {
  platform::MeshRenderer& renderer = MakeRenderer("Early");
  platform::Material* old = renderer.material.Get();
  auto* swap = &renderer.Owner().AddComponent<ChangeMaterialInLOD>();
  swap->targetLOD = 1;
  swap->targetRenderer = &renderer;
  swap->newMaterial = &platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), "far");
  StepFrame();
  StartSampleWorld();
  ChangeLOD(3);
  EXPECT_EQ(renderer.material.Get(), old);
}

TEST_F(MapZoomComponentsTest, TilingCurvesTravelAsKeyCountAndKeys) {
  // Two keys, (30, 12) and (800, 2), as little-endian int32 and float32, written out by hand.
  const platform::Bytes bytes{2, 0, 0, 0, 0, 0, 0xF0, 0x41, 0, 0, 0x40, 0x41, 0, 0, 0x48, 0x44, 0, 0, 0, 0x40};
  auto& curve = dynamic_cast<TextureTilingConfig&>(
      platform::DecodeAsset("HRX::Map::TextureTilingConfig", bytes, "tiling.asset", {}));
  EXPECT_EQ(curve.curveKeys, (std::vector<platform::Vector2>{{30, 12}, {800, 2}}));
  EXPECT_FLOAT_EQ(curve.GetValue(415), 7);
  platform::BinaryWriter writer;
  platform::EncodeAsset(curve, writer);
  EXPECT_EQ(writer.Data(), bytes);
  const platform::Bytes tooMany{0xFF, 0xFF, 0, 0, 0, 0, 0xF0, 0x41};
  EXPECT_THROW(platform::DecodeAsset("HRX::Map::TextureTilingConfig", tooMany, "bad.asset", {}), platform::FormatError);
  // (30, 12) and a key whose time is not a number: the value stays one of the keys' and nothing is read past them.
  const platform::Bytes notANumber{2, 0, 0, 0, 0, 0, 0xF0, 0x41, 0, 0, 0x40, 0x41, 0, 0, 0xC0, 0x7F, 0, 0, 0, 0x40};
  auto& odd = dynamic_cast<TextureTilingConfig&>(
      platform::DecodeAsset("HRX::Map::TextureTilingConfig", notANumber, "odd.asset", {}));
  for (const float time : {0.0f, 100.0f, 1000.0f}) EXPECT_TRUE(odd.GetValue(time) == 12 || odd.GetValue(time) == 2);
}

}  // namespace
}  // namespace HRX::Map
