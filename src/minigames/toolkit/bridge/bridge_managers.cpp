/*
 * Plays a pooled effect for a limited time: it takes the object from the game's pool, starts its
 * particles if it has any, and lets a routine on this manager give it back after the duration.
 */
#include "minigames/toolkit/bridge/zel.h"
#include "platform/render/particle_system.h"

namespace RaruzaDevi::QoVedeRedodu::ZelG {

HRX_REGISTER(PolyVfxMgr);

void PolyVfxMgr::Describe(platform::Type<PolyVfxMgr>& type) {
  type.Method("PlayVfxForAWhile", [](PolyVfxMgr& self, std::span<const platform::Value> args) {
    // Three arguments are required. The rotation is optional, and anything after the fourth is not
    // read.
    if (args.size() < 3) throw platform::FormatError("PlayVfxForAWhile(name, duration, position[, rotation])");
    const platform::Quaternion rotation = args.size() > 3 ? args[3].As<platform::Quaternion>() : platform::Quaternion{1, 0, 0, 0};
    self.PlayVfxForAWhile(args[0].As<std::string>(), static_cast<float>(args[1].As<double>()),
                          args[2].As<platform::Vector3>(), rotation);
    return platform::Value();
  });
}

void PolyVfxMgr::PlayVfxForAWhile(const std::string& effectName, float duration, platform::Vector3 position,
                                  platform::Quaternion rotation) {
  platform::Object* effect = ZelGame::PoolObject(effectName, position, rotation, &Transform());
  if (!effect) return;
  // The pool may hand out a scene object or one of its components. Particles are looked up on the
  // scene object, but the object handed out is the one returned later.
  platform::SceneObject* go = dynamic_cast<platform::SceneObject*>(effect);
  if (!go) {
    if (auto* component = dynamic_cast<platform::Component*>(effect)) go = &component->Owner();
  }
  if (auto* particles = go ? go->GetComponent<platform::ParticleSystem>() : nullptr) particles->Play();
  platform::Routines::Start(this, BackAfter(platform::Handle<platform::Object>(effect), duration), "PlayVfxForAWhile");
}

platform::Task<void> PolyVfxMgr::BackAfter(platform::Handle<platform::Object> effect, float duration) {
  co_await platform::WaitSeconds(duration);
  // The handle is empty when the effect was destroyed during the wait, and then nothing goes back
  // to the pool.
  if (effect) ZelGame::ReturnObject(effect.Get(), true);
}

}  // namespace RaruzaDevi::QoVedeRedodu::ZelG
