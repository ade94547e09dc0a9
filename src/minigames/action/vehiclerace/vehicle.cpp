/*
 * Shows what a runner has collected on its vehicle and makes the vehicle blink. The models lie
 * ready as children of the vehicle, and a map from slot name to the model now shown decides which
 * are active: a pickup switches the old model off and the new one on, a drop empties the slot, and
 * the entrance tweens, colour change and wheel spin act on whatever the slot holds. The blink is a
 * separate component that gives each renderer its own material copies, moves their alpha in fixed
 * steps between starting and ending, and holds the copies until it is destroyed.
 */
#include "minigames/action/vehiclerace/vehicle.h"

#include <algorithm>

#include "minigames/action/vehiclerace/player.h"
#include "minigames/action/vehiclerace/track.h"
#include "platform/render/renderers.h"
#include "platform/scene/frame_loop.h"

namespace mq::VuvozIvarIrezovo {

HRX_REGISTER(VehicleController);
HRX_REGISTER(PlayerFadeOut);

namespace {

constexpr float kPartDrop = 5;  // new parts come from this far off
constexpr float kPartSeconds = 0.5f;
constexpr float kWheelSpread = 0.5f;
constexpr float kWheelSeconds = 1;
constexpr int kBodySortingOrder = 1000;

// Accepts null, so an empty slot or a model that was not found can be passed without a check.
void SetShown(platform::SceneObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// A mesh renderer's materials as a list: its per-submesh list, or its one material.
std::vector<platform::Handle<platform::Material>> MaterialsOf(const platform::MeshRenderer& renderer) {
  if (!renderer.materials.empty()) return renderer.materials;
  if (renderer.material) return {renderer.material};
  return {};
}

// Counterpart of MaterialsOf: a renderer that used only its single material goes on using it,
// unless the list has grown beyond one entry. The first entry is read before the list is moved
// from.
void SetMaterials(platform::MeshRenderer& renderer, std::vector<platform::Handle<platform::Material>> list) {
  if (!renderer.materials.empty() || list.size() > 1) {
    if (!list.empty()) renderer.material = list.front();
    renderer.materials = std::move(list);
  } else if (!list.empty()) {
    renderer.material = list.front();
  }
}

}  // namespace

void VehicleController::OnCreate() {
  partMap_.clear();
  // Every slot gets its key here, still empty. "Wheel" has no slot of its own because the two
  // axles are shown and dropped separately.
  for (std::string_view name : partNames) {
    if (name != "Wheel") partMap_.emplace(std::string(name), platform::Handle<platform::SceneObject>());
  }
  partMap_.emplace("WheelFront", platform::Handle<platform::SceneObject>());
  partMap_.emplace("WheelBack", platform::Handle<platform::SceneObject>());
  if (platform::Transform* arrow = Transform().Find("Arrow")) {
    arrow_ = &arrow->Owner();
    arrow->Owner().SetActive(true);
  }
  rider_ = Transform().Find("Stickman_Citizen");
}

// Null both for a name that has no slot and for a slot with nothing in it.
platform::SceneObject* VehicleController::Shown(std::string_view name) const {
  const auto it = partMap_.find(name);
  return it == partMap_.end() ? nullptr : it->second.Get();
}

// Levels count from 1: level 1 is vehicleNames[0], and a level outside the list gives null.
platform::Transform* VehicleController::SetChild(std::int32_t level) const {
  if (level < 1 || level > static_cast<std::int32_t>(vehicleNames.size())) return nullptr;
  return Transform().Find(vehicleNames[static_cast<std::size_t>(level - 1)]);
}

// Replaces a slot's model with the one of that name in the level's set. If the set is missing, the
// old model stays; if the set exists but lacks the model, the slot ends up empty. The set's own
// object must be active too, or the model under it would not be seen.
platform::SceneObject* VehicleController::ShowFromSet(std::int32_t level, std::string_view name) {
  platform::Transform* set = SetChild(level);
  if (!set) return nullptr;
  set->Owner().SetActive(true);
  auto& shown = partMap_[std::string(name)];
  SetShown(shown.Get(), false);
  platform::Transform* model = set->Find(name);
  shown = model ? &model->Owner() : nullptr;
  SetShown(shown.Get(), true);
  return shown.Get();
}

void VehicleController::OnRenderVehicle(Collectable& pickup, const std::vector<PartRow>& wheels, bool front) {
  // Comes before the row check, so the arrow disappears at the first pickup even when that pickup
  // has no row.
  SetShown(arrow_.Get(), false);
  PartRow row = pickup.StaticItem();
  if (!row) return;
  const CollectableType kind = row->Kind();
  if (kind == CollectableType::Body) {
    OnCollectBody(pickup);
    return;
  }
  if (kind == CollectableType::Wheels) {
    RenderWheel(wheels, front);
    return;
  }
  // Body and wheels have returned by now, so the type names a single slot. Types count from 1, so
  // type 1 reads partNames[0].
  if (row->m_type < 1 || row->m_type > static_cast<std::int32_t>(partNames.size())) return;
  platform::SceneObject* model = ShowFromSet(row->m_lv, partNames[static_cast<std::size_t>(row->m_type - 1)]);
  if (model && kind == CollectableType::Engine) OnEngineEffect(*model);
}

// The first row is the front axle and the second the back one. Both are shown again on each call,
// but only the axle chosen by `front` plays the entrance. With a single row the back slot is left
// as it was.
void VehicleController::RenderWheel(const std::vector<PartRow>& wheels, bool front) {
  if (wheels.empty()) return;
  platform::SceneObject* frontWheel = ShowFromSet(wheels[0]->m_lv, "WheelFront");
  if (front && frontWheel) OnWheelsEffect(*frontWheel);
  if (wheels.size() < 2) return;
  platform::SceneObject* backWheel = ShowFromSet(wheels[1]->m_lv, "WheelBack");
  if (!front && backWheel) OnWheelsEffect(*backWheel);
}

void VehicleController::OnCollectBody(Collectable& pickup) {
  // The new body must be in its slot before the colour is applied, since ChangeBodyColor paints
  // the body shown at that moment.
  AddBodyByName(pickup.PartName());
  if (auto* renderer = pickup.Owner().GetComponentInChildren<platform::MeshRenderer>(true)) {
    // The first material with "car_" in its name supplies the body's colour; the others are
    // ignored.
    for (const auto& material : MaterialsOf(*renderer)) {
      if (material && material->Name().find("car_") != std::string::npos) {
        ChangeBodyColor(material.Get());
        break;
      }
    }
    renderer->sortingOrder = kBodySortingOrder;
  }
  if (platform::SceneObject* body = Shown("Body")) OnBodyEffect(*body);
  if (platform::Transform* rider = rider_.Get()) rider->SetLocalScale(platform::Vector3(kShownRiderScale));
}

// Bodies are looked up by model name under one common parent, not by level. An unknown name hides
// the old body and leaves the slot empty, so the colour and entrance steps that follow do nothing.
void VehicleController::AddBodyByName(const std::string& name) {
  auto& shown = partMap_["Body"];
  SetShown(shown.Get(), false);
  platform::Transform* bodies = Transform().Find("Bodies");
  if (!bodies) {
    shown.Reset();
    return;
  }
  bodies->Owner().SetActive(true);
  platform::Transform* model = bodies->Find(name);
  shown = model ? &model->Owner() : nullptr;
  SetShown(shown.Get(), true);
}

void VehicleController::ChangeBodyColor(platform::Material* material) {
  platform::SceneObject* body = Shown("Body");
  if (!body || !material) return;
  auto* renderer = body->GetComponentInChildren<platform::MeshRenderer>(true);
  if (!renderer) return;
  std::vector<platform::Handle<platform::Material>> list = MaterialsOf(*renderer);
  // Checked before copying, so a body without a colour slot does not leave behind a copy that
  // nothing uses.
  const bool hasSlot = std::any_of(list.begin(), list.end(), [](const auto& entry) {
    return entry && entry->Name().find("Body_Color") != std::string::npos;
  });
  if (!hasSlot) return;
  // The gate's and the pickup's materials are shared with the rest of the level, so the body takes a copy of its own
  // under the slot's name.
  platform::Material& colour = platform::Material::Copy(*material);
  // Keeping the slot's name lets the next gate or pickup find the same entry again.
  colour.SetName("Body_Color");
  for (auto& entry : list) {
    if (entry && entry->Name().find("Body_Color") != std::string::npos) entry = &colour;
  }
  SetMaterials(*renderer, std::move(list));
  // The previous copy is released only after the renderer has received the new one, so the
  // renderer does not point at a released material.
  ReleaseBodyColor();
  bodyColor_ = &colour;
}

void VehicleController::ReleaseBodyColor() {
  if (platform::Material* held = bodyColor_.Get()) platform::AssetStore::Release(held);
  bodyColor_.Reset();
}

void VehicleController::OnDestroy() { ReleaseBodyColor(); }

void VehicleController::OnDropParts(const std::vector<PartRow>& dropped) {
  for (PartRow row : dropped) {
    const CollectableType kind = row->Kind();
    if (kind == CollectableType::Wheels) {
      // Wheel rows don't say which axle they mean, so the back goes first. With both axles shown,
      // two dropped wheel rows hide WheelBack, which empties its slot, and then WheelFront.
      HideParts(Shown("WheelBack") ? "WheelBack" : "WheelFront");
      continue;
    }
    if (row->m_type < 1 || row->m_type > static_cast<std::int32_t>(partNames.size())) continue;
    HideParts(partNames[static_cast<std::size_t>(row->m_type - 1)]);
    if (kind == CollectableType::Body) {
      if (platform::Transform* rider = rider_.Get()) rider->SetLocalScale(platform::Vector3(kBareRiderScale));
    }
  }
}

// The slot is emptied as well as hidden, so Shown returns null and the wheel spin and the wheel
// drop order see the part as gone.
void VehicleController::HideParts(std::string_view name) {
  const auto it = partMap_.find(name);
  if (it == partMap_.end()) return;
  SetShown(it->second.Get(), false);
  it->second.Reset();
}

void VehicleController::OnDelWater() {
  HideParts("Skis");
  HideParts("Propeller");
}

void VehicleController::OnDelSnow() {
  HideParts("Tracks");
  HideParts("Plough");
}

void VehicleController::OnEngineEffect(platform::SceneObject& model) {
  platform::Transform& t = model.Transform();
  const platform::Vector3 home = t.LocalPosition();
  t.SetLocalPosition(home + platform::Vector3(0, 0, kPartDrop));
  platform::Tweens::LocalMove(t, home, kPartSeconds);
}

void VehicleController::OnBodyEffect(platform::SceneObject& model) {
  // The resting place is read from the model's current position, so a drop still under way has to
  // be ended first. A body resting at height 1 starts at 6 and comes down within half a second.
  bodyTween_.Kill(true);
  platform::Transform& t = model.Transform();
  const platform::Vector3 home = t.LocalPosition();
  t.SetLocalPosition(home + platform::Vector3(0, kPartDrop, 0));
  bodyTween_ = platform::Tweens::LocalMove(t, home, kPartSeconds);
}

// The side is told by the renderer's object name: the left wheel starts half a unit towards
// negative x, the right one towards positive x, and both close in. Other renderers start at home
// and so stay in place.
void VehicleController::OnWheelsEffect(platform::SceneObject& model) {
  for (platform::MeshRenderer* renderer : model.GetComponentsInChildren<platform::MeshRenderer>(true)) {
    platform::Transform& t = renderer->Transform();
    const platform::Vector3 home = t.LocalPosition();
    const std::string& name = renderer->Owner().Name();
    if (name == "LeftWheel") t.SetLocalPosition(home - platform::Vector3(kWheelSpread, 0, 0));
    if (name == "RightWheel") t.SetLocalPosition(home + platform::Vector3(kWheelSpread, 0, 0));
    platform::Tweens::LocalMove(t, home, kWheelSeconds);
  }
}

void VehicleController::WheelRotate(platform::SceneObject& model) {
  const Player* runner = MovePlayer.Get();
  if (!runner) return;
  model.Transform().Rotate(platform::Vector3(runner->CalSpeed(), 0, 0));
}

void VehicleController::OnLateFrame() {
  // Wheels stand still with the runner: before the run, after it, in a hit spin and while the game is paused.
  const Player* runner = MovePlayer.Get();
  if (!runner || !runner->IsRunning() || platform::Time::Delta() <= 0) return;
  for (std::string_view name : {std::string_view("WheelFront"), std::string_view("WheelBack")}) {
    if (platform::SceneObject* wheel = Shown(name)) WheelRotate(*wheel);
  }
}

// The blink.

void PlayerFadeOut::Describe(platform::Type<PlayerFadeOut>& type) {
  type.Field("normalShader", &PlayerFadeOut::normalShader)
      .Field("fadeShader", &PlayerFadeOut::fadeShader)
      .Field("fadeOutValue", &PlayerFadeOut::fadeOutValue)
      .Field("deltaFadeOutValue", &PlayerFadeOut::deltaFadeOutValue);
}

void PlayerFadeOut::FadeOut() {
  // Set before gathering, because GetMaterials returns at once while no blink is running.
  fading_ = true;
  GetMaterials();
  alpha_ = 1;
  rising_ = false;
}

// Can run again during a blink to take in parts shown since. The list of blinking materials is
// rebuilt each time, while the list of copies is kept, so a renderer already holding a copy is not
// given another.
void PlayerFadeOut::GetMaterials() {
  if (!fading_) return;
  materials_.clear();
  // The vehicle is looked up as a sibling of this object. Without it the list stays empty and the
  // blink changes nothing visible.
  const platform::Transform* parent = Transform().Parent();
  const platform::Transform* vehicle = parent ? parent->Find("Vehicle") : nullptr;
  if (!vehicle) return;
  platform::Shader* fade = platform::Shader::Find(fadeShader);
  const auto isCopy = [this](const platform::Material* material) {
    return std::any_of(copies_.begin(), copies_.end(), [material](const auto& h) { return h.Get() == material; });
  };
  const auto keep = [&](platform::Material* material) {
    if (!material) return;
    if (std::none_of(materials_.begin(), materials_.end(), [material](const auto& h) { return h.Get() == material; })) {
      materials_.emplace_back(material);
    }
    if (fade) material->SetShader(*fade);
  };
  for (platform::MeshRenderer* renderer : vehicle->Owner().GetComponentsInChildren<platform::MeshRenderer>()) {
    // Each renderer blinks with its own copies, so the shared materials of other runners stay as they are.
    std::vector<platform::Handle<platform::Material>> list = MaterialsOf(*renderer);
    for (auto& entry : list) {
      if (!entry) continue;
      if (!isCopy(entry.Get())) {
        platform::Material& copy = platform::Material::Copy(*entry);
        copies_.emplace_back(&copy);
        entry = &copy;
      }
      keep(entry.Get());
    }
    SetMaterials(*renderer, std::move(list));
  }
}

// The copies stay on their renderers after a blink ends and serve the next one, so they are
// released only here.
void PlayerFadeOut::OnDestroy() {
  for (const auto& handle : copies_) {
    if (platform::Material* copy = handle.Get()) platform::AssetStore::Release(copy);
  }
  copies_.clear();
  materials_.clear();
}

void PlayerFadeOut::SetAlpha(float alpha) {
  alpha_ = alpha;
  for (const auto& handle : materials_) {
    platform::Material* material = handle.Get();
    if (!material) continue;
    platform::Color color = material->GetColor();
    color.a = alpha;
    material->SetColor(color);
  }
}

// The direction is chosen before the step, so alpha may pass a limit by less than one step before
// it turns. With a floor of 0.5, a rate of 2 per second and steps of 0.02 s, each step is 0.04:
// alpha falls from 1 to 0.52, then 0.48, and rises from the next step on.
void PlayerFadeOut::OnFixedStep() {
  if (!fading_) return;
  if (alpha_ <= fadeOutValue) {
    rising_ = true;
  } else if (alpha_ >= 1) {
    rising_ = false;
  }
  const float change = deltaFadeOutValue * platform::Time::FixedDelta();
  SetAlpha(rising_ ? alpha_ + change : alpha_ - change);
}

// Alpha may be anywhere in its swing when the blink ends, so it is put back to 1 along with the
// normal shader.
void PlayerFadeOut::FadeOutEnd() {
  platform::Shader* normal = platform::Shader::Find(normalShader);
  for (const auto& handle : materials_) {
    platform::Material* material = handle.Get();
    if (!material) continue;
    platform::Color color = material->GetColor();
    color.a = 1;
    material->SetColor(color);
    if (normal) material->SetShader(*normal);
  }
  alpha_ = 1;
  fading_ = false;
}

}  // namespace mq::VuvozIvarIrezovo
