// Small components and static helpers that mini-game templates and Lua scripts use directly: switchers that swap a
// material or sprite by index or name from an editor list, tags given to objects by a component that then goes, the
// anti-aliasing image effect, screen-to-rectangle projection, an absence test that sees destroyed objects, a ray-cast
// wrapper, component look-up and adding by child path, configuration records and the haptics facade (over the
// device's vibrator). Lookups that fail log an error and never raise. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "minigames/base/lua_relays.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderers.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"

namespace mq::MiniGameBase {

// A table of assets by name, built once from a list: with an empty entry or a name twice it cannot be built, and
// every lookup through it then fails.
template <typename T>
struct NamedTable {
  std::optional<std::map<std::string, platform::Handle<T>>> table;
  bool built = false;

  void Build(const std::vector<platform::Handle<T>>& list) {
    if (built) return;
    built = true;
    std::map<std::string, platform::Handle<T>> made;
    for (const auto& entry : list) {
      const T* asset = entry.Get();
      if (!asset || !made.emplace(asset->Name(), entry).second) return;
    }
    table = std::move(made);
  }
  T* Find(const std::string& name) const {
    if (!table) return nullptr;
    auto it = table->find(name);
    return it == table->end() ? nullptr : it->second.Get();
  }
};

class MaterialSwitcher : public platform::Behaviour {
  HRX_OBJECT(MaterialSwitcher, platform::Behaviour, "mq::MiniGameBase::MaterialSwitcher")

 public:
  static void Describe(platform::Type<MaterialSwitcher>& type);

  std::vector<platform::Handle<platform::Renderer>> renderers;
  std::vector<platform::Handle<platform::Material>> materials;
  NamedTable<platform::Material> materialDic;

  void Check() { materialDic.Build(materials); }
  void SwitchByIndex(int index);
  void SwitchByName(const std::string& matName);
  // Every listed renderer that still exists; gone ones are skipped.
  void SwitchAllRender(platform::Material& material);
};

class SpriteRendererSwitcher : public platform::Behaviour {
  HRX_OBJECT(SpriteRendererSwitcher, platform::Behaviour, "mq::MiniGameBase::SpriteRendererSwitcher")

 public:
  static void Describe(platform::Type<SpriteRendererSwitcher>& type);

  platform::Handle<platform::SpriteRenderer> image;
  std::vector<platform::Handle<platform::Sprite>> spriteList;
  NamedTable<platform::Sprite> spriteDic;

  void Check();
  platform::Sprite* GetSpriteByIndex(int index);
  platform::Sprite* GetSpriteByName(const std::string& name);
  // A failed lookup clears the sprite.
  void SwitchByIndex(int index);
  void SwitchByName(const std::string& name);
};

class SpriteSwitcher : public platform::Behaviour {
  HRX_OBJECT(SpriteSwitcher, platform::Behaviour, "mq::MiniGameBase::SpriteSwitcher")

 public:
  static void Describe(platform::Type<SpriteSwitcher>& type);

  platform::Handle<platform::Image> image;
  platform::Handle<platform::SpriteRenderer> sp;
  std::vector<platform::Handle<platform::Sprite>> spriteList;
  NamedTable<platform::Sprite> spriteDic;

  void Check() { spriteDic.Build(spriteList); }
  platform::Sprite* GetSpriteByIndex(int index);
  platform::Sprite* GetSpriteByName(const std::string& name);
  // The UI image and the sprite renderer, each when present; a failed lookup clears them and logs once for each.
  void SwitchByIndex(int index);
  void SwitchByName(const std::string& name);

 private:
  void OnCreate() override;
};

struct RaruzaDeviTagObject {
  HRX_DESCRIBED(RaruzaDeviTagObject, "mq::MiniGameBase::RaruzaDeviTagObject")

 public:
  static void Describe(platform::Type<RaruzaDeviTagObject>& type);
  platform::Handle<platform::Object> Object;
  std::string Tag;
};

// Gives each listed object its tag when made, then destroys itself (at the end of the frame). An entry that is not
// a scene object ends the tagging with an error, and the component stays.
class RaruzaDeviTag : public platform::Behaviour {
  HRX_OBJECT(RaruzaDeviTag, platform::Behaviour, "mq::MiniGameBase::RaruzaDeviTag")

 public:
  static void Describe(platform::Type<RaruzaDeviTag>& type);
  std::vector<RaruzaDeviTagObject> mObjects;

 protected:
  void OnCreate() override;
};

// Anti-aliasing over a camera's image: after the camera has drawn, its picture goes through `material` (all passes)
// with "_Sharpness" and "_Threshold" set, into the camera's destination.
class FXAA : public platform::Behaviour, public platform::ImageEffect {
  HRX_OBJECT(FXAA, platform::Behaviour, "mq::MiniGameBase::FXAA")

