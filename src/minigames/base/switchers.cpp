/*
 * Small building blocks for mini-games: components that swap a material or sprite by index or by
 * name, and helpers for ray casts, component look-up and vibration. A switch first runs Check,
 * then looks the asset up, logs a bad index or name, and assigns to the renderers. The Describe
 * methods publish fields, and for the switchers also the two switch calls, under string names. The
 * remaining components stand alone: one hands out tags when created, one filters the rendered
 * image, others hold data.
 */
#include "minigames/base/switchers.h"

#include "platform/android/haptics.h"
#include "platform/core/console.h"
#include "platform/core/text_format.h"
#include "platform/render/graphics.h"
#include "platform/render/render_pipeline.h"
#include "platform/render/shader.h"

namespace mq::MiniGameBase {

HRX_REGISTER(MaterialSwitcher);
HRX_REGISTER(SpriteRendererSwitcher);
HRX_REGISTER(SpriteSwitcher);
HRX_REGISTER(RaruzaDeviTag);
HRX_REGISTER(FXAA);
HRX_REGISTER(OrganBaseComponent);
HRX_REGISTER(BaseMiniConfig);
HRX_REGISTER(PhysicsRaycast);

namespace {

void BadIndex(int index) { platform::Console::Error(platform::Format("索引值不正确: {0}", index)); }

// Null has two meanings here: an index outside the list, which is logged, or an entry whose handle
// is empty, which is not. With three entries 0 to 2 pass, while -1 and 3 are logged. The range
// test must stay ahead of the cast to size_t, which would turn a negative index into a huge one.
template <typename T>
T* ByIndex(const std::vector<platform::Handle<T>>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) {
    BadIndex(index);
    return nullptr;
  }
  return list[static_cast<std::size_t>(index)].Get();
}

// Searches the table and not the list behind it, so the switch methods run Check before they come
// here. An unknown name is logged and gives null, which the callers pass on.
platform::Sprite* SpriteByName(NamedTable<platform::Sprite>& table, const std::string& name) {
  platform::Sprite* sprite = table.Find(name);
  if (!sprite) platform::Console::Error("找不到对应名字的Sprite: " + name);
  return sprite;
}

}  // namespace

void MaterialSwitcher::Describe(platform::Type<MaterialSwitcher>& type) {
  type.Field("renderers", &MaterialSwitcher::renderers)
      .Field("materials", &MaterialSwitcher::materials)
      .Method("SwitchByIndex",
              [](MaterialSwitcher& self, std::span<const platform::Value> args) {
                // A call without arguments does nothing and still returns an empty value. The
                // index arrives as a 64-bit integer and is narrowed to int before the range test
                // sees it.
                if (!args.empty()) self.SwitchByIndex(static_cast<int>(args[0].As<std::int64_t>()));
                return platform::Value();
              })
      .Method("SwitchByName", [](MaterialSwitcher& self, std::span<const platform::Value> args) {
        if (!args.empty()) self.SwitchByName(args[0].As<std::string>());
        return platform::Value();
      });
}

// A bad index or an empty slot leaves the renderers with the material they have. The sprite
// switchers differ: they assign the null.
void MaterialSwitcher::SwitchByIndex(int index) {
  Check();
  if (index < 0 || index >= static_cast<int>(materials.size())) {
    BadIndex(index);
    return;
  }
  if (platform::Material* material = materials[static_cast<std::size_t>(index)].Get()) SwitchAllRender(*material);
}

void MaterialSwitcher::SwitchByName(const std::string& matName) {
  Check();
  platform::Material* material = materialDic.Find(matName);
  if (!material) {
    platform::Console::Error("找不到对应名字的Material: " + matName);
    return;
  }
  SwitchAllRender(*material);
}

// The renderers are all given the same material object. Empty handles are skipped, so the list may
// have gaps.
void MaterialSwitcher::SwitchAllRender(platform::Material& material) {
  for (const auto& handle : renderers) {
    if (platform::Renderer* renderer = handle.Get()) renderer->material = &material;
  }
}

