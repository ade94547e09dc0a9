// The periphery of the gun-flip shooter's screen: world points to UI points through the level camera and the UI
// camera, the object pool that recycles tips, shells and enemy bullets, and the gradient that colours rage tips.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "minigames/action/gunflip/entry.h"
#include "platform/math/math.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"

namespace mq::ZedozeVezu {

class PositionConvert {
 public:
  // Through the open game's main camera.
  static platform::Vector2 WorldPointToScreenPoint(platform::Vector3 world);
  // The world point on the rect's plane under the screen point as the UI camera sees it; the origin when the point
  // cannot be projected.
  static platform::Vector3 ScreenPointToUIPoint(const platform::UiRect& rect, platform::Vector2 screen);
};

// Idle scene objects by template name, for the whole run; at most 128 a name.
class ObjectPool {
 public:
  static ObjectPool& Instance() { return Singleton<ObjectPool>::Instance(); }
  static constexpr std::size_t kMaxIdle = 128;

  std::map<std::string, std::vector<platform::Handle<platform::SceneObject>>> pool;

  platform::SceneObject* GetObj(const platform::SceneObject& prototype, platform::Transform* parent = nullptr);
  void RecycleObj(platform::SceneObject& object);

 private:
  friend class MiniGameCommon::Singleton<ObjectPool>;
  ObjectPool() = default;
  platform::SceneObject* TakeIdle(const std::string& name);
};

enum class DirType : std::int32_t { None = 0, Horizontal = 1, Vertical = 2 };
enum class BlendType : std::int32_t { None = 0, Override = 1, Add = 2, Multiply = 3 };

// A colour along 0 to 1: keys of (time, colour), linear between them and held beyond the ends.
struct GradientKey {
  float time = 0;
  platform::Color color;
};
platform::Color EvaluateGradient(const std::vector<GradientKey>& keys, float t);

// Colours a UI element's vertices along one axis whenever the UI rebuilds its mesh.
class UiGradient : public platform::Behaviour, public platform::MeshEffect {
  HRX_OBJECT(UiGradient, platform::Behaviour, "mq::ZedozeVezu::UiGradient")

 public:
  static void Describe(platform::Type<UiGradient>& type);

  DirType _dir = DirType::Vertical;
  BlendType _blend = BlendType::Override;
  float _offset = 0;
  // The gradient: the colours of its keys and, side by side, their times from 0 to 1.
  std::vector<platform::Color> _gradient{platform::Color(0, 0, 0, 1), platform::Color(1, 1, 1, 1)};
  std::vector<float> _gradientTimes{0, 1};

  void ModifyMesh(platform::VertexHelper& mesh, const platform::Graphic& graphic) const override;
};

// Ends a one-shot effect: its object is destroyed `seconds` of game time after it is shown.
class EffectLifetime : public platform::Behaviour {
  HRX_OBJECT(EffectLifetime, platform::Behaviour, "mq::ZedozeVezu::EffectLifetime")

 public:
  static void Describe(platform::Type<EffectLifetime>& type) { type.Field("seconds", &EffectLifetime::seconds); }
  float seconds = 1;

 private:
  void OnEnable() override { platform::SceneObject::Destroy(&Owner(), seconds); }
};

}  // namespace mq::ZedozeVezu
