/*
 * Places march lines, an event area, lighting and night decorations round the middle of the map,
 * then advances them frame by frame. Nothing happens until the first late frame that finds a
 * current map; that frame runs the setup once, and each frame with a map then moves the clock and
 * the march lines on. The button's handler finds the component through g_marches, which the setup
 * fills and OnDestroy empties. Switching to night needs the updater that StartLighting makes, so
 * until then a press changes nothing. marches_ and marchSeconds_ grow together and share their
 * indices.
 */
#include "sample/logic/map_marches.h"

#include <cmath>
#include <string>

#include "framework/resources/resource_mgr.h"
#include "framework/utils/hierarchy.h"
#include "map/core/runtime/map.h"
#include "map/core/runtime/map_view.h"
#include "map/game/chronicle_event_area_mgr.h"
#include "map/game/lighting.h"
#include "map/game/map_mgr.h"
#include "platform/core/console.h"
#include "platform/core/run_local.h"
#include "platform/render/camera.h"
#include "platform/render/shader.h"
#include "platform/scene/application.h"
#include "platform/scene/frame_loop.h"
#include "toolkit/touch/event_trigger_listener.h"

namespace Game {
namespace {

// The component the button's handler talks to. It is empty before SetUp and after OnDestroy, and
// the handler checks for that.
platform::RunLocal<platform::Handle<MapMarches>> g_marches;

constexpr float kLineWidth = 7;
constexpr float kLineHeight = 1.2f;  // above the ground, under the units
constexpr float kSpeedV = 0.8f;      // chevrons a second along the route

// The day is the map root's own light; the night a dim blue moonlight.
constexpr platform::Color kDayAmbient{0.35f, 0.37f, 0.42f, 1};
constexpr platform::Color kDayLight{1, 1, 1, 1};
constexpr float kDayIntensity = 0.95f;
constexpr platform::Color kNightAmbient{0.10f, 0.12f, 0.24f, 1};
constexpr platform::Color kNightLight{0.55f, 0.62f, 0.95f, 1};
constexpr float kNightIntensity = 0.45f;

// An offset on the ground plane; the height stays that of the start point.
platform::Vector3 At(const platform::Vector3& start, float x, float z) { return start + platform::Vector3{x, 0, z}; }

}  // namespace

HRX_REGISTER(MapMarches);

// Static, so the button can be attached before the map is set up. When the content has no button,
// or it fails to load, the HUD simply goes without one.
void MapMarches::AttachButton(platform::Transform& hud) {
  const std::string path(kButtonPath);
  platform::SceneObject* button = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!button) return;
  button->Transform().SetParent(&hud, false);
  // The handler captures nothing and looks the component up at each press, so it holds no pointer
  // that could outlive the component.
  HRX::EventTriggerListener::Get(*button).onClick().Add(
      [](platform::SceneObject* object, platform::PointerEventData& data) {
        if (MapMarches* marches = g_marches->Get()) marches->OnButton(object, data);
      });
}

void MapMarches::OnButton(platform::SceneObject*, platform::PointerEventData&) { ToggleNight(); }

void MapMarches::OnLateFrame() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  if (!map) return;
  // The flag is set before the work, so a setup that fails is not tried again on every frame.
  if (!setUp_) {
    setUp_ = true;
    // The start point is the map's middle: with an origin at x = 0 and a width of 1000, x is 500.
    SetUp(map->origin() + platform::Vector3{map->mapWidth() / 2, 0, map->mapHeight() / 2});
    // A launch link's "map_night=1" starts the map at night: a way to look at it from the command line.
    if (platform::Application::AbsoluteURL().find("map_night=1") != std::string::npos) ToggleNight();
  }
  const float dt = platform::Time::Delta();
  seconds_ += dt;
  platform::Shader::SetGlobalFloat("_Time", seconds_);
  // Each troop marches its route in its own time, then sets out again.
  for (std::size_t i = 0; i < marches_.size(); ++i) {
    marchSeconds_[i] += dt;
    // One round lasts 24 seconds: 20 of marching, then 4 at the goal. At 6 s the share is 0.3; at
    // 22 s it is 1.1, which the next line caps at 1; at 25 s the round has begun again and it is
    // 0.05.
    const float share = std::fmod(marchSeconds_[i], 24.0f) / 20.0f;
    marches_[i]->SetMarchedPercent(std::min(share, 1.0f));
  }
}

void MapMarches::SetUp(const platform::Vector3& start) {
  *g_marches = this;
  // The four steps share one try block, so an exception in one is logged and skips those after it.
  // If the event area throws, for instance, there is no updater and ToggleNight returns at once.
  try {
    PlaceMarches(start);
    PlaceEventArea(start);
    StartLighting();
    PlaceDecorations(start);
  } catch (const std::exception& e) {
    platform::Console::Error(std::string("Map marches: ") + e.what());
  }
}

