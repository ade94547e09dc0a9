#include "sample/logic/paper_map_transition.h"

#include "map/game/map_mgr.h"
#include "map/layers/ground/radial_fading_transition.h"
#include "map/view/camera/map_camera_mgr.h"
#include "map/view/camera/map_cameras.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/render/shader.h"

namespace Game {
namespace {

constexpr float kRisingHeight = 760;   // the whole sample world in view
constexpr float kFallingHeight = 320;  // back among the far ground pieces

void Sheet(const std::string& name, platform::Transform& parent, const platform::Vector3& position,
           const platform::Vector3& scale, platform::Color color) {
  auto& sheet = platform::SceneObject::Create(name, &parent);
  sheet.Transform().SetLocalPosition(position);
  sheet.Transform().SetLocalScale(scale);
  auto& renderer = sheet.AddComponent<platform::MeshRenderer>();
  renderer.mesh = &platform::Mesh::Cube();
  auto& material = platform::Material::Create(*platform::Shader::Find("Unlit/Texture"), name);
  material.SetColor(color);
  renderer.material = &material;
}

// A sheet of paper over the map with a border, a grid of faint lines and the main river and road inked on it.
platform::SceneObject& PaperMap(const HRX::Map::Map& map) {
  const float w = map.mapWidth();
  const float h = map.mapHeight();
  auto& paper = platform::SceneObject::Create("Paper Map");
  // Above the fog of war, which would otherwise veil the paper at the far level.
  paper.Transform().SetPosition(map.origin() + platform::Vector3{w / 2, 90, h / 2});
  platform::Transform& root = paper.Transform();
  Sheet("Paper", root, {0, 0, 0}, {w * 1.4f, 1, h * 1.4f}, platform::Color::FromBytes(233, 216, 174));
  const platform::Color ink = platform::Color::FromBytes(124, 92, 60);
  const platform::Color faint = platform::Color::FromBytes(214, 194, 150);
  for (int i = 1; i < 6; ++i) {
    const float t = -0.5f + static_cast<float>(i) / 6;
    Sheet("Grid", root, {t * w, 0.6f, 0}, {6, 0.2f, h}, faint);
    Sheet("Grid", root, {0, 0.6f, t * h}, {w, 0.2f, 6}, faint);
  }
  Sheet("Border N", root, {0, 0.8f, h / 2}, {w + 24, 0.2f, 24}, ink);
  Sheet("Border S", root, {0, 0.8f, -h / 2}, {w + 24, 0.2f, 24}, ink);
  Sheet("Border E", root, {w / 2, 0.8f, 0}, {24, 0.2f, h + 24}, ink);
  Sheet("Border W", root, {-w / 2, 0.8f, 0}, {24, 0.2f, h + 24}, ink);
  // The river runs across the middle of the sample world from west to east.
  Sheet("River", root, {0, 0.8f, 0.05f * h}, {w, 0.2f, 30}, platform::Color::FromBytes(86, 120, 168));
  paper.SetActive(false);
  return paper;
}

}  // namespace

std::shared_ptr<HRX::Map::IGroundLayerLODSwitchTransitionHandler> InstallPaperMapTransition(HRX::Map::Map& map) {
  HRX::Map::MapCameras* cameras = HRX::Map::MapCameraMgr::MapCamera();
  platform::Camera* camera = cameras ? cameras->firstCamera() : nullptr;
  if (!camera) return nullptr;
  if (!cameras->GetComponent<HRX::Map::RadialFadingTransitionImpl>()) {
    camera->Owner().AddComponent<HRX::Map::RadialFadingTransitionImpl>();
  }
  platform::SceneObject& cover = PaperMap(map);
  auto handler = std::make_shared<HRX::Map::RadialFadingTransition>(cover, kRisingHeight, kFallingHeight, "", false,
                                                                    nullptr, nullptr, nullptr);
  // The handler keeps a copy; the template itself is not needed any more.
  platform::SceneObject::Destroy(&cover);
  HRX::Map::MapMgr::SetGroundLayerLODSwitchTransitionHandler(handler);
  return handler;
}

}  // namespace Game