void SpriteRendererSwitcher::Describe(platform::Type<SpriteRendererSwitcher>& type) {
  type.Field("image", &SpriteRendererSwitcher::image)
      .Field("spriteList", &SpriteRendererSwitcher::spriteList)
      .Method("SwitchByIndex",
              [](SpriteRendererSwitcher& self, std::span<const platform::Value> args) {
                if (!args.empty()) self.SwitchByIndex(static_cast<int>(args[0].As<std::int64_t>()));
                return platform::Value();
              })
      .Method("SwitchByName", [](SpriteRendererSwitcher& self, std::span<const platform::Value> args) {
        if (!args.empty()) self.SwitchByName(args[0].As<std::string>());
        return platform::Value();
      });
}

// Runs at the start of both switch methods. A renderer that was set beforehand is kept; otherwise
// the one on this object is fetched, and the look-up is tried again on the next switch if there
// was none. The name table is built from spriteList here, before any search by name.
void SpriteRendererSwitcher::Check() {
  if (!image) image = GetComponent<platform::SpriteRenderer>();
  spriteDic.Build(spriteList);
}

platform::Sprite* SpriteRendererSwitcher::GetSpriteByIndex(int index) { return ByIndex(spriteList, index); }

platform::Sprite* SpriteRendererSwitcher::GetSpriteByName(const std::string& name) {
  return SpriteByName(spriteDic, name);
}

void SpriteRendererSwitcher::SwitchByIndex(int index) {
  Check();
  platform::Sprite* sprite = GetSpriteByIndex(index);
  // The result is assigned even when it is null, so after a bad index or an empty entry the
  // renderer has no sprite.
  if (platform::SpriteRenderer* renderer = image.Get()) renderer->sprite = sprite;
}

void SpriteRendererSwitcher::SwitchByName(const std::string& name) {
  Check();
  platform::Sprite* sprite = GetSpriteByName(name);
  if (platform::SpriteRenderer* renderer = image.Get()) renderer->sprite = sprite;
}

void SpriteSwitcher::Describe(platform::Type<SpriteSwitcher>& type) {
  type.Field("image", &SpriteSwitcher::image)
      .Field("sp", &SpriteSwitcher::sp)
      .Field("spriteList", &SpriteSwitcher::spriteList)
      .Method("SwitchByIndex",
              [](SpriteSwitcher& self, std::span<const platform::Value> args) {
                if (!args.empty()) self.SwitchByIndex(static_cast<int>(args[0].As<std::int64_t>()));
                return platform::Value();
              })
      .Method("SwitchByName", [](SpriteSwitcher& self, std::span<const platform::Value> args) {
        if (!args.empty()) self.SwitchByName(args[0].As<std::string>());
        return platform::Value();
      });
}

// References set beforehand win, and components of this object fill the empty ones. One target,
// both or neither may be there afterwards; the switch methods test each for itself.
void SpriteSwitcher::OnCreate() {
  if (!image) image = GetComponent<platform::Image>();
  if (!sp) sp = GetComponent<platform::SpriteRenderer>();
}

platform::Sprite* SpriteSwitcher::GetSpriteByIndex(int index) { return ByIndex(spriteList, index); }

platform::Sprite* SpriteSwitcher::GetSpriteByName(const std::string& name) { return SpriteByName(spriteDic, name); }

// The sprite is looked up once per target. With both targets present a bad index is therefore
// logged twice, and with neither it is not logged at all.
void SpriteSwitcher::SwitchByIndex(int index) {
  Check();
  if (platform::Image* ui = image.Get()) ui->sprite = GetSpriteByIndex(index);
  if (platform::SpriteRenderer* renderer = sp.Get()) renderer->sprite = GetSpriteByIndex(index);
}

void SpriteSwitcher::SwitchByName(const std::string& name) {
  Check();
  if (platform::Image* ui = image.Get()) ui->sprite = GetSpriteByName(name);
  if (platform::SpriteRenderer* renderer = sp.Get()) renderer->sprite = GetSpriteByName(name);
}

void RaruzaDeviTagObject::Describe(platform::Type<RaruzaDeviTagObject>& type) {
  type.Field("Object", &RaruzaDeviTagObject::Object).Field("Tag", &RaruzaDeviTagObject::Tag);
}