 public:
  static void Describe(platform::Type<FXAA>& type);

  platform::Handle<platform::Material> material;
  float Sharpness = 4.0f;
  float Threshold = 0.2f;
  static inline const std::string sharpnessString = "_Sharpness";
  static inline const std::string thresholdString = "_Threshold";

  using platform::Behaviour::OnRenderImage;
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) override;

  // A material of the effect's shader, made from its fragment source (GLSL ES, without the version header; the
  // content ships it as text). The shader is registered under kShaderName the first time.
  static platform::Material& MakeMaterial(const std::string& fragmentSource);
  static constexpr const char* kShaderName = "MiniGame/FXAA";
};

struct OrganComponentData {
  HRX_DESCRIBED(OrganComponentData, "mq::MiniGameBase::OrganComponentData")

 public:
  static void Describe(platform::Type<OrganComponentData>& type);
  std::string componentType = "Unknown";
  std::string data;
  static constexpr const char* tips = "运行参数";
};

// An animation event that animation clips raise by the name "NotifyLuaEvent".
struct AnimationEvent {
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

class OrganBaseComponent : public platform::Behaviour {
  HRX_OBJECT(OrganBaseComponent, platform::Behaviour, "mq::MiniGameBase::OrganBaseComponent")

 public:
  static void Describe(platform::Type<OrganBaseComponent>& type);
  std::vector<OrganComponentData> componentSet;
  std::function<void(const AnimationEvent&)> NotifyLuaEventHandler;

  void NotifyLuaEvent(const AnimationEvent& event) {
    if (auto handler = NotifyLuaEventHandler) handler(event);
  }
};

struct BaseMiniConfigStruct {
  HRX_DESCRIBED(BaseMiniConfigStruct, "mq::MiniGameBase::BaseMiniConfigStruct")

 public:
  static void Describe(platform::Type<BaseMiniConfigStruct>& type);
  std::string MiniGameName;
  bool UseLuaOpen = true;
  std::string MiniGameEnterCompiled;
  std::string MiniGameEnterLua;
};

class BaseMiniConfig : public platform::Asset {
  HRX_OBJECT(BaseMiniConfig, platform::Asset, "mq::MiniGameBase::BaseMiniConfig")

 public:
  static void Describe(platform::Type<BaseMiniConfig>& type);
  std::vector<BaseMiniConfigStruct> miniGameConfigs;
};

class GameHelp {
 public:
  // Where the screen point's ray from the camera meets the rectangle's plane; nothing when it runs parallel or
  // the plane lies behind.
  static std::optional<platform::Vector3> ScreenPointToWorldPointInRectangle(const platform::UiRect& rect,
                                                                             platform::Vector2 screenPoint,
                                                                             const platform::Camera* camera);
  // True for none and for an object the engine has destroyed.
  static bool IsNull(const platform::Object* object) { return object == nullptr || object->IsDestroyed(); }
  static bool IsNull(const platform::Handle<platform::Object>& object) { return !object; }
};

class PhysicsRaycast : public platform::Behaviour {
  HRX_OBJECT(PhysicsRaycast, platform::Behaviour, "mq::MiniGameBase::PhysicsRaycast")

 public:
  static void Describe(platform::Type<PhysicsRaycast>& type);
  enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };
  // The engine's 3D ray cast: true on a hit, with the hit filled in.
  bool Raycast(platform::Vector3 origin, platform::Vector3 direction, platform::PhysicsHit& hit, float maxDistance,
               std::uint32_t layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

class GameObjectComs {
 public:
  static platform::Component* RegisterCom(platform::SceneObject& object, const platform::TypeInfo& type);
  // At a "/"-separated child path; a path not found logs "Type Not Find" with the type and the path.
  static platform::Component* RegisterCom(platform::SceneObject& object, const platform::TypeInfo& type,
                                          const std::string& path);
  static platform::Component& AddCom(platform::SceneObject& object, const platform::TypeInfo& type);
  // Null, without a log, for a path not found.
  static platform::Component* AddCom(platform::SceneObject& object, const platform::TypeInfo& type,
                                     const std::string& path);
  static LuaContainer* GetLuaContainer(platform::SceneObject& object) { return object.GetComponent<LuaContainer>(); }
  static LuaContainer& AddOrGetLuaContainer(platform::SceneObject& object);
};

// The haptics facade: every call returns at once; the device plays it (this host's device only notes it down).
class MiniVibration {
 public:
  enum class PresetType {
    None = -1,
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
  };
  static void PlayPreset(PresetType type);
  static void PlayEmphasis(float amplitude = 0.3f, float frequency = 0.3f);
  static void PlayConstant(float duration, float amplitude = 0.3f, float frequency = 0.3f);
};

}  // namespace mq::MiniGameBase
