// The vehicle model a runner carries and its blink. The model holds, under one child per part set ("Wooden",
// "Steel", "Carbon", "Water", "Snow"), every part model, all hidden at first; the view shows the model of each part
// picked, hides knocked-off ones, spins the wheels with the speed, swaps the body colour at colour gates and animates
// new parts into place. While the runner is invincible the whole vehicle blinks. A set or part model that the model
// lacks is simply not shown. Main thread only.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "minigames/action/vehiclerace/collectable.h"
#include "platform/render/material.h"
#include "platform/render/shader.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace mq::VuvozIvarIrezovo {

class Collectable;
class Player;

class VehicleController : public platform::Behaviour {
  HRX_OBJECT(VehicleController, platform::Behaviour, "mq::VuvozIvarIrezovo::VehicleController")

 public:
  static void Describe(platform::Type<VehicleController>& type) {}

  // By part level - 1, and by part kind - 1.
  static constexpr std::array<std::string_view, 5> vehicleNames{"Wooden", "Steel", "Carbon", "Water", "Snow"};
  static constexpr std::array<std::string_view, 8> partNames{"Frame",     "Wheel", "Engine", "Body",
                                                             "Propeller", "Skis",  "Tracks", "Plough"};
  static constexpr float kShownRiderScale = 120;
  static constexpr float kBareRiderScale = 150;

  void SetRunner(Player* runner) { MovePlayer = runner; }
  void OnRenderVehicle(Collectable& pickup, const std::vector<PartRow>& wheels, bool front);
  void RenderWheel(const std::vector<PartRow>& wheels, bool front);
  void OnCollectBody(Collectable& pickup);
  void AddBodyByName(const std::string& name);
  void ChangeBodyColor(platform::Material* material);
  void OnDropParts(const std::vector<PartRow>& dropped);
  void HideParts(std::string_view name);
  void OnDelWater();
  void OnDelSnow();
  bool IsCanUpWater() const { return Shown("Skis") != nullptr; }
  bool IsCanUpSnow() const { return Shown("Tracks") != nullptr; }
  void OnEngineEffect(platform::SceneObject& model);
  void OnBodyEffect(platform::SceneObject& model);
  void OnWheelsEffect(platform::SceneObject& model);
  void WheelRotate(platform::SceneObject& model);

  // The model shown under a part name ("WheelFront", "Body", ...); null for none.
  platform::SceneObject* Shown(std::string_view name) const;

 private:
  void OnCreate() override;
  void OnLateFrame() override;
  void OnDestroy() override;
  void ReleaseBodyColor();
  // Shows the set's child `name` in place of the one shown under that name; the set's object is shown as well.
  platform::SceneObject* ShowFromSet(std::int32_t level, std::string_view name);
  platform::Transform* SetChild(std::int32_t level) const;

  std::map<std::string, platform::Handle<platform::SceneObject>, std::less<>> partMap_;
  platform::Handle<Player> MovePlayer;
  platform::Handle<platform::SceneObject> arrow_;
  platform::Handle<platform::Transform> rider_;
  platform::Tween bodyTween_;
  platform::Handle<platform::Material> bodyColor_;  // the body's own copy of the last colour, released with the view
};

class PlayerFadeOut : public platform::Behaviour {
  HRX_OBJECT(PlayerFadeOut, platform::Behaviour, "mq::VuvozIvarIrezovo::PlayerFadeOut")

 public:
  static void Describe(platform::Type<PlayerFadeOut>& type);

  std::string normalShader = "Lit/Diffuse";  // shader names
  std::string fadeShader = "Lit/Fade";
  float fadeOutValue = 0.5f;    // the lowest alpha
  float deltaFadeOutValue = 2;  // alpha change a second

  void FadeOut();
  void GetMaterials();
  void FadeOutEnd();
  bool Fading() const { return fading_; }
  float Alpha() const { return alpha_; }

 private:
  void OnFixedStep() override;
  void OnDestroy() override;
  void SetAlpha(float alpha);

  std::vector<platform::Handle<platform::Material>> materials_;
  std::vector<platform::Handle<platform::Material>> copies_;  // the per-renderer copies made for the blink
  bool fading_ = false;
  float alpha_ = 1;
  bool rising_ = false;
};

}  // namespace mq::VuvozIvarIrezovo