void RaruzaDeviTag::Describe(platform::Type<RaruzaDeviTag>& type) { type.Field("mObjects", &RaruzaDeviTag::mObjects); }

// Tags are set in list order. The first entry that is not a scene object ends the run: earlier
// entries keep their new tags, later ones are not touched, and this component stays because the
// return comes before Destroy.
void RaruzaDeviTag::OnCreate() {
  for (const RaruzaDeviTagObject& entry : mObjects) {
    auto* object = dynamic_cast<platform::SceneObject*>(entry.Object.Get());
    if (!object) {
      platform::Console::Error("RaruzaDeviTag: an entry is not a scene object");
      return;
    }
    object->SetTag(entry.Tag);
  }
  // Passes the component itself and not its owner, as its work is done once the tags are set. An
  // empty list comes straight here.
  platform::SceneObject::Destroy(this);
}

void FXAA::Describe(platform::Type<FXAA>& type) {
  type.Field("material", &FXAA::material).Field("Sharpness", &FXAA::Sharpness).Field("Threshold", &FXAA::Threshold);
}

// Without a material the source is copied unchanged, so the destination still receives the
// picture.
void FXAA::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture* destination) {
  platform::Material* effect = material.Get();
  if (!effect) {
    platform::Graphics::Blit(source, destination);
    return;
  }
  // Both values are written on each call, so a change to Sharpness or Threshold shows in the next
  // image. They must be set before the blit, which draws with this material.
  effect->SetFloat(sharpnessString, Sharpness);
  effect->SetFloat(thresholdString, Threshold);
  platform::RenderPipeline::Blit(source, destination, *effect);
}

// The shader is registered under one fixed name. Once it can be found there, fragmentSource is
// ignored, so a different source passed later has no effect. The material, in contrast, is created
// anew on each call.
platform::Material& FXAA::MakeMaterial(const std::string& fragmentSource) {
  platform::Shader* shader = platform::Shader::Find(kShaderName);
  if (!shader) {
    shader = &platform::Shader::Register(kShaderName, platform::Shader::CommonVertexSource(), fragmentSource,
                                         {platform::BlendMode::kOpaque, platform::CullMode::kOff, false, false});
  }
  return platform::Material::Create(*shader, "FXAA");
}

void OrganComponentData::Describe(platform::Type<OrganComponentData>& type) {
  type.Field("componentType", &OrganComponentData::componentType).Field("data", &OrganComponentData::data);
}

void OrganBaseComponent::Describe(platform::Type<OrganBaseComponent>& type) {
  type.Field("componentSet", &OrganBaseComponent::componentSet);
}

void BaseMiniConfigStruct::Describe(platform::Type<BaseMiniConfigStruct>& type) {
  type.Field("MiniGameName", &BaseMiniConfigStruct::MiniGameName)
      .Field("UseLuaOpen", &BaseMiniConfigStruct::UseLuaOpen)
      .Field("MiniGameEnterCompiled", &BaseMiniConfigStruct::MiniGameEnterCompiled)
      .Field("MiniGameEnterLua", &BaseMiniConfigStruct::MiniGameEnterLua);
}

void BaseMiniConfig::Describe(platform::Type<BaseMiniConfig>& type) {
  type.Field("miniGameConfigs", &BaseMiniConfig::miniGameConfigs);
}