void MapMarches::PlaceMarches(const platform::Vector3& start) {
  const std::string path(kMarchTemplate);
  platform::Material* material = HRX::ResourceMgr::LoadMaterial(std::string(kMarchMaterial));
  // Without the template or the material the list stays empty and the frame loop has no lines to
  // move.
  if (!HRX::ResourceMgr::Exists(path) || !material) {
    platform::Console::Warning("Map marches: the content has no march line");
    return;
  }
  // Within the ground the fog leaves open round the start, clear of the city, the resource spot, the troops and the
  // event area.
  const Route routes[] = {
      {{At(start, 12, -14), At(start, 40, -26), At(start, 68, -8), At(start, 86, 28)},
       platform::Color::FromBytes(70, 150, 255)},
      {{At(start, -92, 72), At(start, -62, 40), At(start, -20, 22)}, platform::Color::FromBytes(235, 72, 60)},
      {{At(start, 20, 100), At(start, 56, 90), At(start, 92, 56)}, platform::Color::FromBytes(90, 205, 110)},
  };
  std::int64_t id = 1;
  for (const Route& route : routes) {
    std::vector<platform::Vector3> points = route.points;
    // The height is set, not added, so a line lies at kLineHeight whatever the height of the start
    // point.
    for (platform::Vector3& p : points) p.y = kLineHeight;
    marches_.push_back(std::make_unique<HRX::Map::MarchLine>(id++, path, material, route.color, std::move(points), 0,
                                                             kSpeedV, kLineWidth));
    // The size is read after the push, so the three lines begin at 6, 12 and 18 seconds, which is
    // 0.3, 0.6 and 0.9 of their routes, and do not move in step.
    marchSeconds_.push_back(static_cast<float>(marches_.size()) * 6);
  }
}

void MapMarches::PlaceEventArea(const platform::Vector3& start) {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  const std::string path(kEventAreaTemplate);
  platform::SceneObject* root = HRX::ResourceMgr::Exists(path) ? HRX::ResourceMgr::LoadGameObject(path) : nullptr;
  if (!root || !map->view() || !map->view()->root()) return;
  root->Transform().SetParent(&map->view()->root()->Transform(), false);
  ChronicleEventAreaMgr::SetEventAreaRoot(&root->Transform());
  // The two points are opposite corners, which makes an area of 50 by 40.
  ChronicleEventAreaMgr::SetEventArea(At(start, -5, 38), At(start, 45, 78), true);
}

void MapMarches::StartLighting() {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  platform::SceneObject* mapRoot = HRX::Map::MapMgr::MapRoot();
  // The sun is found by its object name under the map root. Without one the light stays null, and
  // ToggleNight then takes no source colour or intensity from it.
  platform::SceneObject* sun = mapRoot ? HRX::Hierarchy::FindObjInChild(mapRoot, "MapSun") : nullptr;
  platform::SceneObject& lighting = platform::SceneObject::Create("Lighting", &map->view()->root()->Transform());
  lighting.AddComponent<HRX::Light::LightingSetting>();
  auto& updater = lighting.AddComponent<HRX::Light::LightingUpdater>();
  updater.m_DirectionLight = sun ? sun->GetComponent<platform::Light>() : nullptr;
  updater.m_TimeInterval = kTransitionSeconds;
  // The updater belongs to the Lighting object under the map view's root; this is only a handle to
  // it, which ToggleNight checks before use.
  updater_ = &updater;
}

void MapMarches::PlaceDecorations(const platform::Vector3& start) {
  HRX::Map::Map* map = HRX::Map::Map::currentMap();
  platform::Transform& parent = map->view()->root()->Transform();
  struct Placed {
    const char* path;
    float x, z, turn;
  };
  const Placed placed[] = {
      {"night/cottage.prefab", 18, -82, 20},    {"night/cottage.prefab", 46, -88, -10},
      {"night/cottage.prefab", 74, -66, 35},    {"night/lamp_post.prefab", 8, -68, 0},
      {"night/lamp_post.prefab", 60, -72, 180}, {"night/lamp_post.prefab", 84, -48, 90},
  };
  for (const Placed& p : placed) {
    // Each decoration stands alone: a missing prefab is left out and the others are still placed.
    if (!HRX::ResourceMgr::Exists(p.path)) continue;
    platform::SceneObject* object = HRX::ResourceMgr::LoadGameObject(p.path);
    if (!object) continue;
    object->Transform().SetParent(&parent, false);
    object->Transform().SetPosition(At(start, p.x, p.z));
    object->Transform().SetLocalEulerAngles({0, p.turn, 0});
  }
}

void MapMarches::ToggleNight() {
  HRX::Light::LightingUpdater* updater = updater_.Get();
  if (!updater) return;
  night_ = !night_;
  // The blend starts from the light as it is now, not from the other preset, so a press in the
  // middle of a blend carries on from the present colours without a jump.
  updater->m_SourceAmbientColor = platform::RenderSettings::AmbientLight();
  if (const platform::Light* sun = updater->m_DirectionLight.Get()) {
    updater->m_SourceDirectionColor = sun->color;
    updater->m_SourceDirectionIntensity = sun->intensity;
  }
  updater->m_TargetAmbientColor = night_ ? kNightAmbient : kDayAmbient;
  updater->m_TargetDirectionColor = night_ ? kNightLight : kDayLight;
  updater->m_TargetDirectionIntensity = night_ ? kNightIntensity : kDayIntensity;
  // The elapsed time goes back to zero before updating is switched on, so each press gets a full
  // transition.
  updater->m_TimeDelta = 0;
  updater->SetIsLightUpdating(true);
  HRX::Light::LightingMgr& lights = HRX::Light::LightingMgr::GetInstance();
  lights.SetIsNight(night_);
  // The decorations are switched at the press itself, while the light takes kTransitionSeconds to
  // follow. Handles whose object has gone are passed over.
  for (const auto& decoration : lights.nightObjects()) {
    if (HRX::Light::NightObject* object = decoration.Get()) object->EnableLight(night_);
  }
}

void MapMarches::OnDestroy() {
  // Cleared only if it still points here, so a component that goes late does not unhook one that
  // was set up after it.
  if (g_marches->Get() == this) *g_marches = nullptr;
  for (auto& march : marches_) march->Destroy();
  marches_.clear();
}

}  // namespace Game