// Cuts a ray with the plane the rectangle lies in; the rectangle's edges are not tested, so the
// result may lie outside them. Without a camera, point (100, 50) and an unrotated rectangle at the
// origin give a ray from (100, 50, -100) along +z. Then along is -1, distance is -100 / -1 = 100,
// and the result is (100, 50, 0).
std::optional<platform::Vector3> GameHelp::ScreenPointToWorldPointInRectangle(const platform::UiRect& rect,
                                                                              platform::Vector2 screenPoint,
                                                                              const platform::Camera* camera) {
  // Without a camera the point is taken as lying on the screen itself (an overlay canvas).
  platform::Ray ray{{screenPoint.x, screenPoint.y, -100}, {0, 0, 1}};
  if (camera) ray = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
  // The side the normal points to does not matter, since its sign cancels in the division below.
  const platform::Vector3 normal = platform::Rotate(rect.Rotation(), platform::Vector3{0, 0, -1});
  const platform::Vector3 onPlane = rect.Position();
  const float along = platform::Dot(ray.direction, normal);
  // A ray almost parallel to the plane has no usable crossing, and the division would blow up.
  if (std::abs(along) < 1e-6f) return std::nullopt;
  const float distance = platform::Dot(onPlane - ray.origin, normal) / along;
  // The plane lies behind the start of the ray. In the case without a camera, an unrotated
  // rectangle at z = -150 gives -50 and so no point; a distance of exactly 0 is accepted.
  if (distance < 0) return std::nullopt;
  return ray.origin + ray.direction * distance;
}

void PhysicsRaycast::Describe(platform::Type<PhysicsRaycast>& type) {}

// The trigger choice is a global physics setting and no argument of the query, so it is saved,
// changed for this one cast and put back. On a miss hit keeps what the caller had in it.
bool PhysicsRaycast::Raycast(platform::Vector3 origin, platform::Vector3 direction, platform::PhysicsHit& hit,
                             float maxDistance, std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  const bool global = platform::Physics::QueriesHitTriggers();
  if (triggers != QueryTriggerInteraction::UseGlobal) {
    platform::Physics::SetQueriesHitTriggers(triggers == QueryTriggerInteraction::Collide);
  }
  const auto found = platform::Physics::Raycast({origin, direction}, maxDistance, layerMask);
  // Comes before the test of the result, so that a miss restores the setting too.
  platform::Physics::SetQueriesHitTriggers(global);
  if (!found) return false;
  hit = *found;
  return true;
}

// Adds nothing: it returns the first component that is not destroyed and passes the type test, or
// null. Disabled behaviours count as well.
platform::Component* GameObjectComs::RegisterCom(platform::SceneObject& object, const platform::TypeInfo& type) {
  for (const auto& component : object.Components()) {
    if (!component->IsDestroyed() && component->GetType().IsA(type)) return component.get();
  }
  return nullptr;
}

// A missing path is logged, but a child that exists without such a component gives null with no
// message.
platform::Component* GameObjectComs::RegisterCom(platform::SceneObject& object, const platform::TypeInfo& type,
                                                 const std::string& path) {
  platform::Transform* child = object.Transform().Find(path);
  if (!child) {
    platform::Console::Error("Type Not Find" + std::string(type.name) + "  path:" + path);
    return nullptr;
  }
  return RegisterCom(child->Owner(), type);
}

// Does not look for a component of the type that is already there.
platform::Component& GameObjectComs::AddCom(platform::SceneObject& object, const platform::TypeInfo& type) {
  return object.AddComponent(type);
}

// A missing path gives null without a message, unlike the look-up by path above.
platform::Component* GameObjectComs::AddCom(platform::SceneObject& object, const platform::TypeInfo& type,
                                            const std::string& path) {
  platform::Transform* child = object.Transform().Find(path);
  return child ? &child->Owner().AddComponent(type) : nullptr;
}

// Adds a container just when the object has none, so repeated calls do not pile them up.
LuaContainer& GameObjectComs::AddOrGetLuaContainer(platform::SceneObject& object) {
  if (auto* found = object.GetComponent<LuaContainer>()) return *found;
  return object.AddComponent<LuaContainer>();
}

// The enum travels as its plain number, so the values of PresetType must agree with the numbers
// the haptics layer expects.
void MiniVibration::PlayPreset(PresetType type) {
  platform::android::Haptics::PlayPreset(static_cast<std::int32_t>(type));
}
void MiniVibration::PlayEmphasis(float amplitude, float frequency) {
  platform::android::Haptics::PlayEmphasis(amplitude, frequency);
}
void MiniVibration::PlayConstant(float duration, float amplitude, float frequency) {
  platform::android::Haptics::PlayConstant(duration, amplitude, frequency);
}

}  // namespace mq::MiniGameBase
